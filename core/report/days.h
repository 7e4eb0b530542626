// The kind of rest a day without a shift shows, from the month's per-person day lists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "js/js.h"
#include "month/record.h"

namespace tolvenry::report {

// The mark of a day without a shift: black rest, X day, available, otherwise rest.
enum class Mark { BlackRest, X, Available, Rest };
Mark restMark(const month::Month& D, const std::string& name, int d);

using js::join;

// The cutoff date of the support rule: the rules' `cutoffDate`, "1/25" when empty.
std::string cutoffDateOf(const Json& rules);

}  // namespace tolvenry::report

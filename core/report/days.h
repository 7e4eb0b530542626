// Per-person day lists of the month record (blackRest, xpost, avail) read as day flags.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "js/js.h"

namespace tolvenry::report {

// flags[d] is true when `field`[name] lists day d; days outside the month are dropped.
std::vector<bool> dayFlags(const Json& D, std::string_view field, const std::string& name, int days);

// The mark of a day without a shift: black rest, X day, available, otherwise rest.
enum class Mark { BlackRest, X, Available, Rest };
Mark restMark(const Json& D, const std::string& name, int d);

// The warning messages of a date key in the month's warn map (empty when none).
std::vector<std::string> warnMessages(const Json& D, const std::string& dateKey);

using js::join;

// The cutoff date of the support rule: the rules' `cutoffDate`, "1/25" when empty.
std::string cutoffDateOf(const Json& rules);

}  // namespace tolvenry::report

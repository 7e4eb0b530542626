// The details of one day: its demand and warnings, who can take each shift, and what each
// person can work that day. Shared by the schedule and the availability tabs.
#pragma once

#include <functional>
#include <string>

#include "js/js.h"
#include "month/record.h"

namespace tolvenry::report {

// One person's availability on one day as the warning check sees it: a DayCell record
// {"type": "ok"|"x", "shifts": [codes], "black": bool}.
using CellFn = std::function<Json(const std::string& name, int d)>;

// `last` may be null (then nobody has a shift label that day). `why` lists, for each shift the
// rota leaves short that day, every roster person and what keeps them off it.
Json dayDetail(const month::Month& D, const Json& rules, const Json& last, int d, const CellFn& cell);

}  // namespace tolvenry::report

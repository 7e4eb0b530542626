// The schedule tab's whole drawing in one record: key figures, hours table, rota cells
// with their classes, the warning banner, the rule checks (and the chosen day's details).
// The page only turns these records into markup.
#pragma once

#include "js/js.h"
#include "month/record.h"
#include "report/detail.h"

namespace tolvenry::report {

// `last` is the generation result or null (then only the date rows and the banner are
// filled: the shown rota stays as it was); `sel` is the chosen day index or null, and
// `cell` gives the day cells its details read.
Json scheduleView(const month::Month& D, const Json& rules, const Json& last, const Json& sel, const CellFn& cell);

// The warning banner and each date's warning marks, from the month's warn map:
// {"lines": [{"date", "text"}], "dates": {key: {"warn", "tip"}}}.
Json warnBannerView(const month::Month& D);

}  // namespace tolvenry::report

// The availability tab as one view: every person's day cell with its class and shift line,
// each day's stored demand by label, and the daily demand table with its hours. One call
// serves one drawing; the page only turns the view into markup.
#pragma once

#include "js/js.h"
#include "month/record.h"

namespace tolvenry::views {

// {range, persons, days: [{date, wd, holiday, warn: [..], title, cells: [{cls, text, sub}],
//  demand}], demandTable: {columns: [..], rows: [{day, counts: [..], hours}]}}
Json availView(const month::Month& D, const Json& rules);

// One person's cell on one day: {cls, text, sub} with cls one of a-ok, a-rb, a-x, a-r.
Json availCell(const month::Month& D, const Json& rules, const std::string& person, int d);

}  // namespace tolvenry::views

// The page's texts that describe the month in view, each written from the month's own data
// and the rules: the rota note, the rules note, the special shift's legend entry and the
// card "資料範圍". Nothing in them is tied to one month or one roster.
#pragma once

#include "js/js.h"
#include "month/record.h"

namespace tolvenry::report {

// {"rotaNote", "rulesNote", "legendSpecial" ("" when nobody has the special shift),
//  "scope": [{"lead", "text"}] (paragraphs; a lead is shown in bold before its text)}
Json monthTexts(const month::Month& D, const Json& rules);

}  // namespace tolvenry::report

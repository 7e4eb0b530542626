// Staff weekly rules: each person's availability in compact weekly form (mandatory rest days,
// black-rest days, one weekly pattern before the split date and one from it on, special
// dates), inferred from the month's day lists and written back into them.
//
// A StaffRule is the JSON object {"rest": [day...], "black": [day...], "before": {wd: [code...]},
// "after": {wd: [code...]}, "specials": [{"id", "shifts": [code...], "days": [day...]}]}, kept
// per person name in `staffRules` of the month record. Day indexes refer to the month's
// `dates`; weekday keys are the characters of WD_ORDER.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "js/js.h"
#include "month/record.h"

namespace tolvenry::staff {

// Monday first: the order of inference and of the editor's rows.
inline constexpr std::array<std::string_view, 7> WD_ORDER = {"一", "二", "三", "四", "五", "六", "日"};

// The split index the weekly patterns follow: -1 when the split is off, its date empty or not
// a date of the month; else the index of the split date. Only an index > 0 separates `before`
// from `after`.
int staffSplitIndex(const month::Month& D);

// A rule inferred from person p's current lists (not stored). `nowMs` stamps the special
// dates' ids ("sp<i>_<nowMs>").
Json staffInferFromData(const month::Month& D, const std::string& p, std::int64_t nowMs);

// p's rule, inferred and stored in D.staffRules when p has none (staffRules is created when
// absent or not an object). M is D read before (its lists, dates and shifts as D holds them).
Json& getStaffRule(Json& D, const month::Month& M, const std::string& p, std::int64_t nowMs);
Json& getStaffRule(Json& D, const std::string& p, std::int64_t nowMs);
// What getStaffRule gives, D left as it is; and whether D holds that rule already (then
// getStaffRule changes nothing).
Json staffRuleOf(const Json& D, const month::Month& M, const std::string& p, std::int64_t nowMs);
bool holdsStaffRule(const Json& D, const std::string& p);

// Rewrites p's `elig` lists and `avail`/`xpost`/`blackRest` from p's rule. `rules` is the Rules
// record: the black-rest days it keeps free stay without shifts (rules::keepsBlackRestFree).
// M is D read before; the lists rewritten here are not read from it, so one reading serves a
// loop over the roster.
void applyStaffRuleToData(Json& D, const month::Month& M, const std::string& p, const Json& rules, std::int64_t nowMs);
void applyStaffRuleToData(Json& D, const std::string& p, const Json& rules, std::int64_t nowMs);

}  // namespace tolvenry::staff

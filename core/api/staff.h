// Staff weekly rule operations of the facade (the staff settings tab and its apply buttons).
//
// A StaffRule is {"rest": [day], "black": [day], "before": {wd: [code]}, "after": {wd: [code]},
// "specials": [{"id", "shifts": [code], "days": [day]}]} (days are indexes into `dates`,
// wd the weekday characters "一".."日"). `clock` is {"nowMs": <ms>}: it stamps the ids of
// special dates that are inferred or added.
//
// Shapes (JSON in, JSON out):
//   staffSplitIndex(data)                        -> integer (-1 without an effective split)
//   staffInferFromData(data, person, clock)      -> StaffRule (not stored)
//   getStaffRule(data, person, clock)            -> {"data", "rule"}: data with the rule stored
//   applyStaffRuleToData(data, person, rules, clock) -> data with the person's lists rewritten
//   applyStaffRules(data, persons|null, rules, clock) -> the same for each named person, or for
//                                                   the whole roster in roster order when null
//   staffResync(data, clock)                     -> data whose staffRules are freshly inferred for
//                                                   the roster (other names dropped)
//   staffView(data, selected, clock)             -> {"set", "view"}: the fields of data to set
//                                                   anew ({"staffRules"}) with the shown person's
//                                                   rule stored, null when data held it
//                                                   already; view = {"days": [{date,
//                                                   wd, holiday}], "top": {splitChecked, splitName,
//                                                   splitDate, hint}, "persons", "selected",
//                                                   "wdOrder", "weekQuick", "specialQuick": [{text,
//                                                   shifts}], "editor": null | {rule, splitIndex,
//                                                   restNote, blackNote, tables: [{secKey, title,
//                                                   sampleDay, labels: {E, M, L, S}}], codes:
//                                                   [{code, label}]}}
//   staffEdit(data, edit, clock)                 -> data after one edit. Edits:
//     {"op": "splitEnabled", "on"} {"op": "splitName", "text"} {"op": "splitPreset", "name"}
//     {"op": "splitDate", "date"} {"op": "toggleHoliday", "day"} {"op": "autoHolidays"}
//     {"op": "clearHolidays"}
//     and for one person's rule ("person" on the roster):
//     {"op": "toggleRest"|"toggleBlack", "day"} {"op": "clearRest"|"clearBlack"}
//     {"op": "weekShift", "sec": "before"|"after", "wd", "code", "on"}
//     {"op": "weekSet", "sec", "wd", "shifts"} {"op": "addSpecial"}
//     {"op": "specialShift", "index", "code", "on"} {"op": "specialSet", "index", "shifts"}
//     {"op": "specialDay", "index", "day"} {"op": "deleteSpecial", "index"}
#pragma once

#include <string>

namespace tolvenry::api {

std::string staffSplitIndex(const std::string& data);
std::string staffInferFromData(const std::string& data, const std::string& person, const std::string& clock);
std::string getStaffRule(const std::string& data, const std::string& person, const std::string& clock);
std::string applyStaffRuleToData(const std::string& data, const std::string& person, const std::string& rules,
                                 const std::string& clock);
std::string applyStaffRules(const std::string& data, const std::string& persons, const std::string& rules,
                            const std::string& clock);
std::string staffResync(const std::string& data, const std::string& clock);
std::string staffView(const std::string& data, const std::string& selected, const std::string& clock);
std::string staffEdit(const std::string& data, const std::string& edit, const std::string& clock);

}  // namespace tolvenry::api

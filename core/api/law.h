// Labour-law operations of the facade.
//
// Shapes (JSON in, JSON out):
//   lawCheck(data, rules, assign)  -> {"settings", "regime", "version", "rules": [{"key", "title",
//                                      "article", "enforced", "info", "ok", "texts"}],
//                                      "violations": [{"rule", "article", "person", "from", "to",
//                                      "value", "limit", "text"}], "holidays": [{"person", "dates",
//                                      "hours", "text"}], "overtime": [per person], "holidayHours":
//                                      [per person], "carryMessage"}
//       `assign` is the rota: a list of person indexes (or -1) per slot, a result record (an
//       object with `best.grid`, as the schedule tab holds it with hand edits laid over), or
//       null for the rota a generation gives.
//   lawSettings(rules)             -> {"lawRegime", "lawOvertimeCap", "lawCycleStart", "lawEnforce",
//                                      "regimes": [{"value", "text"}], "weekdays": [{"value", "text"}],
//                                      "caps": [{"value", "text"}]}
//   carryView(data)                -> {"persons": [{"name", "streak", "late", "lastEnd", "cycleDays",
//                                      "cycleWorked", "overtime"}], "message", "any"}
//   editCarry(data, name, field, value) -> the month with one person's carry-over field set
//       (field: "streak", "late", "lastEnd", "cycleDays", "cycleWorked", "overtime"); a value the
//       field cannot hold is an error record and the month is untouched.
#pragma once

#include <string>

namespace tolvenry::api {

std::string lawCheck(const std::string& data, const std::string& rules, const std::string& assign);
std::string lawSettings(const std::string& rules);
std::string carryView(const std::string& data);
std::string editCarry(const std::string& data, const std::string& name, const std::string& field,
                      const std::string& value);

}  // namespace tolvenry::api

// Calendar operations of the facade: the ROC month text, Taiwan's holidays, the header's
// drawing and the month switch.
//
// Shapes (JSON in, JSON out):
//   parseRocYearMonth("116年1月")            -> {"roc": 116, "west": 2027, "month": 1}
//   twHolidaysFor(2027, 2)                   -> ["2/5", ..., "2/28"]
//   headerView(data)                         -> {"roc", "west", "month", "shopLabel", "title",
//                                                "schedTitle" (null for a month without dates),
//                                                "printTitle"}
//   yearMonthOptions(data)                   -> {"roc", "month", "years": [{"value", "text"}],
//                                                "months": [{"value", "text"}]}
//   monthSwitchPrompt(data, roc, month)      -> {"same": bool, "text": confirmation text}
//   switchYearMonth(data, roc, month, rules, clock, rota) -> {"data": the new month,
//                                                "monthText", "holidayCount"}
// `rota` is the current month's rota (a slot assignment, or the result record the schedule
// tab shows) or null:
// switching to the following month with a rota carries the end of that rota over (preStreak,
// preLate, preLaw); switching anywhere else with a rota leaves the new month without
// carry-over; without a rota the carry-over fields stay as they are.
// `clock` is {"nowMs": <ms>} (ids of special dates inferred while switching). A month outside
// 1..12, or a year the calendar cannot hold, is an error record; the old month is untouched.
#pragma once

#include <string>

namespace tolvenry::api {

std::string parseRocYearMonth(const std::string& text);
std::string twHolidaysFor(const std::string& westYear, const std::string& month);
std::string headerView(const std::string& data);
std::string yearMonthOptions(const std::string& data);
std::string monthSwitchPrompt(const std::string& data, const std::string& roc, const std::string& month);
std::string switchYearMonth(const std::string& data, const std::string& roc, const std::string& month,
                            const std::string& rules, const std::string& clock, const std::string& rota);

}  // namespace tolvenry::api

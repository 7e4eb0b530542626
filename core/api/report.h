// The schedule tab's views and the CSV export. Each call takes the current month, the
// rules and the latest generation result (`last`, or null before the first one).
#pragma once

#include <string>

namespace tolvenry::api {

// Everything one drawing of the schedule tab shows: key figures, hours table, rota rows
// with their cell classes, the warning banner, the rule checks, and the details of the
// chosen day `sel` (a day index or null).
std::string scheduleView(const std::string& data, const std::string& rules, const std::string& last,
                         const std::string& sel);
// The details of day index d (the schedule and availability tabs).
std::string dayDetail(const std::string& data, const std::string& rules, const std::string& last,
                      const std::string& d);
// The warning banner lines and each date's warning marks, from the month's warn map.
std::string warnBanner(const std::string& data);
// {"name", "text"} of the CSV file (without the byte-order mark), or null before a generation.
std::string csvExport(const std::string& data, const std::string& last);
// The texts that describe the month in view (core/report/texts.h).
std::string monthTexts(const std::string& data, const std::string& rules);

}  // namespace tolvenry::api

/*
 * Checks the day count, then the roster size, then each day's demand against the limits, and
 * returns a message for the first one exceeded.
 */
#include "solver/limits.h"

namespace tolvenry::solver {

std::optional<std::string> tooLargeToSchedule(const month::Month& D) {
  const std::string lead = "月份資料太大，無法排班：";
  const std::size_t days = D.dates.size();
  if (days > MAX_DAYS)
    return lead + "日期最多 " + std::to_string(MAX_DAYS) + " 天，這份有 " + std::to_string(days) + " 天";
  const std::size_t persons = D.persons.size();
  if (persons > MAX_PERSONS)
    return lead + "人員最多 " + std::to_string(MAX_PERSONS) + " 位，這份有 " + std::to_string(persons) + " 位";
  // The day count has already passed, so this visits at most 62 days; demand needs an entry for
  // each date.
  for (std::size_t d = 0; d < days; ++d) {
    const std::size_t slots = D.demand[d].size();
    if (slots > MAX_DAY_SLOTS)
      return lead + "每天最多需求 " + std::to_string(MAX_DAY_SLOTS) + " 個班次，" + D.dates[d] + " 有 " +
             std::to_string(slots) + " 個";
  }
  return std::nullopt;
}

}  // namespace tolvenry::solver

/*
 * Supplies the built-in month, brings a given month into normal form, and lists a month day by day
 * for display. Normalising changes the parsed copy in place, after the required keys have been
 * checked for a month from outside. The day list instead uses the shared typed reading and alters
 * nothing.
 */
#include "api/api.h"
#include "api/guard.h"
#include "month/month.h"
#include "month/record.h"
#include "month/seed.h"

namespace tolvenry::api {

// The built-in text is returned verbatim, without parsing; seedMonth gives the same record
// normalised.
std::string rawSeedMonth() { return month::RAW_DATA_JSON; }

std::string seedMonth() {
  return guarded([] {
    Json d = Json::parse(month::RAW_DATA_JSON);
    return month::normalizeData(d);
  });
}

std::string normalizeMonth(const std::string& data) {
  return guarded([&] {
    Json d = parseArg(data);
    if (!month::hasRequiredKeys(d)) throw UserError(std::string(month::FORMAT_MESSAGE));
    return month::normalizeData(d);
  });
}

std::string monthDays(const std::string& data, const std::string& rulesText) {
  return guarded([&] {
    const month::Month& D = *monthInput(data)->month;
    Json rules = parseArg(rulesText);
    Json days = Json::array();
    // d counts from 0 and indexes the dates, the shifts and the demand alike.
    for (int d = 0; d < D.days(); ++d) {
      Json day = Json::object();
      day["date"] = D.dateAt(d);
      day["wd"] = D.weekdayAt(d);
      day["holiday"] = D.isHoliday(d);
      day["split"] = D.isWinter(d);
      Json shifts = Json::object();
      // Label, time and hours are asked per day as well as per code, so the same code may differ
      // between days.
      for (const auto& c : D.shiftCodes)
        shifts[c] = {{"label", D.shiftLabel(c, d)}, {"time", D.shiftTime(c, d)}, {"hours", D.shiftHours(c, d)}};
      day["shifts"] = shifts;
      day["demand"] = D.demand[d];
      day["effectiveDemand"] = month::effectiveDemand(d, D, rules);
      days.push_back(day);
    }
    return days;
  });
}

}  // namespace tolvenry::api

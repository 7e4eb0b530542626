#include "api/api.h"
#include "api/guard.h"
#include "month/month.h"
#include "month/seed.h"

namespace tolvenry::api {

std::string rawSeedMonth() { return month::RAW_DATA_JSON; }

std::string seedMonth() {
  return guarded([] {
    Json d = Json::parse(month::RAW_DATA_JSON);
    month::normalizeData(d);
    return d;
  });
}

std::string normalizeMonth(const std::string& data) {
  return guarded([&] {
    Json d = parseArg(data);
    if (!month::hasRequiredKeys(d)) throw UserError(std::string(month::FORMAT_MESSAGE));
    month::normalizeData(d);
    return d;
  });
}

std::string monthDays(const std::string& data, const std::string& rulesText) {
  return guarded([&] {
    Json D = parseArg(data);
    Json rules = parseArg(rulesText);
    Json days = Json::array();
    const auto codes = month::shiftCodes(D);
    const int n = static_cast<int>(js::arrayAt(D, "dates").size());
    for (int d = 0; d < n; ++d) {
      Json day = Json::object();
      day["date"] = month::dateAt(D, d);
      day["wd"] = month::weekdayAt(D, d);
      day["holiday"] = month::isHolidayDay(d, D);
      day["split"] = month::isWinterDay(d, D);
      Json shifts = Json::object();
      for (const auto& c : codes) {
        shifts[c] = {{"label", month::shiftLabel(c, d, D)},
                     {"time", month::shiftTime(c, d, D)},
                     {"hours", month::shiftHours(c, d, D)}};
      }
      day["shifts"] = shifts;
      Json stored = Json::array();
      const Json& list = js::at(js::objectAt(D, "demand"), std::to_string(d));
      if (list.is_array())
        for (const auto& c : list) stored.push_back(js::textOf(c));
      day["demand"] = stored;
      day["effectiveDemand"] = month::effectiveDemand(d, D, rules);
      days.push_back(day);
    }
    return days;
  });
}

}  // namespace tolvenry::api

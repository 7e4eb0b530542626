// Small hand-made months for the engine tests.
#pragma once

#include <string>
#include <vector>

#include "js/js.h"
#include "month/month.h"

namespace fixture {

using tolvenry::Json;

// A month of `days` days from 2/1 on, the first day a `firstWd` ("一" = Monday, "" = no
// weekdays), shifts E 早 7h, L 晚 8h, M 支援早 4h, S 支援晚 5h, every person eligible for
// every shift on every day, and `demand` on every day.
inline Json month(const std::vector<std::string>& persons, int days, const std::vector<std::string>& demand,
                  const std::string& firstWd = "一") {
  static const char* kWd[] = {"日", "一", "二", "三", "四", "五", "六"};
  int start = 0;
  for (int i = 0; i < 7; ++i)
    if (firstWd == kWd[i]) start = i;
  Json D = Json::object();
  D["persons"] = persons;
  Json dates = Json::array(), wd = Json::array(), dem = Json::object();
  for (int d = 0; d < days; ++d) {
    dates.push_back("2/" + std::to_string(d + 1));
    wd.push_back(firstWd.empty() ? "" : kWd[(start + d) % 7]);
    dem[std::to_string(d)] = demand;
  }
  D["dates"] = dates;
  D["wd"] = wd;
  D["shifts"] = Json::parse(R"({"E": {"label": "早", "hours": 7}, "L": {"label": "晚", "hours": 8},
                                "M": {"label": "支援早", "hours": 4}, "S": {"label": "支援晚", "hours": 5}})");
  Json elig = Json::object();
  std::vector<int> all;
  for (int d = 0; d < days; ++d) all.push_back(d);
  for (const char* c : {"E", "L", "M", "S"})
    for (const auto& p : persons) elig[c][p] = all;
  D["elig"] = elig;
  D["demand"] = dem;
  tolvenry::month::normalizeData(D);
  return D;
}

// Rules with every built-in setting off and the given custom rules.
inline Json bareRules(Json custom = Json::array()) {
  Json r = Json::parse(R"({"maxConsec": 31, "noLateEarly": false, "noSupportFrom25": false, "cutoffDate": "",
                           "vessaEarlyCap": 7, "vessaBlackRest": true, "balance": false})");
  r["custom"] = std::move(custom);
  return r;
}

inline Json rule(const std::string& type, Json params, const std::string& id = "r") {
  return Json{{"id", id}, {"type", type}, {"enabled", true}, {"params", std::move(params)}};
}

}  // namespace fixture

// Random months and rule sets for the engine's property tests, from a fixed generator, so
// every run sees the same cases. Some records break the invariants nothing checks (codes
// outside the four, day indexes outside the month, a short weekday list, duplicate names).
#pragma once

#include <random>
#include <string>
#include <vector>

#include "js/js.h"
#include "month/month.h"
#include "rules/rules.h"

namespace fixture {

using tolvenry::Json;

// One input for buildModel, solve or generate: a month after normalizeData and the rule set that
// goes with it.
struct RandomCase {
  Json data, rules;
};

// Every value comes from rng in sequence, so one draw more or fewer changes the rest of this case
// and the later cases of the same generator, and with them the rotas that recording tests compare
// against. Draws behind breakInvariants are not made when it is false, so the flag shifts the
// sequence too.
inline RandomCase randomCase(std::mt19937& rng, bool breakInvariants) {
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  // Both ends count: upTo(days - 1) is a valid day index, while upTo(days) can be one past the
  // last.
  auto upTo = [&](int n) { return std::uniform_int_distribution<int>(0, n)(rng); };
  static const char* kWd[] = {"日", "一", "二", "三", "四", "五", "六"};
  static const char* kCodes[] = {"E", "L", "M", "S"};
  const int n = 1 + upTo(14), days = 1 + upTo(30);
  std::vector<std::string> persons;
  for (int p = 0; p < n; ++p) persons.push_back(p == 0 ? "Oskel" : p == 1 ? "Vessa" : "P" + std::to_string(p));
  // With n = 3 the index 3 % n is 0 and person 2 becomes a second Oskel; with a larger n person 2
  // takes the name of person 3. n > 2 keeps persons[2] in range.
  if (breakInvariants && n > 2 && chance(0.3)) persons[2] = persons[3 % n];
  Json D = Json::object();
  D["persons"] = persons;
  const int start = upTo(6);
  const bool month1 = chance(0.5);
  for (int d = 0; d < days; ++d) {
    D["dates"].push_back((month1 ? "1/" : "3/") + std::to_string(d + 1));
    // A skipped push leaves no gap: the list gets shorter and the later weekdays move down one
    // index.
    if (!(breakInvariants && chance(0.05))) D["wd"].push_back(kWd[(start + d) % 7]);
  }
  if (chance(0.15)) D.erase("wd");
  Json shifts = Json::object();
  for (const char* c : kCodes)
    if (chance(0.9)) {
      // Hours run from 0 to 10 in half steps, and about one in ten is stored as text.
      double h = upTo(20) * 0.5;
      shifts[c] = {{"label", std::string(c) + "班"}, {"hours", chance(0.1) ? Json(std::to_string(h)) : Json(h)}};
    }
  if (breakInvariants && chance(0.2)) shifts["Z"] = {{"label", "怪"}, {"hours", 3}};
  // This also creates E when the loop above left it out, then without a label.
  if (chance(0.2)) shifts["E"]["hours"] = 7.3;  // hours that do not add up exactly
  D["shifts"] = shifts;
  if (chance(0.3)) D["holidays"] = Json::array({D["dates"][upTo(days - 1)]});
  if (chance(0.3)) {
    D["splitDate"] = D["dates"][upTo(days - 1)];
    D["shiftsW"] = {{"S", {{"label", "寒支援"}, {"hours", 6}}}};
  }
  Json elig = Json::object();
  const double density = 0.2 + 0.7 * std::uniform_real_distribution<double>(0, 1)(rng);
  // Only shifts present get lists, so demand below may ask for a code that has none, while Z gets
  // one.
  for (auto it = shifts.begin(); it != shifts.end(); ++it)
    for (const auto& p : persons) {
      Json list = Json::array();
      for (int d = 0; d < days; ++d)
        if (chance(density)) list.push_back(d);
      if (breakInvariants && chance(0.05)) list.push_back(days + 3);
      // Two persons of the same name share this key, so the later list replaces the earlier one.
      elig[it.key()][p] = list;
    }
  D["elig"] = elig;
  Json demand = Json::object();
  for (int d = 0; d < days; ++d) {
    Json list = Json::array();
    const int k = upTo(5);
    for (int i = 0; i < k; ++i) list.push_back(kCodes[upTo(3)]);
    if (breakInvariants && chance(0.05)) list.push_back("Q");
    demand[std::to_string(d)] = list;
  }
  D["demand"] = demand;
  D["e16"] = Json::array({upTo(days), upTo(days)});
  if (chance(0.5)) D["blackRest"]["Vessa"] = Json::array({upTo(days - 1)});
  // P2 may be absent from the roster, and these days can lie past the end of a month of one or two
  // days.
  if (chance(0.3)) D["avail"]["P2"] = Json::array({0, 1, 2});
  tolvenry::month::normalizeData(D);

  Json R = tolvenry::rules::defaultRules();
  R["maxConsec"] = 1 + upTo(6);
  R["noLateEarly"] = chance(0.7);
  R["noSupportFrom25"] = chance(0.3);
  R["vessaEarlyCap"] = upTo(6);
  R["vessaBlackRest"] = chance(0.7);
  R["balance"] = chance(0.7);
  auto person = [&]() -> Json { return chance(0.1) ? Json("Nobody") : Json(persons[upTo(n - 1)]); };
  auto date = [&]() -> Json { return D["dates"][upTo(days - 1)]; };
  Json custom = Json::array();
  const int rulesCount = upTo(5);
  for (int i = 0; i < rulesCount; ++i) {
    Json params;
    std::string type;
    // upTo(10) has eleven outcomes, one per rule type; 10 goes to the default branch.
    switch (upTo(10)) {
      case 0: type = "weekShiftCap", params = {{"person", person()}, {"shift", kCodes[upTo(3)]}, {"cap", upTo(3)}}; break;
      case 1: type = "weekTotalCap", params = {{"person", person()}, {"cap", upTo(5)}}; break;
      // The two dates are drawn separately, so the range may run backwards, a rule buildModel
      // drops.
      case 2: type = "minShiftsRange", params = {{"person", person()}, {"from", date()}, {"to", date()}, {"min", upTo(4)}}; break;
      // min can exceed max, for example 40 against 0.5, a range no total can meet.
      case 3: type = "hoursRange", params = {{"person", person()}, {"min", chance(0.3) ? Json("") : Json(upTo(40))}, {"max", upTo(80) + 0.5}, {"hard", chance(0.5)}}; break;
      // The weight runs from -9.75 to 10.25 in whole steps and is never 0, so a rule may favour a
      // shift or count against it.
      case 4: type = "preferShift", params = {{"person", person()}, {"shift", kCodes[upTo(3)]}, {"weight", upTo(20) - 10 + 0.25}}; break;
      case 5: type = "longShiftStreak", params = {{"person", chance(0.5) ? Json("__ALL__") : person()}, {"shifts", chance(0.5) ? "E,L" : "M S"}, {"longCap", upTo(3)}, {"softAt", upTo(3)}, {"weight", upTo(40) * 0.1}}; break;
      case 6: type = "sameShiftStreak", params = {{"person", chance(0.5) ? Json("__ALL__") : person()}, {"shift", chance(0.5) ? "__ALL__" : kCodes[upTo(3)]}, {"maxStreak", upTo(4)}, {"softAt", upTo(4)}, {"weight", upTo(40)}}; break;
      case 7: type = "blockDates", params = {{"person", person()}, {"dates", tolvenry::js::textOf(date()) + "," + tolvenry::js::textOf(date())}}; break;
      case 8: type = "allowDates", params = {{"person", person()}, {"dates", date()}, {"shifts", chance(0.5) ? "" : "E"}}; break;
      case 9: type = "shiftOnly", params = {{"person", person()}, {"shifts", chance(0.3) ? "" : "L,S"}}; break;
      default: type = "noShiftFrom", params = {{"from", date()}, {"shifts", "M"}}; break;
    }
    custom.push_back({{"id", "r" + std::to_string(i)}, {"type", type}, {"enabled", !chance(0.1)}, {"params", params}});
  }
  // Half the cases have only the drawn rules, possibly none; the others add them after the default
  // ones, which keeps the defaults first in list order.
  if (chance(0.5)) R["custom"] = custom;
  else for (auto& r : custom) R["custom"].push_back(r);
  return {D, R};
}

}  // namespace fixture

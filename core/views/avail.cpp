/*
 * Turns a month into the data of the availability tab without changing it. availView walks the
 * days once, and for each day gathers one availCell per person, the holiday and warning texts, and
 * the demand as labels, counts and hours. The column titles of the demand table follow in a
 * separate pass over the codes.
 */
#include "views/avail.h"

#include <algorithm>
#include <vector>

#include "month/month.h"
#include "rules/persons.h"
#include "solver/model.h"

namespace tolvenry::views {

namespace {

bool holds(const std::vector<int>& days, int d) { return std::find(days.begin(), days.end(), d) != days.end(); }

using js::join;

}  // namespace

Json availCell(const month::Month& D, const Json& rules, const std::string& person, int d) {
  const bool isBlack = D.blackRest.has(person, d);
  // Hides shifts that `elig` may still hold for a black day the rules keep free.
  const bool blocked = isBlack && rules::keepsBlackRestFree(rules, D.persons, person);

  std::vector<std::string> labels;
  const auto& codes = D.shiftCodes;
  if (!blocked)
    for (const auto& code : codes)
      if (holds(D.eligDays(code, person), d)) labels.push_back(D.shiftLabel(code, d));
  std::string sub;
  // There is one label per allowed code, so equal sizes mean that every code is allowed and the
  // fixed text replaces the list.
  if (!labels.empty()) sub = labels.size() == codes.size() ? "早+晚" : join(labels, "·");

  auto cell = [](const char* cls, const char* text, const std::string& line) {
    return Json{{"cls", cls}, {"text", text}, {"sub", line}};
  };
  // The order of these tests decides the class. Black days are written to `avail` too, so testing
  // availability first would show them as plain available days.
  if (isBlack) return cell("a-rb", "黑休", sub);
  if (D.xpost.has(person, d)) return cell("a-x", "X", "");
  // An eligible shift is enough for this class, even when `avail` does not list the day.
  if (!labels.empty() || D.avail.has(person, d)) return cell("a-ok", "可排", sub);
  return cell("a-r", "休", "");
}

Json availView(const month::Month& D, const Json& rules) {
  const int n = D.days();
  const auto& persons = D.persons;
  const auto& codes = D.shiftCodes;

  Json view = Json::object();
  view["range"] = "（" + D.dateAt(0) + "–" + D.dateAt(n - 1) + "）";
  view["persons"] = persons;

  Json days = Json::array();
  Json rows = Json::array();
  for (int d = 0; d < n; ++d) {
    const std::string date = D.dateAt(d);
    const std::string day = date + "（" + D.weekdayAt(d) + "）";
    const bool holiday = D.isHoliday(d);
    const auto& warn = D.warnings(date);
    std::vector<std::string> tip;
    if (holiday) tip.push_back("國曆見紅（連假）");
    if (!warn.empty()) tip.push_back(join(warn, "；"));

    Json cells = Json::array();
    for (const auto& p : persons) cells.push_back(availCell(D, rules, p, d));

    const auto& demand = D.demand[d];
    std::vector<std::string> demandLabels;
    double hours = 0;
    // A code appears once per person needed, so repeats add up: for A, A, B with A at 8 hours and
    // B at 7, the counts are 2 and 1 and the hours read "23 h".
    for (const auto& c : demand) {
      demandLabels.push_back(D.shiftLabel(c, d));
      hours += D.shiftHours(c, d);
    }
    Json counts = Json::array();
    for (const auto& code : codes) counts.push_back(std::count(demand.begin(), demand.end(), code));

    days.push_back({{"date", date}, {"day", day}, {"holiday", holiday}, {"warn", warn}, {"title", join(tip, "｜")},
                    {"cells", cells}, {"demand", join(demandLabels, "、")}});
    rows.push_back({{"day", day}, {"counts", counts}, {"hours", js::numberToString(hours) + " h"}});
  }
  view["days"] = days;

  // A code's column is titled by its label on the first day, and by both ends of the month
  // when the label changes on the way (holidays at the start, a split period later on).
  Json columns = Json::array();
  for (const auto& code : codes) {
    std::string first = D.shiftLabel(code, 0);
    // The max keeps the index at 0 for a month without days, so both ends ask for the same day.
    std::string last = D.shiftLabel(code, std::max(n - 1, 0));
    columns.push_back(last == first ? first : first + "／" + last);
  }
  view["demandTable"] = {{"columns", columns}, {"rows", rows}};
  return view;
}

}  // namespace tolvenry::views

#include "views/avail.h"

#include <algorithm>
#include <vector>

#include "month/month.h"
#include "rules/persons.h"
#include "solver/model.h"

namespace tolvenry::views {

namespace {

bool holds(const std::vector<int>& days, int d) { return std::find(days.begin(), days.end(), d) != days.end(); }

std::vector<int> daysOf(const Json& D, const char* field, const std::string& person) {
  return month::indexList(js::at(js::objectAt(D, field), person));
}

using js::join;

// The stored demand of day d as texts (a list that is not one reads as empty).
std::vector<std::string> storedDemand(const Json& D, int d) {
  std::vector<std::string> out;
  const Json& list = js::at(js::objectAt(D, "demand"), std::to_string(d));
  if (list.is_array())
    for (const auto& c : list) out.push_back(js::textOf(c));
  return out;
}

// The date's warning messages (an entry that is not a list reads as none).
std::vector<std::string> warningsOf(const Json& D, const std::string& date) {
  std::vector<std::string> out;
  const Json& list = js::at(js::objectAt(D, "warnDates"), date);
  if (list.is_array())
    for (const auto& m : list) out.push_back(js::textOf(m));
  return out;
}

}  // namespace

Json availCell(const Json& D, const Json& rules, const std::string& person, int d) {
  const auto black = daysOf(D, "blackRest", person);
  const bool isBlack = holds(black, d);
  const bool blocked = isBlack && rules::keepsBlackRestFree(rules, month::personNames(D), person);

  std::vector<std::string> labels;
  const auto codes = month::shiftCodes(D);
  if (!blocked) {
    const Json& elig = js::objectAt(D, "elig");
    for (const auto& code : codes)
      if (holds(month::indexList(js::at(js::at(elig, code), person)), d)) labels.push_back(month::shiftLabel(code, d, D));
  }
  std::string sub;
  if (!labels.empty()) sub = labels.size() == codes.size() ? "早+晚" : join(labels, "·");

  auto cell = [](const char* cls, const char* text, const std::string& line) {
    return Json{{"cls", cls}, {"text", text}, {"sub", line}};
  };
  if (isBlack) return cell("a-rb", "黑休", sub);
  if (holds(daysOf(D, "xpost", person), d)) return cell("a-x", "X", "");
  if (!labels.empty() || holds(daysOf(D, "avail", person), d)) return cell("a-ok", "可排", sub);
  return cell("a-r", "休", "");
}

Json availView(const Json& D, const Json& rules) {
  const Json& dates = js::arrayAt(D, "dates");
  const int n = static_cast<int>(dates.size());
  const auto persons = month::personNames(D);
  const auto codes = month::shiftCodes(D);

  Json view = Json::object();
  view["range"] = "（" + month::dateAt(D, 0) + "–" + month::dateAt(D, n - 1) + "）";
  view["persons"] = persons;

  Json days = Json::array();
  Json rows = Json::array();
  for (int d = 0; d < n; ++d) {
    const std::string date = month::dateAt(D, d);
    const std::string day = date + "（" + month::weekdayAt(D, d) + "）";
    const bool holiday = month::isHolidayDay(d, D);
    const auto warn = warningsOf(D, date);
    std::vector<std::string> tip;
    if (holiday) tip.push_back("國曆見紅（連假）");
    if (!warn.empty()) tip.push_back(join(warn, "；"));

    Json cells = Json::array();
    for (const auto& p : persons) cells.push_back(availCell(D, rules, p, d));

    const auto demand = storedDemand(D, d);
    std::vector<std::string> demandLabels;
    double hours = 0;
    for (const auto& c : demand) {
      demandLabels.push_back(month::shiftLabel(c, d, D));
      hours += month::shiftHours(c, d, D);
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
    std::string first = month::shiftLabel(code, 0, D);
    std::string last = month::shiftLabel(code, std::max(n - 1, 0), D);
    columns.push_back(last == first ? first : first + "／" + last);
  }
  view["demandTable"] = {{"columns", columns}, {"rows", rows}};
  return view;
}

}  // namespace tolvenry::views

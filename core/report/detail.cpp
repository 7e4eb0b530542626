/*
 * Puts together what the page shows about one day: the demand line, a box per shift code, an entry
 * per person and the reasons for unfilled shifts. The demand comes from the month and rules, the
 * possible shifts from the caller's cell function, and the assigned label from the stored result.
 * Boxes and people are built from the same fetched cells, so both show the same availability.
 */
#include "report/detail.h"

#include <algorithm>
#include <map>

#include "month/month.h"
#include "report/days.h"
#include "rules/persons.h"
#include "solver/edits.h"
#include "solver/explain.h"
#include "solver/model.h"
#include "report/outcome.h"

namespace tolvenry::report {

namespace {

std::vector<std::string> shiftsOf(const Json& cell) {
  std::vector<std::string> out;
  for (const auto& s : js::arrayAt(cell, "shifts")) out.push_back(js::textOf(s));
  return out;
}

bool has(const std::vector<std::string>& v, const std::string& x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// The state badge of a person's box, first match wins.
Json badgeOf(const month::Month& D, const Json& rules, const std::string& name, int d, bool canWork) {
  // A kept black rest is tested before canWork, so the person reads as not available even when the
  // cell lists shifts for that day. Without that rule, canWork decides whether a black rest shows
  // as workable.
  const Mark mark = restMark(D, name, d);
  const bool black = mark == Mark::BlackRest;
  if (black && rules::keepsBlackRestFree(rules, D.persons, name)) return {{"text", "黑休（維持不排）"}, {"ok", false}};
  if (canWork && black) return {{"text", "黑休（可排）"}, {"ok", true}};
  if (canWork) return {{"text", "可排"}, {"ok", true}};
  if (black) return {{"text", "黑休"}, {"ok", false}};
  if (mark == Mark::X) return {{"text", "X 不可排"}, {"ok", false}};
  return {{"text", "休"}, {"ok", false}};
}

}  // namespace

Json dayDetail(const month::Month& D, const Json& rules, const Json& last, int d, const CellFn& cell) {
  const int n = static_cast<int>(D.dates.size());
  // Without a result the outcome has an empty roster, so labelOf gives "" for everyone and the
  // rest of the details still works.
  const Outcome o = readOutcome(last, n);
  const auto codes = D.shiftCodes;
  const auto persons = D.persons;
  const std::string key = D.dateAt(d);

  const auto need = month::effectiveDemand(d, D, rules);
  std::map<std::string, int> needed;
  double hours = 0;
  // The demand list names a code once per slot, so E, E, L gives two of E and one of L, and the
  // hours of E are added twice.
  for (const auto& c : need) {
    ++needed[c];
    hours += D.shiftHours(c, d);
  }
  std::string demand = "當天需求：";
  if (need.empty()) {
    demand += "無";
  } else {
    std::vector<std::string> parts;
    for (const auto& c : codes)
      if (needed.count(c)) parts.push_back(D.shiftLabel(c, d) + "×" + std::to_string(needed[c]));
    demand += join(parts, "、") + "（" + js::numberToString(hours) + " h）";
  }

  std::vector<Json> cells;
  // Fetched once per person and kept in the order of persons; the loops below rely on cells[p]
  // belonging to persons[p].
  for (const auto& p : persons) cells.push_back(cell(p, d));

  // Demanded codes first, then the others, each group in table order.
  std::vector<std::string> order;
  for (const auto& c : codes)
    if (needed.count(c)) order.push_back(c);
  for (const auto& c : codes)
    if (!needed.count(c)) order.push_back(c);

  const std::string cut = cutoffDateOf(rules);
  const int cutIdx = D.dateIndex(cut);
  // A cutoff date outside the month gives a negative index and leaves the support rule without
  // effect here.
  const bool supportOff = js::truthyAt(rules, "noSupportFrom25") && cutIdx >= 0 && d >= cutIdx;

  Json boxes = Json::array();
  for (const auto& c : order) {
    Json who = Json::array();
    for (std::size_t p = 0; p < persons.size(); ++p)
      if (has(shiftsOf(cells[p]), c)) who.push_back(persons[p]);
    // The count test avoids needed[c] on a missing code, which would insert a zero entry and make
    // later count tests see the code as demanded.
    const int need_c = needed.count(c) ? needed[c] : 0;
    const int can = static_cast<int>(who.size());
    std::string count = need_c > 0 ? "需 " + std::to_string(need_c) + " 人・可排 " + std::to_string(can) + " 人"
                                   : "今天不需排・可排 " + std::to_string(can) + " 人";
    std::string empty = "沒有人可排";
    // The cutoff explains an empty box only when the support shift is not asked for; a demanded
    // one keeps the general text.
    if ((c == "M" || c == "S") && need_c == 0 && supportOff) empty = cut + " 起不排支援班";
    // "empty" is null as soon as one person can take the shift. With 2 needed and 1 available the
    // box is short; with none needed it is faded and cannot be short.
    boxes.push_back({{"code", c}, {"label", D.shiftLabel(c, d)}, {"time", D.shiftTime(c, d)},
                     {"hours", js::numberToString(D.shiftHours(c, d))}, {"count", count},
                     {"who", who}, {"empty", can == 0 ? Json(empty) : Json()},
                     {"short", need_c > can}, {"faded", need_c == 0}});
  }

  Json people = Json::array();
  for (std::size_t p = 0; p < persons.size(); ++p) {
    const auto shifts = shiftsOf(cells[p]);
    Json pills = Json::array();
    for (const auto& c : shifts)
      pills.push_back({{"code", c}, {"label", D.shiftLabel(c, d)}, {"time", D.shiftTime(c, d)}});
    // The label is looked up by name because the result's roster may differ in order or members
    // from the month's.
    people.push_back({{"name", persons[p]}, {"badge", badgeOf(D, rules, persons[p], d, !shifts.empty())},
                      {"assigned", labelOf(o, persons[p], d)}, {"shifts", pills}});
  }

  // Why the shifts the rota leaves short stay empty: only once there is a rota.
  Json why = Json::array();
  if (o.present) {
    const auto M = solver::buildModel(D, rules);
    why = solver::unfilledWhyOfDay(M, rules, solver::gridOfResult(M, last), d);
  }

  return {{"d", d}, {"date", key}, {"wd", D.weekdayAt(d)}, {"demand", demand},
          {"warn", join(D.warnings(key), "；")}, {"boxes", boxes}, {"people", people}, {"why", why}};
}

}  // namespace tolvenry::report

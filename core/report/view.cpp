/*
 * Turns the month record and a generation result into the JSON records behind the schedule tab.
 * scheduleView reads the result once into an Outcome, builds a row for each date with a cell for
 * each person, and then lays the hand-edit marks on those cells, so the rows must be complete
 * first. Key figures, the hours table and the rule checks follow only when a result is present.
 * warnBannerView needs nothing but the month, and scheduleView takes its banner lines from there.
 * Both use dateTip, which keeps their tooltips the same.
 */
#include "report/view.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "month/month.h"
#include "report/checks.h"
#include "report/days.h"
#include "report/detail.h"
#include "report/labels.h"
#include "report/outcome.h"

namespace tolvenry::report {

namespace {

constexpr std::string_view HOLIDAY_TIP = "國曆見紅（連假）";

std::string fixed1(double x) { return js::toFixed(x, 1); }

// The date cell's tooltip: the holiday note and the date's messages, joined by "｜".
std::string dateTip(bool holiday, const std::vector<std::string>& msgs) {
  std::vector<std::string> parts;
  if (holiday) parts.emplace_back(HOLIDAY_TIP);
  if (!msgs.empty()) parts.push_back(join(msgs, "；"));
  return join(parts, "｜");
}

Json kpis(const month::Month& D, const Outcome& o) {
  double sum = 0, lo = 0, hi = 0;
  for (double t : o.totals) sum += t;
  // min_element on an empty list gives the end iterator, which must not be dereferenced; without
  // totals both figures stay 0.
  if (!o.totals.empty()) {
    lo = *std::min_element(o.totals.begin(), o.totals.end());
    hi = *std::max_element(o.totals.begin(), o.totals.end());
  }
  const int n = static_cast<int>(D.dates.size());
  // The tone follows the hard-rule count alone. With no broken rule and 2 unfilled slots, the card
  // stays "ok" and only the hint mentions the 2.
  std::string hint = o.hard == 0 ? "硬性規則通過" : "請檢查檢核清單";
  if (o.unfilled > 0) hint += "，" + std::to_string(o.unfilled) + " 班沒排滿";
  // The standard search left more unfilled slots than there need be: the stronger one is
  // offered, for this generation.
  Json rulesCard = {{"label", "規則違反"}, {"value", std::to_string(o.hard)}, {"unit", ""}, {"hint", hint},
                    {"tone", o.hard == 0 ? "ok" : "bad"}};
  // With 5 slots unfilled and a bound of 2, the offer is for 3 more. A result of the strong search
  // gets no offer, whatever is left.
  if (!o.strong && o.unfilled > o.bound)
    rulesCard["action"] = {{"text", "可能還能再補 " + std::to_string(o.unfilled - o.bound) + " 班：加強搜尋"},
                           {"search", "strong"}};
  // The spread is taken before rounding, so it can differ from the two figures shown: 10.04 and
  // 9.96 both print as 10.0, with a spread of 0.1.
  return Json::array({
      {{"label", "全員總時數"}, {"value", fixed1(sum)}, {"unit", " h"},
       {"hint", D.dateAt(0) + "–" + D.dateAt(n - 1) + " 合計"}, {"tone", ""}},
      {{"label", "最高 / 最低"}, {"value", fixed1(hi) + " / " + fixed1(lo)}, {"unit", ""},
       {"hint", "時數極差 " + fixed1(hi - lo) + " h"}, {"tone", ""}},
      rulesCard,
      {{"label", "求解耗時"}, {"value", js::numberToString(o.ms)}, {"unit", " ms"},
       {"hint", "資料與規則不變時，每次生成的班表都相同"}, {"tone", ""}},
  });
}

// Bars are scaled to the longest total, not to a fixed norm: 160 h and 120 h give 100 and 75.
// Counts stand in the order of `labels`, which scheduleView also hands out, so the two must come
// from the same list.
Json stats(const Outcome& o, const std::vector<std::string>& labels) {
  double largest = 0;
  for (double t : o.totals) largest = std::max(largest, t);
  Json rows = Json::array();
  for (std::size_t p = 0; p < o.P.size(); ++p) {
    Json counts = Json::array();
    for (const auto& l : labels) counts.push_back(std::count(o.labels[p].begin(), o.labels[p].end(), l));
    // The floor of 1 avoids dividing by zero when nobody has hours.
    double pct = o.totals[p] / std::max(1.0, largest) * 100;
    // The finite test comes before the clamp because clamping does not turn NaN into a number.
    pct = std::clamp(std::isfinite(pct) ? pct : 0.0, 0.0, 100.0);
    rows.push_back({{"name", o.P[p]}, {"total", fixed1(o.totals[p])}, {"counts", counts}, {"pct", pct}});
  }
  return rows;
}

// cellClassOf scans the whole month per label, so each distinct label is classed once.
using ClassCache = std::map<std::string, std::string>;

// An assigned shift takes precedence over any rest mark; restMark is asked only when the label is
// empty. `classes` may be shared only between calls for the same month, because cellClassOf
// depends on D.
Json personCell(const month::Month& D, const Outcome& o, std::size_t p, int d, ClassCache& classes) {
  const std::string& label = o.labels[p][d];
  if (!label.empty()) {
    auto it = classes.find(label);
    if (it == classes.end()) it = classes.emplace(label, cellClassOf(D, label)).first;
    return {{"text", label}, {"cls", it->second}, {"pill", true}};
  }
  switch (restMark(D, o.P[p], d)) {
    case Mark::BlackRest: return {{"text", "休"}, {"cls", "c-Rb"}, {"pill", false}};
    case Mark::X: return {{"text", "X"}, {"cls", "c-X"}, {"pill", false}};
    case Mark::Available: return {{"text", "–"}, {"cls", "c-dash"}, {"pill", false}};
    case Mark::Rest: break;
  }
  return {{"text", "休"}, {"cls", "c-R"}, {"pill", false}};
}

}  // namespace

Json warnBannerView(const month::Month& D) {
  Json lines = Json::array();
  Json dates = Json::object();
  // The lines follow the warn map itself, while `dates` below follows the month and has an entry
  // for each date, with or without a warning.
  for (const auto& [key, msgs] : D.warnDates)
    if (!msgs.empty()) lines.push_back({{"date", key}, {"text", join(msgs, "；")}});
  const int n = static_cast<int>(D.dates.size());
  for (int d = 0; d < n; ++d) {
    const std::string key = D.dateAt(d);
    const auto& msgs = D.warnings(key);
    dates[key] = {{"warn", !msgs.empty()}, {"tip", dateTip(D.isHoliday(d), msgs)}};
  }
  return {{"lines", lines}, {"dates", dates}};
}

Json scheduleView(const month::Month& D, const Json& rules, const Json& last, const Json& sel, const CellFn& cell) {
  const int n = static_cast<int>(D.dates.size());
  const Outcome o = readOutcome(last, n);
  std::int64_t chosen = -1;
  // -1 matches no row and fails the range test at the end, so an unusable selection highlights
  // nothing and gives no details.
  if (!js::asIndex(sel, chosen)) chosen = -1;

  Json rows = Json::array();
  ClassCache classes;
  for (int d = 0; d < n; ++d) {
    const std::string key = D.dateAt(d);
    const std::string wd = D.weekdayAt(d);
    const auto& msgs = D.warnings(key);
    const bool hol = D.isHoliday(d);
    Json row = {{"d", d}, {"date", key}, {"wd", wd}, {"weekend", wd == "六" || wd == "日"}, {"hol", hol},
                {"warn", !msgs.empty()}, {"sel", d == chosen}, {"tip", dateTip(hol, msgs)}};
    Json cells = Json::array();
    for (std::size_t p = 0; p < o.P.size(); ++p) cells.push_back(personCell(D, o, p, d, classes));
    row["cells"] = std::move(cells);
    rows.push_back(std::move(row));
  }
  // Hand-edited cells: marked, with a lock when pinned and the hard rules they break.
  for (const auto& m : js::arrayAt(js::objectAt(last, "edits"), "marks")) {
    // Marks that do not fit this month or roster are skipped, since they would index past the rows
    // built above. A negative p becomes a huge number in the unsigned cast, so one comparison
    // rejects it too.
    std::int64_t p, d;
    if (!js::asIndex(js::at(m, "p"), p) || !js::asIndex(js::at(m, "d"), d) || d < 0 || d >= n ||
        static_cast<std::size_t>(p) >= o.P.size())
      continue;
    rows[d]["cells"][p]["edit"] = {{"pin", js::truthyAt(m, "pin")}, {"breaks", js::arrayAt(m, "breaks")}};
  }

  Json view = Json::object();
  view["present"] = o.present;
  view["persons"] = o.P;
  view["rows"] = std::move(rows);
  view["banner"] = warnBannerView(D)["lines"];
  view["editNote"] = js::at(js::objectAt(last, "edits"), "message");
  if (o.present) {
    const auto labels = allShiftLabels(D, o.labels);
    view["kpis"] = kpis(D, o);
    view["labels"] = labels;
    view["stats"] = stats(o, labels);
    Json checks = Json::array();
    for (const auto& c : ruleChecks(D, rules, o)) checks.push_back({{"ok", c.ok}, {"info", c.info}, {"title", c.title}, {"detail", c.detail}});
    view["checks"] = std::move(checks);
  }
  // The range is tested before the narrowing to int. In a month of 31 dates the last valid index
  // is 30; 31 gives null.
  view["detail"] = chosen >= 0 && chosen < n ? dayDetail(D, rules, last, static_cast<int>(chosen), cell) : Json();
  return view;
}

}  // namespace tolvenry::report

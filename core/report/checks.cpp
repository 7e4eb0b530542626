/*
 * Measures a finished rota against the rule settings and words each finding as a titled result
 * with its figures. Runs, late-early pairs, support shifts and weekly counts are recomputed from
 * the code grid, while unfilled slots, hours and custom violations are taken as the result states
 * them. ruleChecks calls the helpers in the order the list shows and leaves out a person check
 * when the person is not on the outcome's roster.
 */
#include "report/checks.h"

#include <algorithm>
#include <cmath>

#include "month/month.h"
#include "report/days.h"
#include "solver/model.h"
#include "rules/persons.h"
#include "rules/rules.h"

namespace tolvenry::report {

namespace {

// These must match the numbers in Outcome's code grid, where -1 is a day without a shift, so c >=
// 0 means worked.
constexpr int E = 0, L = 1, M = 2, S = 3;

std::string fixed1(double x) { return js::toFixed(x, 1); }
// A rule setting as it reads in a title ("連續上班 ≤ 4 天").
std::string setting(const Json& rules, const char* key) { return js::textAt(rules, key); }

// The first row stands for all of them, since readCodes gives each person the same number of days.
int days(const Outcome& o) { return o.codes.empty() ? 0 : static_cast<int>(o.codes[0].size()); }

// A day off resets the run, and the strict comparison keeps the first person to reach the longest
// one. Codes 0, 1, -1, 2 give runs 1, 2, 0, 1, so the best is 2.
Check longestRun(const Json& rules, const Outcome& o) {
  int best = 0;
  std::string who;
  for (std::size_t p = 0; p < o.codes.size(); ++p) {
    int run = 0;
    for (int c : o.codes[p]) {
      run = c >= 0 ? run + 1 : 0;
      if (run > best) {
        best = run;
        who = o.P[p];
      }
    }
  }
  const double cap = js::numberAt(rules, "maxConsec");
  return {best <= cap, "連續上班 ≤ " + setting(rules, "maxConsec") + " 天",
          "整月最長連續 " + std::to_string(best) + " 天（" + who + "）"};
}

Check lateThenEarly(const Json& rules, const Outcome& o) {
  const std::string title = "晚班後隔日不排早班";
  if (!js::truthyAt(rules, "noLateEarly")) return {true, title, "已取消此限制"};
  int count = 0;
  // Comparing d + 1 with the size, not d with size - 1, keeps an empty row from wrapping the
  // unsigned value.
  for (const auto& row : o.codes)
    for (std::size_t d = 0; d + 1 < row.size(); ++d)
      if ((row[d] == L || row[d] == S) && row[d + 1] == E) ++count;
  return {count == 0, title, std::to_string(count) + " 次違反"};
}

Check supportAfterCutoff(const month::Month& D, const Json& rules, const Outcome& o) {
  const std::string cut = cutoffDateOf(rules);
  const std::string title = cut + " 起不排支援班";
  if (!js::truthyAt(rules, "noSupportFrom25")) return {true, title, "已取消此限制"};
  const int from = D.dateIndex(cut);
  // This must return before the count below, where a negative start would turn into a huge
  // unsigned index.
  if (from < 0) return {true, title, "本月沒有 " + cut + "，此規則不適用"};
  int count = 0;
  for (const auto& row : o.codes)
    for (std::size_t d = from; d < row.size(); ++d)
      if (row[d] == M || row[d] == S) ++count;
  if (count == 0) return {true, title, cut + " 起只有早班與晚班"};
  return {false, title, "仍有 " + std::to_string(count) + " 個支援班"};
}

Check earlyWeeklyCap(const Json& rules, const Outcome& o, std::size_t v) {
  const double cap = js::numberAt(rules, "vessaEarlyCap");
  bool ok = true;
  std::vector<std::string> parts;
  for (std::size_t w = 0; w < o.weeks.size(); ++w) {
    int count = 0;
    // Both ends are clipped to the grid and the last day is included: a week from -2 to 4 counts
    // days 0 to 4.
    for (int d = std::max(0, o.weeks[w].first); d <= o.weeks[w].second && d < days(o); ++d)
      if (o.codes[v][d] == E) ++count;
    if (count > cap) ok = false;
    parts.push_back("第" + std::to_string(w + 1) + "週 " + std::to_string(count) + " 天");
  }
  return {ok, o.P[v] + "每週早班 ≤ " + setting(rules, "vessaEarlyCap") + " 天", join(parts, "、")};
}

Check blackRestKept(const month::Month& D, const Json& rules, const Outcome& o, std::size_t v) {
  const std::string title = o.P[v] + "黑休維持";
  if (!rules::blackRestOn(rules)) return {true, title, "已取消此限制"};
  std::vector<std::string> keys;
  bool worked = false;
  for (int d : D.blackRest.of(o.P[v])) {
    // Days outside the grid are skipped before the row is indexed.
    if (d < 0 || d >= days(o)) continue;
    keys.push_back(D.dateAt(d));
    if (o.codes[v][d] >= 0) worked = true;
  }
  if (worked) return {false, title, "黑休日有排班"};
  return {true, title, join(keys, "、") + " 皆為休"};
}

Check dailyDemand(const Outcome& o) {
  if (o.unfilled == 0) return {true, "每日人力需求", std::to_string(o.slotCount) + " 個班次全數排滿"};
  return {false, "每日人力需求", std::to_string(o.unfilled) + " 個班次沒排滿（見上方紅字警告）"};
}

Check hoursBalance(const Outcome& o) {
  double lo = 0, hi = 0;
  // On an empty list min_element returns end(), which must not be dereferenced. Totals 150 and
  // 162.5 give a spread of 12.5 h.
  if (!o.totals.empty()) {
    lo = *std::min_element(o.totals.begin(), o.totals.end());
    hi = *std::max_element(o.totals.begin(), o.totals.end());
  }
  return {true, "時數平衡", "總時數 " + fixed1(lo) + "–" + fixed1(hi) + " h，極差 " + fixed1(hi - lo) + " h", true};
}

Check customRules(const Json& rules, const Outcome& o) {
  const std::string title = "自訂規則";
  const auto active = rules::activeCustom(rules);
  if (active.empty()) return {o.violationTexts.empty(), title, "未設定自訂規則"};
  if (!o.violationTexts.empty()) return {false, title, join(o.violationTexts, "；")};
  return {true, title, std::to_string(active.size()) + " 條自訂規則全數通過"};
}

}  // namespace

std::vector<Check> ruleChecks(const month::Month& D, const Json& rules, const Outcome& o) {
  std::vector<Check> out = {longestRun(rules, o), lateThenEarly(rules, o), supportAfterCutoff(D, rules, o)};
  // The two person checks stand for the people the settings name, when they are on the roster.
  auto indexOf = [&](std::string_view key) {
    const std::string who = rules::settingPerson(rules, key, o.P);
    // The roster size means "not found". A failed std::find gives the same value, so the v <
    // o.P.size() tests below cover both cases before v indexes a row.
    if (who.empty()) return o.P.size();
    return static_cast<std::size_t>(std::find(o.P.begin(), o.P.end(), who) - o.P.begin());
  };
  if (const auto v = indexOf(rules::EARLY_PERSON); v < o.P.size()) out.push_back(earlyWeeklyCap(rules, o, v));
  if (const auto v = indexOf(rules::BLACK_REST_PERSON); v < o.P.size()) out.push_back(blackRestKept(D, rules, o, v));
  out.push_back(dailyDemand(o));
  out.push_back(hoursBalance(o));
  out.push_back(customRules(rules, o));
  return out;
}

}  // namespace tolvenry::report

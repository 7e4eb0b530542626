/*
 * Explains in words why a person cannot hold a shift, working from a grid of code numbers. A shift
 * already placed is judged by placementBreaks, while unfilledWhyOfDay tries each free person in
 * turn on a code that is short of its demand. Both ask eligibilityReasons about the model first
 * and then ruleReasons about the neighbouring days, and both helpers append to one list through
 * addOnce, so the order of the checks is the order of the reasons. ruleReasons counts straight
 * from the grid, so the shift in question must be written there before it is called.
 */
#include "solver/explain.h"

#include <algorithm>
#include <cmath>

#include "month/month.h"
#include "rules/rules.h"
#include "solver/warnings.h"

namespace tolvenry::solver {

namespace {

constexpr const char* kFree = "可排入（沒有規則擋住）";

std::string num(double x) { return js::numberToString(x); }

// The name a custom rule goes by: its type's name in the catalogue.
std::string ruleName(const std::string& type) {
  // A type the catalogue does not name goes by its raw type string, so a broken rule still yields
  // a reason.
  const Json& t = js::at(rules::CUSTOM_TYPES(), type);
  return js::absent(t, "name") ? type : js::textAt(t, "name");
}

void addOnce(std::vector<std::string>& out, std::string s) {
  if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(std::move(s));
}

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// The length of the run through day d of the days whose code passes `in`.
template <class In>
int runThrough(const SolverModel& M, const CodeGrid& g, int p, int d, In in) {
  // Counts outward from d in both directions and stops at the first day that fails or at the edge
  // of the month. With work on days 3, 4, 6 and 7, the run through day 6 is 2.
  const std::int8_t* row = g.data() + static_cast<std::size_t>(p) * M.DAYS;
  if (!in(row[d])) return 0;
  int run = 1;
  for (int i = d - 1; i >= 0 && in(row[i]); --i) ++run;
  for (int i = d + 1; i < M.DAYS && in(row[i]); ++i) ++run;
  return run;
}

// Counts p's days with this code in the week holding d, both week ends included; a negative code
// counts every working day. For a week of 0, -1, 2, 0, code 0 gives 2 and code -1 gives 3.
int weekCount(const SolverModel& M, const CodeGrid& g, int p, int d, int code) {
  const auto [a, b] = M.weeks[M.weekOfDay[d]];
  int n = 0;
  for (int i = a; i <= b; ++i) {
    const int c = g[static_cast<std::size_t>(p) * M.DAYS + i];
    n += code < 0 ? c >= 0 : c == code;
  }
  return n;
}

// Why p may not take code c on day d in the model, when they may not.
void eligibilityReasons(const SolverModel& M, const Json& rules, int p, int d, int c,
                        std::vector<std::string>& out) {
  // Adds nothing for an eligible person and exactly one reason otherwise, since each branch below
  // returns with its first hit.
  if (M.eligible(p, d, c)) return;
  const std::string& name = M.P[p];
  const DayCell cell = dataCell(*M.month, rules, name, d);
  const bool black = M.month->blackRest.has(name, d);
  const std::string code = c >= 0 ? std::string(month::SH_NAME[c]) : "";
  const bool dataAllows = std::find(cell.shifts.begin(), cell.shifts.end(), code) != cell.shifts.end();
  // Black rest is named only when the day's data also rules the shift out, or for the person at
  // blackRestIdx. For others whose data still allows the shift, the search for a cause goes on.
  if (black && (!dataAllows || p == M.blackRestIdx)) return addOnce(out, "黑休");
  if (cell.type != "ok") return addOnce(out, "當天不可排");
  if (!dataAllows) return addOnce(out, "不能上這個班別");
  // The month allows it, so an eligibility rule took it away.
  for (const Json* r : rules::activeCustom(rules)) {
    const std::string type = js::textAt(*r, "type");
    const Json& params = js::objectAt(*r, "params");
    if (js::textAt(params, "person") != name) continue;
    if (type == "blockDates") {
      const auto dates = month::splitList(js::at(params, "dates"));
      if (std::find(dates.begin(), dates.end(), M.month->dateAt(d)) != dates.end()) return addOnce(out, ruleName(type));
    } else if (type == "shiftOnly") {
      // This list names the shifts to keep, so the rule applies when the code is missing from it,
      // the reverse of the date list above.
      const auto keep = month::splitList(js::at(params, "shifts"));
      if (std::find(keep.begin(), keep.end(), code) == keep.end()) return addOnce(out, ruleName(type));
    }
  }
  // The fallback keeps the list non-empty for everyone ineligible. unfilledWhyOfDay reads an empty
  // list as permission to go on, and could otherwise report such a person as free.
  addOnce(out, "當天不可排");
}

// The rules the grid breaks around p's shift c on day d (the grid holds c there).
void ruleReasons(const SolverModel& M, const CodeGrid& g, int p, int d, int c, std::vector<std::string>& out) {
  const auto working = [](int x) { return x >= 0; };
  // The cap itself is allowed: with maxConsec 5, a run of 5 passes and a run of 6 is reported.
  if (runThrough(M, g, p, d, working) > M.rules.maxConsec) addOnce(out, "連續上班超過 " + num(M.rules.maxConsec) + " 天");
  if (M.rules.noLateEarly) {
    const std::int8_t* row = g.data() + static_cast<std::size_t>(p) * M.DAYS;
    // Codes kL and kS both count as late. Both neighbours are looked at because the new shift can
    // be either half of the pair: the early one after a late day, or the late one before an early
    // day.
    const bool lateBefore = d > 0 && (row[d - 1] == kL || row[d - 1] == kS);
    const bool earlyAfter = d + 1 < M.DAYS && row[d + 1] == kE;
    if ((c == kE && lateBefore) || ((c == kL || c == kS) && earlyAfter)) addOnce(out, "晚班隔天接早班");
  }
  if (p == M.earlyPersonIdx && c == kE && weekCount(M, g, p, d, kE) > M.rules.earlyWeekCap)
    addOnce(out, M.P[p] + "每週早班超過 " + num(M.rules.earlyWeekCap) + " 天");
  // Custom rules of other types add no reason here. The two streak rules differ in what continues
  // a run: longShiftStreak accepts any code in its mask, sameShiftStreak only c itself. With codes
  // 2 and 3 masked, the days 2, 3, 2 make a long run of 3 but a same-shift run of 1. Days off are
  // -1, so x >= 0 must be tested before the mask is indexed.
  for (const auto& r : M.compiledCustom) {
    bool broken = false;
    if (r.type == "weekShiftCap")
      broken = r.p == p && r.shCode == c && weekCount(M, g, p, d, c) > r.cap;
    else if (r.type == "weekTotalCap")
      broken = r.p == p && weekCount(M, g, p, d, -1) > r.cap;
    else if (r.type == "longShiftStreak")
      broken = contains(r.pList, p) && r.mask[c] &&
               runThrough(M, g, p, d, [&](int x) { return x >= 0 && r.mask[x]; }) > r.cap;
    else if (r.type == "sameShiftStreak")
      broken = contains(r.pList, p) && contains(r.sList, c) &&
               runThrough(M, g, p, d, [&](int x) { return x == c; }) > r.cap;
    if (broken) addOnce(out, ruleName(r.type));
  }
}

}  // namespace

// Slots without a valid person or day leave their cell at -1, as do slots beyond the end of a
// short assignment. If one person holds two slots on a day, the later slot's code stays.
CodeGrid codeGrid(const SolverModel& M, const std::vector<int>& assign) {
  CodeGrid g(static_cast<std::size_t>(M.n) * M.DAYS, -1);
  for (std::size_t k = 0; k < M.slots.size() && k < assign.size(); ++k) {
    const int p = assign[k];
    const Slot& s = M.slots[k];
    if (p >= 0 && p < M.n && s.d >= 0 && s.d < M.DAYS && s.shCode >= 0)
      g[static_cast<std::size_t>(p) * M.DAYS + s.d] = static_cast<std::int8_t>(s.shCode);
  }
  return g;
}

std::vector<int> demandOfDay(const SolverModel& M, int d) {
  std::vector<int> n(4, 0);
  for (const auto& s : M.slots)
    if (s.d == d && s.shCode >= 0) ++n[s.shCode];
  return n;
}

std::vector<std::string> placementBreaks(const SolverModel& M, const Json& rules, const CodeGrid& grid,
                                         int p, int d, int c, int demanded) {
  std::vector<std::string> out;
  // Input outside the grid gives an empty list, which a caller cannot tell from a placement that
  // breaks nothing.
  if (p < 0 || p >= M.n || d < 0 || d >= M.DAYS || c < 0 || c > 3) return out;
  eligibilityReasons(M, rules, p, d, c, out);
  ruleReasons(M, grid, p, d, c, out);
  if (demanded >= 0) {
    int holding = 0;
    // The count includes p, whose shift is already in the grid, so a demand of 2 is exceeded by
    // the third holder.
    for (int q = 0; q < M.n; ++q) holding += grid[static_cast<std::size_t>(q) * M.DAYS + d] == c;
    if (holding > demanded) addOnce(out, "超過當天需求");
  }
  return out;
}

Json unfilledWhyOfDay(const SolverModel& M, const Json& rules, const CodeGrid& grid, int d) {
  Json out = Json::array();
  if (d < 0 || d >= M.DAYS) return out;
  std::vector<int> held(4, 0);
  for (int q = 0; q < M.n; ++q)
    if (const int c = grid[static_cast<std::size_t>(q) * M.DAYS + d]; c >= 0) ++held[c];
  const std::vector<int> need = demandOfDay(M, d);
  // Several slots may ask for the same code; the first one reports the shortage for all of them.
  std::vector<bool> done(4, false);
  for (const auto& s : M.slots) {
    if (s.d != d || s.shCode < 0 || done[s.shCode]) continue;
    const int c = s.shCode;
    done[c] = true;
    // A code is listed only while short: a need of 3 with 2 held gives a missing count of 1.
    if (held[c] >= need[c]) continue;
    Json people = Json::array();
    for (int p = 0; p < M.n; ++p) {
      std::vector<std::string> why;
      const int now = grid[static_cast<std::size_t>(p) * M.DAYS + d];
      if (now == c) continue;
      // Another shift that day is the whole answer, so neither eligibility nor the rules are
      // looked at.
      if (now >= 0) {
        why.emplace_back("當天已排其他班");
      } else {
        // Someone who may not take the shift at all is off it for that reason alone.
        eligibilityReasons(M, rules, p, d, c, why);
        if (why.empty()) {
          // The rules need c in the grid, so each person is tried in a copy of their own; a shared
          // copy would carry one trial into the next.
          CodeGrid trial = grid;
          trial[static_cast<std::size_t>(p) * M.DAYS + d] = static_cast<std::int8_t>(c);
          ruleReasons(M, trial, p, d, c, why);
        }
        if (why.empty()) why.emplace_back(kFree);
      }
      people.push_back({{"person", M.P[p]}, {"reasons", why}});
    }
    out.push_back({{"d", d}, {"date", M.dates[d]}, {"code", s.sh}, {"label", M.labelOf(s.sh, d)},
                   {"missing", need[c] - held[c]}, {"people", std::move(people)}});
  }
  return out;
}

Json unfilledWhy(const SolverModel& M, const Json& rules, const CodeGrid& grid) {
  Json out = Json::array();
  for (int d = 0; d < M.DAYS; ++d)
    for (auto& x : unfilledWhyOfDay(M, rules, grid, d)) out.push_back(std::move(x));
  return out;
}

}  // namespace tolvenry::solver

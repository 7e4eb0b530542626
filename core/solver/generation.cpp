#include "solver/generation.h"

#include <cmath>

#include "rules/rules.h"
#include "solver/edits.h"
#include "solver/warnings.h"

namespace tolvenry::solver {

SolveOptions searchEffort(const Json& rules) {
  for (const Json* r : rules::activeCustom(rules)) {
    const std::string type = js::textAt(*r, "type");
    if (type == "sameShiftStreak" || type == "longShiftStreak") return {8, 35000};
  }
  return {5, 25000};
}

Json gridToLabels(const SolverModel& M, const std::vector<int>& assign) {
  std::vector<std::vector<std::string>> grid(M.n, std::vector<std::string>(M.DAYS));
  for (std::size_t k = 0; k < M.slots.size() && k < assign.size(); ++k) {
    const int p = assign[k];
    const Slot& s = M.slots[k];
    if (p < 0 || p >= M.n || s.d < 0 || s.d >= M.DAYS) continue;
    grid[p][s.d] = (s.shCode == kE && p == M.oskelIdx && M.e16Mask[s.d]) ? "10-16" : M.labelOf(s.sh, s.d);
  }
  return grid;
}

Json scoredJson(const ScoredAssignment& s, int DAYS) {
  Json o = Json::object();
  o["assign"] = s.assign;
  Json e = evaluationJson(s.eval, DAYS);
  for (auto it = e.begin(); it != e.end(); ++it) o[it.key()] = std::move(it.value());
  return o;
}

namespace {

// The pins to keep: the given records, or the month's pinned edits.
std::vector<Pin> pinsOf(const Json& D, const Json& rules, const Json& records, std::string& problems) {
  const bool given = !records.is_null();
  if (!given && js::at(D, "edits").is_null()) return {};
  const SolverModel M = buildModel(D, rules);
  const EditList cells = given ? readCells(records, M, true) : readMonthEdits(D, M);
  if (given) problems = cells.dropped;
  std::vector<Pin> pins;
  for (const auto& e : cells.cells)
    if (e.pin) pins.push_back({e.p, e.d, e.code});
  return pins;
}

}  // namespace

Json generate(const Json& D, const Json& rules, const SolveOptions& opt, const Clock& nowMs, const Json& pinRecords) {
  const double start = nowMs();
  Json warn = computeWarnMap(D, rules);
  std::string unreadable;
  const auto pins = pinsOf(D, rules, pinRecords, unreadable);
  SolveResult r = solve(D, rules, opt, pins);
  Json out = Json::object();
  if (!r.best) {
    out["warnDates"] = std::move(warn);
    out["last"] = nullptr;
    return out;
  }
  Json grid = gridToLabels(r.model, r.best->assign);
  Json last = Json::object();
  last["model"] = modelSummary(r.model, r.minPossibleUnfilled);
  last["best"] = scoredJson(*r.best, r.model.DAYS);
  last["grid"] = std::move(grid);
  last["ms"] = static_cast<std::int64_t>(std::floor(nowMs() - start + 0.5));
  last["evaluations"] = r.evaluations;
  last["inputs"] = inputsOf(D, rules);
  std::vector<std::string> problems = r.pinProblems;
  if (!unreadable.empty()) problems.insert(problems.begin(), unreadable);
  if (!problems.empty()) last["pinMessage"] = "鎖定無法全部保留：" + js::join(problems, "；");
  markUnfilledDates(warn, r.model, r.best->assign);
  out["warnDates"] = std::move(warn);
  out["last"] = std::move(last);
  return out;
}

}  // namespace tolvenry::solver

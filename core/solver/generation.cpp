/*
 * Produces the record of a month's generation, either in one call or from a search done in pieces.
 * generate builds the model, reads the pins and runs the whole solve. In pieces, searchPart runs a
 * range of seeds or of improvements and returns bare assignments, and generateFrom scores them
 * again and picks the winner; the improvements need the complete seed results first. Both ways end
 * in record. All calls for one generation must get the same month and rules, because an assignment
 * means something only by slot position and the expected run counts follow from the rules.
 */
#include "solver/generation.h"

#include <cmath>
#include <stdexcept>

#include "rules/rules.h"
#include "solver/edits.h"
#include "solver/warnings.h"

namespace tolvenry::solver {

SolveOptions searchEffort(const Json& rules) {
  SolveOptions o{5, 25000};
  for (const Json* r : rules::activeCustom(rules)) {
    const std::string type = js::textAt(*r, "type");
    if (type == "sameShiftStreak" || type == "longShiftStreak") o = {8, 35000};
  }
  // Set after the loop, because assigning the pair for a streak rule replaces the whole struct and
  // would reset this flag.
  o.strong = js::textAt(rules, "searchMode") == "strong";
  return o;
}

Json gridToLabels(const SolverModel& M, const std::vector<int>& assign) {
  std::vector<std::vector<std::string>> grid(M.n, std::vector<std::string>(M.DAYS));
  for (std::size_t k = 0; k < M.slots.size() && k < assign.size(); ++k) {
    const int p = assign[k];
    const Slot& s = M.slots[k];
    if (p < 0 || p >= M.n || s.d < 0 || s.d >= M.DAYS) continue;
    // The person at specialShiftIdx gets a fixed label for an early shift on days in e16Mask;
    // everyone else gets the model's label. Cells nobody works stay empty strings.
    grid[p][s.d] = (s.shCode == kE && p == M.specialShiftIdx && M.e16Mask[s.d]) ? "10-16" : M.labelOf(s.sh, s.d);
  }
  return grid;
}

Json scoredJson(const ScoredAssignment& s, int DAYS) {
  Json o = Json::object();
  o["assign"] = s.assign;
  Json e = evaluationJson(s.eval, DAYS);
  // The evaluation's fields are placed beside the assignment at the same level, not nested under a
  // key.
  for (auto it = e.begin(); it != e.end(); ++it) o[it.key()] = std::move(it.value());
  return o;
}

namespace {

// The pins to keep on model M of month record D: the given records, or the month's pinned edits.
std::vector<Pin> pinsOf(const SolverModel& M, const Json& D, const Json& records, std::string& problems) {
  // Only null means that no pins were given. An empty list counts as given, so the month's own
  // pinned edits are then not consulted.
  const bool given = !records.is_null();
  if (!given && js::at(D, "edits").is_null()) return {};
  const EditList cells = given ? readCells(records, M, CellList::Pins) : readMonthEdits(D, M);
  if (given) problems = cells.dropped;
  std::vector<Pin> pins;
  for (const auto& e : cells.cells)
    if (e.pin) pins.push_back({e.p, e.d, e.code});
  return pins;
}

// The generation record of a search result on month D and `rules`; `warn` holds the data
// warnings, `start` the time the generation began, `unreadable` what of the pins given could
// not be read.
Json record(const Json& D, const Json& rules, SolveResult&& r, Json warn, double start, const Clock& nowMs,
            const std::string& unreadable) {
  Json out = Json::object();
  // Without a best assignment the record still carries the data warnings, with last set to null.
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
  // Adding 0.5 before the floor rounds to the nearest millisecond, so 12.5 becomes 13.
  last["ms"] = static_cast<std::int64_t>(std::floor(nowMs() - start + 0.5));
  last["evaluations"] = r.evaluations;
  last["search"] = r.strong ? "strong" : "standard";
  last["inputs"] = inputsOf(D, rules);
  std::vector<std::string> problems = r.pinProblems;
  if (!unreadable.empty()) problems.insert(problems.begin(), unreadable);
  if (!problems.empty()) last["pinMessage"] = "鎖定無法全部保留：" + js::join(problems, "；");
  // Must run before warn is moved into the record, so that the days left unfilled are marked in it
  // too.
  markUnfilledDates(warn, r.model, r.best->assign);
  out["warnDates"] = std::move(warn);
  out["last"] = std::move(last);
  return out;
}

// Assignments found elsewhere, each evaluated afresh (so nothing is taken on trust), in order;
// `count` of them are required.
std::vector<ScoredAssignment> evaluated(const SolverModel& M, const Json& list, std::size_t count) {
  // A wrong number of results throws, so the choice is not made from part of a search.
  if (!list.is_array() || list.size() != count) throw std::invalid_argument("搜尋結果不完整：需要 " + std::to_string(count) + " 組排法");
  std::vector<ScoredAssignment> out;
  for (const auto& a : list) {
    // Position k stands for slot k, so a list of another length cannot belong to this model.
    if (!a.is_array() || a.size() != M.slots.size()) throw std::invalid_argument("搜尋結果與本月的班次數不符");
    std::vector<int> assign;
    // Anything that is not an integer becomes -1, an unfilled slot.
    for (const auto& p : a) assign.push_back(p.is_number_integer() ? p.get<int>() : -1);
    out.push_back({assign, evalAssign(assign, M, false)});
  }
  return out;
}

// Costs are left out because the receiving call evaluates each assignment again.
Json assignments(const std::vector<ScoredAssignment>& found) {
  Json out = Json::array();
  for (const auto& f : found) out.push_back(f.assign);
  return out;
}

}  // namespace

Json generate(const Json& D, const Json& rules, const SolveOptions& opt, const Clock& nowMs, const Json& pinRecords) {
  return generate(std::make_shared<const month::Month>(month::readMonth(D)), D, rules, opt, nowMs, pinRecords);
}

Json generate(std::shared_ptr<const month::Month> month, const Json& D, const Json& rules, const SolveOptions& opt,
              const Clock& nowMs, const Json& pinRecords) {
  // Taken before the model is built, so the reported time covers that work as well as the search.
  const double start = nowMs();
  SolverModel M = buildModel(std::move(month), rules);
  // The warnings and the pins both read M, so they have to be made before solve takes it over.
  Json warn = computeWarnMap(*M.month, rules);
  std::string unreadable;
  const auto pins = pinsOf(M, D, pinRecords, unreadable);
  return record(D, rules, solve(std::move(M), opt, pins), std::move(warn), start, nowMs, unreadable);
}

Json searchPart(std::shared_ptr<const month::Month> month, const Json& D, const Json& rules, const Json& request) {
  // The effort comes from the rules, not the request, so every part and the final merge agree on
  // how many runs there are.
  const SolveOptions opt = searchEffort(rules);
  const SolverModel M = buildModel(std::move(month), rules);
  const std::string part = js::textAt(request, "part");
  const bool improve = part == "improve";
  if (!improve && part != "seeds") throw std::invalid_argument("搜尋的部分需為 seeds 或 improve");
  const int total = improve ? improvementRuns(opt) : opt.seeds;
  const double from = js::numberAt(request, "from"), to = js::numberAt(request, "to");
  // The negated form also rejects NaN, which fails every comparison, and the floor tests reject
  // fractions such as 2.5. With 8 runs, 0 to 4 and 4 to 8 are both accepted.
  if (!(from >= 0 && from <= to && to <= total) || from != std::floor(from) || to != std::floor(to))
    throw std::invalid_argument("搜尋範圍需在 0 到 " + std::to_string(total) + " 之間");
  long long evaluations = 0;
  std::string unreadable;
  const auto pins = pinsOf(M, D, Json(), unreadable);  // the month's own, as generate keeps them
  std::vector<ScoredAssignment> found;
  if (improve) {
    // Each improvement part needs the full list of seed results, so that all parts start from the
    // same cheapest assignment.
    auto best = cheapest(evaluated(M, js::at(request, "seeds"), opt.seeds));
    if (best) found = runImprovements(M, pins, opt, best->assign, static_cast<int>(from), static_cast<int>(to), evaluations);
  } else {
    found = runSeeds(M, pins, opt, static_cast<int>(from), static_cast<int>(to), evaluations);
  }
  return {{"found", assignments(found)}, {"evaluations", evaluations}};
}

Json generateFrom(std::shared_ptr<const month::Month> month, const Json& D, const Json& rules, const Json& parts,
                  const Clock& nowMs) {
  const double start = nowMs();
  const SolveOptions opt = searchEffort(rules);
  SolveResult r;
  r.model = buildModel(std::move(month), rules);
  Json warn = computeWarnMap(*r.model.month, rules);
  // solve does not run on this path, so the result's fields are filled in here one by one.
  r.minPossibleUnfilled = minPossibleUnfilled(r.model);
  r.strong = opt.strong;
  std::string unreadable;
  r.pinProblems = pinProblems(r.model, pinsOf(r.model, D, Json(), unreadable));
  const double counted = js::numberAt(parts, "evaluations");
  // NaN is turned into 0 first, since converting it to an integer is undefined.
  r.evaluations = std::isnan(counted) ? 0 : static_cast<long long>(counted);
  r.best = cheapest(evaluated(r.model, js::at(parts, "seeds"), opt.seeds));
  // Improved assignments are read, and their number checked, only for a strong search; a standard
  // one may omit them.
  if (r.best && opt.strong)
    r.best = stronger(std::move(*r.best), evaluated(r.model, js::at(parts, "improved"), improvementRuns(opt)));
  // The candidates were scored without violation texts; only the winner is evaluated again to
  // collect them, which leaves its numbers unchanged.
  if (r.best) r.best->eval = evalAssign(r.best->assign, r.model, true);
  return record(D, rules, std::move(r), std::move(warn), start, nowMs, unreadable);
}

}  // namespace tolvenry::solver

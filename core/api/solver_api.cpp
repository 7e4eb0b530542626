#include "api/solver.h"

#include <chrono>
#include <cmath>

#include "api/guard.h"
#include "month/month.h"
#include "solver/evaluate.h"
#include "solver/generation.h"
#include "solver/limits.h"
#include "solver/search.h"
#include "solver/warnings.h"

namespace tolvenry::api {

namespace {

double steadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The month the engine searches, refused when it is far larger than a month.
Json schedulableMonthArg(const std::string& data) {
  Json D = checkedMonthArg(data);
  if (auto why = solver::tooLargeToSchedule(D)) throw UserError(*why);
  return D;
}

Json effortJson(const solver::SolveOptions& o) { return {{"seeds", o.seeds}, {"iters", o.iters}}; }

}  // namespace

std::string generate(const std::string& data, const std::string& rulesText) {
  return guarded([&] {
    Json D = schedulableMonthArg(data);
    Json rules = parseArg(rulesText);
    return solver::generate(D, rules, solver::searchEffort(rules), steadyMs);
  });
}

std::string solve(const std::string& data, const std::string& rulesText, const std::string& options) {
  return guarded([&] {
    Json D = schedulableMonthArg(data);
    Json rules = parseArg(rulesText);
    Json opt = parseArg(options);
    if (!opt.is_null() && !opt.is_object()) throw UserError("求解選項需為物件：{\"seeds\": N, \"iters\": N}");
    auto effort = opt.is_null() ? solver::searchEffort(rules) : solver::readSolveOptions(opt);
    return solver::generate(D, rules, effort, steadyMs);
  });
}

std::string searchEffort(const std::string& rulesText) {
  return guarded([&] { return effortJson(solver::searchEffort(parseArg(rulesText))); });
}

std::string evaluate(const std::string& data, const std::string& rulesText, const std::string& assignText) {
  return guarded([&] {
    Json D = checkedMonthArg(data);
    Json rules = parseArg(rulesText);
    const auto M = solver::buildModel(D, rules);
    const auto assign = assignArg(parseArg(assignText), M.slots.size());
    solver::ScoredAssignment s{assign, solver::evalAssign(assign, M, true)};
    return solver::scoredJson(s, M.DAYS);
  });
}

std::string computeWarnMap(const std::string& data, const std::string& rulesText) {
  return guarded([&] { return solver::computeWarnMap(checkedMonthArg(data), parseArg(rulesText)); });
}

std::string dataCell(const std::string& data, const std::string& rulesText, const std::string& personName,
                     const std::string& dayIndex) {
  return guarded([&] {
    Json D = checkedMonthArg(data);
    Json rules = parseArg(rulesText);
    Json name = parseArg(personName);
    std::int64_t d;
    if (!js::asIndex(parseArg(dayIndex), d) || d < 0 || d >= (1 << 30)) throw UserError("日期索引需為非負整數");
    return solver::dayCellJson(solver::dataCell(D, rules, js::textOf(name), static_cast<int>(d)));
  });
}

}  // namespace tolvenry::api

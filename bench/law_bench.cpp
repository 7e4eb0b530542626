// The labour-law parts on the seed month: the check the schedule tab runs with every drawing,
// and a whole generation with the law rules enforced (each evaluation then walks the persons'
// days instead of the bit words).
#include <benchmark/benchmark.h>

#include "api/api.h"
#include "law/month.h"
#include "rules/rules.h"
#include "solver/generation.h"
#include "solver/search.h"

namespace {

using tolvenry::Json;
namespace solver = tolvenry::solver;

const Json& seed() {
  static const Json D = Json::parse(tolvenry::api::seedMonth());
  return D;
}

Json enforced() {
  Json R = tolvenry::rules::defaultRules();
  R["lawEnforce"] = true;
  return R;
}

void BM_LawCheckSeedRota(benchmark::State& state) {
  const Json R = tolvenry::rules::defaultRules();
  const auto r = solver::solve(seed(), R, {1, 2000});
  const std::string D = seed().dump(), rules = R.dump(), assign = Json(r.best->assign).dump();
  for (auto _ : state) benchmark::DoNotOptimize(tolvenry::api::lawCheck(D, rules, assign));
}
BENCHMARK(BM_LawCheckSeedRota)->Unit(benchmark::kMicrosecond);

void BM_GenerateSeedMonthLawEnforced(benchmark::State& state) {
  const Json R = enforced();
  const auto effort = solver::searchEffort(R);
  for (auto _ : state) benchmark::DoNotOptimize(solver::solve(seed(), R, effort).best);
}
BENCHMARK(BM_GenerateSeedMonthLawEnforced)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

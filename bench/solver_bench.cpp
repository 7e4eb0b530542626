// The engine's speed on the seed month with the default rules: a whole generation, one full
// evaluation, and one trial move of the incremental evaluator.
#include <benchmark/benchmark.h>

#include <chrono>

#include "api/api.h"
#include "rules/rules.h"
#include "solver/edits.h"
#include "solver/evaluate.h"
#include "solver/generation.h"
#include "solver/search.h"

namespace {

using tolvenry::Json;
namespace solver = tolvenry::solver;

const Json& seed() {
  static const Json D = Json::parse(tolvenry::api::seedMonth());
  return D;
}
const Json& rules() {
  static const Json R = tolvenry::rules::defaultRules();
  return R;
}

void BM_GenerateSeedMonth(benchmark::State& state) {
  const auto effort = solver::searchEffort(rules());
  long long evaluations = 0;
  for (auto _ : state) {
    auto r = solver::solve(seed(), rules(), effort);
    evaluations = r.evaluations;
    benchmark::DoNotOptimize(r.best);
  }
  state.counters["evaluations"] = static_cast<double>(evaluations);
  state.counters["evals/s"] = benchmark::Counter(static_cast<double>(evaluations) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GenerateSeedMonth)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// The same generation with eight pinned cells of the generated rota (days off and shifts):
// keeping them must cost no more than the generation without pins.
void BM_GenerateSeedMonthWithPins(benchmark::State& state) {
  const auto effort = solver::searchEffort(rules());
  const auto plain = solver::solve(seed(), rules(), effort);
  std::vector<solver::Pin> pins;
  for (std::size_t k = 0; k < plain.model.slots.size() && pins.size() < 6; k += 13)
    if (plain.best->assign[k] >= 0) pins.push_back({plain.best->assign[k], plain.model.slots[k].d, plain.model.slots[k].shCode});
  pins.push_back({0, 6, -1});
  pins.push_back({2, 16, -1});
  for (auto _ : state) benchmark::DoNotOptimize(solver::solve(seed(), rules(), effort, pins).best);
}
BENCHMARK(BM_GenerateSeedMonthWithPins)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// What one hand edit costs the core: the edited rota with its evaluation, and its parts.
void BM_EditedResult(benchmark::State& state) {
  const Json gen = solver::generate(seed(), rules(), {1, 2000}, [] { return 0.0; })["last"];
  Json D = seed();
  D["edits"] = solver::editCell(D, rules(), gen, "Oskel", 4, {{"shift", "L"}});
  for (auto _ : state) benchmark::DoNotOptimize(solver::editedResult(D, rules(), gen));
}
BENCHMARK(BM_EditedResult)->Unit(benchmark::kMicrosecond);

void BM_EditCell(benchmark::State& state) {
  const Json gen = solver::generate(seed(), rules(), {1, 2000}, [] { return 0.0; })["last"];
  for (auto _ : state) benchmark::DoNotOptimize(solver::editCell(seed(), rules(), gen, "Oskel", 4, {{"shift", "L"}}));
}
BENCHMARK(BM_EditCell)->Unit(benchmark::kMicrosecond);

// One hand edit as the page asks for it: the core keeps the rota's records compiled between
// edits, so an edit is the change, the edited rota's evaluation, the schedule tab's drawing and
// the labour-law check. A cell alternating between a shift and a day off.
void BM_RotaEdit(benchmark::State& state) {
  const std::string gen = solver::generate(seed(), rules(), {1, 2000}, [] { return 0.0; })["last"].dump();
  const std::string D = seed().dump(), R = rules().dump();
  tolvenry::api::rotaEdit("\"bench\"", D, R, gen, "null", "null", "null");
  const std::string toLate = R"({"person": "Quelby", "d": 13, "choice": {"shift": "L"}})";
  const std::string toOff = R"({"person": "Quelby", "d": 13, "choice": {"shift": null}})";
  bool late = false;
  for (auto _ : state) {
    late = !late;
    benchmark::DoNotOptimize(tolvenry::api::rotaEdit("\"bench\"", "null", "null", "null", "null", late ? toLate : toOff, "null"));
  }
}
BENCHMARK(BM_RotaEdit)->Unit(benchmark::kMicrosecond);

void BM_Inputs(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(solver::inputsOf(seed(), rules()));
}
BENCHMARK(BM_Inputs)->Unit(benchmark::kMicrosecond);

void BM_BuildModel(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(solver::buildModel(seed(), rules()));
}
BENCHMARK(BM_BuildModel)->Unit(benchmark::kMicrosecond);

void BM_ScheduleView(benchmark::State& state) {
  const std::string D = seed().dump(), R = rules().dump();
  const std::string last = solver::generate(seed(), rules(), {1, 2000}, [] { return 0.0; })["last"].dump();
  for (auto _ : state) benchmark::DoNotOptimize(tolvenry::api::scheduleView(D, R, last, "null"));
}
BENCHMARK(BM_ScheduleView)->Unit(benchmark::kMicrosecond);

void BM_GenerateFacade(benchmark::State& state) {
  const std::string D = seed().dump(), R = rules().dump();
  for (auto _ : state) benchmark::DoNotOptimize(tolvenry::api::generate(D, R));
}
BENCHMARK(BM_GenerateFacade)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_FullEvaluation(benchmark::State& state) {
  const auto r = solver::solve(seed(), rules(), {1, 2000});
  for (auto _ : state) benchmark::DoNotOptimize(solver::evalAssign(r.best->assign, r.model, false).cost);
}
BENCHMARK(BM_FullEvaluation);

void BM_TrialMove(benchmark::State& state) {
  const auto r = solver::solve(seed(), rules(), {1, 2000});
  solver::Evaluator ev(r.model);
  ev.load(r.best->assign);
  const int S = static_cast<int>(r.model.slots.size());
  int k = 0;
  for (auto _ : state) {
    k = (k + 7) % S;
    const int p = (ev.assign()[k] + 1) % r.model.n;
    ev.set(k, p);
    benchmark::DoNotOptimize(ev.evaluate());
    ev.rollback();
  }
}
BENCHMARK(BM_TrialMove);

}  // namespace

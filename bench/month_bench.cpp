#include <benchmark/benchmark.h>

#include "api/api.h"

namespace {

void BM_NormalizeSeed(benchmark::State& state) {
  std::string raw = tolvenry::api::rawSeedMonth();
  for (auto _ : state) benchmark::DoNotOptimize(tolvenry::api::normalizeMonth(raw));
}
BENCHMARK(BM_NormalizeSeed);

}  // namespace

// Pins in the search: pinned cells never move, and without pins the search is the one it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "api/api.h"
#include "rules/rules.h"
#include "solver/edits.h"
#include "solver/explain.h"
#include "solver/generation.h"
#include "solver/search.h"
#include "solver_random_month.h"

using tolvenry::Json;
namespace solver = tolvenry::solver;

namespace {

Json seed() { return Json::parse(tolvenry::api::seedMonth()); }

// The months whose rotas were recorded before pins existed: the seed month at the generation's
// effort and random months at a small one.
std::vector<std::pair<fixture::RandomCase, solver::SolveOptions>> recordedCases() {
  std::vector<std::pair<fixture::RandomCase, solver::SolveOptions>> out;
  const Json R = tolvenry::rules::defaultRules();
  auto effort = solver::searchEffort(R);
  effort.threads = 4;
  out.push_back({{seed(), R}, effort});
  std::mt19937 rng(1616);
  for (int i = 0; i < 16; ++i) out.push_back({fixture::randomCase(rng, i % 3 == 0), {3, 1500, 1}});
  for (int i = 0; i < 4; ++i) out.push_back({fixture::randomCase(rng, false), {2, 20000, 2}});
  return out;
}

const char* kRecording = TOLVENRY_SOURCE_DIR "/tests/core/data/rotas-without-pins.json";

}  // namespace

// TOLVENRY_RECORD_ROTAS=1 writes the recording instead of comparing (done once, before pins).
TEST(Pins, WithoutPinsTheRotasAreTheRecordedOnes) {
  Json got = Json::array();
  for (const auto& [c, opt] : recordedCases()) {
    const auto r = solver::solve(c.data, c.rules, opt);
    ASSERT_TRUE(r.best);
    got.push_back({{"assign", r.best->assign}, {"cost", r.best->eval.cost}});
  }
  if (std::getenv("TOLVENRY_RECORD_ROTAS")) {
    std::ofstream(kRecording) << got.dump() << "\n";
    GTEST_SKIP() << "recorded " << kRecording;
  }
  std::ifstream in(kRecording);
  ASSERT_TRUE(in) << kRecording;
  const Json want = Json::parse(in);
  ASSERT_EQ(want.size(), got.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i]["assign"], want[i]["assign"]) << "case " << i;
    EXPECT_EQ(got[i]["cost"], want[i]["cost"]) << "case " << i;
  }
}

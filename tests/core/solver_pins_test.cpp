// Pins in the search: pinned cells never move, and without pins the search is the one it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "api/api.h"
#include "rules/rules.h"
#include "solver/edits.h"
#include "solver/explain.h"
#include "solver/generation.h"
#include "solver/search.h"
#include "solver_fixture.h"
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

namespace {

// Each person holds at most one shift a day.
void expectOneShiftPerDay(const solver::SolverModel& M, const std::vector<int>& a, const std::string& what) {
  std::set<std::pair<int, int>> seen;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k] >= 0) EXPECT_TRUE(seen.insert({a[k], M.slots[k].d}).second) << what << " slot " << k;
}

}  // namespace

// Over random months and random pins, many of them against the rules (persons not eligible,
// streaks, days off where the day is short), every pin that can be kept is where it was put.
TEST(Pins, PinnedCellsNeverMove) {
  std::mt19937 rng(2016);
  for (int i = 0; i < 60; ++i) {
    auto c = fixture::randomCase(rng, i % 4 == 0);
    if (i % 3 == 1) c.rules["lawEnforce"] = true;  // the law's clean-up must leave pins alone too
    const auto M = solver::buildModel(c.data, c.rules);
    if (M.n == 0 || M.slots.empty()) continue;
    std::vector<solver::Pin> pins;
    std::set<std::pair<int, int>> used;
    const int count = 1 + static_cast<int>(rng() % 12);
    for (int j = 0; j < count; ++j) {
      solver::Pin pin;
      if (rng() % 4 == 0) {  // a day off
        pin = {static_cast<int>(rng() % M.n), static_cast<int>(rng() % M.DAYS), -1};
      } else {  // a demanded shift, eligible or not
        const auto& s = M.slots[rng() % M.slots.size()];
        if (s.shCode < 0) continue;
        pin = {static_cast<int>(rng() % M.n), s.d, s.shCode};
      }
      if (used.insert({pin.p, pin.d}).second) pins.push_back(pin);
    }
    const auto r = solver::solve(c.data, c.rules, {2, 600, 1}, pins);
    ASSERT_TRUE(r.best);
    const auto g = solver::codeGrid(M, r.best->assign);
    int kept = 0;
    for (const auto& pin : pins) {
      const int got = g[pin.p * M.DAYS + pin.d];
      if (got == pin.code) {
        ++kept;
        continue;
      }
      // Only a shift pinned more often than the day asks for may be left out, and it is said.
      const auto need = solver::demandOfDay(M, pin.d);
      int pinnedThere = 0;
      for (const auto& q : pins) pinnedThere += q.d == pin.d && q.code == pin.code;
      EXPECT_TRUE(pin.code >= 0 && pinnedThere > need[pin.code]) << "case " << i << " " << M.P[pin.p] << " day " << pin.d;
    }
    EXPECT_EQ(static_cast<int>(pins.size()) - kept, static_cast<int>(r.pinProblems.size())) << "case " << i;
    expectOneShiftPerDay(r.model, r.best->assign, "case " + std::to_string(i));
    EXPECT_EQ(solver::evalAssign(r.best->assign, r.model, false).cost, r.best->eval.cost);
  }
}

// Pins the search cannot keep are reported, one text each; the others are kept.
TEST(Pins, ImpossiblePinsAreReported) {
  Json D = fixture::month({"A", "B", "C"}, 3, {"E", "L"});
  D["demand"]["2"] = Json::array({"L"});
  const Json R = fixture::bareRules();
  const Json pins = Json::array({
      {{"person", "A"}, {"date", "2/1"}, {"shift", "E"}}, {{"person", "B"}, {"date", "2/1"}, {"shift", "E"}},
      {{"person", "A"}, {"date", "2/3"}, {"shift", "E"}}, {{"person", "C"}, {"date", "2/2"}, {"shift", nullptr}},
      {{"person", "C"}, {"date", "2/2"}, {"shift", "L"}}, {{"person", "Zed"}, {"date", "2/2"}, {"shift", "L"}}});
  const Json last = solver::generate(D, R, {1, 300, 1}, [] { return 0.0; }, pins)["last"];
  EXPECT_EQ(last["pinMessage"],
            "鎖定無法全部保留：鎖定清單有 2 筆無法使用，已略過：C 2/2 鎖定了兩次，只用第一筆；沒有這位人員「Zed」；"
            "B 2/1 鎖定的早已被其他鎖定排滿，無法保留在排班中；A 2/3 鎖定的早當天沒有需求，無法保留在排班中");
  const auto& grid = last["best"]["grid"];
  EXPECT_EQ(grid[0][0], solver::kE);
  EXPECT_EQ(grid[2][1], -1) << "C's day off";
  // The month's own pins: the same search, read from its edits.
  D["edits"] = {{"cells", Json::array({{{"person", "C"}, {"date", "2/1"}, {"shift", "L"}, {"pin", true}},
                                       {{"person", "B"}, {"date", "2/1"}, {"shift", "E"}, {"pin", false}}})}};
  const Json own = solver::generate(D, R, {1, 300, 1}, [] { return 0.0; })["last"];
  EXPECT_EQ(own["best"]["grid"][2][0], solver::kL);
  EXPECT_FALSE(own.contains("pinMessage"));
}

// Pins in the page's generation: the seed month with pinned cells keeps them, and a rota
// generated without pins is the one of a month without edits.
TEST(Pins, TheSeedMonthKeepsItsPinsThroughAGeneration) {
  Json D = seed();
  const Json R = tolvenry::rules::defaultRules();
  const auto plain = solver::generate(D, R, solver::searchEffort(R), [] { return 0.0; })["last"];
  D["edits"] = {{"cells", Json::array({{{"person", "Oskel"}, {"date", "1/5"}, {"shift", "L"}, {"pin", false}}})}};
  EXPECT_EQ(solver::generate(D, R, solver::searchEffort(R), [] { return 0.0; })["last"]["best"], plain["best"])
      << "an unpinned edit does not steer the search";
  D["edits"]["cells"] = Json::array({{{"person", "Oskel"}, {"date", "1/5"}, {"shift", nullptr}, {"pin", true}},
                                     {{"person", "Nirrow"}, {"date", "1/12"}, {"shift", "E"}, {"pin", true}}});
  const auto pinned = solver::generate(D, R, solver::searchEffort(R), [] { return 0.0; })["last"];
  EXPECT_EQ(pinned["best"]["grid"][0][4], -1);
  EXPECT_EQ(pinned["best"]["grid"][5][11], solver::kE);
  EXPECT_FALSE(pinned.contains("pinMessage"));
}

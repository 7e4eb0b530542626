// The search's rotas stay exactly those it gave when tests/data/search-rotas.json was recorded:
// the seed month at the generation's effort and a spread of random months (invariant-breaking
// ones included). Any change to the search's internals must keep every assignment and cost.
//
// TOLVENRY_RECORD_ROTAS=1 rewrites the file from the current search instead of comparing; do
// that only when a change of the rota is intended.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "api/api.h"
#include "rules/rules.h"
#include "solver/generation.h"
#include "solver/search.h"
#include "solver_random_month.h"

using tolvenry::Json;
namespace solver = tolvenry::solver;

namespace {

const std::filesystem::path kFile = std::filesystem::path(TOLVENRY_SOURCE_DIR) / "tests" / "data" / "search-rotas.json";

struct Case {
  std::string name;
  Json data, rules;
  solver::SolveOptions opt;
};

std::vector<Case> cases() {
  std::vector<Case> out;
  const Json seed = Json::parse(tolvenry::api::seedMonth()), R = tolvenry::rules::defaultRules();
  out.push_back({"seed", seed, R, solver::searchEffort(R)});
  Json plain = R;
  for (auto& r : plain["custom"]) r["enabled"] = false;
  out.push_back({"seed without streak rules", seed, plain, solver::searchEffort(plain)});
  std::mt19937 rng(31337);
  for (int i = 0; i < 40; ++i) {
    auto c = fixture::randomCase(rng, i % 4 == 3);
    out.push_back({"random " + std::to_string(i), c.data, c.rules, {2, 1500 + 250 * (i % 5)}});
  }
  for (auto& c : out) c.opt.threads = 4;  // the same rota as on one thread
  return out;
}

Json record(const solver::SolveResult& r) {
  return {{"assign", r.best->assign}, {"cost", r.best->eval.cost}, {"hard", r.best->eval.hard},
          {"unfilled", r.best->eval.unfilled}};
}

}  // namespace

TEST(SearchRotas, EveryRecordedRotaIsFoundAgain) {
  const auto all = cases();
  if (std::getenv("TOLVENRY_RECORD_ROTAS")) {
    // One case per line.
    std::ofstream file(kFile);
    for (std::size_t i = 0; i < all.size(); ++i)
      file << (i ? ",\n " : "{") << Json(all[i].name).dump() << ": "
           << record(solver::solve(all[i].data, all[i].rules, all[i].opt)).dump();
    file << "}\n";
    GTEST_SKIP() << "recorded " << kFile;
  }
  std::ifstream in(kFile);
  ASSERT_TRUE(in) << kFile;
  std::stringstream text;
  text << in.rdbuf();
  const Json want = Json::parse(text.str());
  ASSERT_EQ(want.size(), all.size());
  for (const auto& c : all) {
    ASSERT_TRUE(want.contains(c.name)) << c.name;
    const auto r = solver::solve(c.data, c.rules, c.opt);
    ASSERT_TRUE(r.best) << c.name;
    EXPECT_EQ(record(r), want[c.name]) << c.name;
  }
}

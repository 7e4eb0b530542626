#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <set>

#include "api/api.h"
#include "rules/rules.h"
#include "solver/evaluate.h"
#include "solver/generation.h"
#include "solver/random.h"
#include "solver/search.h"
#include "solver_fixture.h"
#include "solver_random_month.h"

using tolvenry::Json;
namespace solver = tolvenry::solver;
using fixture::bareRules;
using fixture::rule;

namespace {

Json seed() { return Json::parse(tolvenry::api::seedMonth()); }

// Each person holds at most one slot per day.
void expectOneSlotPerDay(const solver::SolverModel& M, const std::vector<int>& a, const std::string& what) {
  std::set<std::pair<int, int>> seen;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k] >= 0) EXPECT_TRUE(seen.insert({a[k], M.slots[k].d}).second) << what << " slot " << k;
}

}  // namespace

TEST(Search, Mulberry32AndExpMatchTheirDefinitions) {
  // Reference values from the published generator and from Math.exp.
  solver::Mulberry32 r(1000 + 7919 * 3);
  for (double want : {0.42197447037324309, 0.51710419356822968, 0.018291017739102244, 0.55343486904166639,
                      0.24926844728179276})
    EXPECT_EQ(r.next(), want);
  solver::Mulberry32 r0(1000);
  EXPECT_EQ(r0.next(), 0.79519490688107908);
  // Long runs of draws and picks, mixed, follow the generator's definition word by word (the
  // words are made in batches, so the runs cross many batch ends).
  for (std::uint32_t seed : {0u, 1000u, 0xFFFFFFFFu, 0x92D68CA2u}) {
    std::uint32_t state = seed;
    auto published = [&state] {
      state += 0x6D2B79F5u;
      std::uint32_t t = (state ^ (state >> 15)) * (state | 1u);
      t = (t + (t ^ (t >> 7)) * (t | 61u)) ^ t;
      return t ^ (t >> 14);
    };
    solver::Mulberry32 g(seed);
    for (int i = 0; i < 1000; ++i) {
      const std::uint32_t w = published();
      if (i % 3 == 1)
        ASSERT_EQ(g.pick(1000), static_cast<int>((std::uint64_t{w} * 1000) >> 32)) << "seed " << seed << " word " << i;
      else
        ASSERT_EQ(g.next(), w / 4294967296.0) << "seed " << seed << " word " << i;
    }
  }
  // A pick is floor(draw * m) of the very draw next() would give, for small and large m.
  for (int m : {1, 2, 3, 7, 255, 1000, (1 << 21) - 1, 1 << 21, (1 << 21) + 3, 1 << 30, 2147483647}) {
    solver::Mulberry32 a(77 + m), b(77 + m);
    for (int i = 0; i < 2000; ++i) {
      const int want = static_cast<int>(std::floor(a.next() * m));
      ASSERT_EQ(b.pick(m), want) << "m " << m << " draw " << i;
    }
  }
  const double xs[] = {-0.5, -3.7, -12.25, -100.3, -700};
  const double want[] = {0.60653065971263342, 0.024723526470339388, 0.0000047851173921290096, 2.7559000653565682e-44,
                         9.8596765437597708e-305};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(solver::detExp(xs[i]) / want[i], 1.0, 4e-16) << xs[i];
  EXPECT_EQ(solver::detExp(0), 1.0);
  EXPECT_EQ(solver::detExp(-800), 0.0);
}

// The quick refusal answers exactly as the acceptance test, also for draws just either side
// of the acceptance limit, at whole exponents where its table's entries are, beyond the range
// where e^x is 0 and for a draw of 0.
TEST(Search, RefusalAnswersAsTheAcceptanceTest) {
  const solver::Refusal refusal;
  auto exact = [](double draw, double x) { return !(draw < solver::detExp(x) * (1 + 1e-9)); };
  std::mt19937_64 rng(77);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<double> xs = {-1e-300, -0.25, -1, -2, -37, -707.999, -708, -708.0000001, -709, -1e5};
  for (int j = 0; j <= 710; j += 1) {
    xs.push_back(-j);
    xs.push_back(std::nextafter(-static_cast<double>(j), 0.0));
    xs.push_back(std::nextafter(-static_cast<double>(j), -1e9));
  }
  for (int i = 0; i < 2000; ++i) xs.push_back(-unit(rng) * (i % 2 ? 20 : 720));
  int refused = 0, kept = 0;
  for (double x : xs) {
    const double limit = solver::detExp(x) * (1 + 1e-9);
    std::vector<double> draws = {0.0, unit(rng), unit(rng) * limit, limit, std::nextafter(limit, 0.0),
                                 std::nextafter(limit, 1.0), limit * (1 + 2e-12), limit * (1 - 2e-12),
                                 solver::detExp(std::floor(x)), solver::detExp(std::ceil(x))};
    for (double draw : draws) {
      const bool want = exact(draw, x);
      ASSERT_EQ(refusal.refuses(draw, x), want) << "x " << x << " draw " << draw;
      (want ? refused : kept) += 1;
    }
  }
  EXPECT_GT(refused, 1000);
  EXPECT_GT(kept, 1000);
}

TEST(Search, SeedMonthIsDeterministicAndSound) {
  const Json D = seed(), R = tolvenry::rules::defaultRules();
  const auto a = solver::solve(D, R, {2, 3000});
  const auto b = solver::solve(D, R, {2, 3000});
  ASSERT_TRUE(a.best && b.best);
  EXPECT_EQ(a.best->assign, b.best->assign);
  EXPECT_EQ(a.best->eval.cost, b.best->eval.cost);
  EXPECT_EQ(a.minPossibleUnfilled, 6);
  EXPECT_GE(a.best->eval.unfilled, 6);
  expectOneSlotPerDay(a.model, a.best->assign, "seed");
  EXPECT_EQ(solver::evalAssign(a.best->assign, a.model, false).cost, a.best->eval.cost);
  // More seeds never do worse than their first ones: the best seed wins.
  const auto more = solver::solve(D, R, {3, 3000});
  EXPECT_LE(more.best->eval.cost, a.best->eval.cost);
}

TEST(Search, SeedsOnSeveralThreadsGiveTheSequentialResult) {
  std::mt19937 rng(4242);
  for (int i = 0; i < 12; ++i) {
    auto c = i == 0 ? fixture::RandomCase{seed(), tolvenry::rules::defaultRules()} : fixture::randomCase(rng, i % 2 == 0);
    const auto one = solver::solve(c.data, c.rules, {5, 800, 1});
    for (int threads : {2, 5, 9}) {
      const auto many = solver::solve(c.data, c.rules, {5, 800, threads});
      ASSERT_TRUE(one.best && many.best);
      EXPECT_EQ(many.best->assign, one.best->assign) << i << " threads " << threads;
      EXPECT_EQ(many.best->eval.cost, one.best->eval.cost);
      EXPECT_EQ(many.evaluations, one.evaluations);
    }
  }
}

TEST(Search, UnstaffableSlotsAndEmptyMonths) {
  // Day 1 asks for three early shifts of two persons; C may never work E.
  Json D = fixture::month({"A", "B", "C"}, 4, {"L"});
  D["demand"]["1"] = Json::array({"E", "E", "E", "L"});
  D["elig"]["E"]["C"] = Json::array();
  for (const char* c : {"L", "M", "S"}) D["elig"][c]["C"] = Json::array();
  D["elig"]["E"]["C"] = Json::array();
  const auto r = solver::solve(D, bareRules(), {2, 500});
  ASSERT_TRUE(r.best);
  EXPECT_EQ(r.minPossibleUnfilled, 2);  // four slots, two persons eligible that day
  EXPECT_EQ(r.best->eval.unfilled, 2);
  // A slot nobody may take stays unfilled through every stage.
  D = fixture::month({"A"}, 3, {"E"});
  D["elig"]["E"]["A"] = Json::array({0, 2});
  const auto one = solver::solve(D, bareRules(), {1, 300});
  EXPECT_EQ(one.best->assign, (std::vector<int>{0, -1, 0}));
  // No slot at all: the empty assignment.
  const auto none = solver::solve(fixture::month({"A"}, 3, {}), bareRules(), {2, 100});
  ASSERT_TRUE(none.best);
  EXPECT_TRUE(none.best->assign.empty());
  EXPECT_EQ(none.best->eval.unfilled, 0);
  // No seed: no best.
  EXPECT_FALSE(solver::solve(D, bareRules(), {0, 100}).best);
  EXPECT_FALSE(solver::solve(D, bareRules(), solver::readSolveOptions({{"seeds", -1}})).best);
}

TEST(Search, OptionsAndEffort) {
  auto o = solver::readSolveOptions(Json());
  EXPECT_EQ(o.seeds, 8);
  EXPECT_EQ(o.iters, 60000);
  o = solver::readSolveOptions({{"seeds", 0}, {"iters", "x"}});
  EXPECT_EQ(o.seeds, 8);
  EXPECT_EQ(o.iters, 60000);
  o = solver::readSolveOptions({{"seeds", 2.5}, {"iters", 10}});
  EXPECT_EQ(o.seeds, 3);
  EXPECT_EQ(o.iters, 10);
  Json R = tolvenry::rules::defaultRules();
  EXPECT_EQ(solver::searchEffort(R).seeds, 8);
  EXPECT_EQ(solver::searchEffort(R).iters, 35000);
  for (auto& r : R["custom"]) r["enabled"] = false;
  EXPECT_EQ(solver::searchEffort(R).seeds, 5);
  EXPECT_EQ(solver::searchEffort(R).iters, 25000);
  R["custom"].push_back(rule("longShiftStreak", Json::object()));
  EXPECT_EQ(solver::searchEffort(R).iters, 35000);
  EXPECT_EQ(solver::searchEffort(Json()).seeds, 5);
}

// Random months and rule sets, invariant-breaking ones included: the search never fails and
// what it returns is sound.
TEST(Search, PropertiesOverRandomMonths) {
  std::mt19937 rng(20270101);
  for (int i = 0; i < 300; ++i) {
    auto c = fixture::randomCase(rng, i % 3 == 0);
    const std::string what = "case " + std::to_string(i);
    const auto r = solver::solve(c.data, c.rules, {1 + i % 2, 150});
    ASSERT_TRUE(r.best) << what;
    const auto& a = r.best->assign;
    ASSERT_EQ(a.size(), r.model.slots.size()) << what;
    for (std::size_t k = 0; k < a.size(); ++k) {
      ASSERT_GE(a[k], -1) << what;
      ASSERT_LT(a[k], r.model.n) << what;
      if (a[k] >= 0) ASSERT_TRUE(r.model.eligible(a[k], r.model.slots[k].d, r.model.slots[k].shCode)) << what;
    }
    expectOneSlotPerDay(r.model, a, what);
    EXPECT_GE(r.best->eval.unfilled, r.minPossibleUnfilled) << what;
    const auto fresh = solver::evalAssign(a, r.model, true);
    EXPECT_EQ(fresh.cost, r.best->eval.cost) << what;
    EXPECT_EQ(fresh.customViolations.size(), r.best->eval.customViolations.size()) << what;
    // The whole generation keeps working on the same records.
    Json g = solver::generate(c.data, c.rules, {1, 50}, [] { return 0.0; });
    EXPECT_TRUE(g["warnDates"].is_object()) << what;
  }
}

TEST(Search, MonthsLongerThanSixtyFourDays) {
  // Such a record breaks no checked rule; the evaluation then walks day by day.
  const auto r = solver::solve(fixture::month({"A", "B", "C"}, 70, {"E", "L"}), tolvenry::rules::defaultRules(), {1, 2000});
  ASSERT_TRUE(r.best);
  EXPECT_EQ(r.best->eval.unfilled, 0);
  EXPECT_EQ(r.best->eval.hard, 0);
  EXPECT_EQ(solver::evalAssign(r.best->assign, r.model, false).cost, r.best->eval.cost);
  expectOneSlotPerDay(r.model, r.best->assign, "long month");
}

// The incremental evaluation gives exactly the numbers of a full one after any sequence of
// trials, kept or undone, and the day walk agrees with the word walk, remembered or not.
TEST(Search, IncrementalEvaluationEqualsFullEvaluation) {
  std::mt19937 rng(77);
  for (int i = 0; i < 120; ++i) {
    auto c = fixture::randomCase(rng, i % 4 == 0);
    const auto M = solver::buildModel(c.data, c.rules);
    const int S = static_cast<int>(M.slots.size());
    if (S == 0 || M.n == 0) continue;
    solver::Evaluator fast(M), walk(M, false), recalling(M);
    recalling.rememberWalks();
    std::vector<int> start(S);
    for (auto& p : start) p = std::uniform_int_distribution<int>(-1, M.n - 1)(rng);
    fast.load(start);
    walk.load(start);
    recalling.load(start);
    ASSERT_EQ(fast.cost(), solver::evalAssign(start, M, false).cost);
    for (int step = 0; step < 200; ++step) {
      const int changes = 1 + step % 3;
      for (int j = 0; j < changes; ++j) {
        const int k = std::uniform_int_distribution<int>(0, S - 1)(rng);
        const int p = std::uniform_int_distribution<int>(-1, M.n - 1)(rng);
        fast.set(k, p);
        walk.set(k, p);
        recalling.set(k, p);
      }
      const double trial = fast.evaluate();
      ASSERT_EQ(trial, walk.evaluate()) << "case " << i << " step " << step;
      ASSERT_EQ(trial, recalling.evaluate()) << "case " << i << " step " << step;
      ASSERT_EQ(fast.trialHard(), recalling.trialHard());
      const auto full = solver::evalAssign(fast.assign(), M, false);
      ASSERT_EQ(trial, full.cost) << "case " << i << " step " << step;
      ASSERT_EQ(fast.trialHard(), full.hard);
      ASSERT_EQ(fast.trialUnfilled(), full.unfilled);
      if (step % 2) {
        fast.commit();
        walk.commit();
        recalling.commit();
      } else {
        fast.rollback();
        walk.rollback();
        recalling.rollback();
      }
      ASSERT_EQ(fast.cost(), solver::evalAssign(fast.assign(), M, false).cost) << "case " << i << " step " << step;
      ASSERT_EQ(fast.assign(), walk.assign());
    }
  }
}

// The model of a run's i-th case: the seed month first, then random months, every fourth with
// broken invariants; none for a month without slots or persons.
static std::optional<solver::SolverModel> caseModel(std::mt19937& rng, int i) {
  auto c = i == 0 ? fixture::RandomCase{seed(), tolvenry::rules::defaultRules()} : fixture::randomCase(rng, i % 4 == 0);
  auto M = solver::buildModel(c.data, c.rules);
  if (M.slots.empty() || M.n == 0) return std::nullopt;
  return M;
}

// A start the search could make: a random person or nobody per slot, one slot per person and day.
static std::vector<int> randomStart(const solver::SolverModel& M, std::mt19937& rng) {
  std::vector<int> start(M.slots.size(), -1);
  std::set<std::pair<int, int>> busy;
  for (size_t k = 0; k < M.slots.size(); ++k) {
    const int p = std::uniform_int_distribution<int>(-1, M.n - 1)(rng);
    if (p >= 0 && busy.insert({p, M.slots[k].d}).second) start[k] = p;
  }
  return start;
}

// A move the search could try: slot k to person np (-1: left open), swapping with the slot o
// np already holds that day (-1: none). Nothing when np already holds k.
struct RandomMove {
  int k, np, o;
};
static std::optional<RandomMove> randomMove(const solver::SolverModel& M, const solver::Evaluator& ev,
                                            std::mt19937& rng) {
  const int k = std::uniform_int_distribution<int>(0, static_cast<int>(M.slots.size()) - 1)(rng);
  const int np = std::uniform_int_distribution<int>(-1, M.n - 1)(rng);
  if (np == ev.assign()[k]) return std::nullopt;
  return RandomMove{k, np, np >= 0 ? ev.holderSlot(np, M.slots[k].d, k) : -1};
}

// The bounds the search rejects moves by never exceed the cost the move really has: the
// bound of a made trial, the probe of a move not made (which must agree with it), and the
// looser bound without the balance terms. Equal would be too strict: they leave a margin.
TEST(Search, BoundsNeverExceedTheEvaluation) {
  std::mt19937 rng(9001);
  int probed = 0;
  for (int i = 0; i < 120; ++i) {
    const auto model = caseModel(rng, i);
    if (!model) continue;
    const auto& M = *model;
    const int S = static_cast<int>(M.slots.size());
    const std::vector<int> start = randomStart(M, rng);
    solver::Evaluator ev(M);
    ev.load(start);
    for (int step = 0; step < 150; ++step) {
      const auto drawn = randomMove(M, ev, rng);
      if (!drawn) continue;
      const auto [k, np, o] = *drawn;
      solver::Evaluator::Move m, waiting;
      const bool quick = ev.probe(k, np, o, m);
      if (quick) ev.flatten(m);
      // The same move probed with its first person left waiting: every bound on the way to
      // the whole probe's stays below the price, and the last is the whole probe's.
      std::vector<double> waits;
      if (quick && ev.probe(k, np, o, waiting, false)) {
        waits.push_back(ev.bound(waiting));
        while (waiting.pending) waits.push_back(ev.finish(waiting, waits.back()));
        EXPECT_NEAR(waits.back(), ev.bound(m), 1e-9 * (1 + std::fabs(ev.bound(m))));
        EXPECT_EQ(ev.bound(waiting), ev.bound(m));
      }
      const double before = ev.cost();
      if (o >= 0)
        ev.swap(k, o);
      else
        ev.set(k, np);
      const double bound = ev.lowerBound(), cost = ev.evaluate();
      const std::string what = "case " + std::to_string(i) + " step " + std::to_string(step);
      ASSERT_LE(bound, cost) << what;
      for (double b : waits) ASSERT_LE(b, cost) << what;
      ASSERT_NEAR(bound, cost, 1e-3 + 1e-6 * std::fabs(cost) + (M.rules.balance ? 1e4 : 0)) << what;
      ASSERT_EQ(cost, solver::evalAssign(ev.assign(), M, false).cost) << what;
      if (step % 3 == 0)
        ev.commit();
      else
        ev.rollback();
      if (!quick) continue;
      ++probed;
      // The probe was taken on the assignment before the move.
      if (step % 3 == 0) {
        ev.load(ev.assign());  // (unchanged numbers, fresh sums)
        continue;
      }
      ASSERT_EQ(ev.cost(), before);
      ASSERT_NEAR(ev.bound(m), bound, 1e-3 + 1e-6 * std::fabs(cost)) << what;
      ASSERT_LE(ev.bound(m), cost) << what;
      ASSERT_LE(ev.flatBound(m), cost) << what;
    }
  }
  EXPECT_GT(probed, 1000);  // the quick way covers the usual moves
}

// The floor the annealing refuses moves by unpriced never exceeds the price of the move made:
// after any mix of kept and undone moves, for plain changes, swaps and slots left open, over
// random months and rule sets. It is far above the cost where the move surely adds a hard unit
// or opens a slot, often enough to matter, and each such claim holds.
TEST(Search, QuickFloorsNeverExceedThePrice) {
  std::mt19937 rng(4242);
  int sure = 0, swaps = 0;
  for (int i = 0; i < 160; ++i) {
    const auto model = caseModel(rng, i);
    if (!model) continue;
    const auto& M = *model;
    solver::Evaluator ev(M);
    ev.load(randomStart(M, rng));
    for (int step = 0; step < 200; ++step) {
      const auto drawn = randomMove(M, ev, rng);
      if (!drawn) continue;
      const auto [k, np, o] = *drawn;
      const double floor = ev.quickFloor(k, np, o), before = ev.cost(), hard = ev.hard();
      const int open = ev.unfilled();
      if (o >= 0)
        ev.swap(k, o);
      else
        ev.set(k, np);
      const double cost = ev.evaluate();
      const std::string what = "case " + std::to_string(i) + " step " + std::to_string(step);
      ASSERT_LE(floor, cost) << what;
      if (floor > before + 50000) {
        ++sure;
        swaps += o >= 0;
        EXPECT_TRUE(ev.trialHard() > hard || ev.trialUnfilled() > open) << what;
      }
      // Keep the moves that break nothing new, so that the persons come to have no hard unit.
      if (ev.trialHard() <= hard)
        ev.commit();
      else
        ev.rollback();
    }
  }
  EXPECT_GT(sure, 2000);
  EXPECT_GT(swaps, 100);
}

// A move made right after its probe keeps the terms the probe walked, and a commit keeps the
// sums the bounds start from; whatever the order of trials, commits and rollbacks (a commit of
// an unpriced trial, of a trial priced without the sums, right after a rollback), the price is
// that of a full evaluation and the bounds are those of the same assignment loaded afresh (by
// an evaluator that makes every walk anew).
TEST(Search, ProbedMovesAndKeptSumsMatchAFreshEvaluator) {
  std::mt19937 rng(4242);
  for (int i = 0; i < 60; ++i) {
    const auto model = caseModel(rng, i);
    if (!model) continue;
    const auto& M = *model;
    const int S = static_cast<int>(M.slots.size());
    const std::vector<int> start = randomStart(M, rng);
    solver::Evaluator ev(M);
    ev.rememberWalks();
    ev.load(start);
    for (int step = 0; step < 150; ++step) {
      const std::string what = "case " + std::to_string(i) + " step " + std::to_string(step);
      const auto drawn = randomMove(M, ev, rng);
      if (!drawn) continue;
      const auto [k, np, o] = *drawn;
      solver::Evaluator::Move m;
      const bool whole = step % 2 == 0;
      const bool quick = ev.probe(k, np, o, m, whole);
      for (double b = quick ? ev.bound(m) : 0; quick && m.pending;) b = ev.finish(m, b);
      if (o >= 0)
        ev.swap(k, o);
      else
        ev.set(k, np);
      if (quick) ev.reuse(m);
      const int how = step % 5;  // 0 commit unpriced; 1 priced, commit; 2 priced without sums, commit;
                                 // 3 rollback; 4 rollback, then commit nothing
      if (how != 0) {
        const double cost = ev.evaluate(how != 2);
        ASSERT_EQ(cost, solver::evalAssign(ev.assign(), M, false).cost) << what;
      }
      if (how <= 2) {
        ev.commit();
      } else {
        ev.rollback();
        if (how == 4) ev.commit();
      }
      ASSERT_EQ(ev.cost(), solver::evalAssign(ev.assign(), M, false).cost) << what;
      // The next move's bounds, here and on a fresh load of the same assignment.
      solver::Evaluator fresh(M);
      fresh.load(ev.assign());
      const int k2 = std::uniform_int_distribution<int>(0, S - 1)(rng);
      const int np2 = std::uniform_int_distribution<int>(-1, M.n - 1)(rng);
      if (np2 == ev.assign()[k2]) continue;
      const int o2 = np2 >= 0 ? ev.holderSlot(np2, M.slots[k2].d, k2) : -1;
      solver::Evaluator::Move a, b;
      if (!ev.probe(k2, np2, o2, a)) continue;
      ASSERT_TRUE(fresh.probe(k2, np2, o2, b)) << what;
      ASSERT_EQ(ev.bound(a), fresh.bound(b)) << what;
      ev.flatten(a);
      fresh.flatten(b);
      ASSERT_EQ(ev.flatBound(a), fresh.flatBound(b)) << what;
    }
  }
}

// A probe's bound taken again later, while the persons and the slot it names keep their slots
// but other moves were made, is the bound of the same probe taken then; and it stays below
// the price of the move made at that time. How far it stands above the cost falls no further
// than its slope and the fall since the probe say (unless one of its persons came to hold the
// largest or the smallest total), and the falls from pass to pass add up to at least that.
TEST(Search, BoundsOfEarlierProbesFollowLaterMoves) {
  std::mt19937 rng(2718);
  int checked = 0, followed = 0;
  for (int i = 0; i < 60; ++i) {
    const auto model = caseModel(rng, i);
    if (!model) continue;
    const auto& M = *model;
    const int S = static_cast<int>(M.slots.size());
    solver::Evaluator ev(M), scratch(M);
    ev.rememberWalks();
    ev.load(randomStart(M, rng));
    struct Kept {
      int k, np, o;
      std::vector<int> then;
      solver::Evaluator::Move m;
      double above = 0, slope = 0, fallen = 0;  // its bound less the cost then; the falls since
      int moves = 0;
      solver::Evaluator::Level at;
    };
    std::vector<Kept> kept;
    auto move = [&](solver::Evaluator& e, int k, int np, int o) { o >= 0 ? e.swap(k, o) : e.set(k, np); };
    for (int step = 0; step < 120; ++step) {
      const std::string what = "case " + std::to_string(i) + " step " + std::to_string(step);
      const auto drawn = randomMove(M, ev, rng);
      if (!drawn) continue;
      const auto [k, np, o] = *drawn;
      Kept x{k, np, o, ev.assign(), {}};
      if (ev.probe(k, np, o, x.m)) {
        ev.flatten(x.m);
        ASSERT_EQ(ev.keptBound(x.m), ev.bound(x.m)) << what;
        x.above = ev.keptBound(x.m) - ev.cost();
        x.slope = ev.slope(x.m);
        x.at = ev.level();
        kept.push_back(std::move(x));
      }
      if (step % 2 == 0) {  // make a random move, then look at the probes still true
        const solver::Evaluator::Level before = ev.level();
        move(ev, k, np, o);
        ev.commit();
        for (Kept& y : kept) y.fallen += ev.fall(before), ++y.moves;
      }
      const std::vector<int>& now = ev.assign();
      std::erase_if(kept, [&](const Kept& y) {
        if (now[y.k] != y.then[y.k]) return true;
        for (int s = 0; s < S; ++s)
          for (int j = 0; j < y.m.count; ++j)
            if ((now[s] == y.m.p[j] || y.then[s] == y.m.p[j]) && now[s] != y.then[s]) return true;
        return false;
      });
      const solver::Evaluator::Level level = ev.level();
      for (Kept& y : kept) {
        ASSERT_EQ(ev.keptBound(y.m), ev.bound(y.m)) << what;
        bool extreme = false;
        for (int j = 0; j < y.m.count; ++j)
          extreme = extreme || (y.m.p[j] == level.hiP && y.at.hiP != level.hiP) ||
                    (y.m.p[j] == level.loP && y.at.loP != level.loP);
        if (extreme) {  // the search takes such a bound afresh, from here on
          y.above = ev.keptBound(y.m) - ev.cost(), y.at = level, y.fallen = 0, y.moves = 0;
        } else {
          const double floor = y.above - y.slope * (level.total - y.at.total);
          ASSERT_LE(floor - ev.fall(y.at), ev.keptBound(y.m) - ev.cost()) << what;
          if (y.moves > 0) ASSERT_LE(ev.fall(y.at), y.fallen + 1e-9) << what;
          ++followed;
        }
        scratch.load(now);
        move(scratch, y.k, y.np, y.o);
        ASSERT_LE(ev.keptBound(y.m), scratch.evaluate()) << what;
        ++checked;
      }
      if (kept.size() > 12) kept.erase(kept.begin());
    }
  }
  EXPECT_GT(checked, 1000);  // probes outlive moves elsewhere
  EXPECT_GT(followed, 500);
}

// A move built person by person from the cells it changes (as repairs in two steps price
// themselves) has about the bound of the move made, below its price; made, the terms it
// walked stand for the trial's and give the price of a full evaluation. Built again, from what
// the evaluator remembers of earlier ones, it is the move a fresh evaluator builds.
TEST(Search, MovesBuiltPersonByPersonPriceLikeMadeOnes) {
  std::mt19937 rng(1618);
  int built = 0, least = 0, close = 0;
  for (int i = 0; i < 80; ++i) {
    const auto model = caseModel(rng, i);
    if (!model) continue;
    const auto& M = *model;
    const int S = static_cast<int>(M.slots.size());
    solver::Evaluator ev(M);
    ev.rememberWalks();
    ev.load(randomStart(M, rng));
    for (int step = 0; step < 150; ++step) {
      const std::string what = "case " + std::to_string(i) + " step " + std::to_string(step);
      const std::vector<int> before = ev.assign();
      std::vector<int> after = before;
      for (int j = 1 + step % 3; j > 0; --j)
        after[std::uniform_int_distribution<int>(0, S - 1)(rng)] = std::uniform_int_distribution<int>(-1, M.n - 1)(rng);
      const auto was = solver::evalAssign(before, M, false), will = solver::evalAssign(after, M, false);
      std::vector<int> persons;
      for (int p = 0; p < M.n; ++p)
        for (int d = 0; d < M.DAYS; ++d)
          if (was.grid[p * M.DAYS + d] != will.grid[p * M.DAYS + d]) {
            persons.push_back(p);
            break;
          }
      if (persons.empty() || persons.size() > 2) continue;
      solver::Evaluator::Move m;
      bool quick = true;
      for (std::size_t x = 0; x < persons.size() && quick; ++x) {
        std::vector<int> days, codes;
        for (int d = 0; d < M.DAYS; ++d)
          if (const int to = will.grid[persons[x] * M.DAYS + d]; was.grid[persons[x] * M.DAYS + d] != to) {
            days.push_back(d);
            codes.push_back(to);
          }
        quick = ev.movePerson(m, static_cast<int>(x), persons[x], static_cast<int>(days.size()), days.data(), codes.data());
      }
      if (!quick) continue;
      ++built;
      // Built again here (the person's earlier one-cell changes are remembered) and on an
      // evaluator that makes every walk anew, the move is the same.
      {
        solver::Evaluator fresh(M);
        fresh.load(before);
        for (std::size_t x = 0; x < persons.size(); ++x) {
          std::vector<int> days, codes;
          for (int d = 0; d < M.DAYS; ++d)
            if (const int to = will.grid[persons[x] * M.DAYS + d]; was.grid[persons[x] * M.DAYS + d] != to) {
              days.push_back(d);
              codes.push_back(to);
            }
          solver::Evaluator::Move again, anew;
          const int cells = static_cast<int>(days.size());
          ASSERT_TRUE(ev.movePerson(again, 0, persons[x], cells, days.data(), codes.data())) << what;
          ASSERT_TRUE(fresh.movePerson(anew, 0, persons[x], cells, days.data(), codes.data())) << what;
          for (const auto* y : {&again, &anew}) {
            ASSERT_TRUE(std::equal(y->words[0], y->words[0] + 4, m.words[x])) << what;
            ASSERT_EQ(y->now[0].hard, m.now[x].hard) << what;
            ASSERT_EQ(y->now[0].soft, m.now[x].soft) << what;
            ASSERT_EQ(y->now[0].total, m.now[x].total) << what;
            ASSERT_EQ(y->now[0].early, m.now[x].early) << what;
          }
        }
      }
      m.unfilled = will.unfilled - was.unfilled;
      m.unfilledCore = will.unfilledCore - was.unfilledCore;
      const double bound = ev.bound(m);
      // The least bound of the last person's one-cell change, made without walking them, is
      // never above the bound.
      {
        const int x = static_cast<int>(persons.size()) - 1, p = persons[x];
        std::vector<int> days;
        for (int d = 0; d < M.DAYS; ++d)
          if (was.grid[p * M.DAYS + d] != will.grid[p * M.DAYS + d]) days.push_back(d);
        if (days.size() == 1) {
          ++least;
          const double lb = ev.leastBound(ev.part(m, x), p, days[0], will.grid[p * M.DAYS + days[0]]);
          ASSERT_LE(lb, bound) << what;
          // Without balance terms, a person left with no terms at all is priced as the bound
          // prices them, but for a soft floor below 0 (rare here).
          if (!M.rules.balance && m.now[x].hard == 0 && m.now[x].soft == 0 && p != M.earlyPersonIdx)
            close += std::fabs(lb - bound) <= 1e-3 + 1e-6 * std::fabs(bound);
        }
      }
      for (int k = 0; k < S; ++k)
        if (after[k] != before[k]) ev.set(k, after[k]);
      ev.reuse(m);
      const double lower = ev.lowerBound(), cost = ev.evaluate();
      ASSERT_EQ(cost, will.cost) << what;
      ASSERT_LE(bound, cost) << what;
      // (The made trial may have touched a third person, which can tighten its balance terms.)
      ASSERT_NEAR(bound, lower, 1e-3 + 1e-6 * std::fabs(cost) + (M.rules.balance ? 1e4 : 0)) << what;
      if (step % 2)
        ev.commit();
      else
        ev.rollback();
    }
  }
  EXPECT_GT(built, 1000);
  EXPECT_GT(least, 100);
  EXPECT_GT(close, 10);
}

// The stronger search: it reaches the bound on the seed month, never ends worse than the
// standard search (fewer hard breaks first, then cost), and gives the same rota on any number
// of threads.
TEST(Search, StrongerSearchIsNeverWorseAndDeterministic) {
  std::mt19937 rng(555);
  for (int i = 0; i < 6; ++i) {
    auto c = i == 0 ? fixture::RandomCase{seed(), tolvenry::rules::defaultRules()} : fixture::randomCase(rng, false);
    solver::SolveOptions opt = i == 0 ? solver::searchEffort(c.rules) : solver::SolveOptions{3, 2000};
    const auto standard = solver::solve(c.data, c.rules, opt);
    opt.strong = true;
    const auto strong = solver::solve(c.data, c.rules, opt);
    ASSERT_TRUE(standard.best && strong.best);
    const auto &a = standard.best->eval, &b = strong.best->eval;
    EXPECT_TRUE(b.hard < a.hard || (b.hard == a.hard && b.cost <= a.cost)) << i;
    EXPECT_EQ(solver::evalAssign(strong.best->assign, strong.model, false).cost, b.cost);
    expectOneSlotPerDay(strong.model, strong.best->assign, "strong " + std::to_string(i));
    if (i == 0) EXPECT_EQ(b.unfilled, strong.minPossibleUnfilled);
    opt.threads = 3;
    EXPECT_EQ(solver::solve(c.data, c.rules, opt).best->assign, strong.best->assign) << i;
  }
}

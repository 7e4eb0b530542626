// The rota search: the cheapest assignment of persons to the model's slots.
//
// solve builds the model and runs independent seeds; each seed constructs a start by randomised
// greedy placement (many attempts, the best kept), repairs avoidable unfilled slots, improves it
// by simulated annealing over single-slot changes and same-day swaps, polishes it by
// best-improvement descent, repairs again and evaluates it with texts; the cheapest seed wins
// (of equal costs the earlier). Every random number comes from the seed's Mulberry32 generator
// in a fixed order, so the same month, rules and options give the same rota in every build.
// The result always holds a full assignment, broken hard rules and unfilled slots included;
// `best` is empty only when no seed runs.
#pragma once

#include <optional>
#include <vector>

#include "solver/evaluate.h"
#include "solver/model.h"

namespace tolvenry::solver {

struct SolveOptions {
  int seeds = 8;
  long long iters = 60000;
  // Seeds run side by side on this many threads (native builds only). The result is the same
  // as with one: every seed is independent and the best is chosen in seed order.
  int threads = 1;
  // The stronger search: after the seeds, improvement runs from their best (see below).
  bool strong = false;
};

// Options read from a record {"seeds", "iters", "threads", "search"}: absent, 0 or unreadable
// take the defaults (8, 60000, 1 and "standard"); counts are taken as the number of whole
// runs they allow; "search" is "standard" or "strong".
SolveOptions readSolveOptions(const Json& opt);

struct ScoredAssignment {
  std::vector<int> assign;
  Evaluation eval;
};

struct SolveResult {
  SolverModel model;
  std::optional<ScoredAssignment> best;
  int minPossibleUnfilled = 0;
  long long evaluations = 0;  // assignments evaluated, over all seeds
  bool strong = false;        // the stronger search ran
  std::vector<std::string> pinProblems;  // pins the search could not keep, one text each
};

// A pinned cell: person p works code `code` on day d (-1: p has that day off), whatever the
// rules say. The search places every pin before anything else and never moves it: a pinned
// slot is no candidate for any other person, a pinned person no candidate for any other slot
// of that day. A pin of a shift the day does not ask for (or asks for fewer times than it is
// pinned) cannot be kept and is reported. Without pins the search, draw for draw, is the one
// it was.
struct Pin {
  int p = -1, d = -1, code = -1;
};

SolveResult solve(const Json& D, const Json& rules, const SolveOptions& opt, const std::vector<Pin>& pins = {});
// The same on a model built already (buildModel).
SolveResult solve(SolverModel model, const SolveOptions& opt, const std::vector<Pin>& pins = {});

// The parts of solve, for callers that spread them over workers of their own: seeds [from,
// to) and their results in seed order; the cheapest of such results (of equal costs the
// earlier); the stronger search's improvement runs [from, to) from the seeds' best, and the
// better of the standard result and the runs (fewer hard breaks first, then the lower cost;
// of equal ones the earlier). Each adds its assignments evaluated to `evaluations`.
std::vector<ScoredAssignment> runSeeds(const SolverModel& M, const std::vector<Pin>& pins, const SolveOptions& opt,
                                       int from, int to, long long& evaluations);
std::optional<ScoredAssignment> cheapest(std::vector<ScoredAssignment>&& found);
// The texts of the pins the search cannot keep (as solve reports them).
std::vector<std::string> pinProblems(const SolverModel& M, const std::vector<Pin>& pins);
int improvementRuns(const SolveOptions& opt);
std::vector<ScoredAssignment> runImprovements(const SolverModel& M, const std::vector<Pin>& pins,
                                              const SolveOptions& opt, const std::vector<int>& start, int from,
                                              int to, long long& evaluations);
ScoredAssignment stronger(ScoredAssignment standard, std::vector<ScoredAssignment>&& runs);

// A lower bound on unfilled slots: per day, the slots beyond the number of persons eligible
// for any shift that day.
int minPossibleUnfilled(const SolverModel& M);

}  // namespace tolvenry::solver

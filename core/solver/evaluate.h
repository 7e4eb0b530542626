// Scoring an assignment of persons to the model's slots.
//
// An assignment holds, per slot in slot order, the index of the person taking it or -1 (an
// index outside the roster counts as -1). evalAssign folds every rule into one cost (lower is
// better) and also yields the counts, the hours per person and the person-by-day grid of code
// numbers; the violation texts of the custom rules are gathered only on request, and the
// numbers are the same either way.
//
// Evaluator is the same evaluation kept up to date under small changes: the cost is a sum of
// per-person terms plus terms over all totals, so a change of one or two slots recomputes only
// the persons it touches. Its numbers are bit-for-bit those of a full evaluation of the same
// assignment, because both run the same per-person walk and add the terms in the same order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "solver/model.h"

namespace tolvenry::solver {

struct Violation {
  std::string id, type, text;
};

struct Evaluation {
  double cost = 0;
  double hard = 0;
  double soft = 0;
  int unfilled = 0;
  int unfilledCore = 0;
  std::vector<double> totals;
  std::vector<std::int8_t> grid;  // [p * DAYS + d]: code number or -1
  double spread = 0;
  double sumSq = 0;
  int vessaEarly = 0;
  std::vector<Violation> customViolations;
};

Evaluation evalAssign(const std::vector<int>& assign, const SolverModel& M, bool collectViolations);

// The texts of the broken custom rules for a grid and its totals, in rule, person, code and
// week order.
std::vector<Violation> collectViolations(const SolverModel& M, const std::vector<std::int8_t>& grid,
                                         const std::vector<double>& totals);

// The evaluation as the page reads it (grid as one list of code numbers per person).
Json evaluationJson(const Evaluation& e, int DAYS);
// A number that is integral prints without a fraction.
Json numberJson(double x);

class Evaluator {
 public:
  // `wordRows` lets a month of at most 64 days keep each person's codes as bit words (the
  // fast path); false forces the day-by-day walk, which must give the same numbers.
  explicit Evaluator(const SolverModel& M, bool wordRows = true);

  // Replaces the assignment and evaluates it from scratch.
  void load(const std::vector<int>& assign);
  const std::vector<int>& assign() const { return assign_; }
  double cost() const { return cost_; }
  double hard() const { return hard_; }
  int unfilled() const { return unfilled_; }
  // The first slot of day d other than `except` that person p holds, or -1.
  int holderSlot(int p, int d, int except) const {
    for (int i = dayStart_[d], e = dayStart_[d + 1]; i < e; ++i)
      if (const int o = daySlot_[i]; o != except && assign_[o] == p) return o;
    return -1;
  }

  // A trial: set() changes slots, evaluate() prices the result, then commit() keeps it or
  // rollback() restores the assignment and its evaluation as they were.
  void set(int k, int p);
  double evaluate();
  double trialHard() const { return tHard_; }
  int trialUnfilled() const { return unfilled_; }
  void commit();
  void rollback();

  // Full evaluations and trial evaluations done so far.
  long long evaluations = 0;

 private:
  struct Terms {
    double hard = 0, soft = 0, total = 0;
    int vessaE = 0;
  };
  struct Item {  // one custom rule as it concerns one person
    std::uint8_t kind;
    std::int8_t code;
    std::uint8_t mask;  // bit c: code number c is covered
    bool hard;
    double a, b, w;     // cap / min / lo, softAt / hi, weight
    int from, to;
    int over, atLeast;  // streak rules: the run lengths that break the cap and reach softAt
    std::uint64_t range;  // minShiftsRange: its days as a word
    std::uint64_t lane[4];  // streak rules: all ones for each covered code, else zero
  };
  Terms personTerms(int p) const { return (this->*walk_)(p); }
  template <bool kPopcnt>
  Terms wordsBody(int p) const;
  Terms personTermsWords(int p) const;
  Terms personTermsWordsPopcnt(int p) const;
  Terms personTermsWalk(int p) const;
  int wordCell(int p, int d) const;
  void writeCell(int p, int d, int code);
  void flipCell(int p, int d, int from, int to);
  void clearTrial();
  double combine(double& hardOut);
  void touch(int p);

  const SolverModel& M_;
  int S_, n_, DAYS_, W_;
  std::vector<int> dayStart_, daySlot_;  // each day's slots in slot order, flat
  std::vector<int> slotDay_, slotCode_;
  std::vector<std::uint8_t> slotCore_;
  std::vector<Item> items_;
  std::vector<int> itemStart_;  // per person, into items_ (n + 1 entries)
  std::vector<std::uint8_t> needWeeks_;
  bool words_ = false;
  Terms (Evaluator::*walk_)(int) const = &Evaluator::personTermsWalk;
  int consecOver_ = 0;                   // the streak length beyond maxConsec
  std::vector<double> hours_;            // [(p * DAYS + d) * 4 + c], Oskel's 10-16 included
  std::vector<std::uint64_t> weekMask_;  // per week, its days
  std::uint64_t lastMask_ = 0;           // the closing week's days
  std::vector<std::uint64_t> bits_;      // [p * 4 + c]: days on which p works code c
  // When every hour value is a small multiple of 1/1024, all sums of them are exact, so each
  // person's total can follow the changes instead of being summed again.
  bool exactHours_ = false;
  std::vector<double> liveTotal_;

  std::vector<int> assign_;
  std::vector<std::int8_t> grid_;  // with words, as loaded only: the trials change the words
  // terms_ always describes the assignment as it stands, trial included; a trial saves what it
  // touches so that rollback restores it without walking anything again.
  struct Saved {  // a touched person as the trial found them: terms, code words, total
    int p;
    Terms terms;
    std::uint64_t bits[4];
    double total;
  };
  struct CellChange {
    int p, d;
    std::int8_t old, now;
  };
  std::vector<Terms> terms_;
  std::vector<std::uint8_t> dirty_, fresh_;
  std::vector<Saved> saved_;
  std::vector<std::pair<int, int>> log_;  // (slot, previous person)
  std::vector<CellChange> cellLog_;
  int unfilled_ = 0, unfilledCore_ = 0;
  double cost_ = 0, hard_ = 0, tCost_ = 0, tHard_ = 0;
  double lastSoft_ = 0, lastSpread_ = 0, lastSumSq_ = 0;
  int lastVessaE_ = 0;
  mutable std::vector<int> weekCount_;  // scratch [w * 5 + c], c 4 = all codes

  friend Evaluation evalAssign(const std::vector<int>&, const SolverModel&, bool);
};

}  // namespace tolvenry::solver

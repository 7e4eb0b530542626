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

#include <cmath>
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
  int earlyShifts = 0;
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

  // Keeps the latest word walks in a table of about 300 KB (see walked_), and each person's
  // latest one-cell change per day and code (cellMoves_, about 110 bytes a person-day-code),
  // for a search that prices many moves: without them every walk is made again.
  void rememberWalks();

  // Replaces the assignment and evaluates it from scratch.
  void load(const std::vector<int>& assign);
  // The price of an unfilled slot and the extra of an unfilled core slot (100000 and 25000);
  // other prices hold from the next load() on.
  void weighUnfilled(double slot, double core);
  const std::vector<int>& assign() const { return assign_; }
  double cost() const { return cost_; }
  double hard() const { return hard_; }
  int unfilled() const { return unfilled_; }
  int unfilledCore() const { return unfilledCore_; }
  // The first slot of day d other than `except` that person p holds, or -1.
  int holderSlot(int p, int d, int except) const {
    const int h = holder_[static_cast<std::size_t>(p) * DAYS_ + d];
    if (h >= 0) return h == except ? -1 : h;
    return h == kNoSlot ? -1 : scanHolder(p, d, except);
  }

  // A trial: set() and swap() change slots, evaluate() prices the result, then commit() keeps
  // it or rollback() restores the assignment and its evaluation as they were.
  void set(int k, int p);
  // Slots k and o of one day exchange their persons (either may be -1).
  void swap(int k, int o);
  // `keep`: the trial is likely kept, so the sums its commit() needs are gathered on the way.
  double evaluate(bool keep = true);
  // A number never above what evaluate() would return for the trial, found from the touched
  // persons and the sums of the current assignment, without visiting the others. It is close:
  // it misses only the rounding margin and, under balance, what the untouched extremes add.
  double lowerBound();
  // A move not made: slot k to person np, as a plain change (o = -1) or as the swap with slot
  // o of that day, which np holds. probe() records what it would change (false where the quick
  // way does not apply: a month walked day by day, a person holding two slots that day), and
  // bound() gives the lowerBound() the move would have. The record stays true for as long as
  // the persons it names and slot k keep their slots.
  struct Terms {
    double hard = 0, soft = 0, total = 0;
    int early = 0;
  };
  struct Move {
    int count = 0;
    int p[2];
    Terms now[2];
    int unfilled = 0, unfilledCore = 0;  // their changes
    double flat = 0, flatMargin = 0;     // its change of the terms outside the balance
    // flatten()'s record of what the move changes in the sums behind the bounds
    double lin = 0, moved = 0, total = 0, totalSq = 0, hi = 0, lo = 0;
    int pending = 0;                     // bit i: person i's terms are only a floor yet
    std::uint64_t words[2][4];
    double live[2];
  };
  // With `whole` false the person giving up slot k may be left at the least their terms can
  // be (the bound is then looser) until finish() walks them.
  bool probe(int k, int np, int o, Move& m, bool whole = true) const;
  // A move built person by person, for moves probe() does not make: person i of m (those
  // before it kept, those after it dropped) is p with code[j] on day[j] (-1: off), walked
  // whole; m.unfilled and m.unfilledCore are for the caller to set. False where the quick way
  // does not apply (a month walked day by day, p holding two slots one of those days).
  bool movePerson(Move& m, int i, int p, int cells, const int* day, const int* code) const;
  // Walks the first waiting person of m; `bound` is bound(m) before, the result bound(m) after
  // (up to the rounding of another order of the same sums).
  double finish(Move& m, double bound) const;
  double bound(const Move& m) const;
  // leastBound(): a number never above bound(m) once person i of m (those before it kept) is
  // p with their code on day d going to `to` (-1: off), whatever that does to p's terms: found without
  // walking p, from p's hard terms at 0, soft terms at their floor, the early shifts at one
  // fewer and the balance terms at 0. A move it puts at or above the cost needs no walk.
  // part(m, i) is what persons before i of m add to it, made once for many p.
  struct Part {
    double at = 0, moved = 0;
  };
  Part part(const Move& m, int i) const;
  double leastBound(const Part& part, int p, int d, int to) const;
  // A number never above the price of the move (k, np, o) as probe() takes it, found without
  // walking anybody, or -infinity where it cannot tell quickly (no trial pending). It is far
  // above the cost for the moves that surely add a hard unit to np (np's days of that kind are
  // kept per code, see harder_) or open a slot: the other terms of both persons are taken at
  // their floors and the balance terms at 0. The annealing refuses such a move unpriced.
  [[gnu::always_inline]] double quickFloor(int k, int np, int o) const {
    const int d = slotDay_[k], ck = slotCode_[k];
    if (!words_ || d < 0 || d >= DAYS_ || ck < 0 || ck > 3 || np >= n_ || np == assign_[k]) return -HUGE_VAL;
    if (np < 0) return o < 0 ? floorOf(k, np, o) : -HUGE_VAL;
    // From a day off by the mask; from another code of that day (slot o) by the mask too when np
    // has no hard unit to lose.
    if (holder_[static_cast<std::size_t>(np) * DAYS_ + d] != (o < 0 ? kNoSlot : o)) return -HUGE_VAL;
    if (harderStale_[np]) makeHarder(np);
    if (!(harder_[static_cast<std::size_t>(np) * 4 + ck] >> d & 1) || (o >= 0 && terms_[np].hard != 0)) return -HUGE_VAL;
    return floorOf(k, np, o);
  }
  // A quicker and looser bound: bound(m) without the balance terms, once flatten() has added
  // up the move's part of it (right after the probe). keptBound(m) is bound(m) from what
  // flatten() added up, for as long as the probe's record stays true, even after other moves
  // were made.
  void flatten(Move& m) const;
  double flatBound(const Move& m) const;
  double keptBound(const Move& m) const;
  // How keptBound(m) - cost() of a kept probe follows later moves (its persons and slot k
  // unchanged). The difference is the probe's own part, then the balance part: the variance
  // term moves with the sum of all totals at slope(m) a unit (exactly, save rounding), and the
  // spread term falls by at most as much as the largest total rose and the smallest fell,
  // as long as no person of the move came to hold an extreme it did not hold then. fall(at)
  // is that most, plus the margins of both states (the rounding) and how much the margin rose:
  //   keptBound(m) - cost() >= (then) - slope(m) * (level().total - at.total) - fall(at).
  // Falls add up: fall(a) is at most the falls from a to b and from b to now.
  struct Level {
    double total = 0, hi = 0, lo = 0, margin = 0;
    int hiP = -1, loP = -1;  // who holds the largest and the smallest total
  };
  Level level() const { return {sums_.total, sums_.hi, sums_.lo, sums_.margin, sums_.hiP, sums_.loP}; }
  double slope(const Move& m) const { return M_.rules.balance && n_ > 0 ? m.total * sums_.perPerson : 0; }
  double fall(const Level& at) const;
  // Right after the probed move m was made (nothing else changed since the probe): the terms
  // the probe walked stand for the trial's, so that evaluate() does not walk them again.
  void reuse(const Move& m);
  double trialHard() const { return tHard_; }
  int trialUnfilled() const { return unfilled_; }
  void commit();
  void rollback();

 private:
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
  Terms wordsBody(int p, const std::uint64_t* b, double live) const;
  Terms wordsTerms(int p, const std::uint64_t* b, double live) const;
  Terms wordsTermsPopcnt(int p, const std::uint64_t* b, double live) const;
  Terms recalled(int p, const std::uint64_t* b, double live) const;
  Terms personTermsWords(int p) const;
  static int codeIn(const std::uint64_t* b, int d) {
    for (int c = 0; c < 4; ++c)
      if (b[c] >> d & 1) return c;
    return -1;
  }
  Terms personTermsWalk(int p) const;
  // Person i of m: the words and running total of m.p[i] with the given day codes, then
  // their terms, or with `floor` the least they can be (pending, until finish()).
  void changeCells(Move& m, int i, int cells, const int* day, const int* code, bool floor) const;
  void changeCell(Move& m, int p, int d, int from, int to, bool floor) const;
  void priceChanged(Move& m, int i, bool floor) const;
  int wordCell(int p, int d) const;
  void writeCell(int p, int d, int code);
  void flipCell(int p, int d, int from, int to);
  void clearTrial();
  template <bool kSums>
  double combine(double& hardOut);
  void refresh();
  void touch(int p);
  // The slot table: holder_[p * DAYS + d] is the one slot p holds that day, kNoSlot, or
  // kManySlots (then the day's slots are scanned; the search itself never holds two).
  static constexpr int kNoSlot = -1, kManySlots = -2;
  int scanHolder(int p, int d, int except) const;
  int codeOn(int p, int d) const;
  void moveHolder(int p, int d, int from, int to);
  void slotChanged(int k, int from, int to);

  const SolverModel& M_;
  int S_, n_, DAYS_, W_;
  std::vector<int> dayStart_, daySlot_;  // each day's slots in slot order, flat
  std::vector<int> slotDay_, slotCode_;
  std::vector<std::uint8_t> slotCore_;
  std::vector<Item> items_;
  std::vector<int> itemStart_;  // per person, into items_ (n + 1 entries)
  std::vector<std::uint8_t> needWeeks_;
  std::vector<double> softFloor_;  // per person, the least their soft terms can add up to
  bool words_ = false;
  Terms (Evaluator::*walk_)(int) const = &Evaluator::personTermsWalk;
  Terms (Evaluator::*wordsWalk_)(int, const std::uint64_t*, double) const = &Evaluator::wordsTerms;
  int consecOver_ = 0;                   // the streak length beyond maxConsec
  std::vector<double> hours_;            // [(p * DAYS + d) * 4 + c], the special shift's hours included
  std::vector<std::uint64_t> weekMask_;  // per week, its days
  std::uint64_t lastMask_ = 0;           // the closing week's days
  std::vector<std::uint64_t> bits_;      // [p * 4 + c]: days on which p works code c
  // When every hour value is a small multiple of 1/1024, all sums of them are exact, so each
  // person's total can follow the changes instead of being summed again.
  bool exactHours_ = false;
  std::vector<double> liveTotal_;
  // Word walks already made: a person's terms follow from their code words alone (the running
  // total too), and a search keeps coming back to the same rows, so most walks are found in
  // this table (one entry per hash of person and words, the latest walk kept). Empty unless
  // rememberWalks() was called.
  struct Walked {
    std::uint64_t words[4];
    Terms terms;
    int p = -1;
  };
  static constexpr int kWalkedBits = 12;
  mutable std::vector<Walked> walked_;
  // A person's one-cell changes as movePerson() made them: [(p * DAYS + d) * 5 + code + 1]
  // holds p's words and terms with that code on day d, made from p's words `from`. Repairs
  // make the same change of a person for every open slot near it, while their words stay.
  // Empty unless rememberWalks() was called.
  struct CellMove {
    std::uint64_t from[4], words[4];
    double live = 0;
    Terms now;
    bool made = false;
  };
  mutable std::vector<CellMove> cellMoves_;
  // harder_[p * 4 + c]: the days on which p would surely add a hard unit by taking code c: a run
  // of days at work, of that code or of long shifts over its limit, a late shift before an early
  // one, a weekly cap already reached. From a day off, as p's other hard terms only grow when p
  // works more, unless they could also fall that way (a minimum not yet met, hours outside their
  // band); from another code that day (the days at work unchanged), for a person with no hard
  // unit to lose. None with the law's rules enforced. Made again when first asked after p's
  // words changed.
  void makeHarder(int p) const;
  double floorOf(int k, int np, int o) const;  // quickFloor() once it applies
  mutable std::vector<std::uint64_t> harder_;
  mutable std::vector<std::uint8_t> harderStale_;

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
  std::vector<int> holder_;
  std::vector<std::pair<int, int>> holderLog_;  // (table index, previous entry)
  int unfilled_ = 0, unfilledCore_ = 0;
  double cost_ = 0, hard_ = 0, tCost_ = 0, tHard_ = 0;
  double lastSoft_ = 0, lastSpread_ = 0, lastSumSq_ = 0;
  int lastEarly_ = 0;
  // The sums behind lowerBound(), of the current assignment.
  struct Sums {
    double lin = 0;  // the cost's part of hard, soft and early-shift terms
    double total = 0, totalSq = 0, hi = 0, lo = 0, perPerson = 0;
    int hiP = -1, loP = -1;  // who has the largest and the smallest total
    double margin = 0;
  };
  // nextSums_: of the assignment combine() last priced, which is the current one while summed_.
  Sums sums_, nextSums_;
  bool summed_ = false;
  struct Delta {  // what a trial changes in the sums
    double lin = 0, total = 0, totalSq = 0;
    double moved = 0;  // the size of what was taken out and put in
    double hi = -HUGE_VAL, lo = HUGE_VAL;  // the changed persons' new extremes
    bool hiKept = true, loKept = true;     // the current extremes' holders are unchanged
    void add(const Sums& at, int p, const Terms& was, const Terms& now);
  };
  double boundOf(const Delta& x, int unfilled, int unfilledCore) const;
  bool priced_ = true;  // tCost_ and tHard_ describe the assignment as it stands
  double unfilledWeight_ = 100000.0, coreWeight_ = 25000.0;

  mutable std::vector<int> weekCount_;  // scratch [w * 5 + c], c 4 = all codes

  friend Evaluation evalAssign(const std::vector<int>&, const SolverModel&, bool);
};

}  // namespace tolvenry::solver

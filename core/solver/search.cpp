#include "solver/search.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numeric>
#ifndef __EMSCRIPTEN__
#include <atomic>
#include <exception>
#include <thread>
#endif

#include "month/month.h"
#include "solver/random.h"

namespace tolvenry::solver {

SolveOptions readSolveOptions(const Json& opt) {
  SolveOptions o;
  auto count = [&](std::string_view key, double fallback, double limit) {
    double v = js::numberAt(opt, key);
    if (std::isnan(v) || v == 0) v = fallback;
    // A loop `for (i = 0; i < v; ++i)` runs ceil(v) times, none for v <= 0.
    v = v <= 0 ? 0 : std::ceil(v);
    return std::min(v, limit);
  };
  o.seeds = static_cast<int>(count("seeds", 8, 1e6));
  o.iters = static_cast<long long>(count("iters", 60000, 1e12));
  o.threads = std::max(1, static_cast<int>(count("threads", 1, 64)));
  o.strong = js::textAt(opt, "search") == "strong";
  return o;
}

namespace {

// Per day, the slots beyond the number of persons eligible for any shift that day.
void dayBounds(const SolverModel& M, std::vector<int>& out) {
  std::vector<int> slotsOfDay(M.DAYS, 0), eligibleOfDay(M.DAYS, 0);
  for (const auto& s : M.slots)
    if (s.d >= 0 && s.d < M.DAYS) ++slotsOfDay[s.d];
  for (int p = 0; p < M.n; ++p) {
    std::vector<std::uint8_t> any(M.DAYS, 0);
    for (const auto& days : M.elig[p])
      for (int d : days) any[d] = 1;
    for (int d = 0; d < M.DAYS; ++d) eligibleOfDay[d] += any[d];
  }
  out.assign(M.DAYS, 0);
  for (int d = 0; d < M.DAYS; ++d)
    if (slotsOfDay[d] > 0) out[d] = std::max(0, slotsOfDay[d] - eligibleOfDay[d]);
}

}  // namespace

int minPossibleUnfilled(const SolverModel& M) {
  std::vector<int> perDay;
  dayBounds(M, perDay);
  int total = 0;
  for (int x : perDay) total += x;
  return total;
}

namespace {

// The pins as the search keeps them: the person of each pinned slot (-1 for a free slot) and
// who is kept away from which day's other slots.
struct PinPlan {
  std::vector<int> slotPerson;
  std::vector<std::uint8_t> busy;  // [p * DAYS + d]: p is pinned on day d (to a slot or off)
  std::vector<std::string> problems;
  bool any = false;
};

PinPlan planPins(const SolverModel& M, const std::vector<Pin>& pins) {
  PinPlan plan;
  plan.slotPerson.assign(M.slots.size(), -1);
  plan.busy.assign(static_cast<std::size_t>(M.n) * M.DAYS, 0);
  for (const auto& pin : pins) {
    if (pin.p < 0 || pin.p >= M.n || pin.d < 0 || pin.d >= M.DAYS) continue;
    std::uint8_t& busy = plan.busy[static_cast<std::size_t>(pin.p) * M.DAYS + pin.d];
    const std::string who = M.P[pin.p] + " " + M.dates[pin.d];
    if (busy) {
      plan.problems.push_back(who + " 鎖定了兩次，只用第一筆");
      continue;
    }
    int slot = -1;
    bool demanded = false;
    for (std::size_t k = 0; k < M.slots.size() && slot < 0 && pin.code >= 0; ++k)
      if (M.slots[k].d == pin.d && M.slots[k].shCode == pin.code) {
        demanded = true;
        if (plan.slotPerson[k] < 0) slot = static_cast<int>(k);
      }
    if (pin.code >= 0 && slot < 0) {
      const std::string label = M.labelOf(std::string(month::SH_NAME[pin.code]), pin.d);
      plan.problems.push_back(who + " 鎖定的" + label + (demanded ? "已被其他鎖定排滿" : "當天沒有需求") + "，無法保留在排班中");
      continue;
    }
    busy = 1;
    plan.any = true;
    if (slot >= 0) plan.slotPerson[slot] = pin.p;
  }
  return plan;
}

class Search {
 public:
  Search(const SolverModel& M, const PinPlan& pins)
      : M_(M), S_(static_cast<int>(M.slots.size())), n_(M.n), DAYS_(M.DAYS),
        W_(static_cast<int>(M.weeks.size())), ev_(M), pinned_(pins.slotPerson) {
    ev_.rememberWalks();
    cand_.resize(S_);
    for (int k = 0; k < S_; ++k) {
      const Slot& s = M.slots[k];
      slotDay_.push_back(s.d);
      slotCode_.push_back(s.shCode);
      if (pinned_[k] >= 0) {
        cand_[k].push_back(pinned_[k]);
        continue;
      }
      for (int p = 0; p < n_; ++p)
        if (M.eligible(p, s.d, s.shCode) && !pins.busy[static_cast<std::size_t>(p) * DAYS_ + s.d]) cand_[k].push_back(p);
    }
    // The annealing changes the free slots only (all of them without pins).
    for (int k = 0; k < S_; ++k)
      if (pinned_[k] < 0) free_.push_back(k);
    for (const auto& r : M.compiledCustom) {
      if (r.type != "sameShiftStreak" && r.type != "longShiftStreak") continue;
      Streak st;
      st.same = r.type == "sameShiftStreak";
      st.cap = r.cap;
      for (int c = 0; c < 4; ++c)
        if (st.same ? std::find(r.sList.begin(), r.sList.end(), c) != r.sList.end() : r.mask[c])
          st.mask |= static_cast<std::uint8_t>(1u << c);
      st.covers.assign(n_, 0);
      for (int p : r.pList)
        if (p >= 0 && p < n_) st.covers[p] = 1;
      streaks_.push_back(std::move(st));
    }
    // Where each person stands in each slot's candidates (-1: not one), so that a move finds
    // the current holder without searching the list.
    candPos_.assign(static_cast<std::size_t>(S_) * n_, -1);
    for (int k = 0; k < S_; ++k)
      for (std::size_t i = cand_[k].size(); i-- > 0;) candPos_[static_cast<std::size_t>(k) * n_ + cand_[k][i]] = static_cast<int>(i);
    minUnfilled_ = minPossibleUnfilled(M);
    // The slots a two-step repair on day d looks at lie within [reachFrom_[d], reachTo_[d]):
    // the days within 3 of d or in its week, when the slots come day by day (else all).
    const bool byDay = std::is_sorted(slotDay_.begin(), slotDay_.end());
    for (int d = 0; d < DAYS_; ++d) {
      int from = S_, to = 0;
      for (int k = 0; k < S_; ++k)
        if (!byDay || std::abs(slotDay_[k] - d) <= 3 || M.weekOfDay[slotDay_[k]] == M.weekOfDay[d])
          from = std::min(from, k), to = k + 1;
      reachFrom_.push_back(from);
      reachTo_.push_back(to);
    }
    for (int k = 0; k < S_; ++k) candStart_.push_back(k == 0 ? 0 : candStart_[k - 1] + cand_[k - 1].size());
    probed_.resize(S_ == 0 ? 0 : candStart_.back() + cand_.back().size());
    above_.assign(probed_.size(), 0);
    slope_.assign(probed_.size(), 0);
    counts_.assign(probed_.size(), 0);
    touchStep_.assign(n_, -1);
    slowIn_.assign(S_, 0);
    personStep_.assign(n_, -1);
    slotStep_.assign(S_, -1);
    dayCode_.assign(static_cast<std::size_t>(n_) * DAYS_, -1);
    earlyWeek_.assign(W_, 0);
    cntShift_.assign(static_cast<std::size_t>(n_) * W_ * 4, 0);
    cntTotal_.assign(static_cast<std::size_t>(n_) * W_, 0);
    choices_.reserve(n_ + 1);
    placeable_.reserve(n_);
  }

  int minUnfilled() const { return minUnfilled_; }
  long long evaluations() const { return priced_ + finals_; }

  ScoredAssignment runSeed(int s, long long iters) {
    Mulberry32 rng(static_cast<std::uint32_t>(1000u + 7919u * static_cast<std::uint32_t>(s)));
    std::vector<int> start = construct(rng, s % 2 == 1);
    load(start);
    repair();

    // Annealing from 45 down by 0.99995 a step (never below 0.4), then descent from its best.
    double bestCost = ev_.cost();
    const std::vector<int> best = anneal(
        rng, iters, 45, 0.04, [](double T, long long) { return std::max(0.4, T * 0.99995); },
        [&](double c) { return c < bestCost ? (bestCost = c, true) : false; });
    load(best);
    return polish();
  }

  // The stronger search's improvement run number r, from a finished rota: annealing with an
  // unfilled slot priced like a few hundred soft units, so that the search can give up a slot on one
  // day and fill one on another, at temperatures high enough for that; then the standard
  // repair and descent at the real prices, from the rota it saw with the fewest hard breaks
  // and, of those, the lowest real cost; then ejection chains for the open slots beyond the
  // days' bounds, each kept chain settled again.
  ScoredAssignment improve(const std::vector<int>& start, int r, long long iters) {
    Mulberry32 rng(static_cast<std::uint32_t>(0x5EEDu + 7919u * static_cast<std::uint32_t>(r)));
    constexpr double kSlot = 2000, kCore = 500, kHot = 800, kCold = 3;
    ev_.weighUnfilled(kSlot, kCore);
    load(start);
    // The real cost of the current assignment, near enough to rank what the run sees.
    auto real = [&](double c) { return c + (100000.0 - kSlot) * ev_.unfilled() + (25000.0 - kCore) * ev_.unfilledCore(); };
    double bestHard = ev_.hard(), bestReal = real(ev_.cost());
    const std::vector<int> best = anneal(
        rng, iters, kHot, 0.1,
        [&](double, long long it) {  // from hot to cold, quadratically (basic operations only)
          const double left = 1 - static_cast<double>(it + 1) / static_cast<double>(iters);
          return kCold + (kHot - kCold) * left * left;
        },
        [&](double c) {
          const double h = ev_.hard(), x = real(c);
          if (h < bestHard || (h == bestHard && x < bestReal)) return bestHard = h, bestReal = x, true;
          return false;
        });
    ev_.weighUnfilled(100000.0, 25000.0);
    load(best);
    settle();
    chainWork_ = kChainWork / std::max(1, n_);
    for (int round = 0; round < 8 && chainWork_ > 0 && ejectChains(); ++round) settle();
    return finished();
  }

 private:
  // Annealing over single-slot changes and same-day swaps: `iters` steps from temperature T0,
  // each step's temperature from cool(T, step); a filled slot is offered to nobody on a draw
  // below `unfill`. better(cost) says whether the assignment just made current is the best so
  // far; the best is returned (the start when nothing was).
  template <class Cool, class Better>
  std::vector<int> anneal(Mulberry32& rng, long long iters, double T, double unfill, Cool cool, Better better) {
    std::vector<int> best = ev_.assign();
    const int F = static_cast<int>(free_.size());  // the annealing changes the free slots only
    if (F > 0)
      for (long long it = 0; it < iters; ++it, T = cool(T, it)) {
        const int k = free_[rng.pick(F)];
        const int old = ev_.assign()[k];
        // The choices are the candidates other than old, in order, then -1 on the unfill draw.
        const std::vector<int>& cand = cand_[k];
        const int at = old < 0 ? -1 : candPos_[static_cast<std::size_t>(k) * n_ + old];
        const int others = static_cast<int>(cand.size()) - (at >= 0);
        const int m = others + (old >= 0 && rng.next() < unfill);
        if (m == 0) continue;
        const int j = rng.pick(m);
        const int np = j >= others ? -1 : cand[j + (at >= 0 && j >= at)];
        const int o = partner(k, np);
        if (o == kSkip) continue;
        // A move whose bound is above the current cost surely costs more, so its acceptance
        // draw is made then; when the draw refuses even the bound, the move is refused
        // unpriced. The bounds are taken from the cheapest up.
        const double cur = ev_.cost();
        bool drawn = false, made = false;
        double draw = 0;
        ++priced_;
        // A move surely priced that far above the cost (one more hard unit or open slot) is
        // refused by its draw whatever the draw is.
        if ((cur - ev_.quickFloor(k, np, o)) / T < -709) {
          rng.next();
          continue;
        }
        if (ev_.probe(k, np, o, move_, false)) {
          double bound = ev_.bound(move_);
          bool out = refused(rng, bound, cur, T, drawn, draw);
          while (!out && move_.pending) {
            bound = ev_.finish(move_, bound);
            out = refused(rng, bound, cur, T, drawn, draw);
          }
          if (out) continue;
        } else {
          apply(k, np, o);
          made = true;
          if (refused(rng, ev_.lowerBound(), cur, T, drawn, draw)) {
            ev_.rollback();
            continue;
          }
        }
        if (!made) apply(k, np, o), ev_.reuse(move_);
        const double c = ev_.evaluate();
        if (c <= cur || (drawn ? draw : rng.next()) < detExp((cur - c) / T)) {
          ev_.commit();
          if (better(c)) best = ev_.assign();
        } else {
          ev_.rollback();
        }
      }
    return best;
  }

  // Whether the acceptance draw refuses for sure a move priced at least `bound`, from the
  // cost cur at temperature T. Only a bound above cur can refuse; the step's one draw is made
  // by the first test that needs it (drawn) and kept in draw for the others and the acceptance.
  [[gnu::always_inline]] bool refused(Mulberry32& rng, double bound, double cur, double T, bool& drawn, double& draw) const {
    if (!(bound > cur)) return false;
    if (!drawn) draw = rng.next(), drawn = true;
    return refusal_.refuses(draw, (cur - bound) / T);
  }

  // --- Ejection chains (the stronger search) ---------------------------------------------
  // An open slot on a day with more open slots than that day can be short of is filled by a
  // person who then leaves a hole: their other slot of that day, or a shift of theirs within a
  // week that the new one breaks a hard rule with. The hole is filled the same way, up to
  // kChainSteps steps and kChainTries tries from each open slot; a chain is kept as soon as the
  // whole costs less than before. Whether one was kept.
  static constexpr int kChainSteps = 5;
  static constexpr long long kChainTries = 200000;
  // All the chains of one improvement run try at most kChainWork / persons moves (a try costs
  // about the roster's size): a month with many open slots beyond the days' bounds would
  // otherwise take minutes.
  static constexpr long long kChainWork = 16000000;
  long long chainWork_ = 0;

  bool ejectChains() {
    std::vector<int> open(DAYS_, 0), shortOf(DAYS_, 0);
    for (int k = 0; k < S_; ++k) open[slotDay_[k]] += ev_.assign()[k] < 0;
    dayBounds(M_, shortOf);
    bool kept = false;
    for (int k = 0; k < S_; ++k) {
      if (ev_.assign()[k] != -1 || open[slotDay_[k]] <= shortOf[slotDay_[k]]) continue;
      if (chainWork_ <= 0) break;
      const long long allowed = std::min(kChainTries, chainWork_);
      tries_ = allowed;
      const bool cheaper = chain(k, kChainSteps, ev_.cost(), ev_.hard());
      chainWork_ -= allowed - std::max(0LL, tries_);
      if (cheaper) {
        kept = true;
        --open[slotDay_[k]];
      } else {
        ev_.rollback();
      }
    }
    return kept;
  }

  // Slot k is open in the trial as it stands; hard0 and before are the hard count and the cost
  // without the chain. The last step needs only the bound to be refused.
  bool chain(int k, int steps, double before, double hard0) {
    const int d = slotDay_[k];
    auto cheaper = [&] { return steps > 1 ? ev_.evaluate() < before : ev_.lowerBound() < before && ev_.evaluate() < before; };
    for (int p : cand_[k]) {
      if (--tries_ < 0) return false;
      if (const int o = ev_.holderSlot(p, d, k); o >= 0) {  // p moves over from o
        ev_.set(o, -1);
        ev_.set(k, p);
        if (cheaper()) return ev_.commit(), true;
        if (steps > 1 && ev_.trialHard() <= hard0 && chain(o, steps - 1, before, hard0)) return true;
        ev_.set(k, -1);
        ev_.set(o, p);
        continue;
      }
      ev_.set(k, p);
      if (cheaper()) return ev_.commit(), true;
      if (steps > 1 && ev_.trialHard() > hard0)
        for (int k2 = 0; k2 < S_; ++k2) {  // p gives up a shift near d
          if (k2 == k || ev_.assign()[k2] != p || pinned_[k2] >= 0 || std::abs(slotDay_[k2] - d) > 6) continue;
          ev_.set(k2, -1);
          if (ev_.evaluate() < before) return ev_.commit(), true;
          if (ev_.trialHard() <= hard0 && chain(k2, steps - 1, before, hard0)) return true;
          ev_.set(k2, p);
        }
      ev_.set(k, -1);
    }
    return false;
  }

  // Repair, descent and repair again from the current assignment, then the evaluation with
  // texts.
  ScoredAssignment polish() {
    settle();
    return finished();
  }
  void settle() {
    repair();
    descend();
    repair();
    if (M_.law.enforce) dropBreaches();
  }
  ScoredAssignment finished() {
    ++finals_;
    return {ev_.assign(), evalAssign(ev_.assign(), M_, true)};
  }

  struct Streak {
    bool same = false;
    double cap = 0;
    std::uint8_t mask = 0;
    std::vector<std::uint8_t> covers;
  };

  // A move gives slot k to person np: as a plain change, or as a swap when np already holds
  // another slot o of that day (the displaced person takes it). partner() finds o, -1 for a
  // plain change, or kSkip for a swap whose displaced person may not take o's shift.
  static constexpr int kSkip = -2;
  [[gnu::always_inline]] int partner(int k, int np) const {
    const int o = np >= 0 ? ev_.holderSlot(np, slotDay_[k], k) : -1;
    const int old = ev_.assign()[k];
    if (o >= 0 && old >= 0 && !M_.eligible(old, slotDay_[k], slotCode_[o])) return kSkip;
    return o;
  }
  void apply(int k, int np, int o) {
    if (o >= 0)
      ev_.swap(k, o);
    else
      ev_.set(k, np);
  }
  void load(const std::vector<int>& assign) {
    ++priced_;
    ev_.load(assign);
  }

  // --- Descent --------------------------------------------------------------------------
  // Best-improvement passes: the cheapest of all moves (every slot's every other candidate)
  // that beats the current cost is made, of equal ones the first in slot and candidate order.
  // A pass takes the bounds of the moves that may beat the cost, then prices them from the
  // lowest bound up, until the next bound is above the best price found. A pass makes one
  // move, so most moves keep what the last pass found out about them: a move's probe stays
  // true while its slot and the persons it changes stay as they were, and how far its bound
  // stands above the cost follows the later moves within a known fall (Evaluator::fall), so a
  // move well above the cost is passed over without taking its bound again.
  struct Probed {
    long long step = -1;  // the pass it was probed in
    int o = -1;           // partner(), kSkip for no move
    bool quick = false;   // `move` holds the probe (else the move is made to be priced)
    Evaluator::Move move;
  };
  struct Open {  // a move that may beat the current cost: its bound, candidate entry and slot
    double bound;
    std::size_t entry;
    int k;
    bool operator>(const Open& x) const { return bound != x.bound ? bound > x.bound : entry > x.entry; }
  };

  void descend() {
    const long long first = ++step_;
    // Per candidate entry, apart from probed_ so that a pass reads little of what it passes
    // over: above_[e] - slope_[e] * (sum of totals) - fallen is at most its bound less the
    // cost (+inf for no move); `counted` the entries that are moves (each pass counts them
    // all as priced). A slot with a move that is made to be priced (slowIn_) is taken whole.
    double fallen = 0;
    long long counted = 0;
    std::fill(counts_.begin(), counts_.end(), 0);
    std::fill(slowIn_.begin(), slowIn_.end(), 0);
    Evaluator::Level level = ev_.level();
    for (int pass = 0; pass < 60; ++pass, ++step_) {
      const double now = ev_.cost(), total = level.total;
      const long long moved = step_ - 1;  // the pass that made the last move
      const long long* touch = touchStep_.data();
      open_.clear();
      floors_.clear();
      double lowest = HUGE_VAL;  // the least of floors_
      for (int k = 0; k < S_; ++k) {
        const int cur = ev_.assign()[k];
        const std::vector<int>& cand = cand_[k];
        const std::size_t base = candStart_[k];
        const bool whole = pass == 0 || slotStep_[k] == moved || (cur >= 0 && touch[cur] == moved) || slowIn_[k] > 0;
        for (std::size_t i = 0; i < cand.size(); ++i) {
          const int p = cand[i];
          const std::size_t at = base + i;
          if (!whole && touch[p] != moved) {
            // A kept probe: its bound is at least now + floor, taken exactly if it comes up.
            const double floor = above_[at] - slope_[at] * total - fallen;
            if (floor < 0) {
              floors_.push_back({now + floor, at, k});
              lowest = std::min(lowest, now + floor);
            }
            continue;
          }
          Probed& e = probed_[at];
          bool move = p != cur;
          if (const bool others = e.step >= first && e.step > slotStep_[k] && (cur < 0 || e.step > personStep_[cur]);
              move && !(others && e.step > personStep_[p])) {
            e.step = step_;
            const int o = partner(k, p);
            if (others && e.quick && o == e.o) {
              // Only p changed: p is the move's last person, walked again; the others' part stays.
              const int d = slotDay_[k], code = slotCode_[k];
              e.quick = ev_.movePerson(e.move, e.move.count - 1, p, 1, &d, &code);
            } else {
              e.o = o;
              e.quick = o != kSkip && ev_.probe(k, p, o, e.move);
            }
            if (e.quick) ev_.flatten(e.move);
          }
          move = move && e.o != kSkip;
          const std::uint8_t kind = !move ? 0 : e.quick ? 1 : 2;  // no move, a probe, made to be priced
          counted += (kind > 0) - (counts_[at] > 0);
          slowIn_[k] += (kind == 2) - (counts_[at] == 2);
          counts_[at] = kind;
          if (!move) {
            above_[at] = HUGE_VAL, slope_[at] = 0;
            continue;
          }
          double bound;
          if (e.quick) {
            bound = ev_.keptBound(e.move);
            slope_[at] = ev_.slope(e.move);
            above_[at] = bound - now + slope_[at] * total + fallen;
          } else {
            apply(k, p, e.o);
            bound = ev_.lowerBound();
            ev_.rollback();
          }
          if (bound < now) open_.push_back({bound, at, k});
        }
      }
      priced_ += counted;
      // A move is priced only while its bound can still beat (or, earlier in order, equal)
      // the best price found; every bound is below its price. The kept probes that may beat
      // the cost wait in floors_ until the heap's next bound reaches their floor: then their
      // bounds are taken and join the heap.
      std::make_heap(open_.begin(), open_.end(), std::greater<>{});
      int bk = -1, bp = -1;
      std::size_t bestEntry = 0;
      double bc = now;
      auto beyond = [&](double bound) { return bk >= 0 ? bound > bc : bound >= now; };
      for (;;) {
        const double top = open_.empty() ? HUGE_VAL : open_.front().bound;
        if (lowest <= top && !beyond(lowest)) {
          double left = HUGE_VAL;
          std::size_t kept = 0;
          for (const Open& f : floors_) {
            if (f.bound > top || beyond(f.bound)) {
              floors_[kept++] = f;
              left = std::min(left, f.bound);
              continue;
            }
            const double bound = ev_.keptBound(probed_[f.entry].move);
            above_[f.entry] = bound - now + slope_[f.entry] * total + fallen;
            if (bound < now) {
              open_.push_back({bound, f.entry, f.k});
              std::push_heap(open_.begin(), open_.end(), std::greater<>{});
            }
          }
          floors_.resize(kept);
          lowest = left;
          continue;
        }
        if (open_.empty()) break;
        std::pop_heap(open_.begin(), open_.end(), std::greater<>{});
        const Open x = open_.back();
        open_.pop_back();
        if (beyond(x.bound)) break;
        const Probed& e = probed_[x.entry];
        const int p = cand_[x.k][x.entry - candStart_[x.k]];
        apply(x.k, p, e.o);
        if (e.quick) ev_.reuse(e.move);
        const double c = ev_.evaluate(false);
        ev_.rollback();
        if (now - c > 1e-9 && (c < bc || (c == bc && bk >= 0 && x.entry < bestEntry))) {
          bc = c;
          bk = x.k;
          bp = p;
          bestEntry = x.entry;
        }
      }
      if (bk < 0) break;
      const int o = partner(bk, bp), old = ev_.assign()[bk];
      for (int x : {old, bp})
        if (x >= 0) personStep_[x] = touchStep_[x] = step_;
      slotStep_[bk] = step_;
      if (o >= 0) slotStep_[o] = step_;
      apply(bk, bp, o);
      ev_.evaluate();
      ev_.commit();
      // A person newly holding an extreme changes the bounds of their moves beyond the fall.
      const Evaluator::Level next = ev_.level();
      fallen += ev_.fall(level);
      if (next.hiP != level.hiP && next.hiP >= 0) touchStep_[next.hiP] = step_;
      if (next.loP != level.loP && next.loP >= 0) touchStep_[next.loP] = step_;
      level = next;
    }
  }

  // --- Construction --------------------------------------------------------------------
  std::vector<int> construct(Mulberry32& rng, bool odd) {
    int prio[5], core[5] = {0, 1, 3, 2, 4};
    if (!odd) {
      prio[kE] = 0, prio[kL] = 1, prio[kS] = 2, prio[kM] = 3;
    } else {
      prio[kS] = 0, prio[kL] = 1, prio[kE] = 2, prio[kM] = 3;
    }
    prio[4] = 4;
    auto code = [&](int k) { return slotCode_[k] < 0 ? 4 : slotCode_[k]; };
    // The three orders of the attempts, as numbers to sort by: fewest candidates, then shift
    // priority, then day; priority, candidates, day; day, then the core order of the shifts.
    const int C = n_ + 1;
    std::vector<int> keys[3];
    for (int k = 0; k < S_; ++k) {
      const int ca = static_cast<int>(cand_[k].size()), pa = prio[code(k)], day = slotDay_[k];
      keys[0].push_back((ca * 5 + pa) * DAYS_ + day);
      keys[1].push_back((pa * C + ca) * DAYS_ + day);
      keys[2].push_back(day * 5 + core[code(k)]);
    }
    std::vector<int> kept(S_, -1), order(S_);
    int keptScore = INT_MAX;
    for (int attempt = 0; attempt < 40; ++attempt) {
      std::iota(order.begin(), order.end(), 0);
      for (int i = S_ - 1; i >= 1; --i) std::swap(order[i], order[rng.pick(i + 1)]);
      sortByKey(order, keys[attempt % 3]);
      const bool enforce = attempt < 25;
      std::fill(dayCode_.begin(), dayCode_.end(), -1);
      std::fill(earlyWeek_.begin(), earlyWeek_.end(), 0);
      std::fill(cntShift_.begin(), cntShift_.end(), 0);
      std::fill(cntTotal_.begin(), cntTotal_.end(), 0);
      std::vector<int> assign(S_, -1);
      int empty = 0, emptyCore = 0;
      // Pinned slots are placed first, whatever the placement test would say.
      for (int k = 0; k < S_; ++k)
        if (pinned_[k] >= 0) place(assign, k, pinned_[k]);
      // A slot alike the one tested just before it has that one's placeable persons but the
      // one placed there, who now works that day: nothing else changed in between.
      int last = -1;
      for (int k : order) {
        if (pinned_[k] >= 0) continue;
        const int d = slotDay_[k], c = slotCode_[k];
        if (last < 0 || c < 0 || c > 3 || !alike(last, k)) {
          placeable_.clear();
          for (int p : cand_[k])
            if (canPlace(p, d, c, enforce)) placeable_.push_back(p);
        }
        last = k;
        if (placeable_.empty()) {
          ++empty;
          emptyCore += M_.slots[k].isCore;
          continue;
        }
        const int j = rng.pick(static_cast<int>(placeable_.size()));
        place(assign, k, placeable_[j]);
        placeable_.erase(placeable_.begin() + j);
      }
      const int score = 100 * empty + 25 * emptyCore + (enforce ? 0 : 10);
      if (score < keptScore) {
        keptScore = score;
        kept = assign;
        if (enforce && empty <= minUnfilled_ && emptyCore == 0) break;
      }
    }
    return kept;
  }

  // `order` sorted by key[k], equal keys in the order they had (so as std::stable_sort).
  void sortByKey(std::vector<int>& order, const std::vector<int>& key) {
    int keys = 0;
    for (int k : order) keys = std::max(keys, key[k] + 1);
    bucket_.assign(static_cast<std::size_t>(keys) + 1, 0);
    for (int k : order) ++bucket_[key[k] + 1];
    for (int b = 1; b <= keys; ++b) bucket_[b] += bucket_[b - 1];
    sorted_.resize(order.size());
    for (int k : order) sorted_[bucket_[key[k]]++] = k;
    order.swap(sorted_);
  }

  void place(std::vector<int>& assign, int k, int p) {
    const int d = slotDay_[k], c = slotCode_[k];
    assign[k] = p;
    dayCode_[p * DAYS_ + d] = static_cast<std::int8_t>(c);
    const int w = M_.weekOfDay[d];
    ++cntShift_[(p * W_ + w) * 4 + c];
    ++cntTotal_[p * W_ + w];
    if (p == M_.earlyPersonIdx && c == kE) ++earlyWeek_[w];
  }

  bool canPlace(int p, int d, int c, bool enforce) const {
    const std::int8_t* row = dayCode_.data() + static_cast<std::size_t>(p) * DAYS_;
    if (row[d] >= 0) return false;
    int back = 0, fwd = 0;
    for (int i = d - 1; i >= 0 && row[i] >= 0; --i) ++back;
    for (int i = d + 1; i < DAYS_ && row[i] >= 0; ++i) ++fwd;
    double run = back + 1 + fwd;
    if (back == d) run += M_.preStreak[p];
    if (run > M_.rules.maxConsec) return false;
    if (M_.rules.noLateEarly) {
      if (c == kE && (d > 0 ? (row[d - 1] == kL || row[d - 1] == kS) : M_.preLate[p] != 0)) return false;
      if ((c == kL || c == kS) && d + 1 < DAYS_ && row[d + 1] == kE) return false;
    }
    const int w = M_.weekOfDay[d];
    if (p == M_.earlyPersonIdx && c == kE && earlyWeek_[w] >= M_.rules.earlyWeekCap) return false;
    const double shiftCap = M_.weekShiftCap[p * 4 + c];
    if (!std::isnan(shiftCap) && cntShift_[(p * W_ + w) * 4 + c] >= shiftCap) return false;
    const double totalCap = M_.weekTotalCap[p];
    if (!std::isnan(totalCap) && cntTotal_[p * W_ + w] >= totalCap) return false;
    if (enforce)
      for (const auto& st : streaks_) {
        if (!st.covers[p] || !(st.mask >> c & 1)) continue;
        auto in = [&](int x) { return st.same ? x == c : (x >= 0 && (st.mask >> x & 1)); };
        int b = 0, f = 0;
        for (int i = d - 1; i >= 0 && in(row[i]); --i) ++b;
        for (int i = d + 1; i < DAYS_ && in(row[i]); ++i) ++f;
        if (b + 1 + f > st.cap) return false;
      }
    return true;
  }

  // With the law rules enforced, a shift that still breaks one is left open: each such shift
  // costs more than the slot it fills, and leaving it open never breaks another rule.
  void dropBreaches() {
    for (bool changed = true; changed;) {
      changed = false;
      for (int k = 0; k < S_; ++k) {
        if (ev_.assign()[k] < 0 || pinned_[k] >= 0) continue;  // a pin stays, lawful or not
        ev_.set(k, -1);
        if (cheaper()) {
          ev_.commit();
          changed = true;
        } else {
          ev_.rollback();
        }
      }
    }
  }

  // --- Repair of unfilled slots ----------------------------------------------------------
  void repair() {
    bool keptBefore = true;
    for (int pass = 0; pass < 20; ++pass) {
      if (ev_.unfilled() <= minUnfilled_ || (pass > 0 && !keptBefore)) break;
      keptBefore = false;
      // An open slot like the last one that no repair filled (day, code, core, candidates),
      // with nothing kept since, would be tried move for move as that one was, to the same
      // end: it is counted as priced as often, and passed over.
      int failed = -1;
      long long failedPriced = 0;
      for (int k = 0; k < S_; ++k) {
        if (ev_.assign()[k] != -1) continue;
        if (failed >= 0 && alike(failed, k)) {
          priced_ += failedPriced;
          continue;
        }
        const long long before = priced_;
        failed = k;
        for (int p : cand_[k])
          if (repairWith(k, p)) {
            keptBefore = true;
            failed = -1;
            break;
          }
        failedPriced = priced_ - before;
      }
    }
  }

  // Whether slots k and o take the same persons at the same prices: of one day, code and core
  // flag, with the same candidates in the same order.
  bool alike(int k, int o) const {
    return slotDay_[k] == slotDay_[o] && slotCode_[k] == slotCode_[o] && M_.slots[k].isCore == M_.slots[o].isCore &&
           cand_[k] == cand_[o];
  }

  // Whether the trial costs less than the current assignment; the bound settles most.
  bool cheaper() { return ++priced_, ev_.lowerBound() < ev_.cost() && ev_.evaluate() < ev_.cost(); }

  // A repair in two steps, the first step not kept by itself: the whole is priced from the
  // assignment as it stands, by the bound of `move` where `quick` (`move` then describes the
  // whole), else by making it; it is kept when it costs less than the assignment. make()
  // makes the whole as a trial.
  template <class Make>
  bool keptBelow(bool quick, const Evaluator::Move& move, Make make) {
    const double before = ev_.cost();
    ++priced_;
    if (quick && ev_.bound(move) >= before) return false;
    make();
    if (quick)
      ev_.reuse(move);
    else if (ev_.lowerBound() >= before)
      return ev_.rollback(), false;
    if (ev_.evaluate() < before) return ev_.commit(), true;
    ev_.rollback();
    return false;
  }

  // Whether the move of m's first person, with p2's code on day d going to `code` as its
  // second, surely costs no less than the assignment: then it is counted as priced, and p2 is
  // not walked.
  bool unwalked(const Evaluator::Part& part, int p2, int d, int code) {
    if (ev_.leastBound(part, p2, d, code) < ev_.cost()) return false;
    ++priced_;
    return true;
  }

  bool repairWith(int k, int p) {
    const int d = slotDay_[k], codeK = slotCode_[k];
    if (const int o = ev_.holderSlot(p, d, k); o >= 0) {
      // p moves over from o; then someone free that day may take o. The probe of p's move is
      // also the first step of the second.
      bool quick = ev_.probe(k, p, o, move_);
      if (quick) {
        if (keptBelow(true, move_, [&] { ev_.set(o, -1), ev_.set(k, p); })) return true;
      } else {
        ev_.set(o, -1);
        ev_.set(k, p);
        if (cheaper()) return ev_.commit(), true;
        ev_.rollback();
        quick = ev_.movePerson(move_, 0, p, 1, &d, &codeK);
      }
      move_.unfilled = -1, move_.unfilledCore = -(M_.slots[k].isCore ? 1 : 0);
      const int codeO = slotCode_[o];
      const Evaluator::Part part = ev_.part(move_, 1);
      for (int p2 : cand_[o]) {
        if (p2 == p || ev_.holderSlot(p2, d, -1) >= 0) continue;
        if (quick && unwalked(part, p2, d, codeO)) continue;
        const bool whole = quick && ev_.movePerson(move_, 1, p2, 1, &d, &codeO);
        if (keptBelow(whole, move_, [&] { ev_.set(o, -1), ev_.set(k, p), ev_.set(o, p2); })) return true;
      }
      return false;
    }
    ev_.set(k, p);
    if (++priced_, ev_.evaluate() < ev_.cost()) return ev_.commit(), true;
    const bool breaks = ev_.trialHard() > ev_.hard();
    ev_.rollback();
    if (!breaks) return false;
    // p breaks a hard rule by taking k: p may give up a slot near d to someone else (or trade
    // it for theirs that day).
    const int w = M_.weekOfDay[d];
    for (int k2 = reachFrom_[d], end = reachTo_[d]; k2 < end; ++k2) {
      if (k2 == k || ev_.assign()[k2] != p) continue;
      const int d2 = slotDay_[k2];
      if (std::abs(d2 - d) > 3 && M_.weekOfDay[d2] != w) continue;
      // p's part of the move depends only on what p works on d2 after it (off or the code of
      // p2's slot there): made once per code, each in a move of its own.
      int made = 0, quick = 0;  // bit c + 1: made for code c; the quick way applies
      const int codeK2 = slotCode_[k2];
      for (int p2 : cand_[k2]) {
        if (p2 == p) continue;
        const int o2 = partner(k2, p2);
        if (o2 == kSkip) continue;
        const int after = o2 >= 0 ? slotCode_[o2] : -1;
        Evaluator::Move& m = byCode_[after + 1];
        if (!(made >> (after + 1) & 1)) {
          const int days[2] = {d, d2}, codes[2] = {codeK, after};
          quick |= ev_.movePerson(m, 0, p, 2, days, codes) << (after + 1);
          made |= 1 << (after + 1);
          m.unfilled = -1, m.unfilledCore = -(M_.slots[k].isCore ? 1 : 0);
          parts_[after + 1] = ev_.part(m, 1);
        }
        if ((quick >> (after + 1) & 1) && unwalked(parts_[after + 1], p2, d2, codeK2)) continue;
        const bool whole = (quick >> (after + 1) & 1) && ev_.movePerson(m, 1, p2, 1, &d2, &codeK2);
        if (keptBelow(whole, m, [&] { ev_.set(k, p), apply(k2, p2, o2); })) return true;
      }
    }
    return false;
  }

  const SolverModel& M_;
  int S_, n_, DAYS_, W_;
  Evaluator ev_;
  std::vector<std::vector<int>> cand_;
  std::vector<int> candPos_;  // [k * n + p]: p's place in cand_[k], or -1
  std::vector<int> slotDay_, slotCode_;
  std::vector<Streak> streaks_;
  int minUnfilled_ = 0;
  long long finals_ = 0, priced_ = 0, tries_ = 0;
  Evaluator::Move move_;
  Refusal refusal_;
  Evaluator::Move byCode_[5];  // repair's moves by the code its person works after it (-1 first)
  Evaluator::Part parts_[5];   // their first person's part of the least bound
  std::vector<int> reachFrom_, reachTo_;  // per day (see the constructor)
  std::vector<std::size_t> candStart_;  // [k]: where slot k's candidates start in probed_
  std::vector<Probed> probed_;
  std::vector<Open> open_, floors_;
  std::vector<double> above_, slope_;  // per entry (see descend())
  std::vector<std::uint8_t> counts_;
  std::vector<int> slowIn_;
  // Per person, the last pass that changed them or after which they came to hold an extreme.
  std::vector<long long> touchStep_;
  std::vector<long long> personStep_, slotStep_;  // the descent pass that last changed each
  long long step_ = 0;
  std::vector<std::int8_t> dayCode_;
  std::vector<int> earlyWeek_, cntShift_, cntTotal_;
  std::vector<int> choices_, placeable_, bucket_, sorted_;
  std::vector<int> pinned_;  // per slot, its pinned person or -1
  std::vector<int> free_;    // the slots that are not pinned, in slot order
};

}  // namespace

namespace {

// Jobs [from, to) on up to opt.threads threads (one in WebAssembly builds), each thread with a
// search of its own; job(search, i) gives result i - from. Results and counts do not depend
// on the number of threads.
template <class Job>
std::vector<ScoredAssignment> inParallel(const SolverModel& M, const std::vector<Pin>& pins, const SolveOptions& opt,
                                         int from, int to, long long& evaluations, Job job) {
  const PinPlan plan = planPins(M, pins);
  const int count = std::max(0, to - from);
  std::vector<ScoredAssignment> out(count);
  int threads = std::min(std::max(1, opt.threads), std::max(1, count));
#ifdef __EMSCRIPTEN__
  threads = 1;
#endif
  if (threads == 1) {
    Search search(M, plan);
    for (int i = 0; i < count; ++i) out[i] = job(search, from + i);
    evaluations += search.evaluations();
    return out;
  }
#ifndef __EMSCRIPTEN__
  std::atomic<int> next{0};
  std::vector<long long> counts(threads, 0);
  std::vector<std::exception_ptr> failures(threads);
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      try {
        Search search(M, plan);
        for (int i = next++; i < count; i = next++) out[i] = job(search, from + i);
        counts[t] = search.evaluations();
      } catch (...) {
        failures[t] = std::current_exception();
        next = count;
      }
    });
  for (auto& th : pool) th.join();
  for (const auto& f : failures)
    if (f) std::rethrow_exception(f);
  for (long long c : counts) evaluations += c;
#endif
  return out;
}

}  // namespace

std::vector<ScoredAssignment> runSeeds(const SolverModel& M, const std::vector<Pin>& pins, const SolveOptions& opt,
                                       int from, int to, long long& evaluations) {
  return inParallel(M, pins, opt, from, to, evaluations, [&](Search& s, int i) { return s.runSeed(i, opt.iters); });
}

int improvementRuns(const SolveOptions& opt) { return opt.strong ? 4 : 0; }

// 2,500 steps a slot, up to a million (about 400 slots): the time of a run stays bounded on
// big months.
long long improvementIters(const SolverModel& M) {
  return std::min(1000000LL, 2500LL * static_cast<long long>(M.slots.size()));
}

std::vector<ScoredAssignment> runImprovements(const SolverModel& M, const std::vector<Pin>& pins,
                                              const SolveOptions& opt, const std::vector<int>& start, int from,
                                              int to, long long& evaluations) {
  const long long iters = improvementIters(M);
  return inParallel(M, pins, opt, from, to, evaluations, [&](Search& s, int i) { return s.improve(start, i, iters); });
}

std::vector<std::string> pinProblems(const SolverModel& M, const std::vector<Pin>& pins) { return planPins(M, pins).problems; }

std::optional<ScoredAssignment> cheapest(std::vector<ScoredAssignment>&& found) {
  std::optional<ScoredAssignment> best;
  for (auto& f : found)
    if (!best || f.eval.cost < best->eval.cost) best = std::move(f);
  return best;
}

ScoredAssignment stronger(ScoredAssignment standard, std::vector<ScoredAssignment>&& runs) {
  for (auto& r : runs)
    if (r.eval.hard < standard.eval.hard || (r.eval.hard == standard.eval.hard && r.eval.cost < standard.eval.cost))
      standard = std::move(r);
  return standard;
}

SolveResult solve(const Json& D, const Json& rules, const SolveOptions& opt, const std::vector<Pin>& pins) {
  return solve(buildModel(D, rules), opt, pins);
}

SolveResult solve(SolverModel model, const SolveOptions& opt, const std::vector<Pin>& pins) {
  SolveResult out;
  out.model = std::move(model);
  out.minPossibleUnfilled = minPossibleUnfilled(out.model);
  out.pinProblems = pinProblems(out.model, pins);
  out.strong = opt.strong;
  out.best = cheapest(runSeeds(out.model, pins, opt, 0, std::max(0, opt.seeds), out.evaluations));
  if (out.best && opt.strong) {
    auto runs = runImprovements(out.model, pins, opt, out.best->assign, 0, improvementRuns(opt), out.evaluations);
    out.best = stronger(std::move(*out.best), std::move(runs));
  }
  return out;
}

}  // namespace tolvenry::solver

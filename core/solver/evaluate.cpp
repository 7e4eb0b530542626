#include "solver/evaluate.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

#include "month/month.h"

namespace tolvenry::solver {

namespace {

enum Kind : std::uint8_t { kWeekShift = 1, kWeekTotal, kMinRange, kHours, kPrefer, kLong, kSame };

// The shortest run that is longer than `cap`, and the shortest that reaches `v` (runs count
// from 1; INT_MAX when no run of a month can).
int runOver(double cap) {
  if (std::isnan(cap) || cap >= 1e9) return INT_MAX;
  return cap < 1 ? 1 : static_cast<int>(std::floor(cap)) + 1;
}
int runAtLeast(double v) {
  if (std::isnan(v) || v > 1e9) return INT_MAX;
  return v <= 1 ? 1 : static_cast<int>(std::ceil(v));
}

// The days of x that end a run of at least `need` days of x. Inlined: the evaluator asks
// this several times per person and trial.
[[gnu::always_inline]] inline std::uint64_t runsOf(std::uint64_t x, int need) {
  std::uint64_t m = x;
  switch (need) {  // the short runs the rules ask for, unrolled
    default:
      if (need < 0) return m;
      if (need > 64) return 0;
      for (int i = 8; i < need; ++i) m &= x << i;
      [[fallthrough]];
    case 8: m &= x << 7; [[fallthrough]];
    case 7: m &= x << 6; [[fallthrough]];
    case 6: m &= x << 5; [[fallthrough]];
    case 5: m &= x << 4; [[fallthrough]];
    case 4: m &= x << 3; [[fallthrough]];
    case 3: m &= x << 2; [[fallthrough]];
    case 2: m &= x << 1; [[fallthrough]];
    case 1:
    case 0:
      return m;
  }
}

// The days d for which x with d has a run of at least `need` days through d (1 <= need <= 64):
// those with a days of x before and need - 1 - a after, for some a. The short runs the rules ask
// for are unrolled.
template <int kNeed>
[[gnu::always_inline]] inline std::uint64_t joinsOf(std::uint64_t x, int need) {
  constexpr int kMax = kNeed > 0 ? kNeed : 64;
  const int n = kNeed > 0 ? kNeed : need;
  std::uint64_t right[kMax];  // right[j]: the j days after are in x
  right[0] = ~std::uint64_t{0};
  for (int j = 1; j < n; ++j) right[j] = right[j - 1] & (x >> j);
  std::uint64_t left = ~std::uint64_t{0}, out = 0;  // left: the a days before are in x
  for (int a = 0; a < n; ++a) {
    out |= left & right[n - 1 - a];
    if (a + 1 < n) left &= x << (a + 1);
  }
  return out;
}
std::uint64_t joins(std::uint64_t x, int need) {
  switch (need) {
    case 1: return ~std::uint64_t{0};
    case 2: return joinsOf<2>(x, 2);
    case 3: return joinsOf<3>(x, 3);
    case 4: return joinsOf<4>(x, 4);
    case 5: return joinsOf<5>(x, 5);
    case 6: return joinsOf<6>(x, 6);
    case 7: return joinsOf<7>(x, 7);
    case 8: return joinsOf<8>(x, 8);
    default: return joinsOf<0>(x, need);
  }
}

// Counting bits: with the instruction where the target has it, else bit-parallel (the generic
// x86-64 target would call a slow library routine instead).
template <bool kPopcnt>
[[gnu::always_inline]] inline int bitCount(std::uint64_t x) {
  if constexpr (kPopcnt) {
    return __builtin_popcountll(x);
  } else {
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
  }
}

#if defined(__POPCNT__) || defined(__wasm__)
constexpr bool kNativePopcnt = true;
#else
constexpr bool kNativePopcnt = false;
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__POPCNT__)
#define TOLVENRY_POPCNT_CLONE 1
#endif

Kind kindOf(const std::string& type) {
  if (type == "weekShiftCap") return kWeekShift;
  if (type == "weekTotalCap") return kWeekTotal;
  if (type == "minShiftsRange") return kMinRange;
  if (type == "hoursRange") return kHours;
  if (type == "preferShift") return kPrefer;
  if (type == "longShiftStreak") return kLong;
  return kSame;
}

}  // namespace

Json numberJson(double x) {
  if (std::isfinite(x) && x == std::floor(x) && std::fabs(x) < 9007199254740992.0)
    return static_cast<std::int64_t>(x);
  return x;
}

Evaluator::Evaluator(const SolverModel& M, bool wordRows)
    : M_(M), S_(static_cast<int>(M.slots.size())), n_(M.n), DAYS_(M.DAYS), W_(static_cast<int>(M.weeks.size())) {
  std::vector<std::vector<int>> daySlots(DAYS_);
  for (int k = 0; k < S_; ++k) {
    const Slot& s = M.slots[k];
    slotDay_.push_back(s.d);
    slotCode_.push_back(s.shCode);
    slotCore_.push_back(s.isCore ? 1 : 0);
    if (s.d >= 0 && s.d < DAYS_) daySlots[s.d].push_back(k);
  }
  dayStart_.push_back(0);
  for (const auto& list : daySlots) {
    daySlot_.insert(daySlot_.end(), list.begin(), list.end());
    dayStart_.push_back(static_cast<int>(daySlot_.size()));
  }
  // Each person's custom-rule items, in rule order.
  std::vector<std::vector<Item>> per(n_);
  for (const auto& r : M.compiledCustom) {
    Item it{};
    it.kind = kindOf(r.type);
    it.code = static_cast<std::int8_t>(r.shCode);
    switch (it.kind) {
      case kWeekShift:
      case kWeekTotal:
        it.a = r.cap;
        break;
      case kMinRange:
        it.a = r.min;
        it.from = r.from;
        it.to = r.to;
        for (int d = r.from; d <= r.to && d < 64; ++d) it.range |= std::uint64_t{1} << d;
        break;
      case kHours:
        it.a = r.lo;
        it.b = r.hi;
        it.hard = r.hard;
        break;
      case kPrefer:
        it.w = r.weight;
        break;
      case kLong:
      case kSame:
        it.a = r.cap;
        it.b = r.softAt;
        it.w = r.weight;
        it.over = runOver(r.cap);
        it.atLeast = runAtLeast(r.softAt);
        for (int c = 0; c < 4; ++c)
          if (it.kind == kLong ? r.mask[c] : std::find(r.sList.begin(), r.sList.end(), c) != r.sList.end())
            it.mask |= static_cast<std::uint8_t>(1u << c);
        for (int c = 0; c < 4; ++c) it.lane[c] = (it.mask >> c & 1) ? ~std::uint64_t{0} : 0;
        for (int p : r.pList)
          if (p >= 0 && p < n_) per[p].push_back(it);
        continue;
    }
    if (r.p >= 0 && r.p < n_) per[r.p].push_back(it);
  }
  needWeeks_.assign(n_, 0);
  softFloor_.assign(n_, 0.0);
  itemStart_.push_back(0);
  for (int p = 0; p < n_; ++p) {
    for (const auto& it : per[p]) {
      items_.push_back(it);
      // Every soft term is at least 0 but the weighted counts, which reach at most DAYS.
      if ((it.kind == kPrefer || it.kind == kLong || it.kind == kSame) && it.w < 0) softFloor_[p] += it.w * DAYS_;
      if (it.kind == kWeekShift || it.kind == kWeekTotal) needWeeks_[p] = 1;
    }
    if (p == M.earlyPersonIdx) needWeeks_[p] = 1;
    itemStart_.push_back(static_cast<int>(items_.size()));
  }
  weekCount_.assign(static_cast<std::size_t>(std::max(W_, 1)) * 5, 0);
  consecOver_ = runOver(M.rules.maxConsec);
  // Hours carried in would make the totals start above 0, which the word walk does not do.
  bool carriedHours = false;
  for (int p = 0; p < n_; ++p) carriedHours = carriedHours || M.pre[p] != 0;
  words_ = wordRows && DAYS_ <= 64 && !carriedHours;
  if (words_) {
    walk_ = &Evaluator::personTermsWords;
#ifdef TOLVENRY_POPCNT_CLONE
    if (__builtin_cpu_supports("popcnt")) wordsWalk_ = &Evaluator::wordsTermsPopcnt;
#endif
  }
  hours_.assign(static_cast<std::size_t>(n_) * DAYS_ * 4, 0.0);
  for (int p = 0; p < n_; ++p)
    for (int d = 0; d < DAYS_; ++d)
      for (int c = 0; c < 4; ++c)
        hours_[(static_cast<std::size_t>(p) * DAYS_ + d) * 4 + c] =
            (c == kE && p == M.specialShiftIdx && M.e16Mask[d]) ? 6.0 : static_cast<double>(M.hoursTable[d * 4 + c]);
  if (words_) {
    for (const auto& [a, b] : M.weeks) {
      std::uint64_t m = 0;
      for (int d = a; d <= b; ++d) m |= std::uint64_t{1} << d;
      weekMask_.push_back(m);
    }
    for (int d = M.lastStart; d < DAYS_; ++d) lastMask_ |= std::uint64_t{1} << d;
  }
  bits_.assign(static_cast<std::size_t>(n_) * 4, 0);
  harder_.assign(static_cast<std::size_t>(n_) * 4, 0);
  harderStale_.assign(n_, 1);
  exactHours_ = words_;
  for (double h : hours_) {
    const double scaled = h * 1024;
    if (!(std::fabs(h) <= 1048576) || scaled != std::floor(scaled)) exactHours_ = false;
  }
  liveTotal_.assign(n_, 0.0);
  assign_.assign(S_, -1);
  grid_.assign(static_cast<std::size_t>(n_) * DAYS_, -1);
  holder_.assign(static_cast<std::size_t>(n_) * DAYS_, kNoSlot);
  terms_.assign(n_, {});
  dirty_.assign(n_, 0);
  fresh_.assign(n_, 0);
}

// Both walks below add the same integers and the same floating-point terms in the same order,
// so they give identical numbers; the word walk is the fast one.

// The word walk reads person p's code words b and running total `live` (used when the hours
// add up exactly), so that a move can be priced on copies before it is made.
template <bool kPopcnt>
[[gnu::always_inline]] inline Evaluator::Terms Evaluator::wordsBody(int p, const std::uint64_t* b, double live) const {
  const SolverModel& M = M_;
  const std::uint64_t work = b[kE] | b[kL] | b[kM] | b[kS];
  // Bit 0 of afterLate: the previous month ended with a late shift.
  const std::uint64_t afterLate = ((b[kL] | b[kS]) << 1) | static_cast<std::uint64_t>(M.preLate[p] != 0);
  int hardI = bitCount<kPopcnt>(runsOf(work, consecOver_));
  if (const long long carried = M.preStreak[p]; carried > 0) {
    // The run the month opens with continues the carried streak: its days whose length with
    // the carried days reaches the limit, and without them not yet, count as well.
    const long long opening = ~work ? __builtin_ctzll(~work) : 64;
    const long long lo = std::max(1LL, consecOver_ - carried), hi = std::min(opening, consecOver_ - 1LL);
    if (hi >= lo) hardI += static_cast<int>(hi - lo + 1);
  }
  if (M.rules.noLateEarly) hardI += bitCount<kPopcnt>(afterLate & b[kE]);
  // The sums stay in locals (same terms, same order) so they live in registers.
  Terms t;
  double hard = hardI;
  if (M.law.enforce) hard += law::enforcedUnitsWords(M.law, p, b);
  double soft = bitCount<kPopcnt>(afterLate & b[kM]);
  const double* hours = hours_.data() + static_cast<std::size_t>(p) * DAYS_ * 4;
  double total = 0;
  if (exactHours_) {
    total = live;
  } else {
    for (std::uint64_t m = work; m; m &= m - 1) {
      const int d = __builtin_ctzll(m);
      total += hours[d * 4 + codeIn(b, d)];
    }
  }
  t.total = total;
  if (p == M.earlyPersonIdx) {
    const double cap = M.rules.earlyWeekCap;
    for (int w = 0; w < W_; ++w) {
      const double cnt = bitCount<kPopcnt>(b[kE] & weekMask_[w]);
      if (cnt > cap) hard += cnt - cap;
    }
    t.early = bitCount<kPopcnt>(b[kE]);
  } else if (M.availLastWeek[p]) {
    const int worked = bitCount<kPopcnt>(work & lastMask_);
    if (worked == 0)
      soft += 25;
    else if (worked == 1)
      soft += 2;
  }
  for (int i = itemStart_[p]; i < itemStart_[p + 1]; ++i) {
    const Item& it = items_[i];
    switch (it.kind) {
      case kWeekShift:
      case kWeekTotal: {
        const std::uint64_t x = it.kind == kWeekShift ? b[it.code] : work;
        for (int w = 0; w < W_; ++w) {
          const double cnt = bitCount<kPopcnt>(x & weekMask_[w]);
          if (cnt > it.a) hard += cnt - it.a;
        }
        break;
      }
      case kMinRange: {
        const int cnt = bitCount<kPopcnt>(work & it.range);
        if (cnt < it.a) hard += it.a - cnt;
        break;
      }
      case kHours:
        if (total < it.a || total > it.b) {
          if (it.hard)
            hard += 1;
          else
            soft += std::floor((total < it.a ? it.a - total : total - it.b) + 0.5);
        }
        break;
      case kPrefer:
        soft += bitCount<kPopcnt>(b[it.code]) * it.w;
        break;
      case kLong: {
        const std::uint64_t x = (b[0] & it.lane[0]) | (b[1] & it.lane[1]) | (b[2] & it.lane[2]) | (b[3] & it.lane[3]);
        hard += bitCount<kPopcnt>(runsOf(x, it.over));
        soft += bitCount<kPopcnt>(runsOf(x, it.atLeast)) * it.w;
        break;
      }
      case kSame: {
        // A day continues a same-code run when the day before has its code; a run of `need`
        // days ends on a covered day after need - 1 continuations in a row.
        const std::uint64_t cont = (b[0] & (b[0] << 1)) | (b[1] & (b[1] << 1)) | (b[2] & (b[2] << 1)) | (b[3] & (b[3] << 1));
        const std::uint64_t covered = (b[0] & it.lane[0]) | (b[1] & it.lane[1]) | (b[2] & it.lane[2]) | (b[3] & it.lane[3]);
        auto ends = [&](int need) { return need <= 1 ? covered : runsOf(cont, need - 1) & covered; };
        hard += bitCount<kPopcnt>(ends(it.over));
        soft += bitCount<kPopcnt>(ends(it.atLeast)) * it.w;
        break;
      }
    }
  }
  t.hard = hard;
  t.soft = soft;
  return t;
}

Evaluator::Terms Evaluator::wordsTerms(int p, const std::uint64_t* b, double live) const {
  return wordsBody<kNativePopcnt>(p, b, live);
}

// The same walk compiled for processors with the bit-count instruction, chosen at run time.
#ifdef TOLVENRY_POPCNT_CLONE
__attribute__((target("popcnt"))) Evaluator::Terms Evaluator::wordsTermsPopcnt(int p, const std::uint64_t* b,
                                                                             double live) const {
  return wordsBody<true>(p, b, live);
}
#else
Evaluator::Terms Evaluator::wordsTermsPopcnt(int p, const std::uint64_t* b, double live) const {
  return wordsBody<kNativePopcnt>(p, b, live);
}
#endif

void Evaluator::rememberWalks() {
  if (!words_) return;
  walked_.assign(std::size_t{1} << kWalkedBits, Walked{});
  cellMoves_.assign(static_cast<std::size_t>(n_) * DAYS_ * 5, CellMove{});
}

[[gnu::always_inline]] inline Evaluator::Terms Evaluator::recalled(int p, const std::uint64_t* b, double live) const {
  if (walked_.empty()) return (this->*wordsWalk_)(p, b, live);
  std::uint64_t h = (b[0] * 0x9E3779B97F4A7C15ULL) ^ (b[1] * 0xC2B2AE3D27D4EB4FULL) ^ (b[2] * 0x165667B19E3779F9ULL) ^
                    (b[3] * 0xD6E8FEB86659FD93ULL) ^ (static_cast<std::uint64_t>(p) * 0xFF51AFD7ED558CCDULL);
  h ^= h >> 31;
  Walked& w = walked_[(h * 0x94D049BB133111EBULL) >> (64 - kWalkedBits)];
  // One test for the five fields: a missed entry is rare, a branch per field is not.
  if (((w.words[0] ^ b[0]) | (w.words[1] ^ b[1]) | (w.words[2] ^ b[2]) | (w.words[3] ^ b[3]) |
       static_cast<std::uint64_t>(static_cast<std::uint32_t>(w.p ^ p))) != 0) {
    w.terms = (this->*wordsWalk_)(p, b, live);
    w.p = p;
    for (int c = 0; c < 4; ++c) w.words[c] = b[c];
  }
  return w.terms;
}

Evaluator::Terms Evaluator::personTermsWords(int p) const {
  return recalled(p, bits_.data() + static_cast<std::size_t>(p) * 4, liveTotal_[p]);
}

Evaluator::Terms Evaluator::personTermsWalk(int p) const {
  const SolverModel& M = M_;
  const std::int8_t* row = grid_.data() + static_cast<std::size_t>(p) * DAYS_;
  const double* hours = hours_.data() + static_cast<std::size_t>(p) * DAYS_ * 4;
  std::fill(weekCount_.begin(), weekCount_.end(), 0);
  int hardI = 0, softI = 0;
  long long streak = M.preStreak[p];
  int prev = M.preLate[p] ? kL : -1;
  double total = M.pre[p];
  int codeCount[4] = {0, 0, 0, 0};
  for (int d = 0; d < DAYS_; ++d) {
    const int c = row[d];
    if (c < 0) {
      streak = 0;
      prev = -1;
      continue;
    }
    ++streak;
    if (streak >= consecOver_) ++hardI;
    if (prev == kL || prev == kS) {
      if (c == kE && M.rules.noLateEarly) ++hardI;
      if (c == kM) ++softI;
    }
    total += hours[d * 4 + c];
    ++codeCount[c];
    int* wc = &weekCount_[M.weekOfDay[d] * 5];
    ++wc[c];
    ++wc[4];
    prev = c;
  }
  Terms t;
  t.hard = hardI;
  t.soft = softI;
  t.total = total;
  if (M.law.enforce) t.hard += law::enforcedUnits(M.law, p, row);
  if (p == M.earlyPersonIdx) {
    const double cap = M.rules.earlyWeekCap;
    for (int w = 0; w < W_; ++w) {
      const double cnt = weekCount_[w * 5 + kE];
      if (cnt > cap) t.hard += cnt - cap;
    }
    t.early = codeCount[kE];
  } else if (M.availLastWeek[p]) {
    int worked = 0;
    for (int d = M.lastStart; d < DAYS_; ++d) worked += row[d] >= 0;
    if (worked == 0)
      t.soft += 25;
    else if (worked == 1)
      t.soft += 2;
  }
  for (int i = itemStart_[p]; i < itemStart_[p + 1]; ++i) {
    const Item& it = items_[i];
    switch (it.kind) {
      case kWeekShift:
      case kWeekTotal: {
        const int col = it.kind == kWeekShift ? it.code : 4;
        for (int w = 0; w < W_; ++w) {
          const double cnt = weekCount_[w * 5 + col];
          if (cnt > it.a) t.hard += cnt - it.a;
        }
        break;
      }
      case kMinRange: {
        int cnt = 0;
        for (int d = it.from; d <= it.to; ++d) cnt += row[d] >= 0;
        if (cnt < it.a) t.hard += it.a - cnt;
        break;
      }
      case kHours:
        if (total < it.a || total > it.b) {
          if (it.hard)
            t.hard += 1;
          else
            t.soft += std::floor((total < it.a ? it.a - total : total - it.b) + 0.5);
        }
        break;
      case kPrefer:
        t.soft += codeCount[it.code] * it.w;
        break;
      case kLong:
      case kSame: {
        int over = 0, atLeast = 0, run = 0, last = -1;
        for (int d = 0; d < DAYS_; ++d) {
          const int c = row[d];
          if (it.kind == kLong) {
            run = (c >= 0 && (it.mask >> c & 1)) ? run + 1 : 0;
          } else {
            run = c < 0 ? 0 : c == last ? run + 1 : 1;
            last = c;
          }
          if (c >= 0 && (it.mask >> c & 1)) {
            over += run >= it.over;
            atLeast += run >= it.atLeast;
          }
        }
        t.hard += over;
        t.soft += atLeast * it.w;
        break;
      }
    }
  }
  return t;
}

// The cost from every person's terms; with kSums also (in the same pass, each sum still added
// in person order) the sums behind the bounds, which commit() and load() take over.
template <bool kSums>
double Evaluator::combine(double& hardOut) {
  double hard = 0, soft = 0, spread = 0, sumSq = 0;
  double hardAbs = 0, softAbs = 0, totalSq = 0, reach = 0;
  int early = 0;
  const Terms* t = terms_.data();
  // One pass gathers the sums and the extremes, a second the squared deviations, which need
  // the mean.
  double sum = 0;
  int hiP = n_ > 0 ? 0 : -1, loP = hiP;
  double hi = n_ > 0 ? t[0].total : 0, lo = hi;  // the first of the largest and of the smallest
  for (int p = 0; p < n_; ++p) {
    hard += t[p].hard;
    soft += t[p].soft;
    early += t[p].early;
    const double x = t[p].total;
    sum += x;
    if (x > hi) hi = x, hiP = p;
    if (x < lo) lo = x, loP = p;
    if constexpr (kSums) {
      hardAbs += std::fabs(t[p].hard);
      softAbs += std::fabs(t[p].soft);
      totalSq += x * x;
      reach = std::max(reach, std::fabs(x));
    }
  }
  if (M_.rules.balance && n_ > 0) {
    spread = hi - lo;
    const double mean = sum / n_;
    for (int p = 0; p < n_; ++p) {
      const double dev = t[p].total - mean;
      sumSq += dev * dev;
    }
  }
  hardOut = hard;
  lastSoft_ = soft;
  lastSpread_ = spread;
  lastSumSq_ = sumSq;
  lastEarly_ = early;
  summed_ = kSums;
  if constexpr (kSums) {
    // The margin covers the rounding of adding the same terms in another order (far more than it).
    Sums& x = nextSums_;
    x.lin = 1000000.0 * hard + 6.0 * soft + 25.0 * early;
    x.total = sum;
    x.totalSq = totalSq;
    x.hi = hi;
    x.lo = lo;
    x.hiP = hiP;
    x.loP = loP;
    x.perPerson = n_ > 0 ? 1.0 / n_ : 0;
    x.margin = 1e-9 * (1000000.0 * hardAbs + 6.0 * softAbs + 25.0 * early + totalSq + 160.0 * reach +
                       unfilledWeight_ * (unfilled_ + 4) + coreWeight_ * (unfilledCore_ + 4)) + 1e-9;
  }
  return 1000000.0 * hard + unfilledWeight_ * unfilled_ + coreWeight_ * unfilledCore_ + 6.0 * soft + 80.0 * spread +
         0.5 * sumSq + 25.0 * early;
}

[[gnu::always_inline]] inline void Evaluator::touch(int p) {
  if (p < 0) return;
  if (!dirty_[p]) {
    dirty_[p] = 1;
    const std::uint64_t* b = bits_.data() + static_cast<std::size_t>(p) * 4;
    saved_.push_back({p, terms_[p], {b[0], b[1], b[2], b[3]}, liveTotal_[p]});
  }
  fresh_[p] = 0;
}

[[gnu::always_inline]] inline void Evaluator::flipCell(int p, int d, int from, int to) {
  harderStale_[p] = 1;
  const std::uint64_t bit = std::uint64_t{1} << d;
  const double* h = hours_.data() + (static_cast<std::size_t>(p) * DAYS_ + d) * 4;
  if (from >= 0) {
    bits_[p * 4 + from] &= ~bit;
    liveTotal_[p] -= h[from];
  }
  if (to >= 0) {
    bits_[p * 4 + to] |= bit;
    liveTotal_[p] += h[to];
  }
}

// The code person p works on day d as the words hold it, or -1.
[[gnu::always_inline]] inline int Evaluator::wordCell(int p, int d) const {
  return codeIn(bits_.data() + static_cast<std::size_t>(p) * 4, d);
}

// Writes the code person p works on day d (the last of that day's slots p holds). With words
// only they change (a rollback restores them from what touch() saved); otherwise the grid
// changes, logged cell by cell for the rollback.
[[gnu::always_inline]] inline void Evaluator::writeCell(int p, int d, int code) {
  if (words_) {
    if (const int cur = wordCell(p, d); cur != code) flipCell(p, d, cur, code);
    return;
  }
  std::int8_t& cell = grid_[static_cast<std::size_t>(p) * DAYS_ + d];
  if (cell == code) return;
  cellLog_.push_back({p, d, cell, static_cast<std::int8_t>(code)});
  cell = static_cast<std::int8_t>(code);
}

void Evaluator::clearTrial() {
  for (const auto& s : saved_) dirty_[s.p] = 0;
  saved_.clear();
  log_.clear();
  cellLog_.clear();
  holderLog_.clear();
}

int Evaluator::scanHolder(int p, int d, int except) const {
  for (int i = dayStart_[d], e = dayStart_[d + 1]; i < e; ++i)
    if (const int o = daySlot_[i]; o != except && assign_[o] == p) return o;
  return -1;
}

// The code p works on day d: that of the last of the day's slots p holds, or -1.
int Evaluator::codeOn(int p, int d) const {
  const int h = holder_[static_cast<std::size_t>(p) * DAYS_ + d];
  if (h >= 0) return slotCode_[h];
  if (h == kNoSlot) return -1;
  int code = -1;
  for (int i = dayStart_[d], e = dayStart_[d + 1]; i < e; ++i)
    if (const int o = daySlot_[i]; assign_[o] == p) code = slotCode_[o];
  return code;
}

// The table entry of p on day d after p gave up slot `from` and took slot `to` (either -1),
// with the assignment already changed.
void Evaluator::moveHolder(int p, int d, int from, int to) {
  int& h = holder_[static_cast<std::size_t>(p) * DAYS_ + d];
  int now;
  if (h == from && from >= 0)
    now = to >= 0 ? to : kNoSlot;
  else if (h == kNoSlot && from < 0)
    now = to;
  else {  // two slots on one day, before or after: count them
    now = kNoSlot;
    for (int i = dayStart_[d], e = dayStart_[d + 1]; i < e; ++i)
      if (assign_[daySlot_[i]] == p) now = now == kNoSlot ? daySlot_[i] : kManySlots;
  }
  if (now == h) return;
  holderLog_.emplace_back(static_cast<int>(&h - holder_.data()), h);
  h = now;
}

// The unfilled counts after slot k went from person `from` to `to`.
void Evaluator::slotChanged(int k, int from, int to) {
  if (from < 0 && to >= 0) {
    --unfilled_;
    unfilledCore_ -= slotCore_[k];
  } else if (from >= 0 && to < 0) {
    ++unfilled_;
    unfilledCore_ += slotCore_[k];
  }
}

void Evaluator::weighUnfilled(double slot, double core) {
  unfilledWeight_ = slot;
  coreWeight_ = core;
}

void Evaluator::load(const std::vector<int>& assign) {
  clearTrial();
  std::fill(grid_.begin(), grid_.end(), -1);
  unfilled_ = unfilledCore_ = 0;
  std::fill(holder_.begin(), holder_.end(), kNoSlot);
  for (int k = 0; k < S_; ++k) {
    int p = k < static_cast<int>(assign.size()) ? assign[k] : -1;
    if (p < 0 || p >= n_) p = -1;
    assign_[k] = p;
    if (p >= 0 && slotDay_[k] >= 0 && slotDay_[k] < DAYS_) {
      int& h = holder_[static_cast<std::size_t>(p) * DAYS_ + slotDay_[k]];
      h = h == kNoSlot ? k : kManySlots;
    }
    if (p < 0) {
      ++unfilled_;
      unfilledCore_ += slotCore_[k];
    } else if (slotDay_[k] >= 0 && slotDay_[k] < DAYS_) {
      grid_[static_cast<std::size_t>(p) * DAYS_ + slotDay_[k]] = static_cast<std::int8_t>(slotCode_[k]);
    }
  }
  if (words_) {
    std::fill(bits_.begin(), bits_.end(), 0);
    for (int p = 0; p < n_; ++p) {
      double total = 0;
      for (int d = 0; d < DAYS_; ++d)
        if (const int c = grid_[static_cast<std::size_t>(p) * DAYS_ + d]; c >= 0) {
          bits_[p * 4 + c] |= std::uint64_t{1} << d;
          total += hours_[(static_cast<std::size_t>(p) * DAYS_ + d) * 4 + c];
        }
      liveTotal_[p] = total;
    }
    std::fill(harderStale_.begin(), harderStale_.end(), 1);
  }
  for (int p = 0; p < n_; ++p) terms_[p] = personTerms(p);
  cost_ = combine<true>(hard_);
  sums_ = nextSums_;
  tCost_ = cost_;
  tHard_ = hard_;
  priced_ = true;
}

void Evaluator::set(int k, int p) {
  const int old = assign_[k];
  if (old == p) return;
  log_.emplace_back(k, old);
  touch(old);
  touch(p);
  priced_ = false;
  assign_[k] = p;
  slotChanged(k, old, p);
  const int d = slotDay_[k];
  if (old >= 0) {
    moveHolder(old, d, k, -1);
    writeCell(old, d, codeOn(old, d));
  }
  if (p >= 0) {
    moveHolder(p, d, -1, k);
    writeCell(p, d, codeOn(p, d));
  }
}

void Evaluator::swap(int k, int o) {
  const int a = assign_[k], b = assign_[o];
  if (a == b) return;
  log_.emplace_back(k, a);
  log_.emplace_back(o, b);
  touch(a);
  touch(b);
  priced_ = false;
  assign_[k] = b;
  assign_[o] = a;
  slotChanged(k, a, b);
  slotChanged(o, b, a);
  const int d = slotDay_[k];
  if (a >= 0) moveHolder(a, d, k, o);
  if (b >= 0) moveHolder(b, d, o, k);
  if (a >= 0) writeCell(a, d, codeOn(a, d));
  if (b >= 0) writeCell(b, d, codeOn(b, d));
}

// The terms of every person the trial touched, walked again where they are stale.
void Evaluator::refresh() {
  for (const auto& s : saved_)
    if (!fresh_[s.p]) {
      terms_[s.p] = personTerms(s.p);
      fresh_[s.p] = 1;
    }
}

double Evaluator::evaluate(bool keep) {
  refresh();
  tCost_ = keep ? combine<true>(tHard_) : combine<false>(tHard_);
  priced_ = true;
  return tCost_;
}

// The bound of a trial: the current sums with the changed persons' old terms replaced by
// their new ones.
[[gnu::always_inline]] inline void Evaluator::Delta::add(const Sums& at, int p, const Terms& was, const Terms& now) {
  lin += 1000000.0 * (now.hard - was.hard) + 6.0 * (now.soft - was.soft) + 25.0 * (now.early - was.early);
  moved += 1000000.0 * (std::fabs(now.hard) + std::fabs(was.hard)) + 6.0 * (std::fabs(now.soft) + std::fabs(was.soft)) +
           now.total * now.total + 160.0 * std::fabs(now.total);
  total += now.total - was.total;
  totalSq += now.total * now.total - was.total * was.total;
  hi = std::max(hi, now.total);
  lo = std::min(lo, now.total);
  hiKept = hiKept && p != at.hiP;
  loKept = loKept && p != at.loP;
}

[[gnu::always_inline]] inline double Evaluator::boundOf(const Delta& x, int unfilled, int unfilledCore) const {
  double bound = sums_.lin + x.lin + unfilledWeight_ * unfilled + coreWeight_ * unfilledCore;
  if (M_.rules.balance && n_ > 0) {
    // An untouched extreme is still there; the changed persons' totals are there too.
    const double hi = x.hiKept ? std::max(x.hi, sums_.hi) : x.hi;
    const double lo = x.loKept ? std::min(x.lo, sums_.lo) : x.lo;
    const double total = sums_.total + x.total;
    bound += 80.0 * std::max(0.0, hi - lo) + 0.5 * std::max(0.0, sums_.totalSq + x.totalSq - total * total * sums_.perPerson);
  }
  return bound - sums_.margin - 1e-9 * x.moved;
}

double Evaluator::lowerBound() {
  refresh();
  Delta x;
  for (const auto& s : saved_) x.add(sums_, s.p, s.terms, terms_[s.p]);
  return boundOf(x, unfilled_, unfilledCore_);
}

[[gnu::always_inline]] inline void Evaluator::changeCells(Move& m, int i, int cells, const int* day, const int* code, bool floor) const {
  const int p = m.p[i];
  std::uint64_t* b = m.words[i];
  std::copy_n(bits_.data() + static_cast<std::size_t>(p) * 4, 4, b);
  double& live = m.live[i] = liveTotal_[p];
  for (int j = 0; j < cells; ++j) {
    const int d = day[j], to = code[j];
    const std::uint64_t bit = std::uint64_t{1} << d;
    const double* h = hours_.data() + (static_cast<std::size_t>(p) * DAYS_ + d) * 4;
    if (const int from = codeIn(b, d); from >= 0) b[from] &= ~bit, live -= h[from];
    if (to >= 0) b[to] |= bit, live += h[to];
  }
  priceChanged(m, i, floor);
}

// Person p joins m with their code on day d going from `from` to `to` (-1: off), `from` being
// the code the words hold.
[[gnu::always_inline]] inline void Evaluator::changeCell(Move& m, int p, int d, int from, int to, bool floor) const {
  const int i = m.count++;
  m.p[i] = p;
  std::uint64_t* b = m.words[i];
  std::copy_n(bits_.data() + static_cast<std::size_t>(p) * 4, 4, b);
  const std::uint64_t bit = std::uint64_t{1} << d;
  const double* h = hours_.data() + (static_cast<std::size_t>(p) * DAYS_ + d) * 4;
  double live = liveTotal_[p];
  if (from >= 0) b[from] &= ~bit, live -= h[from];
  if (to >= 0) b[to] |= bit, live += h[to];
  m.live[i] = live;
  priceChanged(m, i, floor);
}

[[gnu::always_inline]] inline void Evaluator::priceChanged(Move& m, int i, bool floor) const {
  const int p = m.p[i];
  if (!floor) {
    m.now[i] = recalled(p, m.words[i], m.live[i]);
    m.pending &= ~(1 << i);
    return;
  }
  // The least the terms can be: the running total gives the new total, the early-shift word
  // the count of early shifts; hard terms are at least 0 and soft terms at least their floor.
  m.now[i] = {0, softFloor_[p], m.live[i], p == M_.earlyPersonIdx ? std::popcount(m.words[i][kE]) : 0};
  m.pending |= 1 << i;
}

bool Evaluator::probe(int k, int np, int o, Move& m, bool whole) const {
  if (!words_) return false;
  const int d = slotDay_[k], old = assign_[k];
  if (d < 0 || d >= DAYS_) return false;
  // The probe covers persons holding one slot that day (all the search makes), so the slot
  // table gives each changed person's code that day before and after the move. The person
  // giving up slot k (listed first) may wait (see priceChanged()).
  const int* held = holder_.data() + d;  // [p * DAYS]
  const int ck = slotCode_[k];
  const bool wait = !whole && exactHours_;
  m.count = 0;
  m.pending = 0;
  if (o < 0) {
    if (old >= 0 && held[static_cast<std::size_t>(old) * DAYS_] != k) return false;
    if (np >= 0 && held[static_cast<std::size_t>(np) * DAYS_] != kNoSlot) return false;
    m.unfilled = (old < 0 ? -1 : 0) + (np < 0 ? 1 : 0);
    m.unfilledCore = m.unfilled * slotCore_[k];
    if (old >= 0) changeCell(m, old, d, ck, -1, wait);
    if (np >= 0) changeCell(m, np, d, -1, ck, false);
  } else {
    if (np < 0 || held[static_cast<std::size_t>(np) * DAYS_] != o) return false;
    if (old >= 0 && held[static_cast<std::size_t>(old) * DAYS_] != k) return false;
    const int co = slotCode_[o];
    m.unfilled = 0;
    m.unfilledCore = old >= 0 ? 0 : slotCore_[o] - slotCore_[k];
    if (old >= 0) changeCell(m, old, d, ck, co, wait);
    changeCell(m, np, d, co, ck, false);
  }
  return true;
}

bool Evaluator::movePerson(Move& m, int i, int p, int cells, const int* day, const int* code) const {
  if (!words_ || p < 0 || p >= n_) return false;
  for (int j = 0; j < cells; ++j)
    if (day[j] < 0 || day[j] >= DAYS_ || holder_[static_cast<std::size_t>(p) * DAYS_ + day[j]] == kManySlots) return false;
  m.p[i] = p;
  m.count = i + 1;
  m.pending &= (1 << i) - 1;
  if (cells != 1 || cellMoves_.empty() || code[0] < -1 || code[0] > 3) {
    changeCells(m, i, cells, day, code, false);
    return true;
  }
  const std::uint64_t* b = bits_.data() + static_cast<std::size_t>(p) * 4;
  CellMove& c = cellMoves_[(static_cast<std::size_t>(p) * DAYS_ + day[0]) * 5 + code[0] + 1];
  if (!c.made || c.from[0] != b[0] || c.from[1] != b[1] || c.from[2] != b[2] || c.from[3] != b[3]) {
    changeCells(m, i, 1, day, code, false);
    std::copy_n(b, 4, c.from);
    std::copy_n(m.words[i], 4, c.words);
    c.live = m.live[i];
    c.now = m.now[i];
    c.made = true;
    return true;
  }
  std::copy_n(c.words, 4, m.words[i]);
  m.live[i] = c.live;
  m.now[i] = c.now;
  return true;
}

double Evaluator::finish(Move& m, double bound) const {
  for (int i = 0; i < m.count; ++i)
    if (m.pending >> i & 1) {
      const Terms floor = m.now[i];
      const Terms& t = m.now[i] = recalled(m.p[i], m.words[i], m.live[i]);
      m.pending &= ~(1 << i);
      // The walk changes only the hard and soft terms of the floor (the total and the early
      // shifts were exact), so the bound moves by what they add to Delta::add()'s lin and
      // moved: the same sum in another order, well within the margin.
      return bound + (1000000.0 * (t.hard - floor.hard) + 6.0 * (t.soft - floor.soft)) -
             1e-9 * (1000000.0 * (std::fabs(t.hard) - std::fabs(floor.hard)) + 6.0 * (std::fabs(t.soft) - std::fabs(floor.soft)));
    }
  return bound;
}

double Evaluator::bound(const Move& m) const {
  Delta x;
  for (int i = 0; i < m.count; ++i) x.add(sums_, m.p[i], terms_[m.p[i]], m.now[i]);
  return boundOf(x, unfilled_ + m.unfilled, unfilledCore_ + m.unfilledCore);
}

Evaluator::Part Evaluator::part(const Move& m, int i) const {
  Delta x;
  for (int j = 0; j < i; ++j) x.add(sums_, m.p[j], terms_[m.p[j]], m.now[j]);
  return {sums_.lin + x.lin + unfilledWeight_ * (unfilled_ + m.unfilled) + coreWeight_ * (unfilledCore_ + m.unfilledCore) -
              sums_.margin,
          x.moved};
}

double Evaluator::leastBound(const Part& part, int p, int d, int to) const {
  const Terms& t = terms_[p];
  // p's new total is exact (it enters the rounding allowance); the soft floor is where the
  // bound's terms are least, as they grow with p's hard and soft terms.
  const double* h = hours_.data() + (static_cast<std::size_t>(p) * DAYS_ + d) * 4;
  double live = liveTotal_[p];
  if (const int from = codeIn(bits_.data() + static_cast<std::size_t>(p) * 4, d); from >= 0) live -= h[from];
  if (to >= 0) live += h[to];
  const double soft = softFloor_[p];
  const double lin = 1000000.0 * -t.hard + 6.0 * (soft - t.soft) - (p == M_.earlyPersonIdx ? 25.0 : 0.0);
  const double moved = 1000000.0 * std::fabs(t.hard) + 6.0 * (std::fabs(soft) + std::fabs(t.soft)) + live * live + 160.0 * std::fabs(live);
  // Without the balance terms, and with the rounding allowance taken twice: the sums are added
  // in another order than bound()'s.
  return part.at + lin - 2e-9 * (part.moved + moved);
}

void Evaluator::makeHarder(int p) const {
  harderStale_[p] = 0;
  std::uint64_t* out = harder_.data() + static_cast<std::size_t>(p) * 4;
  std::fill_n(out, 4, 0);
  const SolverModel& M = M_;
  if (M.law.enforce) return;
  const std::uint64_t* b = bits_.data() + static_cast<std::size_t>(p) * 4;
  const std::uint64_t work = b[kE] | b[kL] | b[kM] | b[kS];
  const std::uint64_t month = DAYS_ >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << DAYS_) - 1;
  // Taking a day off may also lift p's hard terms that working more can lower; then only the
  // changes of code count (they are used for a person without hard units).
  bool fromOff = true;
  for (int i = itemStart_[p]; i < itemStart_[p + 1]; ++i) {
    const Item& it = items_[i];
    if (it.kind == kMinRange && bitCount<kNativePopcnt>(work & it.range) < it.a) fromOff = false;
    if (it.kind == kHours && it.hard && (!exactHours_ || liveTotal_[p] < it.a || liveTotal_[p] > it.b)) fromOff = false;
  }
  const std::uint64_t off = fromOff ? ~work & month : 0;
  // A day off joins the runs either side of it into one of left + 1 + right days: one more day
  // over the limit when that reaches it (the carried streak only adds).
  std::uint64_t worked = consecOver_ <= DAYS_ && off ? joins(work, consecOver_) : 0;  // for every code
  // Per code, the days on which working it breaks a rule with the days around as they are.
  if (M.rules.noLateEarly) {
    const std::uint64_t afterLate = ((b[kL] | b[kS]) << 1) | static_cast<std::uint64_t>(M.preLate[p] != 0);
    out[kE] |= afterLate;
    out[kL] |= b[kE] >> 1;
    out[kS] |= b[kE] >> 1;
  }
  auto capped = [&](std::uint64_t x, double cap) {  // the weeks whose count of x reached cap
    std::uint64_t full = 0;
    for (int w = 0; w < W_; ++w)
      if (bitCount<kNativePopcnt>(x & weekMask_[w]) >= cap) full |= weekMask_[w];
    return full;
  };
  if (p == M.earlyPersonIdx) out[kE] |= capped(b[kE], M.rules.earlyWeekCap);
  for (int i = itemStart_[p]; i < itemStart_[p + 1]; ++i) {
    const Item& it = items_[i];
    if (it.kind == kWeekShift && it.code >= 0 && it.code < 4) out[it.code] |= capped(b[it.code], it.a);
    if (it.kind == kWeekTotal && off) worked |= capped(work, it.a);
    // A covered code on a day not covered joins the covered runs either side of it; a code on a
    // day of another code joins that code's runs.
    if (it.kind == kLong && it.over <= DAYS_) {
      const std::uint64_t x = (b[0] & it.lane[0]) | (b[1] & it.lane[1]) | (b[2] & it.lane[2]) | (b[3] & it.lane[3]);
      const std::uint64_t over = joins(x, it.over) & ~x;
      for (int c = 0; c < 4; ++c)
        if (it.mask >> c & 1) out[c] |= over;
    }
    if (it.kind == kSame && it.over <= DAYS_)
      for (int c = 0; c < 4; ++c)
        if (it.mask >> c & 1) out[c] |= joins(b[c], it.over);
  }
  for (int c = 0; c < 4; ++c) out[c] = (out[c] & (off | (work & ~b[c]))) | (worked & off);
}

double Evaluator::floorOf(int k, int np, int o) const {
  const int ck = slotCode_[k], old = assign_[k];
  const Terms* was = terms_.data();
  double hard = 0, soft = 0, size = 1;
  int early = 0, unfilled = unfilled_, core = unfilledCore_;
  if (np >= 0) {
    // np adds a hard unit; their other terms fall to their floors at the most.
    hard = 1;
    soft = softFloor_[np] - was[np].soft;
    size += std::fabs(was[np].soft) + std::fabs(softFloor_[np]);
    if (o >= 0 && np == M_.earlyPersonIdx && slotCode_[o] == kE) early = -1;
  } else {
    ++unfilled;  // slot k opens
    core += slotCore_[k];
  }
  if (old >= 0) {
    // The person giving slot k up may lose every hard unit, their other terms falling likewise.
    hard -= was[old].hard;
    soft += softFloor_[old] - was[old].soft;
    size += std::fabs(was[old].hard) + std::fabs(was[old].soft) + std::fabs(softFloor_[old]);
    if (old == M_.earlyPersonIdx && ck == kE) --early;
  } else if (o < 0) {
    --unfilled;
    core -= slotCore_[k];
  } else {
    core += slotCore_[o] - slotCore_[k];  // slot o opens as k fills
  }
  const double floor = sums_.lin + 1000000.0 * hard + 6.0 * soft + 25.0 * early + unfilledWeight_ * unfilled + coreWeight_ * core;
  // The rounding of both sums, with room to spare.
  return floor - 1e-9 * (std::fabs(sums_.lin) + 1000000.0 * size + unfilledWeight_ * (unfilled_ + 2) + coreWeight_ * (unfilledCore_ + 2)) -
         sums_.margin - 1e-6;
}

void Evaluator::flatten(Move& m) const {
  Delta x;
  for (int i = 0; i < m.count; ++i) x.add(sums_, m.p[i], terms_[m.p[i]], m.now[i]);
  m.flat = x.lin + unfilledWeight_ * m.unfilled + coreWeight_ * m.unfilledCore;
  m.flatMargin = 1e-9 * x.moved;
  m.lin = x.lin, m.moved = x.moved, m.total = x.total, m.totalSq = x.totalSq, m.hi = x.hi, m.lo = x.lo;
}

double Evaluator::keptBound(const Move& m) const {
  // Only whether the move changes the holders of the extremes depends on the sums.
  Delta x;
  x.lin = m.lin, x.moved = m.moved, x.total = m.total, x.totalSq = m.totalSq, x.hi = m.hi, x.lo = m.lo;
  for (int i = 0; i < m.count; ++i) {
    x.hiKept = x.hiKept && m.p[i] != sums_.hiP;
    x.loKept = x.loKept && m.p[i] != sums_.loP;
  }
  return boundOf(x, unfilled_ + m.unfilled, unfilledCore_ + m.unfilledCore);
}

double Evaluator::fall(const Level& at) const {
  double f = std::max(0.0, sums_.margin - at.margin) + sums_.margin + at.margin;
  if (M_.rules.balance && n_ > 0) f += 80.0 * (std::max(0.0, sums_.hi - at.hi) + std::max(0.0, at.lo - sums_.lo));
  return f;
}

double Evaluator::flatBound(const Move& m) const {
  return sums_.lin + unfilledWeight_ * unfilled_ + coreWeight_ * unfilledCore_ + m.flat - sums_.margin - m.flatMargin;
}

void Evaluator::reuse(const Move& m) {
  for (int i = 0; i < m.count; ++i)
    if (const int p = m.p[i]; !(m.pending >> i & 1) && dirty_[p]) {
      terms_[p] = m.now[i];
      fresh_[p] = 1;
    }
}

void Evaluator::commit() {
  if (!priced_ || !summed_) evaluate();
  clearTrial();
  cost_ = tCost_;
  hard_ = tHard_;
  sums_ = nextSums_;
}

void Evaluator::rollback() {
  for (auto it = log_.rbegin(); it != log_.rend(); ++it) {
    const auto [k, prev] = *it;
    const int now = assign_[k];
    assign_[k] = prev;
    if (now < 0 && prev >= 0) {
      --unfilled_;
      unfilledCore_ -= slotCore_[k];
    } else if (now >= 0 && prev < 0) {
      ++unfilled_;
      unfilledCore_ += slotCore_[k];
    }
  }
  // The grid cells are undone one by one; each touched person's words, running total and
  // terms come back whole from what the trial saved of them.
  for (auto it = cellLog_.rbegin(); it != cellLog_.rend(); ++it)
    grid_[static_cast<std::size_t>(it->p) * DAYS_ + it->d] = it->old;
  for (auto it = holderLog_.rbegin(); it != holderLog_.rend(); ++it) holder_[it->first] = it->second;
  for (const auto& s : saved_) {
    terms_[s.p] = s.terms;
    std::copy(s.bits, s.bits + 4, bits_.begin() + static_cast<std::size_t>(s.p) * 4);
    liveTotal_[s.p] = s.total;
    harderStale_[s.p] = 1;
  }
  clearTrial();
  tCost_ = cost_;
  tHard_ = hard_;
  priced_ = true;
  summed_ = false;
}

Evaluation evalAssign(const std::vector<int>& assign, const SolverModel& M, bool collect) {
  Evaluator ev(M);
  ev.load(assign);
  Evaluation e;
  e.cost = ev.cost_;
  e.hard = ev.hard_;
  e.soft = ev.lastSoft_;
  e.unfilled = ev.unfilled_;
  e.unfilledCore = ev.unfilledCore_;
  e.spread = ev.lastSpread_;
  e.sumSq = ev.lastSumSq_;
  e.earlyShifts = ev.lastEarly_;
  for (const auto& t : ev.terms_) e.totals.push_back(t.total);
  e.grid = ev.grid_;
  if (collect) e.customViolations = collectViolations(M, e.grid, e.totals);
  return e;
}

std::vector<Violation> collectViolations(const SolverModel& M, const std::vector<std::int8_t>& grid,
                                         const std::vector<double>& totals) {
  std::vector<Violation> out;
  const int DAYS = M.DAYS;
  auto cell = [&](int p, int d) { return static_cast<int>(grid[static_cast<std::size_t>(p) * DAYS + d]); };
  auto num = [](double x) { return js::numberToString(x); };
  for (const auto& r : M.compiledCustom) {
    auto add = [&](std::string text) { out.push_back({r.id, r.type, std::move(text)}); };
    const Kind kind = kindOf(r.type);
    if ((kind == kWeekShift || kind == kWeekTotal || kind == kMinRange || kind == kHours) &&
        (r.p < 0 || r.p >= M.n))
      continue;
    switch (kind) {
      case kWeekShift:
      case kWeekTotal:
        for (std::size_t w = 0; w < M.weeks.size(); ++w) {
          int cnt = 0;
          for (int d = M.weeks[w].first; d <= M.weeks[w].second; ++d) {
            const int c = cell(r.p, d);
            cnt += kind == kWeekShift ? c == r.shCode : c >= 0;
          }
          if (cnt <= r.cap) continue;
          std::string head = r.pName + " 第" + std::to_string(w + 1) + "週 ";
          if (kind == kWeekShift)
            add(head + regularLabel(M, r.sh) + " " + std::to_string(cnt) + ">" + num(r.cap));
          else
            add(head + std::to_string(cnt) + "班>" + num(r.cap));
        }
        break;
      case kMinRange: {
        int cnt = 0;
        for (int d = r.from; d <= r.to; ++d) cnt += cell(r.p, d) >= 0;
        if (cnt < r.min) add(r.pName + " " + r.fromStr + "–" + r.toStr + " 只排 " + std::to_string(cnt) + " 班");
        break;
      }
      case kHours: {
        const double t = totals[r.p];
        if (r.hard && (t < r.lo || t > r.hi))
          add(r.pName + " " + js::toFixed(t, 1) + "h 不在 " + num(r.lo) + "–" + num(r.hi) + "h");
        break;
      }
      case kPrefer:
        break;
      case kLong:
        for (int p : r.pList) {
          int run = 0, longest = 0;
          for (int d = 0; d < DAYS; ++d) {
            const int c = cell(p, d);
            run = (c >= 0 && r.mask[c]) ? run + 1 : 0;
            longest = std::max(longest, run);
          }
          if (longest > r.cap)
            add(M.P[p] + " 長班連上 " + std::to_string(longest) + " 天（上限 " + num(r.cap) + "）");
        }
        break;
      case kSame:
        for (int p : r.pList)
          for (int code : r.sList) {
            int run = 0, longest = 0;
            for (int d = 0; d < DAYS; ++d) {
              run = cell(p, d) == code ? run + 1 : 0;
              longest = std::max(longest, run);
            }
            if (longest > r.cap)
              add(M.P[p] + " " + regularLabel(M, std::string(month::SH_NAME[code])) + " 連上 " +
                  std::to_string(longest) + " 天（上限 " + num(r.cap) + "）");
          }
        break;
    }
  }
  return out;
}

Json evaluationJson(const Evaluation& e, int DAYS) {
  Json o = Json::object();
  o["cost"] = numberJson(e.cost);
  o["hard"] = numberJson(e.hard);
  o["soft"] = numberJson(e.soft);
  o["unfilled"] = e.unfilled;
  o["unfilledCore"] = e.unfilledCore;
  Json totals = Json::array();
  for (double t : e.totals) totals.push_back(numberJson(t));
  o["totals"] = std::move(totals);
  Json grid = Json::array();
  const std::size_t n = DAYS > 0 ? e.grid.size() / DAYS : e.totals.size();
  for (std::size_t p = 0; p < n; ++p) {
    Json row = Json::array();
    for (int d = 0; d < DAYS; ++d) row.push_back(static_cast<int>(e.grid[p * DAYS + d]));
    grid.push_back(std::move(row));
  }
  o["grid"] = std::move(grid);
  o["spread"] = numberJson(e.spread);
  o["sumSq"] = numberJson(e.sumSq);
  o["vessaEarly"] = e.earlyShifts;
  Json v = Json::array();
  for (const auto& x : e.customViolations) v.push_back({{"id", x.id}, {"type", x.type}, {"text", x.text}});
  o["customViolations"] = std::move(v);
  return o;
}

}  // namespace tolvenry::solver

#include "solver/evaluate.h"

#include <algorithm>
#include <cmath>

#include "month/month.h"

namespace tolvenry::solver {

namespace {

enum Kind : std::uint8_t { kWeekShift = 1, kWeekTotal, kMinRange, kHours, kPrefer, kLong, kSame };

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

Evaluator::Evaluator(const SolverModel& M)
    : M_(M), S_(static_cast<int>(M.slots.size())), n_(M.n), DAYS_(M.DAYS), W_(static_cast<int>(M.weeks.size())) {
  daySlots_.assign(DAYS_, {});
  for (int k = 0; k < S_; ++k) {
    const Slot& s = M.slots[k];
    slotDay_.push_back(s.d);
    slotCode_.push_back(s.shCode);
    slotCore_.push_back(s.isCore ? 1 : 0);
    if (s.d >= 0 && s.d < DAYS_) daySlots_[s.d].push_back(k);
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
        for (int c = 0; c < 4; ++c)
          if (it.kind == kLong ? r.mask[c] : std::find(r.sList.begin(), r.sList.end(), c) != r.sList.end())
            it.mask |= static_cast<std::uint8_t>(1u << c);
        for (int p : r.pList)
          if (p >= 0 && p < n_) per[p].push_back(it);
        continue;
    }
    if (r.p >= 0 && r.p < n_) per[r.p].push_back(it);
  }
  needWeeks_.assign(n_, 0);
  itemStart_.push_back(0);
  for (int p = 0; p < n_; ++p) {
    for (const auto& it : per[p]) {
      items_.push_back(it);
      if (it.kind == kWeekShift || it.kind == kWeekTotal) needWeeks_[p] = 1;
    }
    if (p == M.vessaIdx) needWeeks_[p] = 1;
    itemStart_.push_back(static_cast<int>(items_.size()));
  }
  weekCount_.assign(static_cast<std::size_t>(std::max(W_, 1)) * 5, 0);
  assign_.assign(S_, -1);
  grid_.assign(static_cast<std::size_t>(n_) * DAYS_, -1);
  terms_.assign(n_, {});
  tTerms_.assign(n_, {});
  dirty_.assign(n_, 0);
  fresh_.assign(n_, 0);
}

Evaluator::Terms Evaluator::personTerms(int p) const {
  const SolverModel& M = M_;
  const std::int8_t* row = grid_.data() + static_cast<std::size_t>(p) * DAYS_;
  const double maxConsec = M.rules.maxConsec;
  const bool noLateEarly = M.rules.noLateEarly;
  const bool oskel = p == M.oskelIdx;
  const bool weeks = needWeeks_[p];
  const float* hours = M.hoursTable.data();
  if (weeks) std::fill(weekCount_.begin(), weekCount_.end(), 0);
  Terms t;
  double streak = M.preStreak[p];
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
    streak += 1;
    if (streak > maxConsec) t.hard += 1;
    if (prev == kL || prev == kS) {
      if (c == kE && noLateEarly) t.hard += 1;
      if (c == kM) t.soft += 1;
    }
    total += (c == kE && oskel && M.e16Mask[d]) ? 6.0 : static_cast<double>(hours[d * 4 + c]);
    ++codeCount[c];
    if (weeks) {
      int* wc = &weekCount_[M.weekOfDay[d] * 5];
      ++wc[c];
      ++wc[4];
    }
    prev = c;
  }
  t.total = total;
  if (p == M.vessaIdx) {
    const double cap = M.rules.vessaEarlyCap;
    for (int w = 0; w < W_; ++w) {
      const double cnt = weekCount_[w * 5 + kE];
      if (cnt > cap) t.hard += cnt - cap;
    }
    t.vessaE = codeCount[kE];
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
      case kLong: {
        int run = 0;
        for (int d = 0; d < DAYS_; ++d) {
          const int c = row[d];
          if (c >= 0 && (it.mask >> c & 1)) {
            ++run;
            if (run > it.a) t.hard += 1;
            if (run >= it.b) t.soft += it.w;
          } else {
            run = 0;
          }
        }
        break;
      }
      case kSame: {
        int run = 0, last = -1;
        for (int d = 0; d < DAYS_; ++d) {
          const int c = row[d];
          if (c < 0) {
            run = 0;
            last = -1;
            continue;
          }
          run = c == last ? run + 1 : 1;
          last = c;
          if (it.mask >> c & 1) {
            if (run > it.a) t.hard += 1;
            if (run >= it.b) t.soft += it.w;
          }
        }
        break;
      }
    }
  }
  return t;
}

double Evaluator::combine(double& hardOut) {
  double hard = 0, soft = 0, sum = 0, hi = 0, lo = 0;
  int vessaE = 0;
  for (int p = 0; p < n_; ++p) {
    const Terms& t = dirty_[p] ? tTerms_[p] : terms_[p];
    hard += t.hard;
    soft += t.soft;
    vessaE += t.vessaE;
    sum += t.total;
    if (p == 0 || t.total > hi) hi = t.total;
    if (p == 0 || t.total < lo) lo = t.total;
  }
  double spread = 0, sumSq = 0;
  if (M_.rules.balance && n_ > 0) {
    spread = hi - lo;
    const double mean = sum / n_;
    for (int p = 0; p < n_; ++p) {
      const double dev = (dirty_[p] ? tTerms_[p] : terms_[p]).total - mean;
      sumSq += dev * dev;
    }
  }
  hardOut = hard;
  lastSoft_ = soft;
  lastSpread_ = spread;
  lastSumSq_ = sumSq;
  lastVessaE_ = vessaE;
  return 1000000.0 * hard + 100000.0 * unfilled_ + 25000.0 * unfilledCore_ + 6.0 * soft + 80.0 * spread +
         0.5 * sumSq + 25.0 * vessaE;
}

void Evaluator::refreshCell(int p, int d) {
  std::int8_t code = -1;
  for (int o : daySlots_[d])
    if (assign_[o] == p) code = static_cast<std::int8_t>(slotCode_[o]);
  grid_[static_cast<std::size_t>(p) * DAYS_ + d] = code;
}

void Evaluator::apply(int k, int p) {
  const int old = assign_[k];
  if (old == p) return;
  assign_[k] = p;
  if (old < 0) {
    --unfilled_;
    unfilledCore_ -= slotCore_[k];
  } else if (p < 0) {
    ++unfilled_;
    unfilledCore_ += slotCore_[k];
  }
  const int d = slotDay_[k];
  if (old >= 0) refreshCell(old, d);
  if (p >= 0) refreshCell(p, d);
}

void Evaluator::touch(int p) {
  if (p < 0) return;
  if (!dirty_[p]) {
    dirty_[p] = 1;
    dirtyList_.push_back(p);
  }
  fresh_[p] = 0;
}

void Evaluator::load(const std::vector<int>& assign) {
  for (int p : dirtyList_) dirty_[p] = 0;
  dirtyList_.clear();
  log_.clear();
  std::fill(grid_.begin(), grid_.end(), -1);
  unfilled_ = unfilledCore_ = 0;
  for (int k = 0; k < S_; ++k) {
    int p = k < static_cast<int>(assign.size()) ? assign[k] : -1;
    if (p < 0 || p >= n_) p = -1;
    assign_[k] = p;
    if (p < 0) {
      ++unfilled_;
      unfilledCore_ += slotCore_[k];
    } else if (slotDay_[k] >= 0 && slotDay_[k] < DAYS_) {
      grid_[static_cast<std::size_t>(p) * DAYS_ + slotDay_[k]] = static_cast<std::int8_t>(slotCode_[k]);
    }
  }
  for (int p = 0; p < n_; ++p) terms_[p] = personTerms(p);
  cost_ = combine(hard_);
  tCost_ = cost_;
  tHard_ = hard_;
  ++evaluations;
}

void Evaluator::set(int k, int p) {
  const int old = assign_[k];
  if (old == p) return;
  log_.emplace_back(k, old);
  touch(old);
  touch(p);
  apply(k, p);
}

double Evaluator::evaluate() {
  for (int p : dirtyList_)
    if (!fresh_[p]) {
      tTerms_[p] = personTerms(p);
      fresh_[p] = 1;
    }
  tCost_ = combine(tHard_);
  ++evaluations;
  return tCost_;
}

void Evaluator::commit() {
  for (int p : dirtyList_)
    if (!fresh_[p]) {
      evaluate();
      break;
    }
  for (int p : dirtyList_) {
    terms_[p] = tTerms_[p];
    dirty_[p] = 0;
  }
  dirtyList_.clear();
  log_.clear();
  cost_ = tCost_;
  hard_ = tHard_;
}

void Evaluator::rollback() {
  for (auto it = log_.rbegin(); it != log_.rend(); ++it) apply(it->first, it->second);
  log_.clear();
  for (int p : dirtyList_) dirty_[p] = 0;
  dirtyList_.clear();
  tCost_ = cost_;
  tHard_ = hard_;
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
  e.vessaEarly = ev.lastVessaE_;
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
  o["vessaEarly"] = e.vessaEarly;
  Json v = Json::array();
  for (const auto& x : e.customViolations) v.push_back({{"id", x.id}, {"type", x.type}, {"text", x.text}});
  o["customViolations"] = std::move(v);
  return o;
}

}  // namespace tolvenry::solver

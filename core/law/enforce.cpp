/*
 * Prepares a month's rule data and prices one person's row of shift codes in hard units.
 * lawModelOf gathers times, hours, cycles and carry-over, and for up to 64 days prepareWords turns
 * them into bit masks per person. enforcedUnits then walks a row of codes, while
 * enforcedUnitsWords gets its sum from the masks with shifts and bit counts. Both pricing calls
 * need a model whose `enforce` is true, because otherwise `regime` is still null.
 */
#include "law/enforce.h"

#include <bit>

#include "law/month.h"
#include "month/month.h"

namespace tolvenry::law {

std::vector<LawCell> lawDayCells(const month::Month& D, int days, const std::vector<float>& hoursTable) {
  std::vector<LawCell> cells(static_cast<std::size_t>(days) * 4);
  for (int d = 0; d < days; ++d)
    for (int c = 0; c < 4; ++c) {
      LawCell& cell = cells[d * 4 + c];
      const std::string_view code = month::SH_NAME[c];
      cell.code = c;
      cell.hours = hoursTable[d * 4 + c];
      // A time that cannot be read leaves -1 at both ends. walkRest skips such a shift on either
      // side of a pair, yet the day still counts as worked and its hours still count.
      if (!parseSpan(D.shiftTime(code, d), cell.start, cell.end)) cell.start = cell.end = -1;
    }
  return cells;
}

// Code 0 keeps it an early shift for the walks; start and end are minutes from midnight, 600 and
// 960.
LawCell specialEarly() {
  LawCell c;
  c.code = 0;
  c.hours = 6;
  c.start = 10 * 60;
  c.end = 16 * 60;
  c.label = "10-16";
  return c;
}

namespace {

// Each person's masks, found by walking single days and day pairs with the same walks.
void prepareWords(LawModel& L) {
  const int D = L.DAYS;
  const Regime& R = *L.regime;
  for (int p = 0; p < static_cast<int>(L.carry.size()); ++p) {
    LawModel::Words w{};
    const Carry& c = L.carry[p];
    // The row starts all off and each loop below sets its days back to -1, so a walk sees one
    // worked day or one pair and nothing else.
    std::vector<std::int8_t> row(D, -1);
    auto restUnits = [&]() {
      int n = 0;
      // These outlive the call because the lambda hands out references, which walkRest keeps while
      // it compares two days.
      static const LawCell off;
      static const LawCell early = specialEarly();
      walkRest(D, [&](int d) -> const LawCell& {
        const int code = row[d];
        if (code < 0) return off;
        if (code == 0 && p == L.special && L.specialDays[d]) return early;
        return L.cells[d * 4 + code];
      }, c, [&](int, int) { ++n; });
      return n;
    };
    for (int d = 0; d < D; ++d)
      for (int a = 0; a < 4; ++a) {
        row[d] = static_cast<std::int8_t>(a);
        // With day 0 alone in the row, a finding can only come from the carried last shift.
        if (d == 0 && restUnits() > 0) w.first[a] |= 1;
        const LawCell& cell = a == 0 && p == L.special && L.specialDays[d] ? specialEarly() : L.cells[d * 4 + a];
        if (cell.hours > MAX_DAY_HOURS) w.over[a] |= std::uint64_t{1} << d;
        if (d + 1 < D)
          for (int b = 0; b < 4; ++b) {
            row[d + 1] = static_cast<std::int8_t>(b);
            // Only the pair: the carried shift counts on day 0 alone.
            const int pair = restUnits() - (d == 0 && (w.first[a] & 1) ? 1 : 0);
            // The bit belongs to the later day. A shift ending at 1320 and one starting at 480
            // leave 1440 + 480 - 1320 = 600 minutes, under the 660 needed, so the pair is marked.
            if (pair > 0) w.rest[a][b] |= std::uint64_t{1} << (d + 1);
            row[d + 1] = -1;
          }
        row[d] = -1;
      }
    const bool carried = carriesCycle(L.cycles, c);
    const int nc = static_cast<int>(L.cycles.size());
    for (const OffSpan& span : R.off) {
      const int spanDays = 7 * span.cycles;
      // The same grouping as walkDaysOff: spans start at cycle 0 and the last may be cut short by
      // the end of the month.
      for (int g = 0; g * span.cycles < nc; ++g) {
        const int c0 = g * span.cycles, c1 = std::min(nc, c0 + span.cycles) - 1;
        LawModel::Span sp{0, 0, span.minOff};
        int known = 0, before = 0;
        for (int i = c0; i <= c1; ++i) {
          known += L.cycles[i].last - L.cycles[i].first + 1;
          for (int d = L.cycles[i].first; d <= L.cycles[i].last; ++d) sp.days |= std::uint64_t{1} << d;
        }
        if (c0 == 0 && carried) {
          known += c.cycleDays;
          before = c.cycleWorked;
        }
        if (span.cycles == 1 || known >= spanDays) {
          // Example: a cycle needing 2 days off with 2 carried worked days has room 7 - 2 = 5;
          // working 4 more days leaves 1 off, so one unit.
          sp.room = spanDays - before;
        } else {
          sp.room = known - before;
          // Integer division rounds the share down: 4 days off per 14 with 10 known days gives 40
          // / 14 = 2.
          sp.required = span.minOff * known / spanDays;
        }
        w.spans.push_back(sp);
      }
    }
    L.words.push_back(w);
  }
}

}  // namespace

LawModel lawModelOf(const month::Month& D, const Json& rules, int days, const std::vector<float>& hoursTable,
                    int special, const std::vector<std::uint8_t>& specialDays) {
  LawModel L;
  const LawSettings s = readLawSettings(rules);
  // The early return leaves `regime` null and the tables empty, so callers test `enforce` first.
  if (!s.enforce) return L;
  L.enforce = true;
  L.regime = s.regime;
  L.DAYS = days;
  std::vector<int> weekday;
  for (int d = 0; d < days; ++d) weekday.push_back(weekdayNumber(D.weekdayAt(d)));
  L.cycles = cyclesOf(weekday, days, s.cycleStart);
  L.cells = lawDayCells(D, days, hoursTable);
  L.special = special;
  L.specialDays = specialDays;
  L.carry = readCarry(D).persons;
  // One entry per person, default where nothing was carried; prepareWords and enforcedUnitsWords
  // index by person without a check.
  L.carry.resize(D.persons.size());
  if (days <= 64) prepareWords(L);
  return L;
}

int enforcedUnits(const LawModel& L, int p, const std::int8_t* row) {
  static const LawCell off;
  static const LawCell early = specialEarly();
  auto cell = [&](int d) -> const LawCell& {
    const int c = row[d];
    if (c < 0 || c > 3) return off;
    if (c == 0 && p == L.special && L.specialDays[d]) return early;
    return L.cells[d * 4 + c];
  };
  static const Carry none;
  const Carry& c = p < static_cast<int>(L.carry.size()) ? L.carry[p] : none;
  const Regime& R = *L.regime;
  int units = 0;
  // Only this month's days are charged. With limit 6, 4 carried and 4 worked days make 8 - 6 = 2
  // units; with 7 carried, one more day makes 8 - 7 = 1.
  walkConsecutive(L.DAYS, cell, c, R.maxConsecutive,
                  [&](int, int, int run, int carried) { units += run - std::max(R.maxConsecutive, carried); });
  walkDaysOff(L.cycles, cell, c, R, [&](const OffFinding& f) { units += f.required - f.off; });
  walkRest(L.DAYS, cell, c, [&](int, int) { ++units; });
  walkDaily(L.DAYS, cell, [&](int, double) { ++units; });
  return units;
}

int enforcedUnitsWords(const LawModel& L, int p, const std::uint64_t* b) {
  const LawModel::Words& w = L.words[p];
  const Carry& c = L.carry[p];
  const int maxRun = L.regime->maxConsecutive;
  const std::uint64_t work = b[0] | b[1] | b[2] | b[3];
  int units = 0;
  // Runs longer than the limit: every day beyond it; the opening run with the carried days.
  std::uint64_t long_ = work;
  // After the loop a bit survives only if its day and the maxRun days before it were all worked.
  // With limit 6, a run of 8 leaves bits on its 7th and 8th days, so 2 units.
  for (int i = 1; i <= maxRun && long_; ++i) long_ &= work << i;
  units += std::popcount(long_);
  if (c.streak > 0 && (work & 1)) {
    const int opening = ~work ? std::countr_zero(~work) : 64;
    // Swaps the charge already made for the opening run for one that includes the carried days.
    // Limit 6, streak 2, opening 7: 9 - 6 = 3, less the 1 counted above, adds 2.
    units += std::max(0, c.streak + opening - std::max(maxRun, c.streak)) - std::max(0, opening - maxRun);
  }
  for (const auto& sp : w.spans) {
    const int off = sp.room - std::popcount(work & sp.days);
    if (off < sp.required) units += sp.required - off;
  }
  for (int a = 0; a < 4; ++a) {
    units += std::popcount(b[a] & w.first[a]) + std::popcount(b[a] & w.over[a]);
    // The shift moves day d - 1 onto bit d, where `rest` keeps the pair.
    for (int x = 0; x < 4; ++x) units += std::popcount((b[a] << 1) & b[x] & w.rest[a][x]);
  }
  return units;
}

}  // namespace tolvenry::law

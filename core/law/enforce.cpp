#include "law/enforce.h"

#include "law/month.h"
#include "month/month.h"

namespace tolvenry::law {

std::vector<LawCell> lawDayCells(const Json& D, int days, const std::vector<float>& hoursTable) {
  std::vector<LawCell> cells(static_cast<std::size_t>(days) * 4);
  for (int d = 0; d < days; ++d)
    for (int c = 0; c < 4; ++c) {
      LawCell& cell = cells[d * 4 + c];
      const std::string_view code = month::SH_NAME[c];
      cell.code = c;
      cell.hours = hoursTable[d * 4 + c];
      if (!parseSpan(month::shiftTime(code, d, D), cell.start, cell.end)) cell.start = cell.end = -1;
    }
  return cells;
}

LawCell specialEarly() {
  LawCell c;
  c.code = 0;
  c.hours = 6;
  c.start = 10 * 60;
  c.end = 16 * 60;
  c.label = "10-16";
  return c;
}

LawModel lawModelOf(const Json& D, const Json& rules, int days, const std::vector<float>& hoursTable,
                    int special, const std::vector<std::uint8_t>& specialDays) {
  LawModel L;
  const LawSettings s = readLawSettings(rules);
  if (!s.enforce) return L;
  L.enforce = true;
  L.regime = s.regime;
  L.DAYS = days;
  std::vector<int> weekday;
  for (int d = 0; d < days; ++d) weekday.push_back(weekdayNumber(month::weekdayAt(D, d)));
  L.cycles = cyclesOf(weekday, days, s.cycleStart);
  L.cells = lawDayCells(D, days, hoursTable);
  L.special = special;
  L.specialDays = specialDays;
  L.carry = readCarry(D).persons;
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
  walkConsecutive(L.DAYS, cell, c, R.maxConsecutive,
                  [&](int, int, int run, int carried) { units += run - std::max(R.maxConsecutive, carried); });
  walkDaysOff(L.cycles, cell, c, R, [&](const OffFinding& f) { units += f.required - f.off; });
  walkRest(L.DAYS, cell, c, [&](int, int) { ++units; });
  walkDaily(L.DAYS, cell, [&](int, double) { ++units; });
  return units;
}

}  // namespace tolvenry::law

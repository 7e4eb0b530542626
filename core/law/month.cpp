#include "law/month.h"

#include "month/month.h"

namespace tolvenry::law {

int weekdayNumber(std::string_view wd) {
  static constexpr std::string_view names[] = {"日", "一", "二", "三", "四", "五", "六"};
  for (int i = 0; i < 7; ++i)
    if (wd == names[i]) return i;
  return -1;
}

LawMonth lawMonthOf(const Json& D, const solver::SolverModel& M, const std::vector<std::int8_t>& grid,
                    const std::vector<Carry>& carry) {
  LawMonth m;
  m.persons = M.P;
  m.dates = M.dates;
  for (int d = 0; d < M.DAYS; ++d) {
    m.weekday.push_back(weekdayNumber(month::weekdayAt(D, d)));
    m.holiday.push_back(month::isHolidayDay(d, D));
  }
  // Times and labels per day and code, read once.
  std::vector<std::array<LawCell, 4>> byDay(M.DAYS);
  for (int d = 0; d < M.DAYS; ++d)
    for (int c = 0; c < 4; ++c) {
      LawCell& cell = byDay[d][c];
      const std::string_view code = month::SH_NAME[c];
      cell.code = c;
      cell.hours = M.hoursTable[d * 4 + c];
      cell.label = M.labelOf(std::string(code), d);
      if (!parseSpan(month::shiftTime(code, d, D), cell.start, cell.end)) cell.start = cell.end = -1;
    }
  m.cells.assign(M.n, std::vector<LawCell>(M.DAYS));
  for (int p = 0; p < M.n; ++p)
    for (int d = 0; d < M.DAYS; ++d) {
      const std::size_t i = static_cast<std::size_t>(p) * M.DAYS + d;
      const int c = i < grid.size() ? grid[i] : -1;
      if (c < 0 || c > 3) continue;
      LawCell cell = byDay[d][c];
      if (c == solver::kE && p == M.oskelIdx && M.e16Mask[d]) {
        // Oskel's special early shift runs from 10 to 16.
        cell.hours = 6;
        cell.label = "10-16";
        cell.start = 10 * 60;
        cell.end = 16 * 60;
      }
      m.cells[p][d] = cell;
    }
  m.carry = carry;
  m.carry.resize(M.n);
  return m;
}

}  // namespace tolvenry::law

#include "solver/evaluate.h"

namespace tolvenry::law {

RotaCheck checkRota(const Json& D, const Json& rules, const std::vector<int>& assign) {
  RotaCheck out;
  out.settings = readLawSettings(rules);
  out.carry = readCarry(D);
  const auto M = solver::buildModel(D, rules);
  const auto e = solver::evalAssign(assign, M, false);
  out.report = checkLaw(lawMonthOf(D, M, e.grid, out.carry.persons), out.settings);
  return out;
}

}  // namespace tolvenry::law

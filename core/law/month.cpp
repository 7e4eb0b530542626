/*
 * Turns a rota into the person-by-day form the law check reads, and runs that check. checkRota
 * builds the model and evaluates an assignment, then hands its grid to checkGrid, which reads the
 * settings and carry-over and passes lawMonthOf's result to checkLaw. rotaGrid brings a list, a
 * result record or a fresh search to the same kind of grid.
 */
#include "law/month.h"

#include "law/enforce.h"
#include "month/month.h"

namespace tolvenry::law {

// The position in the list is the number. The match is exact, so the empty text weekdayAt gives
// for a day without an entry yields -1.
int weekdayNumber(std::string_view wd) {
  static constexpr std::string_view names[] = {"日", "一", "二", "三", "四", "五", "六"};
  for (int i = 0; i < 7; ++i)
    if (wd == names[i]) return i;
  return -1;
}

LawMonth lawMonthOf(const solver::SolverModel& M, const std::vector<std::int8_t>& grid, const std::vector<Carry>& carry) {
  const month::Month& D = *M.month;
  LawMonth m;
  m.persons = M.P;
  m.dates = M.dates;
  for (int d = 0; d < M.DAYS; ++d) {
    m.weekday.push_back(weekdayNumber(D.weekdayAt(d)));
    m.holiday.push_back(D.isHoliday(d));
  }
  // Times and labels per day and code, read once.
  const auto byDay = lawDayCells(D, M.DAYS, M.hoursTable);
  std::vector<std::string> labels(byDay.size());
  for (int d = 0; d < M.DAYS; ++d)
    for (int c = 0; c < 4; ++c) labels[d * 4 + c] = M.labelOf(std::string(month::SH_NAME[c]), d);
  m.cells.assign(M.n, std::vector<LawCell>(M.DAYS));
  for (int p = 0; p < M.n; ++p)
    for (int d = 0; d < M.DAYS; ++d) {
      const std::size_t i = static_cast<std::size_t>(p) * M.DAYS + d;
      // A grid shorter than persons times days reads as off for the rest.
      const int c = i < grid.size() ? grid[i] : -1;
      // The cell keeps its default value, which stands for a day off.
      if (c < 0 || c > 3) continue;
      if (c == solver::kE && p == M.specialShiftIdx && M.e16Mask[d]) {
        // This cell brings its own label, so the day's label is not laid over it.
        m.cells[p][d] = specialEarly();
      } else {
        m.cells[p][d] = byDay[d * 4 + c];
        m.cells[p][d].label = labels[d * 4 + c];
      }
    }
  m.carry = carry;
  m.carry.resize(M.n);
  return m;
}

}  // namespace tolvenry::law

#include "solver/edits.h"
#include "solver/evaluate.h"
#include "solver/generation.h"
#include "solver/search.h"

namespace tolvenry::law {

RotaCheck checkGrid(const Json& rules, const solver::SolverModel& M, const std::vector<std::int8_t>& grid) {
  RotaCheck out;
  out.settings = readLawSettings(rules);
  out.carry = readCarry(*M.month);
  out.report = checkLaw(lawMonthOf(M, grid, out.carry.persons), out.settings);
  return out;
}

RotaCheck checkRota(const Json& D, const Json& rules, const std::vector<int>& assign) {
  const auto M = solver::buildModel(D, rules);
  return checkGrid(rules, M, solver::evalAssign(assign, M, false).grid);
}

std::vector<std::int8_t> rotaGrid(const Json& rules, const solver::SolverModel& M, const Json& rota) {
  if (rota.is_object()) return solver::gridOfResult(M, rota);
  std::vector<int> assign;
  if (rota.is_array()) {
    for (const auto& v : rota) {
      std::int64_t i;
      // Anything but a person index from 0 to n - 1 leaves the slot unfilled.
      assign.push_back(js::asIndex(v, i) && i >= 0 && i < M.n ? static_cast<int>(i) : -1);
    }
  } else {
    auto r = solver::solve(M, solver::searchEffort(rules));
    if (r.best) assign = r.best->assign;
  }
  // Fits the list to the model's slots: missing ones become unfilled, extra ones are dropped. A
  // search without a result thus ends as an empty rota.
  assign.resize(M.slots.size(), -1);
  return solver::evalAssign(assign, M, false).grid;
}

}  // namespace tolvenry::law

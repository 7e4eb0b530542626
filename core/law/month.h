// A month and a rota (the evaluation's person-by-day grid) read as the law check's LawMonth:
// each worked day's credited hours as the evaluation counts them (the special 10-16 shift
// included) and its times from the day's own shift table.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "law/check.h"
#include "solver/model.h"

namespace tolvenry::law {

// The month is the model's own.
LawMonth lawMonthOf(const solver::SolverModel& M, const std::vector<std::int8_t>& grid, const std::vector<Carry>& carry);

// The weekday number (0 Sunday .. 6 Saturday) of a weekday character, -1 for anything else.
int weekdayNumber(std::string_view wd);

}  // namespace tolvenry::law

namespace tolvenry::law {

// The law check of a rota (a slot assignment of the month's model) under the rules' settings.
struct RotaCheck {
  LawReport report;
  LawSettings settings;
  CarryRead carry;
};
RotaCheck checkRota(const Json& D, const Json& rules, const std::vector<int>& assign);
// The same for a rota given as its person-by-day code grid on the month's model.
RotaCheck checkGrid(const Json& rules, const solver::SolverModel& M, const std::vector<std::int8_t>& grid);
// The grid of a rota as the page or a tool holds it: a slot assignment (a list), a result
// record (an object with `best.grid`, hand edits laid over included), or null for the rota a
// generation gives (searched on M with the rules' effort).
std::vector<std::int8_t> rotaGrid(const Json& rules, const solver::SolverModel& M, const Json& rota);

}  // namespace tolvenry::law

// Why a person is not on a shift, and which hard rules a hand-placed shift breaks, in the
// words the page shows. Both read a rota as a grid of code numbers ([p * DAYS + d], -1 for
// none) against the model; they never change it.
//
// The reasons come in a fixed order and each at most once: not available that day, black
// rest, shift not allowed for them, a custom eligibility rule (its name), already working that
// day, the working-day streak over the cap, late then early, the early-cap person's weekly early cap, the
// custom caps (each by its rule's name), and, for a placement beyond the demand, that too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "js/js.h"
#include "solver/model.h"

namespace tolvenry::solver {

using CodeGrid = std::vector<std::int8_t>;

// The code grid of an assignment.
CodeGrid codeGrid(const SolverModel& M, const std::vector<int>& assign);

// The hard rules broken by person p working code c on day d, where `grid` already holds c
// there. `demanded` is how many of code c the day asks for (-1: do not check the demand).
std::vector<std::string> placementBreaks(const SolverModel& M, const Json& rules, const CodeGrid& grid,
                                         int p, int d, int c, int demanded);

// For every shift of the rota left short of its demand, who could have taken it and why each
// roster person is not on it:
// [{"d", "date", "code", "label", "missing", "people": [{"person", "reasons": [...]}]}], in
// day order and, within a day, in the order of the demand. A person whom nothing stops gets
// the reason "可排入（沒有規則擋住）".
Json unfilledWhy(const SolverModel& M, const Json& rules, const CodeGrid& grid);
// The same for one day.
Json unfilledWhyOfDay(const SolverModel& M, const Json& rules, const CodeGrid& grid, int d);

// How many of each code number day d's slots ask for.
std::vector<int> demandOfDay(const SolverModel& M, int d);

}  // namespace tolvenry::solver

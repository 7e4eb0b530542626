/*
 * Runs the solver's warning check with a callback supplying each person's day: from the preview
 * for persons with an import column, from the month for the others.
 */
#include "import/warnings.h"

#include "import/view.h"
#include "rules/persons.h"
#include "solver/warnings.h"

namespace tolvenry::import {

Json impWarnMap(const month::Month& M, const Json& rules, const std::vector<Column>& cols, const Json& imp) {
  if (cols.empty()) return solver::computeWarnMap(M, rules);
  return solver::warnMapCore(M, rules, [&](const std::string& name, int d) -> std::optional<solver::DayCell> {
    if (!columnOf(cols, name)) return solver::dataCell(M, rules, name, d);
    const auto cell = cellOf(cols, M, imp, name, d);
    // A person with a column but no cell that day yields nothing; the month's own cell does not
    // step in.
    if (!cell) return std::nullopt;
    // While their black-rest days are kept free, the black-rest person cannot be counted on for them.
    const bool black = (*cell)["black"].get<bool>();
    const bool keptFree = black && rules::keepsBlackRestFree(rules, M.persons, name);
    solver::DayCell out;
    out.type = keptFree ? Json("x").get<std::string>() : (*cell)["type"].get<std::string>();
    // A kept-free day leaves shifts empty, while black and note still pass through.
    if (!keptFree)
      for (const auto& s : (*cell)["shifts"]) out.shifts.push_back(s.get<std::string>());
    out.black = black;
    out.note = (*cell)["note"].get<std::string>();
    return out;
  });
}

}  // namespace tolvenry::import

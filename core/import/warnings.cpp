#include "import/warnings.h"

#include "import/view.h"
#include "solver/warnings.h"

namespace tolvenry::import {

Json impWarnMap(const Json& D, const Json& rules, const std::vector<Column>& cols, const Json& imp) {
  if (cols.empty()) return solver::computeWarnMap(D, rules);
  const bool vessaRule = vessaBlackRestOn(rules);
  return solver::warnMapCore(D, rules, [&](const std::string& name, int d) -> std::optional<solver::DayCell> {
    if (!columnOf(cols, name)) return solver::dataCell(D, rules, name, d);
    const auto cell = cellOf(cols, D, imp, name, d);
    if (!cell) return std::nullopt;
    solver::DayCell out;
    out.type = (*cell)["type"].get<std::string>();
    for (const auto& s : (*cell)["shifts"]) out.shifts.push_back(s.get<std::string>());
    out.black = (*cell)["black"].get<bool>();
    out.note = (*cell)["note"].get<std::string>();
    // While her black-rest days are kept free, Vessa cannot be counted on for them.
    if (out.black && name == "Vessa" && vessaRule) {
      out.type = "x";
      out.shifts.clear();
    }
    return out;
  });
}

}  // namespace tolvenry::import

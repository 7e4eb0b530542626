/*
 * Maps shift labels to colour classes and collects the label columns for a month. Both functions
 * ask the month day by day, because the same code can carry different labels on different days.
 */
#include "report/labels.h"

#include <algorithm>

#include "month/month.h"

namespace tolvenry::report {

const std::vector<std::pair<std::string_view, std::string_view>>& CELL_CLASS() {
  static const std::vector<std::pair<std::string_view, std::string_view>> v = {
      {"寒早", "c-E"}, {"寒晚", "c-L"}, {"支援早", "c-M"}, {"寒支援", "c-S"}, {"10-16", "c-T"}};
  return v;
}

std::string cellClassOf(const month::Month& D, std::string_view label) {
  // Fixed labels win over the month's tables, so "支援早" gives "c-M" even if another code uses that
  // label.
  for (const auto& [l, c] : CELL_CLASS())
    if (l == label) return std::string(c);
  const int days = static_cast<int>(D.dates.size());
  std::string regular;
  for (const auto& code : D.shiftCodes) {
    // The regular label is tried before the daily ones, and the first code in table order that
    // matches decides the class.
    bool hit = D.regularLabel(code, regular) && regular == label;
    for (int d = 0; !hit && d < days; ++d) hit = D.shiftLabel(code, d) == label;
    if (hit) return "c-" + code;
  }
  return "";
}

std::vector<std::string> allShiftLabels(const month::Month& D, const std::vector<std::vector<std::string>>& grid) {
  std::vector<std::string> out;
  const int days = static_cast<int>(D.dates.size());
  const auto codes = D.shiftCodes;
  for (int d = 0; d < days; ++d)
    for (const auto& code : codes) {
      std::string l = D.shiftLabel(code, d);
      // The linear search keeps the order of first appearance, which a set would lose.
      if (!l.empty() && std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
    }
  // "10-16" needs a look at the grid itself, since the shift tables may not list it.
  const bool special = std::any_of(grid.begin(), grid.end(), [](const auto& row) {
    return std::find(row.begin(), row.end(), LABEL_10_16) != row.end();
  });
  if (special && std::find(out.begin(), out.end(), LABEL_10_16) == out.end()) out.emplace_back(LABEL_10_16);
  return out;
}

}  // namespace tolvenry::report

/*
 * Turns the stored JSON result into an Outcome whose per-person vectors all have one entry per
 * roster name. The roster is read first because its size fixes the shape of the label grid, code
 * grid and totals. Bad or missing entries become defaults, so callers can index by person and day
 * without checking the record again.
 */
#include "report/outcome.h"

#include <cmath>

namespace tolvenry::report {

namespace {

// The cast cuts off the fraction, so 2.9 gives 2. The finite test must come first, as converting
// NaN or infinity to int is undefined.
int intOf(const Json& v) {
  double x = js::toNumber(v);
  return std::isfinite(x) ? static_cast<int>(x) : 0;
}

// Anything but an index from 0 to 3 counts as no shift, so 4 gives -1.
int codeOf(const Json& v) {
  std::int64_t i;
  if (js::asIndex(v, i) && i >= 0 && i <= 3) return static_cast<int>(i);
  return -1;
}

// The evaluation's grid: per person, per day the code number worked or -1.
std::vector<std::vector<int>> readCodes(const Json& best, std::size_t n, int days) {
  // Starting from -1 makes missing rows and days read as not worked.
  std::vector<std::vector<int>> g(n, std::vector<int>(days, -1));
  const Json& grid = js::arrayAt(best, "grid");
  for (std::size_t p = 0; p < n && p < grid.size(); ++p) {
    if (!grid[p].is_array()) continue;
    for (int d = 0; d < days && static_cast<std::size_t>(d) < grid[p].size(); ++d) g[p][d] = codeOf(grid[p][d]);
  }
  return g;
}

}  // namespace

Outcome readOutcome(const Json& last, int days) {
  Outcome o;
  if (!last.is_object()) return o;
  o.present = true;
  const Json& model = js::objectAt(last, "model");
  const Json& best = js::objectAt(last, "best");
  for (const auto& p : js::arrayAt(model, "P")) o.P.push_back(js::textOf(p));
  const std::size_t n = o.P.size();

  // Labels come from the result's own grid and codes from the one under "best"; neither is derived
  // from the other.
  const Json& grid = js::arrayAt(last, "grid");
  o.labels.assign(n, std::vector<std::string>(days));
  for (std::size_t p = 0; p < n && p < grid.size(); ++p) {
    if (!grid[p].is_array()) continue;
    for (int d = 0; d < days && static_cast<std::size_t>(d) < grid[p].size(); ++d) o.labels[p][d] = js::textOf(grid[p][d]);
  }
  o.codes = readCodes(best, n, days);

  const Json& totals = js::arrayAt(best, "totals");
  for (std::size_t p = 0; p < n; ++p) {
    // Rows beyond the stored totals get 0, so totals stays as long as the roster.
    double t = p < totals.size() ? js::toNumber(totals[p]) : 0;
    o.totals.push_back(std::isfinite(t) ? t : 0);
  }
  o.hard = intOf(js::at(best, "hard"));
  o.unfilled = intOf(js::at(best, "unfilled"));
  o.slotCount = static_cast<int>(js::arrayAt(model, "slots").size());
  // A result of older records has neither: the bound is then taken as reached.
  o.bound = js::absent(model, "minPossibleUnfilled") ? o.unfilled : intOf(js::at(model, "minPossibleUnfilled"));
  o.strong = js::textAt(last, "search") == "strong";
  for (const auto& w : js::arrayAt(model, "weeks")) {
    if (w.is_array() && w.size() >= 2) o.weeks.emplace_back(intOf(w[0]), intOf(w[1]));
  }
  for (const auto& v : js::arrayAt(best, "customViolations")) o.violationTexts.push_back(js::textAt(v, "text"));
  double ms = js::numberAt(last, "ms");
  o.ms = std::isfinite(ms) ? ms : 0;
  return o;
}

// Searches by name and takes the first match, with a day outside the row giving "".
std::string labelOf(const Outcome& o, const std::string& name, int d) {
  for (std::size_t p = 0; p < o.P.size(); ++p)
    if (o.P[p] == name) return d >= 0 && static_cast<std::size_t>(d) < o.labels[p].size() ? o.labels[p][d] : "";
  return "";
}

}  // namespace tolvenry::report

// What a generation result (`last`, as the page holds it) says, read once into plain
// vectors so that every view of the schedule reads the same figures.
//
// The reader tolerates a partial or odd record: a missing roster, grid or total reads as
// empty or zero, never as an error, because the page may hold a result of an older month.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "js/js.h"

namespace tolvenry::report {

struct Outcome {
  bool present = false;                               // false when `last` is null
  std::vector<std::string> P;                         // the model's roster
  std::vector<std::vector<std::string>> labels;       // label grid, per person per day ("" for none)
  std::vector<std::vector<int>> codes;                // code numbers (SH), -1 for none
  std::vector<double> totals;                         // hours per person
  int hard = 0;
  int unfilled = 0;
  int slotCount = 0;
  int bound = 0;        // the least number of unfilled slots there can be
  bool strong = false;  // the stronger search made it
  std::vector<std::pair<int, int>> weeks;             // first and last day index of each week
  std::vector<std::string> violationTexts;            // custom-rule violations, in order
  double ms = 0;
};

// `days` is the number of days of the current month: grids are cut or padded to it.
Outcome readOutcome(const Json& last, int days);

// The label of person `name` on day d in the outcome, "" when none or not on its roster.
std::string labelOf(const Outcome& o, const std::string& name, int d);

}  // namespace tolvenry::report

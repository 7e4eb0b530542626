// Shift labels as the schedule shows them: their colour class and the list of label
// columns shared by the hours table and the CSV summary.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "js/js.h"
#include "month/record.h"

namespace tolvenry::report {

// Labels whose colour class is fixed whatever the shift tables say.
const std::vector<std::pair<std::string_view, std::string_view>>& CELL_CLASS();

// The colour class of a shown label ("c-E" ...), or "" when no code of the month has it.
std::string cellClassOf(const month::Month& D, std::string_view label);

// Every label of the month in order of first appearance (days in order, codes in table
// order), then "10-16" when some row of the label grid holds it.
std::vector<std::string> allShiftLabels(const month::Month& D, const std::vector<std::vector<std::string>>& grid);

inline constexpr std::string_view LABEL_10_16 = "10-16";

}  // namespace tolvenry::report

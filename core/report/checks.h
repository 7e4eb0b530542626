// The rule checks of the schedule tab: each built-in rule and the custom rules read
// against the latest generation, with the texts the check list shows.
#pragma once

#include <string>
#include <vector>

#include "js/js.h"
#include "month/record.h"
#include "report/outcome.h"

namespace tolvenry::report {

struct Check {
  bool ok;
  std::string title;
  std::string detail;
  // A figure shown for information: nothing is checked, so it neither passes nor fails.
  bool info = false;
};

// Eight checks; the early-cap and black-rest checks only for the people those settings name
// (rules/persons.h), so six when neither names anyone on the outcome's roster.
std::vector<Check> ruleChecks(const month::Month& D, const Json& rules, const Outcome& o);

}  // namespace tolvenry::report

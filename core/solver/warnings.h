// Date warnings: the WarnMap kept in the month's `warnDates`.
//
// A WarnMap is an object from date key to a non-empty list of messages, keys in day order and
// messages in the order they were added. warnMapCore checks every day with demand against what
// a cell function says about each person and day; the month's own check uses dataCell, the
// screenshot import passes its own cell function. markUnfilledDates adds the messages for the
// slots a generation left unfilled. None of these change the month record.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "js/js.h"
#include "solver/model.h"

namespace tolvenry::solver {

// What the warning check knows about one person on one day. `type` is "ok" (may work), "x"
// (may not) or, from the import, "rest"; `note` is the import's remark (empty otherwise).
struct DayCell {
  std::string type;
  std::vector<std::string> shifts;
  bool black = false;
  std::string note;
};

Json dayCellJson(const DayCell& c);

// The cell of person `name` on day d from the month's stored lists (eligibility, avail, black
// rest; the black-rest person's days under the vessaBlackRest setting, rules/persons.h). Custom rules do not change it.
DayCell dataCell(const month::Month& D, const Json& rules, const std::string& name, int d);

using CellFn = std::function<std::optional<DayCell>(const std::string& name, int d)>;

Json warnMapCore(const month::Month& D, const Json& rules, const CellFn& getCell);
Json computeWarnMap(const month::Month& D, const Json& rules);

// Adds " 當天排不出來（缺人或規則限制）" for each unfilled slot of `assign` to `warn`, unless the
// date already holds a message containing the slot's label; keeps keys in day order.
void markUnfilledDates(Json& warn, const SolverModel& M, const std::vector<int>& assign);

}  // namespace tolvenry::solver

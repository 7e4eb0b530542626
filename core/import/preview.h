// The screenshot import's preview and apply: what the adopted chat messages would write into
// the month, cell by cell, with the user's hand edits laid over it.
//
// The import state comes in as a record `imp` the page keeps:
//   blocks     the parsed messages (each with `person`, `adopt` and its day calendar `perDate`)
//   overrides  hand edits, keyed "person|dayIndex", each a day cell
//   sel        the selected cell {p, d}, or null
//   opts       the parser options of the moment (month, year, cutoff, shift map, ...)
// A day cell is {type: "rest"|"ok"|"x", shifts: [codes], black: bool, note: text}.
//
// The month is read as its typed form (month::readMonth), except that a day list entry counts
// only as a number (DayLists::hasNumber). Nothing here changes its arguments; apply returns a
// new month record.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "js/js.h"
#include "month/record.h"

namespace tolvenry::import {

// One preview column: a roster person with at least one adopted message, the merged record
// of those messages (its `perDate` is the calendar shown) and how many were merged.
struct Column {
  std::string person;
  Json merged;
  int count = 0;
  Json fragments;  // the adopted messages merged into it
};

// The merge of several adopted messages of one person; supplied by the chat area.
using MergeFn = Json (*)(const Json& list, const Json& opts);

// The columns in roster order, for persons with at least one adopted message.
std::vector<Column> gridCols(const month::Month& D, const Json& imp, MergeFn merge);

const Column* columnOf(const std::vector<Column>& cols, const std::string& person);

// The merged calendar's cell for the day number of dates[d], or an empty "x" cell; none when
// the person has no column. A "keep" day (its message is cut off before it) is the person's
// day as the month data has it. The cell carries "unsure" (the reasons, joined by "；") when
// the import is not sure of it: a doubtful reading, a day no screenshot shows, fragments of
// the person that disagree on it, or a message without a name that speaks of it.
std::optional<Json> baseCell(const std::vector<Column>& cols, const month::Month& D, const std::string& person, int d);
// The hand edit when there is one (never unsure: the user has decided), otherwise the base cell.
std::optional<Json> cellOf(const std::vector<Column>& cols, const month::Month& D, const Json& imp, const std::string& person,
                           int d);

// "早+晚" when the list covers every code of the month, else the day's labels joined by "·".
std::string shiftText(const Json& shifts, int d, const month::Month& D);

// The key of a hand edit in imp.overrides.
std::string overrideKey(const std::string& person, int d);

// A hand edit of the cell editor. action: "rest", "x", "reset", or "shifts" with the ticked
// codes. Returns the new overrides map.
Json editCell(const std::vector<Column>& cols, const month::Month& D, const Json& imp, const Json& edit);

}  // namespace tolvenry::import

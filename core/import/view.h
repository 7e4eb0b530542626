// The whole drawing of the import preview in one record, and the apply step that writes the
// previewed cells into the month.
#pragma once

#include <vector>

#include "import/preview.h"

namespace tolvenry::import {

// The import's warnings as one list: for each date of the warn map in its order and each of
// its messages, the date key, a space and the message.
Json warningsList(const Json& warnMap);

// Everything the preview card shows:
//   range          the range note
//   cols           [{person, count}]
//   rows           per day {date, wd, holiday, warned, tip, cells: [{cls, text, note, sel}]};
//                  a cell the import is unsure of has the class ig-unsure and "unsure" (reasons)
//   notImported    the note on persons without a column ("" when every person has one)
//   warnings       warningsList of the warn map
//   applyNote      {text, ok} or null without columns
//   confirm        the confirmation question before applying, or "" without warnings
//   editor         the selected cell's editor {date, wd, person, type, codes:[{code, label, on}],
//                  unsure} or null
//   unsureCount    how many cells are unsure; unsureNote the text beside the apply button
//                  ("" when none)
Json previewView(const month::Month& D, const Json& imp, const std::vector<Column>& cols, const Json& warnMap);

// The month with the imported persons' lists rewritten from their cells (a day the import
// keeps is written back as it was), warnDates set to the import's warn map and their staff
// rules dropped. Returns {data, persons, toast}. M is D read (month::readMonth).
Json applyImport(const Json& D, const month::Month& M, const Json& rules, const Json& imp, const std::vector<Column>& cols,
                 const Json& warnMap);


}  // namespace tolvenry::import

// Hand edits of a generated rota: cells the manager set, some of them pinned.
//
// The month keeps them under `edits`: {"cells": [{"person", "date", "shift", "pin"}], "basis",
// "inputs"}. `shift` is a code of the shift table or null for a day off; `pin` marks a cell that
// a new generation must keep (an unpinned edit lasts until the next generation). `basis` is the
// generated rota the edits were laid over, as text, and `inputs` a fingerprint of the month and
// rules it was generated from: a start-up whose month and rules are unchanged shows that same
// rota again (restoredGeneration); otherwise it generates afresh and says so. A month without
// edits has no `edits` (nor had months saved before edits existed); a record of the wrong shape
// is read entry by entry, and what cannot be read is dropped with one message.
//
// The rota as the manager sees it is the generation with the cells laid over it
// (editedResult): every view, the checks, the CSV and the print read that record.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "js/js.h"
#include "solver/explain.h"
#include "solver/model.h"

namespace tolvenry::solver {

struct CellEdit {
  int p = -1, d = -1;
  int code = -1;  // -1: the day off
  bool pin = false;
};

struct EditList {
  std::vector<CellEdit> cells;
  std::string dropped;  // one message for every entry that could not be read, "" when none
};

// What a list of cell records is: the month's hand edits, a pin list (every record a pin) or a
// rota given cell by cell. The messages about records that cannot be used name it.
enum class CellList { Edits, Pins, Rota };

// Reads a list of cell records against the model. In a pin list every record is a pin;
// otherwise a record is a pin when its `pin` is true. Records naming an unknown person, a date
// outside the month or a code that is not one of the month's four shift codes, records of the
// wrong shape, and second records for the same person and date are dropped.
EditList readCells(const Json& list, const SolverModel& M, CellList kind);
// The cells of the month's `edits` record.
EditList readMonthEdits(const Json& D, const SolverModel& M);

Json cellRecord(const SolverModel& M, const CellEdit& e);

// The code grid of a result record (`last`: its `best.grid` by its roster's names), read onto
// the model's roster; persons or days it lacks read as no shift.
CodeGrid gridOfResult(const SolverModel& M, const Json& last);

// The rota as text, one row per person: what `basis` holds.
std::string basisOf(const SolverModel& M, const CodeGrid& g);

// Lays the cells over a grid.
void applyCells(CodeGrid& g, const SolverModel& M, const std::vector<CellEdit>& cells);

// The assignment that gives every person the grid's code: each day's holders of a code take
// the day's slots of that code in slot order, in roster order; holders beyond the demand get
// slots appended to the model's, so that the evaluation counts their hours and rules.
std::vector<int> assignmentOfGrid(SolverModel& M, const CodeGrid& g);

// What every edit of one generated rota reads, prepared once: the month record (its edits
// are not read from it), the rules and the generation, the model compiled from them, the generated grid, its text
// (`basis`) and the fingerprint of the month and rules (`inputs`). The functions below taking
// a base and the month's `edits` record give exactly what their forms taking the month give
// for that month with those edits; a page that edits one rota many times keeps the base.
struct EditBase {
  std::shared_ptr<const Json> D;
  Json rules, gen;
  SolverModel M;
  CodeGrid generated;
  std::string basis, inputs;
};
EditBase editBase(const Json& D, const Json& rules, const Json& gen);
// The same with the record's typed reading given (month::readMonth of D, which its edits do
// not change).
EditBase editBase(std::shared_ptr<const month::Month> month, std::shared_ptr<const Json> D, const Json& rules,
                  const Json& gen);

// The generation result `gen` with the month's edits laid over it: the same record shape, its
// evaluation and labels those of the edited rota, plus
// "edits": {"marks": [{"p", "d", "pin", "breaks"}], "count", "pins", "message", "record"}
// (`record` is the month's edits as read, for the page to keep). Without edits `gen` itself.
Json editedResult(const Json& D, const Json& rules, const Json& gen);
Json editedResult(const EditBase& b, const Json& edits);

// The month's edits after one change of the cell of `person` on day index d: `choice` is
// {"shift": code or null}, {"pin": bool} or {"clear": true}. An unpinned cell set back to the
// generated value is no edit any more.
Json editCell(const Json& D, const Json& rules, const Json& gen, const std::string& person, int d,
              const Json& choice);
Json editCell(const EditBase& b, const Json& edits, const std::string& person, int d, const Json& choice);

// Both throw std::invalid_argument, with a message for the user, for a person or day not in
// the month or a choice of the wrong shape.

// What the cell editor offers for one person and day: every shift of that day's table and the
// day off, each with the hard rules choosing it would break.
Json cellEditor(const Json& D, const Json& rules, const Json& gen, const std::string& person, int d);
Json cellEditor(const EditBase& b, const Json& edits, const std::string& person, int d);

// The month's edits after a generation: the pins stay, the other edits go, `basis` is the new
// rota. editCell and this give null when no edit is left (the month then drops its `edits`).
Json editsAfterGeneration(const Json& D, const Json& rules, const Json& gen);
Json editsAfterGeneration(const EditBase& b, const Json& edits);

// A fingerprint of what a generation reads: the month (without its edits and warnings) and
// the rules.
std::string inputsOf(const Json& D, const Json& rules);

// The generation the month's edits were laid over, rebuilt from `basis`, in the shape of
// generate's result ({"warnDates", "last"}); null when the month has no basis or its month or
// rules have changed since (then a fresh generation is due).
Json restoredGeneration(const Json& D, const Json& rules);

}  // namespace tolvenry::solver

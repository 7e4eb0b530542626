// Scheduling engine operations of the facade. Every argument is JSON text (the bridge passes
// each argument through JSON.stringify), every result JSON text or an error record.
#pragma once

#include <string>

namespace tolvenry::api {

// One generation with the search effort the rules call for:
// {"warnDates": WarnMap, "last": {"model", "best", "grid", "ms", "evaluations"}} or, when the
// search ran no seed, {"warnDates": <data warnings>, "last": null}.
std::string generate(const std::string& data, const std::string& rules);
// The same with an explicit effort {"seeds", "iters"} (absent or 0: 8 and 60000); null options
// take the generation's effort. Options may hold "pins", a list of pin records {"person",
// "date", "shift"} kept in place of the month's own pins.
std::string solve(const std::string& data, const std::string& rules, const std::string& options);
// {"seeds", "iters"} that a generation uses under these rules.
std::string searchEffort(const std::string& rules);
// The evaluation of a rota, texts included, with its label grid ("labels", "persons") and
// "unfilledWhy". The rota is a list of person indexes or -1 per slot, an object holding such a
// list as "assign", or a list of cell records {"person", "date", "shift"} (every other cell off;
// records that cannot be used are left out and named in "dropped").
std::string evaluate(const std::string& data, const std::string& rules, const std::string& assign);
// --- Hand edits (the month's `edits`; see core/solver/edits.h) ---
// The generation result `gen` with the month's edits laid over it: the rota as the manager
// sees it, in the shape of `gen`, plus "edits" {"marks", "count", "pins", "message", "record"}.
std::string editedResult(const std::string& data, const std::string& rules, const std::string& gen);
// One change of a cell: {"edits": the month's `edits` after it (null: none left), "shown": the
// edited rota as editedResult gives it}; `choice` is {"shift": code or null}, {"pin": bool} or
// {"clear": true}.
std::string editCell(const std::string& data, const std::string& rules, const std::string& gen,
                     const std::string& person, const std::string& dayIndex, const std::string& choice);
// What the cell editor offers for a person and day, each choice with the hard rules it breaks.
std::string cellEditor(const std::string& data, const std::string& rules, const std::string& gen,
                       const std::string& person, const std::string& dayIndex);
// The month's `edits` after a generation: the pins stay, the other edits go.
std::string editsAfterGeneration(const std::string& data, const std::string& rules, const std::string& gen);
// The generation the month's edits were laid over, rebuilt when the month and rules are those
// it was generated from ({"warnDates", "last"} as generate gives), else null.
std::string restoredGeneration(const std::string& data, const std::string& rules);
// For each shift a result `last` leaves short: who could have taken it and why not.
std::string unfilledWhy(const std::string& data, const std::string& rules, const std::string& last);

// The month's date warnings (WarnMap) from its data.
std::string computeWarnMap(const std::string& data, const std::string& rules);
// One person's day cell {"type", "shifts", "black"}; personName and dayIndex are JSON too.
std::string dataCell(const std::string& data, const std::string& rules, const std::string& personName,
                     const std::string& dayIndex);

}  // namespace tolvenry::api

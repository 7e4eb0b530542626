// Scheduling engine operations of the facade. Every argument is JSON text (the bridge passes
// each argument through JSON.stringify), every result JSON text or an error record.
#pragma once

#include <string>

namespace tolvenry::api {

// One generation with the search effort the rules call for:
// {"warnDates": WarnMap, "last": {"model", "best", "grid", "ms", "evaluations"}} or, when the
// search ran no seed, {"warnDates": <data warnings>, "last": null}.
std::string generate(const std::string& data, const std::string& rules);
// The same with an explicit effort {"seeds", "iters", "threads", "search"} (absent or 0: 8,
// 60000, 1 and "standard"); null options take the generation's effort. Options may hold
// "pins", a list of pin records {"person", "date", "shift"} kept in place of the month's own pins.
std::string solve(const std::string& data, const std::string& rules, const std::string& options);
// {"seeds", "iters", "search", "improvements"} that a generation uses under these rules:
// seeds of so many annealing steps, the search mode ("standard" or "strong") and the number of
// the stronger search's improvement runs (0 for the standard one).
std::string searchEffort(const std::string& rules);
// The generation with its search spread over workers: searchPart(data, rules, request) runs
// one worker's share, generateFrom(data, rules, parts) puts the shares together into exactly
// the record of generate (see solver/generation.h for the records).
std::string searchPart(const std::string& data, const std::string& rules, const std::string& request);
std::string generateFrom(const std::string& data, const std::string& rules, const std::string& parts);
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
// The same for a page that edits one generated rota many times. The core keeps that rota's
// records compiled (the month, the rules, the generation and their model) under a key the
// caller names them by: a call whose data, rules and gen are given stores them under `key`;
// a call with null data uses the stored ones, and answers {"stale": true} when `key` is not
// the stored key. `edits` is the month's `edits` record (null: none).
//
// rotaEdit: the rota after `change` ({"person", "d", "choice"} as editCell takes them, or null
// for none) with what one drawing of the schedule tab shows of it: {"edits": the edits after
// the change, "shown": as editedResult, "view": as scheduleView for the day index `sel` (or
// null), plus "law": lawCheck of the shown rota, null when there is none}.
std::string rotaEdit(const std::string& key, const std::string& data, const std::string& rules, const std::string& gen,
                     const std::string& edits, const std::string& change, const std::string& sel);
// rotaEditChoices: what cellEditor gives for the person and day index.
std::string rotaEditChoices(const std::string& key, const std::string& data, const std::string& rules,
                            const std::string& gen, const std::string& edits, const std::string& person,
                            const std::string& dayIndex);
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

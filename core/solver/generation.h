// One generation: the month's data and rules in, the shown rota out.
//
// generate recomputes the date warnings from the data, searches with the effort the rules call
// for, turns the best assignment into a grid of shift labels and adds a warning for every slot
// left unfilled. The clock is passed in (milliseconds, monotonic); the time reported covers the
// warning refresh, the search and the label grid. The records are not changed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "js/js.h"
#include "solver/model.h"
#include "solver/search.h"

namespace tolvenry::solver {

// 8 seeds of 35000 iterations while an enabled same-shift or long-shift streak rule exists,
// else 5 seeds of 25000; the stronger search when the rules' searchMode is "strong".
SolveOptions searchEffort(const Json& rules);

// Labels per person (roster order) per day; "" for no shift, "10-16" for the special-shift
// person's early shift on a 10-16 day (month::specialShiftPerson).
Json gridToLabels(const SolverModel& M, const std::vector<int>& assign);

// The best assignment with its evaluation, flat: {"assign", "cost", "hard", ...}.
Json scoredJson(const ScoredAssignment& s, int DAYS);

using Clock = std::function<double()>;

// {"warnDates": WarnMap, "last": {"model", "best", "grid", "ms", "evaluations", "inputs"} or null
// when no seed ran (then warnDates holds the data warnings only). `inputs` fingerprints the
// month and rules the rota was generated from (see edits.h).
// `pins` is a list of pin records ({"person", "date", "shift"}, every one a pin), or null for
// the month's pinned edits. Pins that cannot be read or kept are named in `last.pinMessage`.
Json generate(const Json& D, const Json& rules, const SolveOptions& opt, const Clock& nowMs,
              const Json& pins = Json());
// The same with the record's typed reading given (month::readMonth of D): the month is read
// once for the warnings, the pins and the search.
Json generate(std::shared_ptr<const month::Month> month, const Json& D, const Json& rules, const SolveOptions& opt,
              const Clock& nowMs, const Json& pins = Json());

// The same generation with the search spread over workers (the page's): each worker runs
// searchPart for a range of seeds, {"part": "seeds", "from", "to"}, or, for the stronger
// search once all seeds are in, of improvement runs, {"part": "improve", "from", "to",
// "seeds": every seed's assignment}; it answers {"found": assignments in order,
// "evaluations"}. generateFrom then takes {"seeds", "improved", "evaluations"} (all of them, in
// order) and gives exactly the record generate gives with the rules' effort. Both take the
// effort from the rules; a request outside it is refused with a message.
// Each takes the record D with its typed reading.
Json searchPart(std::shared_ptr<const month::Month> month, const Json& D, const Json& rules, const Json& request);
Json generateFrom(std::shared_ptr<const month::Month> month, const Json& D, const Json& rules, const Json& parts,
                  const Clock& nowMs);

}  // namespace tolvenry::solver

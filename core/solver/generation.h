// One generation: the month's data and rules in, the shown rota out.
//
// generate recomputes the date warnings from the data, searches with the effort the rules call
// for, turns the best assignment into a grid of shift labels and adds a warning for every slot
// left unfilled. The clock is passed in (milliseconds, monotonic); the time reported covers the
// warning refresh, the search and the label grid. The records are not changed.
#pragma once

#include <functional>
#include <vector>

#include "js/js.h"
#include "solver/model.h"
#include "solver/search.h"

namespace tolvenry::solver {

// 8 seeds of 35000 iterations while an enabled same-shift or long-shift streak rule exists,
// else 5 seeds of 25000.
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

}  // namespace tolvenry::solver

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
// 60000, 1 and "standard"); null options take the generation's effort.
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
// The evaluation of an assignment (a list of person indexes or -1 per slot), texts included.
std::string evaluate(const std::string& data, const std::string& rules, const std::string& assign);
// The month's date warnings (WarnMap) from its data.
std::string computeWarnMap(const std::string& data, const std::string& rules);
// One person's day cell {"type", "shifts", "black"}; personName and dayIndex are JSON too.
std::string dataCell(const std::string& data, const std::string& rules, const std::string& personName,
                     const std::string& dayIndex);

}  // namespace tolvenry::api

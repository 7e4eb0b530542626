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
// take the generation's effort.
std::string solve(const std::string& data, const std::string& rules, const std::string& options);
// {"seeds", "iters"} that a generation uses under these rules.
std::string searchEffort(const std::string& rules);
// The evaluation of an assignment (a list of person indexes or -1 per slot), texts included.
std::string evaluate(const std::string& data, const std::string& rules, const std::string& assign);
// The month's date warnings (WarnMap) from its data.
std::string computeWarnMap(const std::string& data, const std::string& rules);
// One person's day cell {"type", "shifts", "black"}; personName and dayIndex are JSON too.
std::string dataCell(const std::string& data, const std::string& rules, const std::string& personName,
                     const std::string& dayIndex);

}  // namespace tolvenry::api

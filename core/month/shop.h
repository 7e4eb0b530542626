// The shop's own facts as the manager edits them: its name, the roster, the shift types with
// their labels, times and hours per day table, and the daily demand (a weekday table with
// per-date overrides). Every edit is checked first; a refused edit changes nothing and says why.
//
// A person's name keys many places: the month's availability lists, eligibility, black rest,
// staff weekly rules, per-person facts and hand edits; the rules' custom rules and person
// settings; the learned chat aliases. Renaming and removing reach all of them in one step.
#pragma once

#include <string>
#include <vector>

#include "js/js.h"
#include "month/record.h"

namespace tolvenry::month {

// The three records a roster change touches. `aliases` maps a chat display name to a roster name.
struct ShopRecords {
  Json data;
  Json rules;
  Json aliases;
};

// The outcome of one edit: the records after it, or the field refused and why (records unchanged).
struct ShopEditResult {
  ShopRecords records;
  bool ok = true;
  std::string field;   // the refused field: "name", "hours", "time", "label", "count", ...
  std::string reason;  // shown next to that field
  std::string message; // what the edit did beyond the obvious (custom rules removed with a person)
};

// Applies one edit {"op": ..., ...}; ops and their fields are listed in shop.cpp.
ShopEditResult shopEdit(const ShopRecords& in, const Json& edit);

// Why a name cannot be given to a new or renamed person ("" when it can); `except` is the
// person being renamed.
std::string nameProblem(const Json& D, const std::string& name, const std::string& except);
// Why a time text cannot be used ("" when it can): a span parseTimeRange reads, or empty for
// no time. Only a shift starting at noon or later may end past midnight.
std::string timeProblem(const std::string& text);
// Why an hours value cannot be used ("" when it can): a number of at least 0.
std::string hoursProblem(const Json& value);

// Entries of the per-person maps that name nobody on the roster are dropped. Returns the names
// dropped, in the order first met (empty when the record was clean).
std::vector<std::string> dropUnknownPersons(Json& D);

// The demand as the shop card shows it: per weekday (and holidays) the count of each code that
// most of those days ask for, and the days that ask for something else.
Json demandTable(const Month& D);

// Why generation cannot run on this month ("" when it can).
std::string generationProblem(const Month& D);

}  // namespace tolvenry::month

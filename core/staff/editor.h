// The staff settings tab's model: one view record per redraw, and every edit of the split
// period, the holidays and a person's StaffRule as one operation on the month record.
//
// Edits are records {"op": ..., ...}; see editor.cpp's table of operations (also listed in
// core/api/staff.h). None of them touches the month's eligibility or day lists: only the
// apply operations of staff.h do.
#pragma once

#include <cstdint>
#include <string>

#include "js/js.h"
#include "month/record.h"

namespace tolvenry::staff {

// The person the editor shows: `selected` when on the roster, else the first person ("" for
// an empty roster).
std::string settleSelected(const month::Month& D, const std::string& selected);

// Everything both cards draw. Showing a person infers and stores their rule in D.
Json staffView(Json& D, const std::string& selected, std::int64_t nowMs);
// The same view of record D read as M, D left as it is: the rule shown is the one the other
// form stores (staff::holdsStaffRule says whether D holds it already).
Json staffView(const Json& D, const month::Month& M, const std::string& selected, std::int64_t nowMs);

// Applies one edit to D. Throws std::invalid_argument for an unknown operation.
void staffEdit(Json& D, const Json& edit, std::int64_t nowMs);
// The same with M, D as read before the edit (month::readMonth).
void staffEdit(Json& D, const month::Month& M, const Json& edit, std::int64_t nowMs);

// Replaces staffRules by freshly inferred rules of every roster person.
void staffResync(Json& D, std::int64_t nowMs);
void staffResync(Json& D, const month::Month& M, std::int64_t nowMs);

// The quick choices: {"text", "shifts"} in button order.
const Json& WEEK_QUICK();
const Json& SPECIAL_QUICK();

}  // namespace tolvenry::staff

// A message's day calendar for the import month: each day's DayCell (rest, available with
// its shifts, or not available; black-rest flag; remark).
#pragma once

#include "js/js.h"

namespace tolvenry::chat {

// `b` holds rest, black, onlySupport, cutoff, hasSections and patterns as a MessageBlock
// does; `opts` the ParseOptions (month, year, allShifts, supportSet). The result maps day
// number "1" .. last day to {"type", "shifts", "black", "note"}.
Json buildPerDate(const Json& b, const Json& opts);

}  // namespace tolvenry::chat

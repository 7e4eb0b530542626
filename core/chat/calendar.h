// A message's day calendar for the import month: each day's DayCell (rest, available with
// its shifts, or not available; black-rest flag; remark).
#pragma once

#include "js/js.h"

namespace tolvenry::chat {

// `b` holds rest, black, onlySupport, cutoff, hasSections and patterns as a MessageBlock
// does; `opts` the ParseOptions (month, year, allShifts, supportSet). The result maps day
// number "1" .. last day to {"type", "shifts", "black", "note"}.
Json buildPerDate(const Json& b, const Json& opts);

// What to do with a day that the message says nothing about (no date of it in a list and no
// weekday row that reaches it).
enum class Unstated {
  X,     // an "x" day, as buildPerDate has it
  Mark,  // an "x" day that also carries "unstated": true
  Keep,  // a "keep" day: the person's availability stays as it is, marked unsure (the message
         // is cut off by the end of the screenshots, so its silence is no statement)
};
Json buildPerDate(const Json& b, const Json& opts, Unstated unstated);

// The reason given to a "keep" day.
inline constexpr const char* notShownReason = "截圖沒拍到這則留言說這天的部分，沿用原本的可排時間";

}  // namespace tolvenry::chat

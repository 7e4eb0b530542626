// Carry-over: what a month needs to know about the end of the month before it.
//
// The month record holds it per person in three fields:
//   preStreak  {name: working days in a row that end on the previous month's last day}
//   preLate    {name: true when that last day was a late or support-late shift}
//   preLaw     {name: {"lastEnd": "24:00"       end of the last day's shift,
//                      "cycleDays": 2           days of the open 7-day cycle already passed,
//                      "cycleWorked": 2         days worked in them,
//                      "cycleHours": 14         normal hours worked in them,
//                      "overtime": 3.5          overtime of the previous month,
//                      "overtimeBefore": 0      overtime of the month before that}}
// Every field is optional. A field of the wrong shape or with an absurd value (a negative
// count, a streak of 400 days, a time that is no time) is refused on its own and read as none;
// all refusals are reported together in one message, and nothing in the record is changed.
#pragma once

#include <string>
#include <vector>

#include "js/js.h"
#include "month/record.h"

namespace tolvenry::law {

struct Carry {
  int streak = 0;
  bool late = false;
  int lastEnd = -1;        // minutes after the last day's midnight, -1 unknown
  int cycleDays = 0;       // 0: no open cycle known
  int cycleWorked = 0;
  double cycleHours = 0;
  double overtime = 0;
  double overtimeBefore = 0;
};

inline constexpr int MAX_CARRY_STREAK = 62;
inline constexpr double MAX_CARRY_OVERTIME = 500;

struct CarryRead {
  std::vector<Carry> persons;         // roster order
  std::vector<std::string> problems;  // one text per refused field
  std::string message;                // "" when nothing was refused
};

CarryRead readCarry(const Json& D);
CarryRead readCarry(const month::Month& D);

// Writes the carry-over of every roster person into D's three fields (replacing them).
void writeCarry(Json& D, const std::vector<std::string>& persons, const std::vector<Carry>& carry);

// A number as the records hold it: two decimals at most, integral ones without a fraction.
Json lawNumber(double x);

// "24:00" for 1440; "" for -1.
std::string clockText(int minutes);
// "H:MM" or "HH:MM" (or just the hour) to minutes; -1 when the text is no time of 0:00..48:00.
int parseClock(std::string_view text);

}  // namespace tolvenry::law

// The law rules as hard rules of the generation (the setting lawEnforce): the day-off,
// consecutive-day, 11-hour and 12-hour rules, counted by the same walks as the check.
//
// A LawModel is prepared once per generation with everything a walk needs (each day's shift
// times and hours, the cycles, the carry-over); enforcedUnits then prices one person's row.
#pragma once

#include <cstdint>
#include <vector>

#include "js/js.h"
#include "law/check.h"

namespace tolvenry::law {

struct LawModel {
  bool enforce = false;
  const Regime* regime = nullptr;
  int DAYS = 0;
  std::vector<Cycle> cycles;
  std::vector<LawCell> cells;  // [d * 4 + c]: code c on day d
  int special = -1;            // the person whose early shift is 10-16 on the marked days
  std::vector<std::uint8_t> specialDays;
  std::vector<Carry> carry;    // [person]
};

// Each day's four codes with their credited hours (the model's table) and their times.
std::vector<LawCell> lawDayCells(const Json& D, int days, const std::vector<float>& hoursTable);
// Oskel's early shift on a 10-16 day.
LawCell specialEarly();

// The LawModel of a month under the rules; `enforce` is false unless the rules ask for it.
LawModel lawModelOf(const Json& D, const Json& rules, int days, const std::vector<float>& hoursTable,
                    int special, const std::vector<std::uint8_t>& specialDays);

// Hard units of person p's row (code per day, -1 off): each day beyond the run limit, each
// day off short of a span's minimum, each short rest, each overlong day.
int enforcedUnits(const LawModel& L, int p, const std::int8_t* row);

}  // namespace tolvenry::law

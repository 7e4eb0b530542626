// The law rules as hard rules of the generation (the setting lawEnforce): the day-off,
// consecutive-day, 11-hour and 12-hour rules, counted by the same walks as the check.
//
// A LawModel is prepared once per generation with everything a walk needs (each day's shift
// times and hours, the cycles, the carry-over); enforcedUnits then prices one person's row.
// The evaluation's fast path prices the person's code words instead (enforcedUnitsWords): the
// short rests and long days as masks found by those walks, the runs and spans as bit counts;
// the tests hold the two to the same numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "js/js.h"
#include "law/check.h"
#include "month/record.h"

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
  // The same rules over a person's code words (bit d: day d), for months of at most 64 days:
  // which day pairs rest too little, which days are too long, each span's days.
  struct Span {
    std::uint64_t days;
    int room;      // days off the span has when nobody works in it (carried work taken off)
    int required;
  };
  struct Words {
    std::uint64_t rest[4][4];  // bit d: code a on day d - 1 then code b on day d rests too little
    std::uint64_t first[4];    // bit 0: code c on day 0 after the carried last shift
    std::uint64_t over[4];     // code c on day d is longer than a day may be
    std::vector<Span> spans;
  };
  std::vector<Words> words;  // [person]; empty for a month longer than 64 days
};

// Each day's four codes with their credited hours (the model's table) and their times.
std::vector<LawCell> lawDayCells(const month::Month& D, int days, const std::vector<float>& hoursTable);
// The special shift 10-16 that takes the place of an early shift on its days.
LawCell specialEarly();

// The LawModel of a month under the rules; `enforce` is false unless the rules ask for it.
LawModel lawModelOf(const month::Month& D, const Json& rules, int days, const std::vector<float>& hoursTable,
                    int special, const std::vector<std::uint8_t>& specialDays);

// Hard units of person p's row (code per day, -1 off): each day beyond the run limit, each
// day off short of a span's minimum, each short rest, each overlong day.
int enforcedUnits(const LawModel& L, int p, const std::int8_t* row);
// The same units from person p's four code words (L.words must be prepared).
int enforcedUnitsWords(const LawModel& L, int p, const std::uint64_t* b);

}  // namespace tolvenry::law

// The walks of one person's month that find where the rules are broken. The check turns each
// finding into a record with its text; the generation, when the shop enforces the rules,
// counts the same findings as hard units. One walk serves both, so they cannot disagree.
//
// `cell(d)` gives the person's LawCell of day d (code -1 for a day off).
#pragma once

#include <algorithm>
#include <vector>

#include "law/carry.h"
#include "law/table.h"

namespace tolvenry::law {

struct Cycle {
  int first, last, before;  // days of the month, and how many of the cycle lie before day 0
};

// Runs of working days longer than `maxRun`: found(first, last, run, carried). A run carried
// in alone is the previous month's.
template <class CellAt, class Found>
int walkConsecutive(int D, CellAt&& cell, const Carry& c, int maxRun, Found&& found) {
  int run = c.streak, carried = c.streak, start = 0;
  auto close = [&](int last) {
    if (run > carried && run > maxRun) found(start, last, run, carried);
  };
  for (int d = 0; d < D; ++d) {
    if (cell(d).code >= 0) {
      if (run == 0) start = d;
      ++run;
    } else {
      close(d - 1);
      run = carried = 0;
    }
  }
  close(D - 1);
  return run;  // the streak that ends on the last day
}

// A carried open cycle counts only when it is this month's first cycle.
inline bool carriesCycle(const std::vector<Cycle>& cycles, const Carry& c) {
  return !cycles.empty() && c.cycleDays > 0 && c.cycleDays == cycles[0].before;
}

struct OffFinding {
  int span;          // index into the regime's `off`
  int c0, c1;        // the cycles of the span
  int off, required;
  int before;        // carried days in it
  int known;         // days the records cover
  bool share;        // a span the month covers in part, held to its share
};

// Spans of cycles with fewer days off than the regime asks: found(OffFinding). Days that no
// record covers count as off in a single cycle; a longer span the month covers only in part
// owes its share of the days off.
template <class CellAt, class Found>
void walkDaysOff(const std::vector<Cycle>& cycles, CellAt&& cell, const Carry& c, const Regime& R, Found&& found) {
  const int nc = static_cast<int>(cycles.size());
  const bool carried = carriesCycle(cycles, c);
  for (std::size_t k = 0; k < R.off.size(); ++k) {
    const OffSpan& span = R.off[k];
    const int spanDays = 7 * span.cycles;
    for (int g = 0; g * span.cycles < nc; ++g) {
      const int c0 = g * span.cycles, c1 = std::min(nc, c0 + span.cycles) - 1;
      int known = 0, work = 0, before = 0;
      for (int i = c0; i <= c1; ++i) {
        known += cycles[i].last - cycles[i].first + 1;
        for (int d = cycles[i].first; d <= cycles[i].last; ++d) work += cell(d).code >= 0;
      }
      if (c0 == 0 && carried) {
        before = c.cycleDays;
        known += c.cycleDays;
        work += c.cycleWorked;
      }
      OffFinding f{static_cast<int>(k), c0, c1, 0, span.minOff, before, known, false};
      if (span.cycles == 1 || known >= spanDays) {
        f.off = spanDays - work;
      } else {
        f.off = known - work;
        f.required = span.minOff * known / spanDays;
        f.share = true;
      }
      if (f.off < f.required) found(f);
    }
  }
}

// Rests shorter than the minimum between one shift's end and the next start: found(d, minutes),
// d the day of the later shift (0 with the previous month's last shift before it).
template <class CellAt, class Found>
void walkRest(int D, CellAt&& cell, const Carry& c, Found&& found) {
  for (int d = 0; d < D; ++d) {
    const auto& now = cell(d);
    if (now.code < 0 || now.start < 0) continue;
    int prevEnd = c.lastEnd;
    if (d > 0) prevEnd = cell(d - 1).code >= 0 ? cell(d - 1).end : -1;
    if (prevEnd < 0) continue;
    const int rest = 24 * 60 + now.start - prevEnd;
    if (rest < MIN_REST_MINUTES) found(d, rest);
  }
}

// Days with more hours than a day may hold: found(d, hours).
template <class CellAt, class Found>
void walkDaily(int D, CellAt&& cell, Found&& found) {
  for (int d = 0; d < D; ++d)
    if (cell(d).code >= 0 && cell(d).hours > MAX_DAY_HOURS) found(d, cell(d).hours);
}

}  // namespace tolvenry::law

// The rota as it goes out to the staff: who works which shift on which day and the slots that
// stayed empty. The LINE texts, the calendar files and the phone picture all read the rota
// through this one reader, so they always agree with each other and with the schedule tab.
#pragma once

#include <string>
#include <vector>

#include "js/js.h"
#include "month/record.h"
#include "report/outcome.h"

namespace tolvenry::publish {

// One worked shift of one person.
struct Shift {
  int person = 0;     // index in the outcome's roster
  int d = 0;          // day index
  std::string code;   // "E" .. "S", "" when the result does not say
  std::string label;  // as the rota shows it ("早", "寒晚", "10-16")
};

// One slot that no one took: the day and the label of its code that day.
struct Missing {
  int d = 0;
  std::string label;
};

struct Rota {
  report::Outcome o;
  int days = 0;
  // Per day, its shifts in the order the day's table lists the codes, then by roster order.
  std::vector<std::vector<Shift>> byDay;
  std::vector<Missing> missing;  // in date order, then table order
};

// Reads `last` (a generation result, possibly carrying hand edits in its grids) for month D.
Rota readRota(const month::Month& D, const Json& last);

// The shifts of one day grouped by label, in the day's order: {label, names}.
struct Group {
  std::string label;
  std::vector<std::string> names;
};
std::vector<Group> dayGroups(const Rota& r, int d);

// "尚缺：1/20 支援早、1/22 晚×2", or "" when every slot is taken.
std::string missingText(const month::Month& D, const Rota& r);

// A name made safe for a file name on every system (path and reserved characters become "_").
std::string fileSafe(std::string_view name);
// The heading of every text: the shop, the month and "班表", one space between.
std::string heading(const month::Month& D);

}  // namespace tolvenry::publish

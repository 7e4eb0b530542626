// The month record as typed values: what the domain code reads of a month.
//
// readMonth turns a month record (the JSON object the page and the data file hold) into a
// Month once; the JavaScript value rules (truth values, Number(), String(), day indexes that
// must be integral) are applied there and nowhere else. A record breaking the unchecked
// invariants reads the way the tolerant readers always treated it: a value of the wrong type
// is absent, a list entry that is no day index is skipped.
//
// The record itself stays the stored form: functions that change a month change the JSON
// (keeping unknown keys and key order) and read it again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "js/js.h"
#include "month/month.h"

namespace tolvenry::month {

// Lets the maps below be searched with a string_view.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// A per-person list of day indexes (`avail`, `blackRest`, `xpost`, one shift's `elig`), by name.
class DayLists {
 public:
  DayLists() = default;
  explicit DayLists(const Json& byName);
  // The person's days; empty for a name the record does not hold.
  const std::vector<int>& of(const std::string& name) const;
  bool has(const std::string& name, int d) const;
  // Whether the list holds d as a number: the screenshot import reads only numbers back (a
  // day written as text, which `of` counts, is no day there).
  bool hasNumber(const std::string& name, int d) const;
  // The names in the record's order.
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
  std::unordered_map<std::string, std::vector<int>, TextHash, std::equal_to<>> days_;
  // The days given as numbers, for the lists holding any day as text.
  std::unordered_map<std::string, std::vector<int>, TextHash, std::equal_to<>> numberDays_;
};

struct Month {
  std::vector<std::string> persons;
  std::vector<std::string> dates;  // the date keys; their count is the month's number of days
  std::vector<std::string> wd;     // the weekday texts (a list of its own length)
  std::vector<std::string> shiftCodes;  // the keys of `shifts`, in order
  std::vector<std::uint8_t> holiday, winter;  // per day
  std::vector<std::vector<std::string>> demand;  // the stored demand per day
  std::unordered_map<std::string, DayLists, TextHash, std::equal_to<>> elig;  // by shift code
  DayLists avail, blackRest, xpost;
  std::vector<int> e16;  // the days of the special early shift
  std::string specialShiftPerson;  // "" for nobody (see specialShiftPerson of a record)
  std::vector<std::pair<std::string, std::vector<std::string>>> warnDates;  // in key order
  bool splitEnabled = false;
  bool splitDateAbsent = true;
  bool splitDateIsText = false;
  std::string splitDate, splitName, shop, monthText;
  bool shopGiven = false, monthGiven = false;  // `shop` and `month` not absent
  // The carry-over fields from the month before (preStreak, preLate, preLaw) as stored: the
  // law's carry reader checks them.
  Json carry = Json::object();

  int days() const { return static_cast<int>(dates.size()); }
  const std::string& dateAt(int d) const;     // "" out of range
  const std::string& weekdayAt(int d) const;  // "" out of range
  int dateIndex(std::string_view key) const;  // -1 when the month has no such date
  bool isHoliday(int d) const { return d >= 0 && d < days() && holiday[d]; }
  bool isWinter(int d) const { return d >= 0 && d < days() && winter[d]; }
  // The code's facts on day d; null for a code no table has (its label is the code itself,
  // it has no time and 0 hours). A day outside the month reads the regular table.
  const ShiftFacts* facts(std::string_view code, int d) const;
  std::string shiftLabel(std::string_view code, int d) const;
  std::string shiftTime(std::string_view code, int d) const;
  double shiftHours(std::string_view code, int d) const;
  // The label of the regular table's entry; false when it has none.
  bool regularLabel(const std::string& code, std::string& out) const;
  const std::vector<int>& eligDays(const std::string& code, const std::string& name) const;
  // The date's warning messages (none for a date without any).
  const std::vector<std::string>& warnings(const std::string& dateKey) const;

  // Filled by readMonth: per code of any table, its facts per day and then those of a day
  // outside the month.
  std::unordered_map<std::string, std::vector<ShiftFacts>, TextHash, std::equal_to<>> factsByCode;
  std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> regularLabels;
  std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> warnIndex;
};

Month readMonth(const Json& D);

// The codes demanded on day d under the rules (a null rules record counts as all settings
// off and no custom rules).
std::vector<std::string> effectiveDemand(int d, const Month& D, const Json& rules);

}  // namespace tolvenry::month

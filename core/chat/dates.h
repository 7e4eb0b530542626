// Dates as messages write them: "1/3", bare day numbers of the import month, and short
// ranges ("26-29", "1/26-29"). Also the calendar arithmetic the parser needs, done the way
// the page's Date does it (a day past a month's end runs on into the next month).
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "chat/text.h"

namespace tolvenry::chat {

struct DateRef {
  int m = 0;
  int d = 0;
  bool operator==(const DateRef&) const = default;
};

// The dates of a text in reading order: ranges first, then month/day pairs, then bare day
// numbers (each group in text order). Duplicates are kept.
std::vector<DateRef> extractDates(U32View str, int month);

// Days since 1970-01-01 of year y, month m (1-based, any integer) and day d (any integer),
// normalised as a calendar would: month 13 is January of the next year, day 0 the last day
// of the previous month.
std::int64_t daySerial(std::int64_t y, std::int64_t m, std::int64_t d);
// The calendar date of a day serial.
void civilFromSerial(std::int64_t serial, std::int64_t& y, int& m, int& d);
// 0 = Sunday.
int weekdayOf(std::int64_t serial);
int daysInMonth(std::int64_t y, std::int64_t m);
// The day before m/d in year y, as a month/day.
DateRef dayBefore(int m, int d, std::int64_t year);

// Adds each date not yet present (same month and day) to a list, keeping the order first read.
class DateSet {
 public:
  explicit DateSet(std::vector<DateRef>& list) : list_(list) {
    for (auto& r : list_) seen_.insert(key(r));
  }
  void add(const DateRef& r) {
    if (seen_.insert(key(r)).second) list_.push_back(r);
  }

 private:
  static std::int64_t key(const DateRef& r) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.m)) << 32 | static_cast<std::uint32_t>(r.d));
  }
  std::vector<DateRef>& list_;
  std::unordered_set<std::int64_t> seen_;
};

}  // namespace tolvenry::chat

// The parser's records (MessageBlock and its parts) and the options it reads, with their
// JSON forms as the page holds them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chat/classify.h"
#include "chat/dates.h"
#include "js/js.h"

namespace tolvenry::chat {

struct DateNote {
  std::vector<DateRef> dates;
  std::string text;
};

struct UnsureDate {
  DateRef date;
  std::string why;
};

struct WeekdayPattern {
  std::vector<std::string> allowed;
  std::string note;
  std::string unsure;  // why the reading may be wrong; empty when it is certain
  std::size_t line = 0;  // the row's line among the text's non-empty lines (not in the JSON form)
};

// One period's weekday patterns, indexed by weekday number (0 = Sunday).
using WeekMap = std::array<std::optional<WeekdayPattern>, 7>;

struct MessageBlock {
  int idx = 0;
  std::string name;
  bool corrected = false;
  std::vector<DateRef> rest, black, onlySupport;
  std::vector<DateNote> notes;
  std::optional<DateRef> cutoff;
  bool hasSections = false;
  std::array<WeekMap, 3> patterns;  // all, before, after
  int rows = 0;
  int score = 0;
  // Dates read from a doubtful line: a tolerated misreading or a line the recogniser was
  // unsure of. In the JSON form ({m, d, why}) only when there are any.
  std::vector<UnsureDate> unsureDates;
  // Where the message stands in the text; not part of the record's JSON form.
  std::size_t firstLine = 0;  // its first line among the text's non-empty lines
  bool closed = false;        // a timestamp or the next message followed it
};

struct ParseOptions {
  int month = 1;
  std::int64_t year = 2027;
  std::optional<DateRef> cutoff;
  Json shiftMap;  // an object (the default map when the options have none)
  // Lines (by index among the text's non-empty lines) that the recogniser was unsure of; not
  // part of the JSON form: the import sets it from the recognition.
  std::vector<bool> doubtfulLines;
  // Date lines that overlapping screenshots read with other dates (same indexes).
  std::vector<bool> disputedLines;
};


// Reads options leniently: a missing, null, zero or unreadable month is 1, a year likewise
// 2027; a cutoff counts only with numeric month and day.
ParseOptions readOptions(const Json& opts);

Json toJson(const DateRef& r);
Json toJson(const std::vector<DateRef>& list);
Json toJson(const MessageBlock& b);
// "m/d" for a date reference value of the page (its month and day as text).
std::string dateKey(const Json& ref);

inline const char* periodName(Period p) { return p == Period::All ? "all" : p == Period::Before ? "before" : "after"; }

}  // namespace tolvenry::chat

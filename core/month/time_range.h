// The time text of a shift table entry ("11:00-18:00") as a span of the day.
#pragma once

#include <optional>
#include <string_view>

namespace tolvenry::month {

// Start and end in minutes from the day's midnight; the end may pass midnight (24:00 is
// 1440, "22:00-02:00" ends at 1560).
struct TimeRange {
  int start;
  int end;
  bool wraps = false;  // the end as written is at or before the start ("22:00-02:00", "10:00-10:00")
};

// Reads "11:00-18:00", "18:00-24:00", "10-16", "22:00 - 02:00" and the full-width forms an
// input method gives ("10：00～17：00", "－", "–"); nullopt when the text is no span of two
// times of day.
std::optional<TimeRange> parseTimeRange(std::string_view text);

}  // namespace tolvenry::month

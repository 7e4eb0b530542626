#include "month/time_range.h"

namespace tolvenry::month {

namespace {

// Reads up to `maxDigits` digits at s[i..]; -1 when there are none.
int number(std::string_view s, std::size_t& i, std::size_t maxDigits) {
  int v = 0;
  std::size_t k = 0;
  while (i < s.size() && k < maxDigits && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0'), ++k;
  return k ? v : -1;
}

void skipSpace(std::string_view s, std::size_t& i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
}

// "H", "HH", "H:MM" or "HH:MM" (also with "：") as minutes; -1 when not a clock time.
int clockTime(std::string_view s, std::size_t& i) {
  const int h = number(s, i, 2);
  if (h < 0) return -1;
  int m = 0;
  if (i < s.size() && (s[i] == ':' || s.substr(i, 3) == "：")) {
    i += s[i] == ':' ? 1 : 3;
    const std::size_t before = i;
    m = number(s, i, 2);
    if (m < 0 || i - before != 2 || m > 59) return -1;
  }
  return h <= 24 && h * 60 + m <= 1440 ? h * 60 + m : -1;
}

}  // namespace

std::optional<TimeRange> parseTimeRange(std::string_view s) {
  std::size_t i = 0;
  skipSpace(s, i);
  const int start = clockTime(s, i);
  if (start < 0) return std::nullopt;
  skipSpace(s, i);
  // "-", "~", "–", "－", "～"
  static constexpr std::string_view dashes[] = {"-", "~", "\xE2\x80\x93", "\xEF\xBC\x8D", "\xEF\xBD\x9E"};
  bool dash = false;
  for (auto d : dashes)
    if (s.substr(i, d.size()) == d) {
      i += d.size();
      dash = true;
      break;
    }
  if (!dash) return std::nullopt;
  skipSpace(s, i);
  int end = clockTime(s, i);
  skipSpace(s, i);
  if (end < 0 || i != s.size() || start >= 1440) return std::nullopt;
  const bool wraps = end <= start;
  if (wraps) end += 1440;  // a shift that ends after midnight
  return TimeRange{start, end, wraps};
}

}  // namespace tolvenry::month

#include "chat/dates.h"

#include <optional>

#include "chat/lines.h"

namespace tolvenry::chat {

namespace {

struct Range {
  std::size_t end;
  std::optional<int> month;
  int from;
  int to;
};

// `n` digits exactly at i (n is 1 or 2), as the pattern's "\d{1,2}" tries them: two first.
bool digitsAt(U32View s, std::size_t i, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k)
    if (i + k >= s.size() || !isDigit(s[i + k])) return false;
  return true;
}

bool rangeSep(char32_t c) { return c == U'-' || c == U'~' || c == U'到' || c == U'至'; }

// The part after the start: spaces, a separator, spaces, an optional end month "m/"
// (ignored) and the end day. Returns the end day and the position after it.
std::optional<std::pair<int, std::size_t>> rangeTail(U32View s, std::size_t k) {
  while (k < s.size() && isSpace(s[k])) ++k;
  if (k >= s.size() || !rangeSep(s[k])) return std::nullopt;
  ++k;
  while (k < s.size() && isSpace(s[k])) ++k;
  for (std::size_t c : {2u, 1u}) {
    if (!digitsAt(s, k, c) || k + c >= s.size() || s[k + c] != U'/') continue;
    std::size_t e = k + c + 1;
    for (std::size_t b : {2u, 1u})
      if (digitsAt(s, e, b)) return std::make_pair(digitsValue(s, e, b), e + b);
  }
  for (std::size_t b : {2u, 1u})
    if (digitsAt(s, k, b)) return std::make_pair(digitsValue(s, k, b), k + b);
  return std::nullopt;
}

std::optional<Range> rangeAt(U32View s, std::size_t i) {
  for (std::size_t a : {2u, 1u}) {
    if (!digitsAt(s, i, a)) continue;
    int first = digitsValue(s, i, a);
    std::size_t j = i + a;
    if (j < s.size() && s[j] == U'/') {
      for (std::size_t b : {2u, 1u}) {
        if (!digitsAt(s, j + 1, b)) continue;
        if (auto t = rangeTail(s, j + 1 + b)) return Range{t->second, first, digitsValue(s, j + 1, b), t->first};
      }
    }
    if (auto t = rangeTail(s, j)) return Range{t->second, std::nullopt, first, t->first};
  }
  return std::nullopt;
}

struct Pair {
  std::size_t end;
  int m;
  int d;
};

std::optional<Pair> pairAt(U32View s, std::size_t i) {
  for (std::size_t a : {2u, 1u}) {
    if (!digitsAt(s, i, a) || i + a >= s.size() || s[i + a] != U'/') continue;
    for (std::size_t b : {2u, 1u})
      if (digitsAt(s, i + a + 1, b)) return Pair{i + a + 1 + b, digitsValue(s, i, a), digitsValue(s, i + a + 1, b)};
  }
  return std::nullopt;
}

}  // namespace

std::vector<DateRef> extractDates(U32View str, int month) {
  U32 s = stripTrailingNoise(str);
  std::vector<DateRef> ranges, pairs, days;

  // Short ranges become every day they span; a longer or reversed one stays in the text and
  // its numbers are read by the later passes.
  U32 t;
  t.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    auto r = isDigit(s[i]) ? rangeAt(s, i) : std::nullopt;
    if (!r) {
      t.push_back(s[i++]);
      continue;
    }
    if (r->to >= r->from && r->to - r->from <= 14) {
      int m = r->month.value_or(month);
      for (int d = r->from; d <= r->to; ++d) ranges.push_back({m, d});
      t.push_back(U' ');
    } else {
      t.append(s, i, r->end - i);
    }
    i = r->end;
  }

  U32 u;
  u.reserve(t.size());
  for (std::size_t i = 0; i < t.size();) {
    auto p = isDigit(t[i]) ? pairAt(t, i) : std::nullopt;
    if (!p) {
      u.push_back(t[i++]);
      continue;
    }
    if (p->m >= 1 && p->m <= 12 && p->d >= 1 && p->d <= 31) pairs.push_back({p->m, p->d});
    u.push_back(U' ');
    i = p->end;
  }

  for (std::size_t i = 0; i < u.size();) {
    std::size_t n = digitRun(u, i);
    if (n == 0) {
      ++i;
      continue;
    }
    if (n <= 2) {
      int d = digitsValue(u, i, n);
      if (d >= 1 && d <= 31) days.push_back({month, d});
    }
    i += n;
  }

  ranges.insert(ranges.end(), pairs.begin(), pairs.end());
  ranges.insert(ranges.end(), days.begin(), days.end());
  return ranges;
}

std::int64_t daySerial(std::int64_t y, std::int64_t m, std::int64_t d) {
  // Fold the month into the year first, then count days from the first of that month.
  std::int64_t m0 = m - 1;
  y += (m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12));
  m0 = ((m0 % 12) + 12) % 12;
  std::int64_t mm = m0 + 1;
  // Howard Hinnant's days_from_civil for the first of the month.
  std::int64_t yy = y - (mm <= 2);
  std::int64_t era = (yy >= 0 ? yy : yy - 399) / 400;
  std::int64_t yoe = yy - era * 400;
  std::int64_t doy = (153 * (mm + (mm > 2 ? -3 : 9)) + 2) / 5;
  std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + (d - 1);
}

void civilFromSerial(std::int64_t z, std::int64_t& y, int& m, int& d) {
  z += 719468;
  std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

int weekdayOf(std::int64_t serial) {
  std::int64_t w = (serial + 4) % 7;  // 1970-01-01 was a Thursday
  return static_cast<int>(w < 0 ? w + 7 : w);
}

int daysInMonth(std::int64_t y, std::int64_t m) {
  return static_cast<int>(daySerial(y, m + 1, 1) - daySerial(y, m, 1));
}

DateRef dayBefore(int m, int d, std::int64_t year) {
  std::int64_t y;
  DateRef r;
  civilFromSerial(daySerial(year, m, d) - 1, y, r.m, r.d);
  return r;
}

}  // namespace tolvenry::chat

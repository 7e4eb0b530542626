#include "publish/ics.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "calendar/calendar.h"
#include "month/month.h"
#include "month/time_range.h"
#include "publish/rota.h"
#include "report/csv.h"

namespace tolvenry::publish {

namespace {

constexpr std::string_view TZID = "Asia/Taipei";

// Taipei keeps UTC+8 all year (no daylight saving since 1979).
constexpr std::string_view VTIMEZONE =
    "BEGIN:VTIMEZONE\r\nTZID:Asia/Taipei\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
    "TZOFFSETFROM:+0800\r\nTZOFFSETTO:+0800\r\nTZNAME:CST\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

struct Date {
  long long y;
  int m;
  int d;
};

bool digit(char c) { return c >= '0' && c <= '9'; }

// Reads digits at s[i..]; -1 when there are none.
int number(std::string_view s, std::size_t& i, std::size_t maxDigits) {
  int v = 0;
  std::size_t k = 0;
  while (i < s.size() && k < maxDigits && digit(s[i])) v = v * 10 + (s[i++] - '0'), ++k;
  return k ? v : -1;
}

// The calendar date of day d: the date key's month and day, in the record's year (a key of
// a month far before or after the record's month belongs to the next or the previous year).
std::optional<Date> dateOf(const month::Month& D, int d) {
  const std::string key = D.dateAt(d);
  const auto slash = key.find('/');
  if (slash == std::string::npos) return std::nullopt;
  std::size_t i = 0;
  const int m = number(key, i, 2);
  if (i != slash) return std::nullopt;
  ++i;
  const int day = number(key, i, 2);
  if (i != key.size() || m < 1 || m > 12 || day < 1) return std::nullopt;
  const auto ym = calendar::parseRocYearMonthText(D.monthText);
  long long y = ym.west;
  if (m - ym.month > 6) --y;
  if (ym.month - m > 6) ++y;
  if (day > calendar::daysInMonth(y, m)) return std::nullopt;
  return Date{y, m, day};
}

Date addDays(Date x, int n) {
  for (; n > 0; --n) {
    if (++x.d > calendar::daysInMonth(x.y, x.m)) {
      x.d = 1;
      if (++x.m > 12) x.m = 1, ++x.y;
    }
  }
  return x;
}

std::string dateText(const Date& x) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04lld%02d%02d", x.y, x.m, x.d);
  return buf;
}

std::string localTime(const Date& day, int minutes) {
  const Date x = addDays(day, minutes / 1440);
  minutes %= 1440;
  char buf[48];
  std::snprintf(buf, sizeof buf, "T%02d%02d00", minutes / 60, minutes % 60);
  return dateText(x) + buf;
}

std::string utcStamp(std::int64_t ms) {
  std::int64_t s = ms / 1000;
  if (s < 0) s = 0;
  std::int64_t days = s / 86400, rest = s % 86400;
  Date x{1970, 1, 1};
  // Whole years first, then days.
  while (days >= (calendar::isLeapYear(x.y) ? 366 : 365)) days -= calendar::isLeapYear(x.y) ? 366 : 365, ++x.y;
  x = addDays(x, static_cast<int>(days));
  char buf[48];
  std::snprintf(buf, sizeof buf, "T%02d%02d%02dZ", static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                static_cast<int>(rest % 60));
  return dateText(x) + buf;
}

// FNV-1a, 64 bits, in hex: a short stable token for the shop and the person.
std::string token(std::string_view text) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ULL;
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// The time of a shift: its label when that reads as a range (the special "10-16" early shift
// has no table of its own), else the time of its code in that day's table.
std::optional<month::TimeRange> shiftRange(const month::Month& D, const Shift& s) {
  if (auto r = month::parseTimeRange(s.label)) return r;
  if (s.code.empty()) return std::nullopt;
  return month::parseTimeRange(D.shiftTime(s.code, s.d));
}

void add(std::string& out, std::string_view line) { out += icsFold(line); }

std::string calendarOf(const month::Month& D, const Rota& r, std::size_t p, std::int64_t nowMs, int& events) {
  const std::string& name = r.o.P[p];
  const std::string shop = D.shop;
  const std::string uidTail = "-" + token(shop + '\x1f' + name) + "@tolvenry";
  const std::string stamp = utcStamp(nowMs);
  // Seconds since 2024-01-01: a later export of the same event carries a higher number.
  const long long sequence = std::max<long long>(0, nowMs / 1000 - 1704067200LL);

  std::string out;
  add(out, "BEGIN:VCALENDAR");
  add(out, "VERSION:2.0");
  add(out, "PRODID:-//Tolvenry//Tolvenry 1.0.0//ZH-TW");
  add(out, "CALSCALE:GREGORIAN");
  add(out, "METHOD:PUBLISH");
  add(out, "X-WR-CALNAME:" + icsEscape(heading(D) + " " + name));
  add(out, "X-WR-TIMEZONE:" + std::string(TZID));
  out += VTIMEZONE;
  events = 0;
  for (int d = 0; d < r.days; ++d)
    for (const Shift& s : r.byDay[d]) {
      if (s.person != static_cast<int>(p)) continue;
      const auto day = dateOf(D, d);
      if (!day) continue;
      ++events;
      add(out, "BEGIN:VEVENT");
      add(out, "UID:" + dateText(*day) + uidTail);
      add(out, "DTSTAMP:" + stamp);
      add(out, "SEQUENCE:" + std::to_string(sequence));
      if (auto t = shiftRange(D, s); t && t->end > t->start) {
        add(out, "DTSTART;TZID=" + std::string(TZID) + ":" + localTime(*day, t->start));
        add(out, "DTEND;TZID=" + std::string(TZID) + ":" + localTime(*day, t->end));
      } else {  // no usable time: the shift as a whole-day event
        add(out, "DTSTART;VALUE=DATE:" + dateText(*day));
        add(out, "DTEND;VALUE=DATE:" + dateText(addDays(*day, 1)));
      }
      add(out, "SUMMARY:" + icsEscape(s.label));
      if (!shop.empty()) add(out, "LOCATION:" + icsEscape(shop));
      add(out, "DESCRIPTION:" + icsEscape(name + "｜" + heading(D)));
      add(out, "TRANSP:OPAQUE");
      add(out, "END:VEVENT");
    }
  add(out, "END:VCALENDAR");
  return out;
}

}  // namespace

std::string icsEscape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' || c == ';' || c == ',') {
      out += '\\';
      out += c;
    } else if (c == '\r') {
      out += "\\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
      continue;  // other control characters are not allowed in a TEXT value
    } else {
      out += c;
    }
  }
  return out;
}

std::string icsFold(std::string_view line) {
  std::string out;
  std::size_t room = 75;  // the first line; continuation lines lose one octet to the space
  while (line.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    out.append(line.substr(0, cut));
    out += "\r\n ";
    line.remove_prefix(cut);
    room = 74;
  }
  out.append(line);
  out += "\r\n";
  return out;
}

Json calendarFiles(const month::Month& D, const Json& last, const std::optional<std::string>& person, std::int64_t nowMs) {
  if (!last.is_object()) return Json();
  const Rota r = readRota(D, last);
  Json files = Json::array();
  bool found = false;
  for (std::size_t p = 0; p < r.o.P.size(); ++p) {
    if (person && r.o.P[p] != *person) continue;
    found = true;
    int events = 0;
    std::string text = calendarOf(D, r, p, nowMs, events);
    files.push_back({{"person", r.o.P[p]},
                     {"name", report::fileStem(D) + "_" + fileSafe(r.o.P[p]) + ".ics"},
                     {"text", std::move(text)},
                     {"events", events}});
  }
  if (person && !found) throw std::invalid_argument("班表裡沒有這位人員：" + *person);
  Json out = Json::object();
  out["files"] = std::move(files);
  return out;
}

}  // namespace tolvenry::publish

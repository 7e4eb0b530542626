/*
 * Reads and writes ROC month texts, computes month lengths and weekdays, looks up holidays and
 * moves a month record to another month. The last task uses most of the rest: it reads weekly
 * habits and weekday demand out of the old record, then overwrites the month's fields, then
 * re-derives each person's availability from the new ones. That order matters because the old and
 * new data share the same Json. The only lasting state is in constant tables.
 */
#include "calendar/calendar.h"

#include <map>
#include <stdexcept>

#include "month/month.h"
#include "month/shop.h"
#include "staff/staff.h"

namespace tolvenry::calendar {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// White space as a JavaScript regular expression's \s reads it (ASCII and the Unicode spaces
// that turn up in pasted text), returning its length in bytes or 0.
std::size_t spaceAt(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  static constexpr std::string_view wide[] = {
      "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007",
      "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000", "\uFEFF"};
  // The wide spaces are compared as whole UTF-8 sequences, so a step of two or three bytes never
  // ends inside a character.
  for (auto w : wide)
    if (s.substr(i, w.size()) == w) return w.size();
  return 0;
}

std::size_t skipSpace(std::string_view s, std::size_t i) {
  while (std::size_t k = spaceAt(s, i)) i += k;
  return i;
}

// A run of digits read as a number; very long runs saturate instead of overflowing.
long long numberOf(std::string_view digits) {
  long long v = 0;
  for (char c : digits) {
    // The check precedes the multiplication, so v is at most 10^14 when multiplied and the result
    // at most 10^15 + 9, well within long long. Digits after that point are dropped.
    if (v > 100000000000000LL) return v;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

RocYearMonth parseRocYearMonthText(std::string_view s) {
  static constexpr std::string_view YEAR = "年", MONTH = "月";
  // Each digit is tried as a start, so a failed match moves on to the next one. In "12/5 116年1月"
  // the tries at 12, 2 and 5 find no 年, and the one at 116 gives {116, 2027, 1}.
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!isDigit(s[i])) continue;
    std::size_t j = i;
    while (j < s.size() && isDigit(s[j])) ++j;
    std::size_t k = skipSpace(s, j);
    // k may equal the text's length here; substr then returns an empty view and the comparison
    // fails, so no separate bounds check is needed.
    if (s.substr(k, YEAR.size()) != YEAR) continue;
    k = skipSpace(s, k + YEAR.size());
    std::size_t m0 = k;
    while (k < s.size() && isDigit(s[k])) ++k;
    if (k == m0) continue;
    std::size_t m1 = k;
    k = skipSpace(s, k);
    if (s.substr(k, MONTH.size()) != MONTH) continue;
    long long roc = numberOf(s.substr(i, j - i));
    return {roc, roc + ROC_OFFSET, numberOf(s.substr(m0, m1 - m0))};
  }
  return {116, 2027, 1};
}

RocYearMonth parseRocYearMonth(const Json& v) { return parseRocYearMonthText(js::textOf(v)); }

const std::vector<std::pair<int, std::vector<std::string_view>>>& TW_HOLIDAYS_BY_YEAR() {
  static const std::vector<std::pair<int, std::vector<std::string_view>>> table = {
      {2025, {"1/1", "1/25", "1/26", "1/27", "1/28", "1/29", "1/30", "1/31", "2/1", "2/2", "2/28", "3/1",
              "3/2", "4/3", "4/4", "4/5", "4/6", "5/1", "5/30", "5/31", "6/1", "9/28", "10/4", "10/5",
              "10/6", "10/10", "10/11", "10/12", "10/25", "12/25"}},
      {2026, {"1/1", "2/14", "2/15", "2/16", "2/17", "2/18", "2/19", "2/20", "2/21", "2/22", "2/27", "2/28",
              "3/1", "4/3", "4/4", "4/5", "4/6", "5/1", "6/19", "6/20", "6/21", "9/25", "9/26", "9/27",
              "9/28", "10/9", "10/10", "10/11", "10/24", "10/25", "10/26", "12/25"}},
      {2027, {"1/1", "1/2", "1/3", "2/5", "2/6", "2/7", "2/8", "2/9", "2/10", "2/27", "2/28", "3/1", "4/2",
              "4/3", "4/4", "4/5", "4/6", "4/30", "5/1", "6/9", "9/15", "9/28", "10/9", "10/10", "10/11",
              "10/25", "12/24", "12/25"}},
      {2028, {"1/1", "1/2", "1/3", "1/25", "1/26", "1/27", "1/28", "1/29", "1/30", "2/28", "4/3", "4/4",
              "4/5", "5/1", "5/27", "5/28", "5/29", "9/28", "10/3", "10/10", "10/25", "12/25"}},
      {2029, {"1/1", "2/12", "2/13", "2/14", "2/15", "2/16", "2/17", "2/18", "2/28", "4/4", "4/5", "5/1",
              "6/16", "6/17", "6/18", "9/22", "9/23", "9/24", "9/28", "10/10", "10/25", "12/25"}},
      {2030, {"1/1", "2/2", "2/3", "2/4", "2/5", "2/6", "2/28", "4/4", "4/5", "5/1", "6/5", "9/12", "9/28",
              "10/10", "10/25", "12/25"}},
  };
  return table;
}

const std::vector<std::string_view>& TW_HOLIDAYS_FALLBACK() {
  static const std::vector<std::string_view> list = {"1/1",  "2/28",  "4/4",   "4/5",  "5/1",
                                                     "9/28", "10/10", "10/25", "12/25"};
  return list;
}

std::vector<std::string> twHolidaysFor(long long westYear, long long month) {
  const std::vector<std::string_view>* list = &TW_HOLIDAYS_FALLBACK();
  for (const auto& [year, days] : TW_HOLIDAYS_BY_YEAR())
    if (year == westYear) list = &days;
  // The slash keeps month 1 from matching keys such as "10/10" or "12/25".
  const std::string prefix = std::to_string(month) + "/";
  std::vector<std::string> out;
  for (auto d : *list)
    if (d.substr(0, prefix.size()) == prefix) out.emplace_back(d);
  return out;
}

bool isLeapYear(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(long long year, int month) {
  static constexpr int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // This also keeps the index month - 1 inside the table below.
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : len[month - 1];
}

int weekdayOf(long long y, int m, int d) {
  // Days since 1970-01-01 by the civil-from-days construction (eras of 400 years).
  y -= m <= 2;
  // January and February count as the end of the previous year, which puts the leap day last in
  // the counted year. The - 399 makes the division round down for negative years.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  // Days since 1 March. For 1 January 2027, y is now 2026 and this gives (153 * 10 + 2) / 5 = 306;
  // then doe is 9802, days is 20819, and (20819 + 4) % 7 is 5, a Friday.
  const long long doy = (153LL * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long long days = era * 146097 + doe - 719468;
  // 1970-01-01 was a Thursday.
  long long w = (days + 4) % 7;
  // The remainder takes the sign of the dividend, so dates before 1970 can give a negative one.
  return static_cast<int>(w < 0 ? w + 7 : w);
}

std::string_view weekdayChar(int w) {
  static constexpr std::string_view chars[] = {"日", "一", "二", "三", "四", "五", "六"};
  // Any int is folded into 0..6 first, so -1 reads as 6, "六".
  return chars[((w % 7) + 7) % 7];
}

std::string monthText(long long roc, long long month) {
  return std::to_string(roc) + "年" + std::to_string(month) + "月";
}

void switchYearMonth(Json& D, long long roc, long long mon, const Json& rules, std::int64_t nowMs) {
  if (mon < 1 || mon > 12) throw std::invalid_argument("month out of range");
  if (roc < FIRST_ROC_YEAR || roc > LAST_ROC_YEAR) throw std::invalid_argument("year out of range");
  const long long west = roc + ROC_OFFSET;
  if (!D.is_object()) D = Json::object();
  const int m = static_cast<int>(mon);
  const int days = daysInMonth(west, m);

  // Weekly habits are read from the old month before anything of it is replaced.
  const auto persons = month::personNames(D);
  const month::Month old = month::readMonth(D);
  // The result is dropped: the call is made so that a person without a rule gets one while the old
  // month can still be read.
  for (const auto& p : persons) staff::getStaffRule(D, old, p, nowMs);
  // So is the shop's demand by weekday (holidays take Sunday's), in the order of the shift table.
  std::map<std::string, Json> weekDemand;
  {
    const Json table = month::demandTable(old);
    for (const auto& row : table["rows"]) {
      Json list = Json::array();
      for (const auto& c : table["codes"]) {
        const std::string code = c["code"];
        // A count becomes that many repeats of its code: E 2 and L 1 give ["E", "E", "L"] if the
        // table lists E first.
        for (int k = 0; k < row["counts"][code].get<int>(); ++k) list.push_back(code);
      }
      weekDemand[row["row"].get<std::string>()] = list;
    }
  }

  D["month"] = monthText(roc, mon);
  Json dates = Json::array(), wd = Json::array();
  for (int d = 1; d <= days; ++d) {
    dates.push_back(std::to_string(m) + "/" + std::to_string(d));
    wd.push_back(std::string(weekdayChar(weekdayOf(west, m, d))));
  }
  D["dates"] = dates;
  D["wd"] = wd;
  Json holidays = Json::array();
  for (const auto& h : twHolidaysFor(west, mon)) holidays.push_back(h);
  D["holidays"] = holidays;

  // Demand is keyed by the zero-based day index as text, so the first of the month is "0".
  Json demand = Json::object();
  for (int i = 0; i < days; ++i) {
    // isHolidayDay looks at D, so the new dates and holidays must be stored before this loop. A
    // holiday on a Wednesday takes the list of row "日", not "三".
    const std::string row = month::isHolidayDay(i, D) ? "日" : std::string(weekdayChar(weekdayOf(west, m, i + 1)));
    demand[std::to_string(i)] = weekDemand[row];
  }
  D["demand"] = demand;
  D["e16"] = Json::array();
  D["notes"] = Json::object();
  // Hand edits belong to the rota of the month they were made in.
  D.erase("edits");

  const Json& sd = js::at(D, "splitDate");
  // A split date that is not among the new dates turns the split off and is replaced by the
  // eleventh day, index 10, such as "2/11". sd refers into D, so it is read before these writes.
  if (!js::absent(D, "splitDate") && month::dateIndex(D, js::textOf(sd)) < 0) {
    D["splitEnabled"] = false;
    D["splitDate"] = js::textOf(dates[std::min(10, days - 1)]);
  }

  // Read again only after the month's fields are replaced, since `old` still describes the
  // previous month.
  const month::Month M = month::readMonth(D);
  for (const auto& p : persons) {
    Json& rule = staff::getStaffRule(D, M, p, nowMs);
    // The dated lists are emptied before the rule is applied, so only the weekly part carries over
    // and days named for the old month do not mark days of the new one.
    rule["rest"] = Json::array();
    rule["black"] = Json::array();
    rule["specials"] = Json::array();
    staff::applyStaffRuleToData(D, M, p, rules, nowMs);
  }
}

}  // namespace tolvenry::calendar

// The ROC (Minguo) month naming, the Gregorian calendar and Taiwan's public holidays, and the
// data side of switching the current month to another one.
//
// Month texts read like "116年1月" (ROC year + 1911 = western year). Month lengths and
// weekdays are computed from the Gregorian rules; only the holidays come from a table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "js/js.h"

namespace tolvenry::calendar {

struct RocYearMonth {
  long long roc;
  long long west;
  long long month;
};

// The first "<digits>年<digits>月" (white space allowed around 年) in the text; ROC 116,
// month 1 when there is none. Numbers are not range-checked.
RocYearMonth parseRocYearMonth(const Json& text);
RocYearMonth parseRocYearMonthText(std::string_view text);

// TW_HOLIDAYS_BY_YEAR: western year -> holiday date keys in calendar order (2025..2030).
const std::vector<std::pair<int, std::vector<std::string_view>>>& TW_HOLIDAYS_BY_YEAR();
// Used for every year the table does not hold.
const std::vector<std::string_view>& TW_HOLIDAYS_FALLBACK();
// The holiday date keys of one month, in table order.
std::vector<std::string> twHolidaysFor(long long westYear, long long month);

// Gregorian calendar.
bool isLeapYear(long long year);
int daysInMonth(long long year, int month);
// 0 = Sunday .. 6 = Saturday.
int weekdayOf(long long year, int month, int day);
// "日" .. "六" for 0..6.
std::string_view weekdayChar(int weekday);

// The years a month can be switched to: the ROC era began in 1912 (year 1), and the western
// calendar the dates are drawn from ends at 9999 (ROC 8088).
inline constexpr long long FIRST_ROC_YEAR = 1, LAST_ROC_YEAR = 9999 - 1911;
inline constexpr long long ROC_OFFSET = 1911;

// "116年1月" for (116, 1).
std::string monthText(long long roc, long long month);

// Replaces the month of D by the given ROC year and month (1..12): dates, weekdays, holidays,
// demand (each weekday asks for what most such days of the old month asked for, holidays
// for what its Sundays asked for: see month::demandTable), e16 and notes, the split date, and every person's availability re-derived from
// their weekly staff rules (inferred from the old month for persons without one). `rules` is
// the current Rules record (read for the black-rest settings); `nowMs` stamps the ids of
// inferred special dates. Throws std::invalid_argument for a month outside 1..12 or a year
// outside FIRST_ROC_YEAR..LAST_ROC_YEAR; D is then untouched.
void switchYearMonth(Json& D, long long roc, long long month, const Json& rules, std::int64_t nowMs);

}  // namespace tolvenry::calendar

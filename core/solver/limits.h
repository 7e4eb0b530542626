// The size of month the scheduling engine takes on. A shop's month has up to 31 days, a handful
// of people and a few shifts a day; the search's time grows with days, people and slots, so a
// record far beyond a month (a file of 5,000 dates, 2,000 slots a day) is refused with a
// message naming the limit instead of holding the page for minutes.
#pragma once

#include <optional>
#include <string>

#include "month/record.h"

namespace tolvenry::solver {

inline constexpr std::size_t MAX_DAYS = 62;
inline constexpr std::size_t MAX_PERSONS = 100;
inline constexpr std::size_t MAX_DAY_SLOTS = 64;

// Why the month D (read from a normalised record) is too large to schedule, or nullopt.
std::optional<std::string> tooLargeToSchedule(const month::Month& D);

}  // namespace tolvenry::solver

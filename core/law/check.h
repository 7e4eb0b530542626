// The labour-law check of one month's rota, with the carry-over from the month before.
//
// The check reads a LawMonth: per person and day the shift worked (code, credited hours,
// start and end on the day's own shift table), the dates, weekdays and holidays, and each
// person's carry-over. It works on any rota (generated or edited by hand) and yields every
// violation as a record with a one-line zh-Hant text naming the article, each rule's status
// for the check list, each person's overtime and holiday hours, and the carry-over the next
// month starts from.
//
// Cycles: 7-day cycles begin on the settings' weekday; a month without weekdays is cut into
// blocks of 7 days from day 0. A cycle that began in the previous month counts the days the
// carry-over holds for it; days no record covers (a cycle without carry-over, the days of the
// next month) count as days off, so a partial cycle breaks a rule only when it surely does.
// The flexible regimes' longer spans re-start with each month: a span the month covers only
// in part is held to its share of the days off, and the text says so.
#pragma once

#include <string>
#include <vector>

#include "js/js.h"
#include "law/carry.h"
#include "law/settings.h"
#include "law/walk.h"

namespace tolvenry::law {

struct LawCell {
  int code = -1;       // E 0, L 1, M 2, S 3; -1 no shift
  double hours = 0;    // credited hours
  int start = -1;      // minutes after the day's midnight, -1 when the time cannot be read
  int end = -1;        // after start; beyond 24:00 when the shift ends after midnight
  std::string label;
};

struct LawMonth {
  std::vector<std::string> persons, dates;
  std::vector<int> weekday;  // 0 Sunday .. 6 Saturday, -1 unknown
  std::vector<bool> holiday;
  std::vector<std::vector<LawCell>> cells;  // [person][day]
  std::vector<Carry> carry;                 // [person]
};

struct LawViolation {
  std::string rule, article, person;
  std::string from, to;  // date keys (from may name the previous month: "上月")
  double value = 0, limit = 0;
  std::string text;
};

struct HolidayWork {
  std::string person;
  std::vector<std::string> dates;
  double hours = 0;
  std::string text;
};

struct RuleStatus {
  std::string key, title, article;
  bool enforced = false;     // a hard rule of the generation under the settings
  std::vector<int> violations;  // indexes into LawReport::violations
};

struct LawReport {
  std::vector<LawViolation> violations;
  std::vector<RuleStatus> rules;     // the check list, in table order
  std::vector<double> overtime;      // [person] this month
  std::vector<double> holidayHours;  // [person]
  std::vector<HolidayWork> holidays;
  std::vector<Carry> next;           // [person] what the next month carries over
};

// A shift table's time text as start and end (month::parseTimeRange); false when it is no
// span of two times.
bool parseSpan(std::string_view text, int& start, int& end);

// The 7-day cycles of a month from its weekdays (blocks of 7 from day 0 without them).
std::vector<Cycle> cyclesOf(const std::vector<int>& weekday, int days, int cycleStart);

LawReport checkLaw(const LawMonth& m, const LawSettings& s);

Json reportJson(const LawReport& r, const LawSettings& s, const std::string& carryMessage);
Json violationJson(const LawViolation& v);

}  // namespace tolvenry::law

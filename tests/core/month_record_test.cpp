// The typed month: what readMonth gives for records of every shape must be what the record
// readers give for them (they hold the JavaScript value rules), day by day and code by code.
#include <gtest/gtest.h>

#include "api/api.h"
#include "month/month.h"
#include "month/record.h"
#include "rules/rules.h"

using tolvenry::Json;
namespace month = tolvenry::month;
namespace js = tolvenry::js;

namespace {

// Records that break the invariants in the ways files and old versions do.
const char* const kRecords[] = {
    // Saturday's support shift, a split period from 2/3 and a holiday on 2/4 with its own table.
    R"({"persons": ["A", "B"], "dates": ["2/1", "2/2", "2/3", "2/4", "2/5"], "wd": ["五", "六", "日", "一", "六"],
        "shifts": {"E": {"label": "早", "time": "08:00-16:00", "hours": 8},
                   "S": {"label": "支", "time": "17:00-22:00", "hours": 5,
                         "sat": {"label": "六支", "time": "13:00-22:00", "hours": 9}}},
        "shiftsW": {"E": {"label": "寒早", "time": "09:00-17:00", "hours": "7.5"}},
        "shiftsH": {"S": {"label": "紅支", "hours": 4}},
        "holidays": ["2/4", 3], "splitEnabled": true, "splitDate": "2/3",
        "elig": {"E": {"A": [0, "1", 2.5, "x", 3, -1, 9], "B": "0,1"}, "S": {"B": [4]}},
        "demand": {"0": ["E", "S"], "1": "E", "2": ["E", 5, null], "4": ["S", "S"], "9": ["E"]},
        "avail": {"A": [1, 2]}, "blackRest": {"B": [0, "3"]}, "xpost": {"A": [4]},
        "e16": [1, "2", 7.5], "warnDates": {"2/1": ["少人", 3], "2/2": "x"}, "shop": "店", "month": "115年2月"})",
    // Wrong types throughout: tables that are lists or texts, dates that are not text, a short wd.
    R"({"persons": ["A", 7, null], "dates": ["1/1", 2, "1/3"], "wd": ["六"],
        "shifts": {"E": "早", "L": null, "S": {"hours": "x", "label": null, "sat": "no"}},
        "shiftsW": [1], "shiftsH": {"E": {"label": ""}}, "holidays": ["1/1", "1/3"],
        "splitEnabled": "yes", "splitDate": "", "elig": [], "demand": {"0": ["L", "Z"], "2": {}},
        "avail": "A", "blackRest": null, "e16Person": "A", "warnDates": []})",
    // A split period the record switches off, a split date that is a number, Saturday in the period.
    R"({"persons": ["Oskel", "P"], "dates": ["3/29", "3/30", "3/31"], "wd": ["六", "日", "一"],
        "shifts": {"S": {"label": "s", "hours": 6, "sat": {"hours": 3}}, "M": {"hours": null, "time": 9}},
        "shiftsW": {"S": {"label": "w"}}, "splitEnabled": 0, "splitDate": 330,
        "elig": {"S": {"Oskel": [0, 1, 2]}}, "demand": {"0": ["S", "M"], "1": ["M"]}, "e16": [0]})",
    R"({"persons": ["Oskel"], "dates": ["3/29", "3/30"], "wd": ["六", "日"],
        "shifts": {"S": {"label": "s", "sat": {"label": "sat"}}}, "shiftsW": {"S": {"label": "w"}},
        "splitEnabled": true, "splitDate": "3/30", "elig": {}, "demand": {}})",
};

const std::vector<std::string> kCodes = {"E", "L", "M", "S", "Z", ""};

}  // namespace

TEST(MonthRecord, ReadsAsTheRecordReadersDo) {
  for (const char* text : kRecords) {
    for (bool normalised : {false, true}) {
      Json D = Json::parse(text);
      if (normalised) month::normalizeData(D);
      const month::Month m = month::readMonth(D);
      SCOPED_TRACE(D.dump());
      EXPECT_EQ(m.persons, month::personNames(D));
      EXPECT_EQ(m.shiftCodes, month::shiftCodes(D));
      EXPECT_EQ(m.specialShiftPerson, month::specialShiftPerson(D));
      EXPECT_EQ(m.e16, month::indexList(js::at(D, "e16")));
      const int days = static_cast<int>(js::arrayAt(D, "dates").size());
      ASSERT_EQ(m.days(), days);
      for (int d = -1; d <= days; ++d) {
        SCOPED_TRACE("day " + std::to_string(d));
        EXPECT_EQ(m.dateAt(d), month::dateAt(D, d));
        EXPECT_EQ(m.weekdayAt(d), month::weekdayAt(D, d));
        EXPECT_EQ(m.isHoliday(d), month::isHolidayDay(d, D));
        EXPECT_EQ(m.isWinter(d), month::isWinterDay(d, D));
        EXPECT_EQ(m.dateIndex(month::dateAt(D, d)), month::dateIndex(D, month::dateAt(D, d)));
        for (const auto& code : kCodes) {
          if (d < 0 || d >= days) continue;
          EXPECT_EQ(m.shiftLabel(code, d), month::shiftLabel(code, d, D)) << code;
          EXPECT_EQ(m.shiftTime(code, d), month::shiftTime(code, d, D)) << code;
          EXPECT_EQ(m.shiftHours(code, d), month::shiftHours(code, d, D)) << code;
        }
        for (const auto& name : m.persons) {
          auto listed = [&](const char* field) { return month::indexList(js::at(js::objectAt(D, field), name)); };
          EXPECT_EQ(m.avail.of(name), listed("avail")) << name;
          EXPECT_EQ(m.blackRest.of(name), listed("blackRest")) << name;
          EXPECT_EQ(m.xpost.of(name), listed("xpost")) << name;
          for (const auto& code : kCodes)
            EXPECT_EQ(m.eligDays(code, name), month::indexList(js::at(js::objectAt(js::objectAt(D, "elig"), code), name)))
                << code << " " << name;
        }
      }
    }
  }
}

TEST(MonthRecord, TablesInForceByDay) {
  const month::Month m = month::readMonth(Json::parse(kRecords[0]));
  struct Case {
    const char* code;
    int d;
    const char* label;
    const char* time;
    double hours;
  };
  const Case cases[] = {
      {"S", 0, "支", "17:00-22:00", 5},   // a Friday
      {"S", 1, "六支", "13:00-22:00", 9},  // Saturday's values over the entry's own
      {"E", 2, "寒早", "09:00-17:00", 7.5},  // the split period's table, its hours given as text
      {"S", 2, "支", "17:00-22:00", 5},   // the period without an entry of its own: the regular one
      {"S", 3, "紅支", "", 4},            // the holiday's own table
      {"E", 3, "寒早", "09:00-17:00", 7.5},  // a holiday whose table lacks the code: the period's
      {"S", 4, "支", "17:00-22:00", 5},   // a Saturday in the split period keeps the regular entry
      {"Z", 0, "Z", "", 0},               // a code no table has
  };
  for (const auto& c : cases) {
    EXPECT_EQ(m.shiftLabel(c.code, c.d), c.label) << c.code << c.d;
    EXPECT_EQ(m.shiftTime(c.code, c.d), c.time) << c.code << c.d;
    EXPECT_EQ(m.shiftHours(c.code, c.d), c.hours) << c.code << c.d;
  }
  EXPECT_EQ(m.warnings("2/1"), (std::vector<std::string>{"少人", "3"}));
  EXPECT_TRUE(m.warnings("2/2").empty());
  EXPECT_EQ(m.demand[2], (std::vector<std::string>{"E", "5", ""}));
  EXPECT_TRUE(m.demand[1].empty());  // not a list
  // The holiday on 2/4 drops M; the custom rule drops E and S from 2/4 on.
  const Json R = Json::parse(R"({"custom": [{"id": "a", "type": "noShiftFrom", "params": {"from": "2/4", "shifts": "E，S"}}]})");
  EXPECT_EQ(month::effectiveDemand(0, m, R), (std::vector<std::string>{"E", "S"}));
  EXPECT_TRUE(month::effectiveDemand(4, m, R).empty());
  EXPECT_TRUE(month::effectiveDemand(9, m, R).empty());  // a demand key past the month's days
  EXPECT_EQ(m.eligDays("E", "A"), (std::vector<int>{0, 1, 3, -1, 9}));
}

// The facade keeps the last month read: a changed text is read anew, never answered from the
// month read before.
TEST(MonthRecord, TheFacadeReadsEachNewText) {
  Json D = Json::parse(tolvenry::api::seedMonth());
  const std::string rules = tolvenry::rules::defaultRules().dump();
  const Json before = Json::parse(tolvenry::api::monthTexts(D.dump(), rules));
  ASSERT_FALSE(before.contains("error")) << before;
  Json renamed = D;
  renamed["shop"] = "另一間店";
  renamed["dates"][0] = "1/99";
  const Json after = Json::parse(tolvenry::api::monthTexts(renamed.dump(), rules));
  EXPECT_NE(after, before);
  EXPECT_NE(after.dump().find("1/99"), std::string::npos);
  EXPECT_EQ(Json::parse(tolvenry::api::monthTexts(D.dump(), rules)), before);
  EXPECT_TRUE(Json::parse(tolvenry::api::monthTexts("[1]", rules)).contains("error"));
  EXPECT_EQ(Json::parse(tolvenry::api::monthTexts(D.dump(), rules)), before);
}

/*
 * Pins how a loosely written month record is completed and then read day by day. Each case starts
 * from JSON text; most pass it through normalizeData, and the readers are then asked about days by
 * their index in `dates`. Shift labels, times, hours and the split period are read straight from
 * the JSON record, while effective demand goes through the typed month that readMonth builds from
 * it, together with a rules record. The rest feed malformed or unusual values to the small parsers
 * for dates and lists.
 */
#include <gtest/gtest.h>

#include "month/month.h"
#include "month/record.h"
#include "rules/rules.h"

using tolvenry::Json;
namespace month = tolvenry::month;
namespace rules = tolvenry::rules;

namespace {
// normalizeData fills the record in place, so the parsed copy is completed and then handed back.
Json normalized(const char* text) {
  Json o = Json::parse(text);
  month::normalizeData(o);
  return o;
}
}  // namespace

TEST(Normalize, MinimalRecordIsCompleted) {
  Json o = normalized(R"({"persons": ["A", "B"], "dates": ["2/1", "2/2", "2/3"],
                          "shifts": {"L": {}, "E": {}}, "elig": {}, "demand": {}})");
  // One empty weekday per date: three dates give three empty texts.
  EXPECT_EQ(o["wd"], Json::parse(R"(["", "", ""])"));
  // Every shift code gets an empty day list for every person, so later lookups by code and name
  // find a list.
  EXPECT_EQ(o["elig"]["L"], Json::parse(R"({"A": [], "B": []})"));
  EXPECT_EQ(o["elig"]["E"], Json::parse(R"({"A": [], "B": []})"));
  // Demand is keyed by the day's index written as text, not by its date.
  for (const char* d : {"0", "1", "2"}) EXPECT_EQ(o["demand"][d], Json::array());
  for (const char* k : {"pre", "preStreak", "preLate", "avail", "xpost", "blackRest", "warnDates", "staffRules"})
    EXPECT_EQ(o[k], Json::object()) << k;
  EXPECT_EQ(o["e16"], Json::array());
  EXPECT_EQ(o["holidays"], Json::array());
  EXPECT_EQ(o["splitDate"], "");
  EXPECT_EQ(o["splitName"], "寒假班");
  EXPECT_EQ(o["splitEnabled"], false);
  EXPECT_TRUE(o["shiftsW"].is_null() && o.contains("shiftsW"));
  EXPECT_TRUE(o["shiftsH"].is_null() && o.contains("shiftsH"));
  EXPECT_EQ(o["shop"], "");
  EXPECT_EQ(o["month"], "");
  // Asked with contains, because reading o["notes"] would itself add the key.
  EXPECT_FALSE(o.contains("notes"));
  // Key order of shifts is kept.
  EXPECT_EQ(month::shiftCodes(o), (std::vector<std::string>{"L", "E"}));
}

TEST(Normalize, KeepsWhatIsThere) {
  Json o = normalized(R"({"persons": ["A"], "dates": ["1/1"], "wd": ["一", "二"], "shifts": {"E": {}},
                          "elig": {"E": {"A": [3, 0]}}, "demand": {"0": ["E"], "7": ["L"]},
                          "notes": {"1/1": "x"}, "custom": {"keep": 1}, "splitName": "",
                          "splitDate": "1/1", "splitEnabled": 0})");
  EXPECT_EQ(o["wd"].size(), 2u);  // lengths are not checked
  EXPECT_EQ(o["elig"]["E"]["A"], Json::parse("[3, 0]"));  // never sorted
  // Key 7 lies far past the single date and still survives: demand for days outside the month is
  // not pruned.
  EXPECT_EQ(o["demand"]["7"], Json::parse(R"(["L"])"));
  EXPECT_EQ(o["notes"]["1/1"], "x");
  EXPECT_EQ(o["custom"]["keep"], 1);
  // An empty name counts as missing and takes the default, unlike the filled fields above.
  EXPECT_EQ(o["splitName"], "寒假班");
  EXPECT_EQ(o["splitEnabled"], false);
  Json again = o;
  month::normalizeData(again);
  EXPECT_EQ(again, o);  // idempotent
}

// A key that is present decides alone, by JavaScript truthiness: null gives false despite the
// date, and the text "no" gives true because it is not empty. Only without the key does a
// non-empty splitDate switch the period on.
TEST(Normalize, SplitEnabledFromTheKeyOrTheDate) {
  struct Case { const char* extra; bool expect; };
  const Case cases[] = {
      {R"("splitDate": "1/11")", true},
      {R"("splitDate": "1/11", "splitEnabled": false)", false},
      {R"("splitDate": "1/11", "splitEnabled": null)", false},
      {R"("splitDate": "", "splitEnabled": true)", true},
      {R"("splitDate": "1/11", "splitEnabled": "no")", true},
  };
  for (const auto& c : cases) {
    std::string text = std::string(R"({"dates": ["1/10", "1/11"], )") + c.extra + "}";
    Json o = normalized(text.c_str());
    EXPECT_EQ(o["splitEnabled"], c.expect) << c.extra;
  }
  // Enabled with an empty date still gives no split period.
  Json o = normalized(R"({"dates": ["1/10", "1/11"], "splitDate": "", "splitEnabled": true})");
  EXPECT_FALSE(month::isWinterDay(1, o));
}

TEST(Month, DayNumOf) {
  // The value is month * 100 + day, so 12/3 gives 1203 and dates compare in calendar order as
  // plain integers.
  EXPECT_EQ(month::dayNumOf("1/25"), 125);
  EXPECT_EQ(month::dayNumOf("12/3"), 1203);
  // Anything but digits, one slash and digits gives 0, including a leading space, a third part or
  // a full-width digit.
  for (const char* bad : {"", "1/", "/2", "1-2", "a/b", "1/2/3", " 1/2", "1/2x", "１/2"}) EXPECT_EQ(month::dayNumOf(bad), 0) << bad;
}

TEST(Month, SplitPeriodByCalendarValue) {
  // The split date need not be one of the month's dates: 2/1 is 201, which is past 111 for 1/11,
  // so the whole month is in the period.
  Json feb = normalized(R"({"dates": ["2/1", "2/2"], "splitDate": "1/11"})");
  EXPECT_TRUE(month::isWinterDay(0, feb));
  EXPECT_TRUE(month::isWinterDay(1, feb));
  Json none = normalized(R"({"dates": ["2/1", "2/2"], "splitDate": "3/1"})");
  EXPECT_FALSE(month::isWinterDay(0, none));
  // "soon" has the day number 0, and every date is at or after 0, so an unreadable split date puts
  // all days in the period.
  Json odd = normalized(R"({"dates": ["2/1", "2/2"], "splitDate": "soon"})");
  EXPECT_TRUE(month::isWinterDay(0, odd));
  EXPECT_FALSE(month::isWinterDay(5, odd));  // outside the month
}

TEST(Month, ShiftDefinitionInForce) {
  // Days: 0 Saturday holiday, 1 Saturday in the split period, 2 regular Saturday, 3 holiday
  // whose table lacks L, 4 Sunday.
  Json D = normalized(R"({
    "dates": ["1/2", "1/16", "1/9", "1/3", "1/10"], "wd": ["六", "六", "六", "日", "日"],
    "holidays": ["1/2", "1/3"], "splitDate": "1/11",
    "shifts": {"E": {"label": "早", "hours": "7"}, "L": {"label": "", "hours": "x"},
               "S": {"label": "支援晚", "time": "18:30-23:00", "hours": 4.5,
                     "sat": {"label": "支援六", "time": "19:00-22:00", "hours": 3}}},
    "shiftsW": {"E": {"label": "寒早", "hours": 7}},
    "shiftsH": {"S": {"label": "連支援", "hours": 5}}
  })");
  // Day 0 is a Saturday too, but the holiday table's entry wins over the `sat` values.
  EXPECT_EQ(month::shiftLabel("S", 0, D), "連支援");
  EXPECT_EQ(month::shiftLabel("S", 1, D), "支援晚");  // split day, split table lacks S
  // 1/9 is 109, before the split at 111, so the Saturday values replace the entry's own label,
  // time and hours.
  EXPECT_EQ(month::shiftLabel("S", 2, D), "支援六");
  EXPECT_EQ(month::shiftTime("S", 2, D), "19:00-22:00");
  EXPECT_EQ(month::shiftHours("S", 2, D), 3);
  EXPECT_EQ(month::shiftLabel("S", 4, D), "支援晚");
  EXPECT_EQ(month::shiftLabel("E", 1, D), "寒早");
  EXPECT_EQ(month::shiftLabel("E", 3, D), "早");  // holiday table lacks E
  EXPECT_EQ(month::shiftHours("E", 3, D), 7);     // hours as text
  EXPECT_EQ(month::shiftLabel("L", 2, D), "L");   // empty label shows the code
  EXPECT_EQ(month::shiftHours("L", 2, D), 0);     // unreadable hours
  EXPECT_EQ(month::shiftLabel("M", 2, D), "M");   // no table has it
  EXPECT_EQ(month::shiftTime("M", 2, D), "");
  EXPECT_EQ(month::shiftDef("M", 2, D), Json::object());
}

TEST(Month, SplitList) {
  using V = std::vector<std::string>;
  EXPECT_EQ(month::splitList(Json("E,L")), (V{"E", "L"}));
  EXPECT_EQ(month::splitList(Json("E，L")), (V{"E", "L"}));
  EXPECT_EQ(month::splitList(Json("  E   L  ")), (V{"E", "L"}));
  EXPECT_EQ(month::splitList(Json(",,E, ，L,")), (V{"E", "L"}));
  EXPECT_EQ(month::splitList(Json(nullptr)), V{});
  // A number is turned into text first and then split.
  EXPECT_EQ(month::splitList(Json(12)), V{"12"});
  EXPECT_EQ(month::splitList(Json::parse(R"(["1/2", "1/3"])")), (V{"1/2", "1/3"}));
}

TEST(Month, EffectiveDemand) {
  using V = std::vector<std::string>;
  // The holidays 1/24 and 1/26 lie on either side of the default cutoff 1/25, which is itself an
  // ordinary day, so the two reasons for dropping a shift can be told apart.
  Json D = normalized(R"({"dates": ["1/24", "1/25", "1/26"], "holidays": ["1/24", "1/26"],
                          "demand": {"0": ["E", "L", "M", "S"], "1": ["E", "L", "M", "S"], "2": ["E", "L", "M", "S"]}})");
  Json r = rules::defaultRules();
  // A holiday drops only M; S stays until the cutoff.
  EXPECT_EQ(month::effectiveDemand(0, month::readMonth(D), r), (V{"E", "L", "S"}));  // holiday before the cutoff
  // From the cutoff on, both M and S go, even on an ordinary day.
  EXPECT_EQ(month::effectiveDemand(1, month::readMonth(D), r), (V{"E", "L"}));
  EXPECT_EQ(month::effectiveDemand(2, month::readMonth(D), r), (V{"E", "L"}));       // holiday after it
  EXPECT_EQ(D["demand"]["1"].size(), 4u);                            // the stored list is untouched
  r["cutoffDate"] = "";
  EXPECT_EQ(month::effectiveDemand(1, month::readMonth(D), r), (V{"E", "L"}));       // empty means 1/25
  r["cutoffDate"] = "2/1";
  EXPECT_EQ(month::effectiveDemand(1, month::readMonth(D), r), (V{"E", "L", "M", "S"}));  // not among the dates
  // With the switch off, the cutoff date has no effect, although 1/25 is among the dates again.
  r["noSupportFrom25"] = false;
  r["cutoffDate"] = "1/25";
  EXPECT_EQ(month::effectiveDemand(1, month::readMonth(D), r), (V{"E", "L", "M", "S"}));
  // The holiday drop of M does not depend on the rules, so it holds with a null record as well.
  EXPECT_EQ(month::effectiveDemand(0, month::readMonth(D), Json()), (V{"E", "L", "S"}));  // no rules record
  EXPECT_EQ(month::effectiveDemand(9, month::readMonth(D), r), V{});

  // The cutoff switch is still off here, so only holidays and these custom rules remove shifts.
  r["custom"] = Json::parse(R"([
    {"type": "noShiftFrom", "params": {"from": "1/25", "shifts": "E，S"}},
    {"type": "noShiftFrom", "enabled": false, "params": {"from": "1/24", "shifts": "L"}},
    {"type": "noShiftFrom", "params": {"from": "3/3", "shifts": "L"}}
  ])");
  // L stays because the rule naming it from 1/24 is disabled, and the E and S rule starts a day
  // later.
  EXPECT_EQ(month::effectiveDemand(0, month::readMonth(D), r), (V{"E", "L", "S"}));
  // E and S go from 1/25 on; L stays, since 3/3 is not a date of this month and that rule never
  // starts.
  EXPECT_EQ(month::effectiveDemand(1, month::readMonth(D), r), (V{"L", "M"}));
}

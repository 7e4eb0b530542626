// The ROC month text, the Gregorian calendar with Taiwan's holidays, and the month switch.
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "api/api.h"
#include "calendar/calendar.h"
#include "month/month.h"
#include "rules/rules.h"
#include "staff/staff.h"

using tolvenry::Json;
namespace cal = tolvenry::calendar;

namespace {

// A fixed time passed to both the month switch and the staff inference, so that results do not
// depend on when the tests run.
constexpr std::int64_t kNow = 1700000000000;
Json J(const char* text) { return Json::parse(text); }
// Parses a new record at each call, so a test may change its copy freely. The seed is the month
// 116年1月, January 2027.
Json seed() { return Json::parse(tolvenry::api::seedMonth()); }

// Takes D by value, so the caller's record stays as it was and can serve as the start of several
// switches.
Json switched(Json D, long long roc, long long m) {
  cal::switchYearMonth(D, roc, m, tolvenry::rules::defaultRules(), kNow);
  return D;
}

// The holiday table as published, written out independently of the core's copy.
const std::map<int, std::vector<std::string>> kPublished = {
    {2025, {"1/1", "1/25", "1/26", "1/27", "1/28", "1/29", "1/30", "1/31", "2/1", "2/2", "2/28", "3/1", "3/2",
            "4/3", "4/4", "4/5", "4/6", "5/1", "5/30", "5/31", "6/1", "9/28", "10/4", "10/5", "10/6", "10/10",
            "10/11", "10/12", "10/25", "12/25"}},
    {2026, {"1/1", "2/14", "2/15", "2/16", "2/17", "2/18", "2/19", "2/20", "2/21", "2/22", "2/27", "2/28", "3/1",
            "4/3", "4/4", "4/5", "4/6", "5/1", "6/19", "6/20", "6/21", "9/25", "9/26", "9/27", "9/28", "10/9",
            "10/10", "10/11", "10/24", "10/25", "10/26", "12/25"}},
    {2027, {"1/1", "1/2", "1/3", "2/5", "2/6", "2/7", "2/8", "2/9", "2/10", "2/27", "2/28", "3/1", "4/2", "4/3",
            "4/4", "4/5", "4/6", "4/30", "5/1", "6/9", "9/15", "9/28", "10/9", "10/10", "10/11", "10/25", "12/24",
            "12/25"}},
    {2028, {"1/1", "1/2", "1/3", "1/25", "1/26", "1/27", "1/28", "1/29", "1/30", "2/28", "4/3", "4/4", "4/5",
            "5/1", "5/27", "5/28", "5/29", "9/28", "10/3", "10/10", "10/25", "12/25"}},
    {2029, {"1/1", "2/12", "2/13", "2/14", "2/15", "2/16", "2/17", "2/18", "2/28", "4/4", "4/5", "5/1", "6/16",
            "6/17", "6/18", "9/22", "9/23", "9/24", "9/28", "10/10", "10/25", "12/25"}},
    {2030, {"1/1", "2/2", "2/3", "2/4", "2/5", "2/6", "2/28", "4/4", "4/5", "5/1", "6/5", "9/12", "9/28",
            "10/10", "10/25", "12/25"}},
    {2031, {"1/1", "2/28", "4/4", "4/5", "5/1", "9/28", "10/10", "10/25", "12/25"}},  // the fallback list
};

// Sunday comes first to match weekday::c_encoding, where Sunday is 0.
const char* kWd[] = {"日", "一", "二", "三", "四", "五", "六"};

}  // namespace

// A match needs digits, 年, digits and 月, with other text allowed around them; when any part is
// missing the whole answer falls back to 116年1月. The western year is the ROC year plus 1911, so
// 115 gives 2026.
TEST(Calendar, ParseRocYearMonth) {
  struct Case {
    Json in;
    long long roc, west, month;
  };
  // Only the digits next to 年 count, so "12x3年45月" reads as year 3, and month 45 passes because
  // the parser checks no range. In "年1月 2年3月" the first 年 has no digits before it, so the later
  // pair is taken. Full-width and no-break spaces may stand between the parts.
  const Case cases[] = {
      {"116年1月", 116, 2027, 1},
      {"排班 115 年 12 月份", 115, 2026, 12},
      {"x12年3月y", 12, 1923, 3},
      {"民國\u3000117\u3000年\u00A02\u3000月", 117, 2028, 2},
      {"12x3年45月", 3, 1914, 45},
      {"年1月 2年3月", 2, 1913, 3},
      {"116年", 116, 2027, 1},
      {"116年1", 116, 2027, 1},
      {"", 116, 2027, 1},
      {nullptr, 116, 2027, 1},
      {"abc", 116, 2027, 1},
  };
  for (const auto& c : cases) {
    auto r = cal::parseRocYearMonth(c.in);
    EXPECT_EQ(r.roc, c.roc) << c.in;
    EXPECT_EQ(r.west, c.west) << c.in;
    EXPECT_EQ(r.month, c.month) << c.in;
  }
  // The facade takes JSON text, hence the quotes inside the string, and must agree with the direct
  // call: 120 + 1911 = 2031.
  EXPECT_EQ(Json::parse(tolvenry::api::parseRocYearMonth("\"120年10月\"")), J(R"({"roc": 120, "west": 2031, "month": 10})"));
}

// Guards against matching by text prefix: January must give neither "10/9" nor "12/24", although
// both begin with the digit 1.
TEST(Calendar, HolidaysOfAMonthMatchOnTheMonthNumberOnly) {
  using V = std::vector<std::string>;
  EXPECT_EQ(cal::twHolidaysFor(2027, 1), (V{"1/1", "1/2", "1/3"}));
  EXPECT_EQ(cal::twHolidaysFor(2027, 10), (V{"10/9", "10/10", "10/11", "10/25"}));
  // A real month without holidays gives an empty list, the same answer as the impossible month 13
  // below.
  EXPECT_EQ(cal::twHolidaysFor(2027, 11), V{});
  EXPECT_EQ(cal::twHolidaysFor(2031, 10), (V{"10/10", "10/25"}));
  // A year outside the published table still gets the holidays of the fallback list, here New
  // Year's Day alone.
  EXPECT_EQ(cal::twHolidaysFor(1999, 1), (V{"1/1"}));
  EXPECT_EQ(cal::twHolidaysFor(2027, 13), V{});
}

// Switches the same seed to each of the 84 months and checks the result against std::chrono, which
// shares no code with the calendar under test.
TEST(Calendar, EveryMonthOf2025To2031) {
  const Json base = seed();
  for (int west = 2025; west <= 2031; ++west) {
    std::vector<std::string> year;
    // Months run in ascending order so that the holidays collected in year come out in the order
    // of kPublished, which the last check of the year compares as a whole.
    for (int m = 1; m <= 12; ++m) {
      using namespace std::chrono;
      const year_month_day first{std::chrono::year{west}, std::chrono::month{static_cast<unsigned>(m)}, day{1}};
      const auto last = year_month_day_last{std::chrono::year{west}, month_day_last{std::chrono::month{static_cast<unsigned>(m)}}};
      const unsigned days = static_cast<unsigned>(last.day());
      // February 2027 starts on a Monday, so firstWd is 1, and its last day has weekday (1 + 28 -
      // 1) % 7 = 0, a Sunday.
      const unsigned firstWd = weekday{sys_days{first}}.c_encoding();

      Json D = switched(base, west - 1911, m);
      SCOPED_TRACE(D["month"].get<std::string>());
      EXPECT_EQ(D["month"], std::to_string(west - 1911) + "年" + std::to_string(m) + "月");
      // ASSERT rather than EXPECT, because the lines below index with days - 1 and must not run on
      // a list of another length.
      ASSERT_EQ(D["dates"].size(), days);
      ASSERT_EQ(D["wd"].size(), days);
      EXPECT_EQ(D["dates"][0], std::to_string(m) + "/1");
      EXPECT_EQ(D["dates"][days - 1], std::to_string(m) + "/" + std::to_string(days));
      EXPECT_EQ(D["wd"][0], kWd[firstWd]);
      EXPECT_EQ(D["wd"][days - 1], kWd[(firstWd + days - 1) % 7]);
      for (const auto& h : D["holidays"]) year.push_back(h.get<std::string>());
      // Weekends and holidays get the weekend demand.
      for (unsigned i = 0; i < days; ++i) {
        // Day indexes start at 0, and the remainders 0 and 6 are Sunday and Saturday. For
        // 2/5/2027, index 4, the sum gives (1 + 4) % 7 = 5, a Friday, so only the holiday check
        // makes it a day off, and M drops out of its demand.
        const bool off = (firstWd + i) % 7 == 0 || (firstWd + i) % 7 == 6 || tolvenry::month::isHolidayDay(i, D);
        EXPECT_EQ(D["demand"][std::to_string(i)], off ? J(R"(["E","L","S"])") : J(R"(["E","L","M","S"])")) << i;
      }
    }
    EXPECT_EQ(year, kPublished.at(west)) << west;
  }
}

// Covers what a switch to another month number rebuilds, empties or carries over. The split ends
// up disabled with its date at 2/11, unlike the January to January case below, where it stays on.
TEST(MonthSwitch, SeedToFebruary116) {
  const Json old = seed();
  Json D = switched(old, 116, 2);
  ASSERT_EQ(D["dates"].size(), 28u);
  EXPECT_EQ(D["dates"][0], "2/1");
  EXPECT_EQ(D["dates"][27], "2/28");
  EXPECT_EQ(D["wd"][0], "一");
  EXPECT_EQ(D["holidays"], J(R"(["2/5", "2/6", "2/7", "2/8", "2/9", "2/10", "2/27", "2/28"])"));
  // Workdays 2/1 and 2/11, holiday Friday 2/5, Saturday 2/13, Sunday 2/14.
  for (int d : {0, 10}) EXPECT_EQ(D["demand"][std::to_string(d)], J(R"(["E","L","M","S"])")) << d;
  for (int d : {4, 12, 13}) EXPECT_EQ(D["demand"][std::to_string(d)], J(R"(["E","L","S"])")) << d;
  EXPECT_EQ(D["splitEnabled"], false);
  EXPECT_EQ(D["splitDate"], "2/11");
  EXPECT_EQ(D["splitName"], old["splitName"]);
  EXPECT_EQ(D["e16"], J("[]"));
  EXPECT_EQ(D["notes"], J("{}"));
  for (const char* k : {"persons", "shop", "shifts", "shiftsW", "shiftsH", "pre", "preStreak", "preLate"})
    EXPECT_EQ(D[k], old[k]) << k;

  // Every person follows their `before` week (from the old month), without M on holidays.
  for (const auto& p : tolvenry::month::personNames(D)) {
    // The expected week is inferred from the old month, since the new one holds only what the
    // switch derived. With the split off, `before` applies to all 28 days.
    const Json before = tolvenry::staff::staffInferFromData(tolvenry::month::readMonth(old), p, kNow)["before"];
    const Json& rule = D["staffRules"][p];
    EXPECT_EQ(rule["before"], before) << p;
    EXPECT_EQ(rule["rest"], J("[]"));
    EXPECT_EQ(rule["black"], J("[]"));
    EXPECT_EQ(rule["specials"], J("[]"));
    EXPECT_EQ(D["blackRest"][p], J("[]")) << p;
    for (int d = 0; d < 28; ++d) {
      std::vector<std::string> want;
      for (const auto& c : before[D["wd"][d].get<std::string>()]) {
        const bool hol = tolvenry::month::isHolidayDay(d, D);
        // Only M is dropped on a holiday. Someone whose Friday week is just M therefore has
        // nothing left on 2/5, and index 4 must then appear in their xpost list.
        if (!(hol && c == "M")) want.push_back(c.get<std::string>());
      }
      for (const char* c : {"E", "L", "M", "S"}) {
        const Json& l = D["elig"][c][p];
        const bool has = std::find(l.begin(), l.end(), Json(d)) != l.end();
        const bool wanted = std::find(want.begin(), want.end(), c) != want.end();
        EXPECT_EQ(has, wanted) << p << " " << d << " " << c;
      }
      const Json& x = D["xpost"][p];
      // Checked in both directions: a day is in xpost exactly when no shift is wanted, so a
      // surplus entry fails as well as a lacking one.
      EXPECT_EQ(std::find(x.begin(), x.end(), Json(d)) != x.end(), want.empty()) << p << " " << d;
    }
  }
}

// 117 is 2028, a leap year, so February has 29 days. 120 is 2031, which takes its holidays from
// the fallback list.
TEST(MonthSwitch, LeapFebruaryAndFallbackYear) {
  Json feb = switched(seed(), 117, 2);
  EXPECT_EQ(feb["dates"].size(), 29u);
  EXPECT_EQ(feb["wd"][0], "二");
  EXPECT_EQ(feb["holidays"], J(R"(["2/28"])"));
  Json oct = switched(seed(), 120, 10);
  EXPECT_EQ(oct["holidays"], J(R"(["10/10", "10/25"])"));
  EXPECT_EQ(oct["dates"].size(), 31u);
}

TEST(MonthSwitch, JanuaryToJanuaryKeepsTheSplit) {
  Json D = switched(seed(), 117, 1);
  EXPECT_EQ(D["month"], "117年1月");
  EXPECT_EQ(D["splitDate"], "1/11");
  EXPECT_EQ(D["splitEnabled"], true);
  EXPECT_EQ(D["holidays"], J(R"(["1/1", "1/2", "1/3", "1/25", "1/26", "1/27", "1/28", "1/29", "1/30"])"));
  EXPECT_EQ(D["blackRest"]["Vessa"], J("[]"));
  EXPECT_EQ(D["staffRules"]["Vessa"]["rest"], J("[]"));
  // Split on: from 1/11 on the `after` week applies. Oskel's after-split Monday is M only.
  const int monday = 16;  // 1/17/2028
  // Confirms that index 16 really is a Monday before the shift check relies on it; as 1/17 it also
  // lies after the split on 1/11.
  EXPECT_EQ(D["wd"][monday], "一");
  const Json& m = D["elig"]["M"]["Oskel"];
  EXPECT_NE(std::find(m.begin(), m.end(), Json(monday)), m.end());

  // A disabled split stays disabled when its date exists; an empty one stays empty.
  Json off = seed();
  off["splitEnabled"] = false;
  EXPECT_EQ(switched(off, 117, 1)["splitEnabled"], false);
  EXPECT_EQ(switched(off, 117, 1)["splitDate"], "1/11");
  Json none = seed();
  none["splitDate"] = "";
  // The unchanged seed gets 2/11 for this same month, so an empty date must be kept and not filled
  // with that default.
  EXPECT_EQ(switched(none, 116, 2)["splitDate"], "");
}

// Starts from rules written by hand, so the switch has to use the stored weeks instead of
// inferring them. The entry "Gone" must come out unchanged, even its rest list, while the other
// entry loses its month-bound lists.
TEST(MonthSwitch, RulesAreKeptAndOthersUntouched) {
  Json D = seed();
  D["staffRules"]["Gone"] = J(R"({"rest": [3]})");
  D["staffRules"]["Oskel"] = J(R"({"rest": [1, 2], "black": [4], "before": {"一": ["L"]}, "after": {"一": ["S"]},
                                   "specials": [{"id": "x", "shifts": ["E"], "days": [5]}]})");
  D["splitEnabled"] = false;
  Json S = switched(D, 116, 3);
  EXPECT_EQ(S["staffRules"]["Gone"], J(R"({"rest": [3]})"));
  // The two week patterns survive; rest, black and specials refer to days of the old month and are
  // emptied.
  EXPECT_EQ(S["staffRules"]["Oskel"], J(R"({"rest": [], "black": [], "before": {"一": ["L"]}, "after": {"一": ["S"]}, "specials": []})"));
  // 116年3月 starts on a Monday: Oskel works L on Mondays only.
  EXPECT_EQ(S["elig"]["L"]["Oskel"], J("[0, 7, 14, 21, 28]"));
  // The only E came from the special on day 5, which the switch cleared. The five Mondays with L
  // leave 31 - 5 = 26 days for xpost.
  EXPECT_EQ(S["elig"]["E"]["Oskel"], J("[]"));
  EXPECT_EQ(S["xpost"]["Oskel"].size(), 26u);
}

// Year and month go in as JSON text, so a fraction and a quoted string can be tried too. The first
// group only has to give some error; the second must match the full message.
TEST(MonthSwitch, FacadeRefusesImpossibleMonths) {
  namespace api = tolvenry::api;
  const std::string data = api::seedMonth();
  for (auto [y, m] : {std::pair{"116", "13"}, {"116", "0"}, {"-5000", "1"}, {"116.5", "1"}, {"\"x\"", "2"}}) {
    Json r = Json::parse(api::switchYearMonth(data, y, m, "{}", R"({"nowMs": 1})", "null"));
    EXPECT_TRUE(r.contains("error")) << y << " " << m;
  }
  // Years before the ROC era or past the western calendar's end: the message names the range.
  for (auto [y, m] : {std::pair{"0", "1"}, {"-1", "6"}, {"-1911", "1"}, {"8089", "1"}, {"0", "12"}}) {
    Json r = Json::parse(api::switchYearMonth(data, y, m, "{}", R"({"nowMs": 1})", "null"));
    EXPECT_EQ(r["error"], std::string("無法切換至民國 ") + y + " 年 " + m + " 月（民國年需為 1–8088，月份需為 1–12）");
  }
  // Both ends of the range are accepted: year 1 is 1912 and year 8088 is 9999.
  for (auto [y, m] : {std::pair{"1", "1"}, {"8088", "12"}}) {
    Json r = Json::parse(api::switchYearMonth(data, y, m, "{}", R"({"nowMs": 1})", "null"));
    EXPECT_EQ(r["monthText"], std::string(y) + "年" + m + "月");
  }
  Json ok = Json::parse(api::switchYearMonth(data, "116", "2", "{}", R"({"nowMs": 1})", "null"));
  EXPECT_EQ(ok["monthText"], "116年2月");
  // Six days from 2/5 to 2/10 plus 2/27 and 2/28 make 8.
  EXPECT_EQ(ok["holidayCount"], 8);
  EXPECT_EQ(ok["data"]["dates"].size(), 28u);
}

TEST(Header, ViewsOfTheMonth) {
  namespace api = tolvenry::api;
  const std::string data = api::seedMonth();
  Json h = Json::parse(api::headerView(data));
  EXPECT_EQ(h["shopLabel"], "\u00B7 Quorrin");
  EXPECT_EQ(h["title"], "Tolvenry \u00B7 Quorrin 116年1月");
  EXPECT_EQ(h["schedTitle"], "1月班表（1/1\u20131/31）");
  EXPECT_EQ(h["printTitle"], "Quorrin 116年1月班表（1/1\u20131/31）");
  EXPECT_EQ(h["roc"], 116);
  // Month text that cannot be parsed is still shown as it stands, while the month number falls
  // back to 1. Without dates there is no range to print, so schedTitle is null.
  Json bare = Json::parse(api::headerView(R"({"shop": "", "month": "??", "dates": []})"));
  EXPECT_EQ(bare["shopLabel"], "");
  EXPECT_EQ(bare["title"], "Tolvenry \u00B7  ??");
  EXPECT_TRUE(bare["schedTitle"].is_null());
  EXPECT_EQ(bare["printTitle"], "??班表");
  EXPECT_EQ(bare["month"], 1);

  Json o = Json::parse(api::yearMonthOptions(data));
  ASSERT_EQ(o["years"].size(), 7u);
  EXPECT_EQ(o["years"][0], J(R"j({"value": 114, "text": "114年 (2025)"})j"));
  EXPECT_EQ(o["years"][6], J(R"j({"value": 120, "text": "120年 (2031)"})j"));
  EXPECT_EQ(o["months"][11], J(R"({"value": 12, "text": "12月"})"));
  // A year beyond the usual 114 to 120 stretches the list up to itself: 114 to 125 makes 12
  // entries.
  Json wide = Json::parse(api::yearMonthOptions(R"({"month": "125年3月"})"));
  EXPECT_EQ(wide["years"].size(), 12u);
  EXPECT_EQ(wide["years"][11]["value"], 125);
  // A month of a year no month can be switched to keeps the usual range.
  for (const char* month : {R"({"month": "0年3月"})", R"({"month": "9000年3月"})"}) {
    Json o = Json::parse(api::yearMonthOptions(month));
    ASSERT_EQ(o["years"].size(), 7u) << month;
    EXPECT_EQ(o["years"][0]["value"], 114);
  }

  Json p = Json::parse(api::monthSwitchPrompt(data, "116", "2"));
  EXPECT_EQ(p["same"], false);
  EXPECT_EQ(p["text"], "確定切換至 民國 116 年 2 月（2027/2）？\n系統會自動依台灣日曆產生該月日期、星期與見紅日，並沿用各人員每週班別設定（本月休假與特殊日會清空）。");
  // The seed already is 116年1月, so asking for that month again is reported as the same.
  EXPECT_EQ(Json::parse(api::monthSwitchPrompt(data, "116", "1"))["same"], true);
}

// The schedule views and the CSV text, on the seed month with hand-made generation results.
#include <gtest/gtest.h>

#include <tuple>

#include "month/month.h"
#include "month/seed.h"
#include "report/checks.h"
#include "report/csv.h"
#include "report/detail.h"
#include "report/labels.h"
#include "report/view.h"
#include "rules/rules.h"

using tolvenry::Json;
namespace month = tolvenry::month;
namespace report = tolvenry::report;

namespace {

// Parses the seed text afresh on each call, so a test may rename persons, clear rest lists or add
// warnings in its own copy without affecting the other tests.
Json seed() {
  Json d = Json::parse(month::RAW_DATA_JSON);
  return month::normalizeData(d);
}

// A generation result whose rota is given per person as one letter per day: E L M S, "T"
// for Oskel's 10-16 early shift, "." for none. Days beyond a row's length have no shift.
Json lastFor(const Json& D, const std::vector<std::string>& rows, std::vector<double> totals = {},
             Json violations = Json::array(), int hard = 0, int unfilled = 0) {
  // Totals, violations, hard and unfilled go into the result just as the caller gives them;
  // nothing is worked out from the letters. A test can therefore give a person 4.5 hours and no
  // shift, and has to keep the figures consistent itself where that matters.
  const auto persons = month::personNames(D);
  const int n = static_cast<int>(D["dates"].size());
  Json grid = Json::array(), codes = Json::array();
  for (std::size_t p = 0; p < persons.size(); ++p) {
    Json labels = Json::array(), line = Json::array();
    for (int d = 0; d < n; ++d) {
      // Both bounds are tested before indexing, so a missing person or a short row reads as "."
      // and tests need to write only the days they care about.
      char c = p < rows.size() && d < static_cast<int>(rows[p].size()) ? rows[p][d] : '.';
      // "T" shares the code E and differs only in its label, 10-16. For "." this string is not a
      // real shift code, which is why the next two lines test c before using it.
      std::string code = c == 'T' ? "E" : std::string(1, c);
      labels.push_back(c == '.' ? "" : c == 'T' ? "10-16" : month::shiftLabel(code, d, D));
      line.push_back(c == '.' ? -1 : month::SH(code));
    }
    grid.push_back(labels);
    codes.push_back(line);
  }
  // Pads short totals with zeros, one per person. Those zeros count in the minimum and the spread:
  // {35, 30.5, 2, 7} for six persons gives a minimum of 0.0.
  totals.resize(persons.size(), 0);
  Json slots = Json::array();
  // The slots are filler with no link to the rota. Their number is what the "99 個班次全數排滿" text
  // expects, and i % n keeps each day inside the month.
  for (int i = 0; i < 99; ++i) slots.push_back({{"d", i % n}, {"sh", "E"}});
  return {{"model", {{"P", persons}, {"slots", slots}, {"weeks", Json::parse("[[0,2],[3,9],[10,16],[17,23],[24,30]]")}}},
          {"best", {{"grid", codes}, {"totals", totals}, {"hard", hard}, {"unfilled", unfilled},
                    {"customViolations", violations}}},
          {"grid", grid},
          {"ms", 812}};
}

// Runs the checks the way the view tests reach them, but returns the plain list. The tests address
// checks by position, so the order of the list is part of what they pin down.
std::vector<report::Check> checksOf(const Json& D, const Json& rules, const Json& last) {
  return report::ruleChecks(month::readMonth(D), rules, report::readOutcome(last, static_cast<int>(D["dates"].size())));
}

}  // namespace

TEST(ShiftLabels, ColourClassByFixedTableThenByCodeOnAnyDay) {
  const Json D = seed();
  // No day is passed, so a label must be found in whichever of the month's tables holds it. 10-16
  // has a class of its own although it is an early shift, and a label found nowhere, such as 夜,
  // gets an empty class.
  for (auto [label, cls] : std::vector<std::pair<const char*, const char*>>{
           {"寒早", "c-E"}, {"連早", "c-E"}, {"早", "c-E"}, {"連晚", "c-L"}, {"支援早", "c-M"},
           {"支援六", "c-S"}, {"寒支援", "c-S"}, {"10-16", "c-T"}, {"夜", ""}, {"", ""}})
    EXPECT_EQ(report::cellClassOf(month::readMonth(D), label), cls) << label;
}

TEST(ShiftLabels, ColumnsFollowFirstAppearanceAnd1016OnlyWhenHeld) {
  const Json D = seed();
  const std::vector<std::string> base = {"連早", "連晚", "支援早", "支援晚", "早", "晚", "支援六", "寒早", "寒晚", "寒支援"};
  // The grid here holds just 早, yet all ten table labels come back: the columns depend on the
  // month's tables and not on what was worked. 10-16 is the exception, added at the end once
  // somebody holds it.
  EXPECT_EQ(report::allShiftLabels(month::readMonth(D), {{"早", ""}}), base);
  auto with = base;
  with.push_back("10-16");
  EXPECT_EQ(report::allShiftLabels(month::readMonth(D), {{""}, {"寒早", "10-16"}}), with);
}

TEST(RuleChecks, SeedRosterHasEightChecksWithTheirTexts) {
  const Json D = seed();
  const Json rules = tolvenry::rules::defaultRules();
  // Oskel works five days in a row; Miravel four then late -> early; Tunray support on 1/25.
  const Json last = lastFor(D, {"EEEEE", "LLLSE", std::string(24, '.') + "M", "...E.E.E"}, {35, 30.5, 2, 7});
  const auto c = checksOf(D, rules, last);
  ASSERT_EQ(c.size(), 8u);
  EXPECT_FALSE(c[0].ok);
  EXPECT_EQ(c[0].title, "連續上班 ≤ 4 天");
  EXPECT_EQ(c[0].detail, "整月最長連續 5 天（Oskel）");
  EXPECT_FALSE(c[1].ok);
  // No row has an L directly before an E, so the one violation has to come from the S in Miravel's
  // LLLSE.
  EXPECT_EQ(c[1].detail, "1 次違反");
  EXPECT_EQ(c[2].title, "1/25 起不排支援班");
  // The row has 24 dots before its M, which puts the shift on index 24, that is 1/25. The cutoff
  // day itself is therefore covered by the rule. Miravel's S on 1/4 lies before it and is not
  // counted.
  EXPECT_EQ(c[2].detail, "仍有 1 個支援班");
  EXPECT_EQ(c[3].title, "Vessa每週早班 ≤ 3 天");
  EXPECT_TRUE(c[3].ok);
  // Vessa's early shifts are on indexes 3, 5 and 7, all within the second week [3,9]. That makes 3
  // days, exactly the limit, and the check still passes.
  EXPECT_EQ(c[3].detail, "第1週 0 天、第2週 3 天、第3週 0 天、第4週 0 天、第5週 0 天");
  EXPECT_EQ(c[4].title, "Vessa黑休維持");
  EXPECT_EQ(c[4].detail, "1/26、1/27、1/28、1/29 皆為休");
  EXPECT_EQ(c[5].detail, "99 個班次全數排滿");
  EXPECT_EQ(c[6].detail, "總時數 0.0–35.0 h，極差 35.0 h");
  // The hours balance is a figure to read, not a rule: it alone is information.
  for (std::size_t i = 0; i < c.size(); ++i) EXPECT_EQ(c[i].info, i == 6) << c[i].title;
  EXPECT_TRUE(c[7].ok);
  EXPECT_EQ(c[7].detail, "2 條自訂規則全數通過");
}

TEST(RuleChecks, SettingsOffAndEdgeTexts) {
  Json D = seed();
  Json rules = tolvenry::rules::defaultRules();
  rules["noLateEarly"] = false;
  rules["noSupportFrom25"] = false;
  rules["custom"] = Json::array();
  D["blackRest"]["Vessa"] = Json::array();
  // A tie on the longest run names the earlier person; Vessa works 4 early shifts in week 2.
  const Json last = lastFor(D, {"...EE", "LE", "", "...EEEE"}, {}, Json::array(), 0, 3);
  const auto c = checksOf(D, rules, last);
  // Vessa's four days on indexes 3 to 6 are the longest run, against two for the others. Four
  // equals the limit, so the check passes.
  EXPECT_EQ(c[0].detail, "整月最長連續 4 天（Vessa）");
  EXPECT_TRUE(c[0].ok);
  // Miravel's "LE" would break this rule if it were on. A rule switched off keeps its place in the
  // list and reads as passed, so the positions of the later checks do not shift.
  EXPECT_TRUE(c[1].ok);
  EXPECT_EQ(c[1].detail, "已取消此限制");
  EXPECT_EQ(c[2].detail, "已取消此限制");
  // The same four days all fall in week [3,9], one more than the three early shifts allowed there.
  EXPECT_FALSE(c[3].ok);
  EXPECT_TRUE(c[4].ok);
  EXPECT_EQ(c[4].detail, " 皆為休");
  EXPECT_FALSE(c[5].ok);
  EXPECT_EQ(c[5].detail, "3 個班次沒排滿（見上方紅字警告）");
  EXPECT_EQ(c[7].detail, "未設定自訂規則");

  // Vessa on a black-rest day breaks the fifth check; custom violations are listed.
  D["blackRest"]["Vessa"] = Json::array({1});
  rules = tolvenry::rules::defaultRules();
  // Black-rest days are zero-based indexes: the 1 set above means 1/2, the day on which ".E"
  // places Vessa's shift. The default rules were restored first, so custom rules exist again and
  // their violations are listed.
  const Json bad = lastFor(D, {"", "", "", ".E"}, {}, Json::parse(R"([{"id":"a","type":"x","text":"A 超過"},{"id":"b","type":"x","text":"B 不足"}])"));
  const auto c2 = checksOf(D, rules, bad);
  EXPECT_EQ(c2[4].detail, "黑休日有排班");
  EXPECT_FALSE(c2[7].ok);
  EXPECT_EQ(c2[7].detail, "A 超過；B 不足");
}

TEST(RuleChecks, RosterWithoutVessaHasSixChecks) {
  Json D = seed();
  D["persons"] = Json::array({"Oskel", "Miravel"});
  // The weekly early limit and the black-rest check both concern Vessa, so without her the eight
  // checks become six.
  EXPECT_EQ(checksOf(D, tolvenry::rules::defaultRules(), lastFor(D, {"E"})).size(), 6u);
}

TEST(ScheduleView, KeyFiguresRowsAndMarks) {
  Json D = seed();
  D["warnDates"] = Json::parse(R"({"1/2": ["早 需 1 人、可排 0 人", "當天沒有任何可排人員"], "1/5": []})");
  const Json rules = tolvenry::rules::defaultRules();
  // Gives 7 + 4.5 + 6 = 17.5 hours in all, with a highest total of 7 and a lowest of 0. Miravel's
  // 4.5 has no shift behind it, which shows that the view reads the stored totals instead of
  // adding up the grid.
  const Json last = lastFor(D, {"E", "", "", "", "", "L"}, {7, 4.5, 0, 0, 0, 6}, Json::array(), 2, 1);
  const Json v = report::scheduleView(month::readMonth(D), rules, last, 1, [](const std::string&, int) { return Json::object(); });
  ASSERT_EQ(v["kpis"].size(), 4u);
  EXPECT_EQ(v["kpis"][0]["value"], "17.5");
  EXPECT_EQ(v["kpis"][0]["hint"], "1/1–1/31 合計");
  EXPECT_EQ(v["kpis"][1]["value"], "7.0 / 0.0");
  EXPECT_EQ(v["kpis"][1]["hint"], "時數極差 7.0 h");
  EXPECT_EQ(v["kpis"][2]["value"], "2");
  EXPECT_EQ(v["kpis"][2]["tone"], "bad");
  EXPECT_EQ(v["kpis"][2]["hint"], "請檢查檢核清單，1 班沒排滿");
  EXPECT_EQ(v["kpis"][3]["value"], "812");
  // The stronger search is offered while the standard one left more unfilled than the bound.
  EXPECT_FALSE(v["kpis"][2].contains("action"));  // a record without the bound
  for (auto [bound, search, offered] : {std::tuple{0, "standard", true}, {1, "standard", false}, {0, "strong", false}}) {
    // Works on a copy, because last has to stay a record without the bound.
    Json l = last;
    l["model"]["minPossibleUnfilled"] = bound;
    l["search"] = search;
    const Json k = report::scheduleView(month::readMonth(D), rules, l, 1, [](const std::string&, int) { return Json::object(); })["kpis"][2];
    EXPECT_EQ(k.contains("action"), offered) << bound << search;
    // The number offered is the gap between unfilled slots and the bound: 1 - 0 = 1. With a bound
    // of 1 there is nothing to gain, and after a strong search there is no stronger one to offer.
    if (offered) EXPECT_EQ(k["action"], Json::parse(R"({"text": "可能還能再補 1 班：加強搜尋", "search": "strong"})"));
  }

  ASSERT_EQ(v["rows"].size(), 31u);
  const Json& r1 = v["rows"][1];  // 1/2: a Saturday holiday with warnings, chosen
  EXPECT_TRUE(r1["weekend"] && r1["hol"] && r1["warn"] && r1["sel"]);
  EXPECT_EQ(r1["tip"], "國曆見紅（連假）｜早 需 1 人、可排 0 人；當天沒有任何可排人員");
  EXPECT_EQ(v["rows"][4]["warn"], false);  // an empty list is no warning
  EXPECT_EQ(v["rows"][0]["cells"][0], Json::parse(R"({"text":"連早","cls":"c-E","pill":true})"));
  // Empty entries: Oskel X on 1/2, available on 1/3; Miravel black rest on 1/9; Nirrow rest on 1/1.
  EXPECT_EQ(v["rows"][1]["cells"][0]["cls"], "c-X");
  EXPECT_EQ(v["rows"][2]["cells"][0]["cls"], "c-dash");
  EXPECT_EQ(v["rows"][8]["cells"][1]["cls"], "c-Rb");
  EXPECT_EQ(v["rows"][1]["cells"][5]["cls"], "c-R");
  EXPECT_EQ(v["banner"], Json::parse(R"([{"date":"1/2","text":"早 需 1 人、可排 0 人；當天沒有任何可排人員"}])"));
  EXPECT_EQ(v["stats"][0]["total"], "7.0");
  // The percentage is not a share of the month's hours, as 7 of 17.5 would be 40. Oskel has the
  // highest total and reads 100.
  EXPECT_EQ(v["stats"][0]["pct"], 100.0);
  EXPECT_EQ(v["stats"][1]["total"], "4.5");
  EXPECT_EQ(v["checks"].size(), 8u);
  EXPECT_EQ(v["detail"]["date"], "1/2");
}

TEST(ScheduleView, CleanRotaAndNoResultYet) {
  const Json D = seed();
  const Json rules = tolvenry::rules::defaultRules();
  auto none = [](const std::string&, int) { return Json::object(); };
  const Json v = report::scheduleView(month::readMonth(D), rules, lastFor(D, {"E"}, {7}), nullptr, none);
  EXPECT_EQ(v["kpis"][2]["tone"], "ok");
  EXPECT_EQ(v["kpis"][2]["hint"], "硬性規則通過");
  // No broken hard rule reads as good even while some slot is unfilled; the search is
  // deterministic, so the time's hint promises no variation.
  const Json short1 = report::scheduleView(month::readMonth(D), rules, lastFor(D, {"E"}, {7}, Json::array(), 0, 1), nullptr, none);
  EXPECT_EQ(short1["kpis"][2]["value"], "0");
  EXPECT_EQ(short1["kpis"][2]["tone"], "ok");
  EXPECT_EQ(short1["kpis"][2]["hint"], "硬性規則通過，1 班沒排滿");
  EXPECT_EQ(short1["kpis"][3]["hint"], "資料與規則不變時，每次生成的班表都相同");
  EXPECT_EQ(short1["checks"][6]["info"], true);
  EXPECT_TRUE(v["detail"].is_null());
  // Without a result the view still returns a row per day, but the rows have no cells and the key
  // figures are left out, so a caller must test for them.
  const Json empty = report::scheduleView(month::readMonth(D), rules, nullptr, 40, none);
  EXPECT_FALSE(empty.contains("kpis"));
  EXPECT_EQ(empty["rows"].size(), 31u);
  EXPECT_EQ(empty["rows"][0]["cells"].size(), 0u);
  EXPECT_TRUE(empty["detail"].is_null());  // a day beyond the month shows nothing
}

TEST(DayDetail, DemandBoxesAndBadges) {
  Json D = seed();
  D["warnDates"] = Json::parse(R"({"1/26": ["寒早 需 1 人、可排 0 人"]})");
  const Json rules = tolvenry::rules::defaultRules();
  // Day cells: Miravel may take E and L, Vessa E (on her black rest), nobody else anything.
  auto cell = [](const std::string& name, int) -> Json {
    if (name == "Miravel") return {{"type", "ok"}, {"shifts", {"E", "L"}}, {"black", false}};
    if (name == "Vessa") return {{"type", "ok"}, {"shifts", {"E"}}, {"black", true}};
    return {{"type", "x"}, {"shifts", Json::array()}, {"black", false}};
  };
  const Json last = lastFor(D, {}, {}, Json::array());
  Json x = report::dayDetail(month::readMonth(D), rules, lastFor(D, {"", std::string(25, '.') + "L"}), 25, cell);
  // The 14.5 h is 7 for 寒早 and 7.5 for 寒晚. The latter is not the length of its 17:00-24:00 range,
  // so hours must not be derived from the displayed times.
  EXPECT_EQ(x["demand"], "當天需求：寒早×1、寒晚×1（14.5 h）");
  EXPECT_EQ(x["warn"], "寒早 需 1 人、可排 0 人");
  ASSERT_EQ(x["boxes"].size(), 4u);
  EXPECT_EQ(x["boxes"][0]["label"], "寒早");
  // Vessa counts as available although she is on her black rest: the box follows the shifts the
  // cell callback allows, while the black rest shows in her badge.
  EXPECT_EQ(x["boxes"][0]["count"], "需 1 人・可排 2 人");
  EXPECT_EQ(x["boxes"][0]["who"], Json::parse(R"(["Miravel","Vessa"])"));
  EXPECT_EQ(x["boxes"][0]["hours"], "7");
  EXPECT_EQ(x["boxes"][2]["code"], "M");
  EXPECT_EQ(x["boxes"][2]["count"], "今天不需排・可排 0 人");
  // The empty text gives the rule as the reason here, since 1/26 is past the cutoff. On 1/4 the
  // same empty box says that nobody is available.
  EXPECT_EQ(x["boxes"][2]["empty"], "1/25 起不排支援班");
  EXPECT_TRUE(x["boxes"][2]["faded"]);
  EXPECT_EQ(x["people"][1]["badge"]["text"], "可排");
  EXPECT_EQ(x["people"][1]["assigned"], "寒晚");
  EXPECT_EQ(x["people"][1]["shifts"][1], Json::parse(R"({"code":"L","label":"寒晚","time":"17:00-24:00"})"));
  EXPECT_EQ(x["people"][3]["badge"]["text"], "黑休（維持不排）");
  EXPECT_EQ(x["people"][0]["badge"]["text"], "X 不可排");  // Oskel: X on 1/26
  // The callback answers the same for Tunray and Oskel, yet their badges differ, so the wording
  // also depends on the month's own lists.
  EXPECT_EQ(x["people"][2]["badge"]["text"], "休");

  // Before the cutoff an unstaffed support shift just has nobody; a short box is marked.
  Json y = report::dayDetail(month::readMonth(D), rules, nullptr, 3, cell);
  EXPECT_EQ(y["demand"], "當天需求：早×1、晚×1、支援早×1、支援晚×1（19.5 h）");
  EXPECT_EQ(y["boxes"][2]["empty"], "沒有人可排");
  EXPECT_TRUE(y["boxes"][2]["short"]);
  EXPECT_EQ(y["people"][1]["assigned"], "");
  Json rulesOff = rules;
  rulesOff["vessaBlackRest"] = false;
  EXPECT_EQ(report::dayDetail(month::readMonth(D), rulesOff, nullptr, 25, cell)["people"][3]["badge"]["text"], "黑休（可排）");
}

// Three treatments meet here. A time range is wrapped as ="10-16" so that a spreadsheet does not
// turn it into a date; a leading =, +, -, @, tab or CR gets an apostrophe; then quotes are doubled
// and the cell is enclosed. So 10-16 becomes ="10-16" and, once quoted, "=""10-16""". 100-16 and
// 9-12:3 do not have the form of a range and stay as they are.
TEST(Csv, CellQuotingTable) {
  for (auto [in, out] : std::vector<std::pair<const char*, const char*>>{
           {"早", "早"}, {"", ""}, {"10-16", "\"=\"\"10-16\"\"\""}, {"9-12:30", "\"=\"\"9-12:30\"\"\""},
           {"100-16", "100-16"}, {"9-12:3", "9-12:3"}, {"A,B", "\"A,B\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""},
           {"a\nb", "\"a\nb\""}, {"=1+1", "\"'=1+1\""}, {"+886", "\"'+886\""}, {"-2", "\"'-2\""},
           {"@SUM(A1)", "\"'@SUM(A1)\""}, {"\tx", "\"'\tx\""}, {"\rx", "\"'\rx\""},
           {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""}})
    EXPECT_EQ(report::csvCell(in), out) << in;
}

TEST(Csv, WholeFileOfTheSeedMonth) {
  Json D = seed();
  D["persons"][1] = "Mira,vel";
  D["persons"][2] = "Tun\"ray";
  // These lists are keyed by name, so the entries have to be copied to the new names, or the
  // renamed persons would lose their rest days and the 休 cells expected below.
  for (const char* list : {"blackRest", "xpost", "avail"}) {
    D[list]["Mira,vel"] = D[list]["Miravel"];
    D[list]["Tun\"ray"] = D[list]["Tunray"];
  }
  // Oskel: 10-16 on 1/11 (day 10); Mira,vel early on 1/1; Vessa none.
  const Json last = lastFor(D, {std::string(10, '.') + "T", "E"}, {6, 8, 0, 0, 0, 4.5});
  const Json f = report::csvExport(month::readMonth(D), last);
  EXPECT_EQ(f["name"], "Quorrin116年1月_班表.csv");
  const std::string t = f["text"];
  EXPECT_EQ(t.substr(0, t.find("\r\n")), "Quorrin 116年1月 班表（平衡版）");
  EXPECT_NE(t.back(), '\n');
  EXPECT_EQ(t.find('\n'), t.find("\r\n") + 1);
  std::vector<std::string> lines;
  // Moves past each two-character CRLF. The <= lets a closing CRLF yield one more empty line, so
  // the count below would catch it. After the last line b is t.size(), which puts a beyond the end
  // and stops the loop.
  for (std::size_t a = 0, b; a <= t.size(); a = b + 2) {
    b = t.find("\r\n", a);
    if (b == std::string::npos) b = t.size();
    lines.push_back(t.substr(a, b - a));
  }
  // Title, heading, 31 days, a blank line, the totals heading and six persons make 41 lines. Day d
  // is thus at lines[2 + d], and the totals of person p at lines[35 + p].
  ASSERT_EQ(lines.size(), 1u + 1 + 31 + 1 + 1 + 6);
  EXPECT_EQ(lines[1], "日期,星期,Oskel,\"Mira,vel\",\"Tun\"\"ray\",Vessa,Quelby,Nirrow");
  // 1/1: Oskel available (empty), Mira,vel early, Tunray rest, Vessa rest, Quelby rest, Nirrow rest.
  EXPECT_EQ(lines[2], "1/1,五,,連早,休,休,休,休");
  EXPECT_EQ(lines[3], "1/2,六,X,,休,X,X,休");
  EXPECT_EQ(lines[10], "1/9,六,X,休,休,X,休,休");  // Mira,vel's black rest on 1/9 reads 休
  EXPECT_EQ(lines[12].rfind("1/11,一,\"=\"\"10-16\"\"\",", 0), 0u);
  EXPECT_EQ(lines[33], "");
  EXPECT_EQ(lines[34], "姓名,總時數,連早,連晚,支援早,支援晚,早,晚,支援六,寒早,寒晚,寒支援,\"=\"\"10-16\"\"\"");
  // Oskel's shift has the code E but is counted under 10-16, and the 早 column stays 0: the counts
  // go by label.
  EXPECT_EQ(lines[35], "Oskel,6.0,0,0,0,0,0,0,0,0,0,0,1");
  EXPECT_EQ(lines[36], "\"Mira,vel\",8.0,1,0,0,0,0,0,0,0,0,0,0");
  EXPECT_EQ(lines[40], "Nirrow,4.5,0,0,0,0,0,0,0,0,0,0,0");
}

TEST(Csv, DataThatLooksLikeAFormulaIsWrittenAsText) {
  Json D = seed();
  D["shop"] = "=cmd|' /C calc'!A0";
  D["persons"][0] = "@Oskel";
  const Json f = report::csvExport(month::readMonth(D), lastFor(D, {}));
  const std::string t = f["text"];
  // The shop name opens the title, so its leading = would make the whole cell a formula. The
  // apostrophe and the quotes go around the finished title, not the name alone.
  EXPECT_EQ(t.substr(0, t.find("\r\n")), "\"'=cmd|' /C calc'!A0 116年1月 班表（平衡版）\"");
  // Names appear in both the day heading and the totals block, so the escaping is checked in each
  // place.
  EXPECT_NE(t.find("日期,星期,\"'@Oskel\",Miravel"), std::string::npos);
  EXPECT_NE(t.find("\r\n\"'@Oskel\",0.0,"), std::string::npos);

  D["shop"] = "";
  const Json g = report::csvExport(month::readMonth(D), lastFor(D, {}));
  EXPECT_EQ(g["name"], "116年1月_班表.csv");
  EXPECT_EQ(std::string(g["text"]).rfind(" 116年1月 班表（平衡版）\r\n", 0), 0u);
  EXPECT_TRUE(report::csvExport(month::readMonth(D), nullptr).is_null());
}

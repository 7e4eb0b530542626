/*
 * Exercises the edits that change a shop's setup, and the code that reads the result. shopEdit
 * takes the month data, the rules and the aliases as one set of records and returns a new set,
 * with a message on success or a field and a reason on refusal; the input set stays as it was, so
 * tests compare before and after. Further tests pass edited or altered records on to the solver,
 * the rule checks, the calendar's month switch and the month texts, where a name or date left
 * behind would show.
 */
#include <gtest/gtest.h>

#include "calendar/calendar.h"
#include "month/month.h"
#include "month/seed.h"
#include "month/shop.h"
#include "report/checks.h"
#include "report/outcome.h"
#include "report/texts.h"
#include "rules/persons.h"
#include "rules/rules.h"
#include "solver/generation.h"
#include "solver/search.h"

using tolvenry::Json;
namespace month = tolvenry::month;
namespace rules = tolvenry::rules;
namespace solver = tolvenry::solver;

namespace {

// normalizeData changes its argument in place, so the month needs a variable of its own. Parsing
// again on each call lets a test change its copy freely.
Json seed() {
  Json d = Json::parse(month::RAW_DATA_JSON);
  month::normalizeData(d);
  return d;
}

// The seed month, with a custom rule, an alias, a hand edit and per-person facts naming Vessa.
month::ShopRecords vessaEverywhere() {
  Json D = seed();
  D["personInfo"] = {{"Vessa", {{"hours", 80}, {"note", "學生"}}}};
  D["staffRules"] = {{"Oskel", {{"rest", {1}}}}, {"Vessa", {{"rest", {0}}}}};
  // One hand edit per person, so that removing Vessa has to leave exactly one.
  D["edits"] = {{"cells", {{{"person", "Vessa"}, {"date", "1/5"}, {"shift", "M"}, {"pin", true}},
                           {{"person", "Oskel"}, {"date", "1/5"}, {"shift", nullptr}, {"pin", false}}}}};
  Json R = rules::defaultRules();
  // The default rules already hold two custom rules, so c1 becomes custom[2], the index the
  // renaming test looks at, and c2 becomes custom[3].
  R["custom"].push_back({{"id", "c1"}, {"type", "hoursRange"}, {"enabled", true},
                         {"params", {{"person", "Vessa"}, {"min", 1}, {"max", 60}, {"hard", false}}}});
  R["custom"].push_back({{"id", "c2"}, {"type", "preferShift"}, {"enabled", true},
                         {"params", {{"person", "Oskel"}, {"shift", "E"}, {"weight", 10}}}});
  // An alias is the key and the roster name its value, so a rename has to change the value and
  // leave the key alone.
  Json A = {{"小V", "Vessa"}, {"Osk", "Oskel"}};
  return {D, R, A};
}

// Looks for the name with its quotation marks in the dumped text, so it finds a whole JSON string,
// whether key or value, but not a longer text that merely contains the name.
bool mentions(const month::ShopRecords& r, const std::string& name) {
  const std::string quoted = "\"" + name + "\"";
  for (const Json* j : {&r.data, &r.rules, &r.aliases})
    if (j->dump().find(quoted) != std::string::npos) return true;
  return false;
}

// Both sides of a comparison run with the same options and the same constant callback, so a
// difference between two grids comes from the records.
Json solveGrid(const Json& D, const Json& R) {
  Json g = solver::generate(D, R, {2, 3000, 1}, [] { return 0.0; });
  return g["last"]["grid"];
}

// Joins title and detail with a bar, so a test can compare both at once or cut at the first bar to
// get the title alone. The position in the list is the order of the checks, which tests rely on
// when they index it.
std::vector<std::string> checkTitles(const Json& D, const Json& R) {
  Json g = solver::generate(D, R, {1, 500, 1}, [] { return 0.0; });
  const auto o = tolvenry::report::readOutcome(g["last"], static_cast<int>(D["dates"].size()));
  std::vector<std::string> out;
  for (const auto& c : tolvenry::report::ruleChecks(month::readMonth(D), R, o)) out.push_back(c.title + "|" + c.detail);
  return out;
}

}  // namespace

TEST(Shop, RenamingReachesEveryPlaceAndTheRotaFollows) {
  const auto in = vessaEverywhere();
  // The blanks around the new name are trimmed: the lookups below use the bare name.
  auto r = month::shopEdit(in, {{"op", "renamePerson"}, {"person", "Vessa"}, {"name", " Vera "}});
  ASSERT_TRUE(r.ok) << r.reason;
  EXPECT_FALSE(mentions(r.records, "Vessa")) << r.records.data.dump();
  const Json& D = r.records.data;
  EXPECT_EQ(D["persons"][3], "Vera");
  // The lists must arrive under the new key unchanged. at() throws on a missing key, whereas
  // operator[] on a const object has no defined result for one.
  for (const char* key : {"avail", "xpost", "blackRest", "staffRules"}) EXPECT_EQ(D.at(key).at("Vera"), in.data.at(key).at("Vessa")) << key;
  EXPECT_EQ(D.at("elig").at("E").at("Vera"), in.data.at("elig").at("E").at("Vessa"));
  EXPECT_EQ(D["personInfo"]["Vera"]["note"], "學生");
  EXPECT_EQ(D["edits"]["cells"][0]["person"], "Vera");
  EXPECT_EQ(r.records.rules["custom"][2]["params"]["person"], "Vera");
  EXPECT_EQ(r.records.aliases["小V"], "Vera");
  // The setting is looked up against the new roster, so an old name left in the rules would not be
  // found here.
  EXPECT_EQ(rules::settingPerson(r.records.rules, rules::EARLY_PERSON, month::personNames(D)), "Vera");
  EXPECT_EQ(rules::settingPerson(r.records.rules, rules::BLACK_REST_PERSON, month::personNames(D)), "Vera");
  // Key order of the per-person maps is kept, and the rota is the same under the new name.
  EXPECT_EQ(D["avail"].begin().key(), "Oskel");
  // Vessa was fourth in the roster, and the new key stands in the same place instead of at the
  // end.
  EXPECT_EQ(std::next(D["avail"].begin(), 3).key(), "Vera");
  // The grid goes by person row and day, not by name, so the two rotas can be compared directly.
  EXPECT_EQ(solveGrid(D, r.records.rules), solveGrid(in.data, in.rules));

  // Renaming the special-shift person moves the special shift with him.
  auto o = month::shopEdit(in, {{"op", "renamePerson"}, {"person", "Oskel"}, {"name", "Otto"}});
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(month::specialShiftPerson(o.records.data), "Otto");
  EXPECT_EQ(solveGrid(o.records.data, o.records.rules), solveGrid(in.data, in.rules));
}

TEST(Shop, RemovingLeavesNoEntryBehindAndNamesTheRulesRemoved) {
  const auto in = vessaEverywhere();
  auto r = month::shopEdit(in, {{"op", "removePerson"}, {"person", "Vessa"}});
  ASSERT_TRUE(r.ok);
  EXPECT_FALSE(mentions(r.records, "Vessa"));
  EXPECT_EQ(r.records.data["persons"].size(), 5u);
  EXPECT_EQ(r.records.data["edits"]["cells"].size(), 1u);
  EXPECT_EQ(r.records.rules["custom"].size(), 3u);  // the two defaults and Oskel's preference
  // The message gives the number and the kind of the rules deleted. Only c1 names Vessa; c2 names
  // Oskel and stays.
  EXPECT_EQ(r.message, "已移除「Vessa」；一併刪除了 1 條自訂規則：時數上下限");
  EXPECT_EQ(rules::settingPerson(r.records.rules, rules::EARLY_PERSON, month::personNames(r.records.data)), "");
  EXPECT_EQ(r.records.aliases, Json({{"Osk", "Oskel"}}));
  // A later person called Vessa does not inherit the settings.
  auto back = month::shopEdit(r.records, {{"op", "addPerson"}, {"name", "Vessa"}});
  ASSERT_TRUE(back.ok);
  // An absent or null setting reads as Vessa, as the settings test below shows. The removal
  // therefore has to leave a stored value that names nobody, or the returning Vessa would match
  // again.
  EXPECT_EQ(rules::settingPerson(back.records.rules, rules::BLACK_REST_PERSON, month::personNames(back.records.data)), "");
}

TEST(Shop, RefusedEditsSayWhyAndChangeNothing) {
  const auto in = vessaEverywhere();
  struct Case {
    Json edit;
    const char* field;
    const char* reason;
  };
  // For personInfo and shiftField, the field reported is the one being edited, such as hours or
  // time. __ALL__ is refused because custom rules use it to mean every person. 11:00-09:00 is well
  // formed and fails on its order, while 25:00-26:00 already fails on its form. Day 31 is refused
  // because days count from 0 and January ends at 30.
  const Case cases[] = {
      {{{"op", "addPerson"}, {"name", "  "}}, "name", "名字不能空白"},
      {{{"op", "addPerson"}, {"name", "Oskel"}}, "name", "名單上已經有「Oskel」"},
      {{{"op", "renamePerson"}, {"person", "Vessa"}, {"name", "Tunray"}}, "name", "名單上已經有「Tunray」"},
      {{{"op", "renamePerson"}, {"person", "Nobody"}, {"name", "X"}}, "person", "名單上沒有「Nobody」"},
      {{{"op", "addPerson"}, {"name", "__ALL__"}}, "name", "這個名字保留給「所有人」，請換一個"},
      {{{"op", "personInfo"}, {"person", "Oskel"}, {"field", "hours"}, {"value", "-5"}}, "hours", "時數不能是負的"},
      {{{"op", "personInfo"}, {"person", "Oskel"}, {"field", "hours"}, {"value", "abc"}}, "hours",
       "請填數字（每月約定時數），或留空"},
      {{{"op", "shiftField"}, {"table", "shifts"}, {"code", "E"}, {"field", "hours"}, {"value", "-1"}}, "hours",
       "時數不能是負的"},
      {{{"op", "shiftField"}, {"table", "shifts"}, {"code", "E"}, {"field", "hours"}, {"value", ""}}, "hours", "請填時數"},
      {{{"op", "shiftField"}, {"table", "shifts"}, {"code", "E"}, {"field", "time"}, {"value", "11:00-09:00"}}, "time",
       "結束時間早於開始時間（只有中午以後開始的班可以跨過午夜）"},
      {{{"op", "shiftField"}, {"table", "shifts"}, {"code", "E"}, {"field", "time"}, {"value", "11點到6點"}}, "time",
       "時段請寫成 開始-結束，例如 11:00-18:00"},
      {{{"op", "shiftField"}, {"table", "shifts"}, {"code", "E"}, {"field", "time"}, {"value", "25:00-26:00"}}, "time",
       "時段請寫成 開始-結束，例如 11:00-18:00"},
      {{{"op", "shiftField"}, {"table", "shiftsW"}, {"code", "E"}, {"sat", true}, {"field", "label"}, {"value", "x"}},
       "label", "只有一般日的支援晚可設週六班別"},
      {{{"op", "demandRow"}, {"row", "一"}, {"code", "E"}, {"count", 1.5}}, "count", "人數必須是 0 到 20 的整數"},
      {{{"op", "demandDay"}, {"day", 31}, {"code", "E"}, {"count", 1}}, "day", "本月沒有這一天"},
      {{{"op", "addShift"}, {"code", "E"}}, "code", "已經有這個班別"},
  };
  for (const auto& c : cases) {
    auto r = month::shopEdit(in, c.edit);
    EXPECT_FALSE(r.ok) << c.edit.dump();
    EXPECT_EQ(r.field, c.field) << c.edit.dump();
    EXPECT_EQ(r.reason, c.reason) << c.edit.dump();
    // A refusal still hands back the month data, equal to what went in.
    EXPECT_EQ(r.records.data, in.data);
  }
  // Times are read as the law check and the calendar files read them: a late shift past
  // midnight, the whole day, the forms an input method gives, no time at all.
  for (const char* t : {"18:00-02:00", "17:00-24:00", "9:30-13:30", "0:00-24:00", "10-16", "10：00～17：00", ""})
    EXPECT_EQ(month::timeProblem(t), "") << t;
  // Midnight may be written 24:00 as an end but not as a start, so 0:00-24:00 above is a whole day
  // while 0:00-0:00 has equal ends. 9:00～8:30 starts before noon and so cannot run past midnight,
  // as 18:00-02:00 does. In 10:5-12 the minutes have one digit; leaving them out altogether, as in
  // 10-16, is accepted.
  const std::pair<const char*, const char*> refused[] = {
      {"0:00-0:00", "結束時間和開始時間相同"},
      {"20:00 - 20:00", "結束時間和開始時間相同"},
      {"9:00～8:30", "結束時間早於開始時間（只有中午以後開始的班可以跨過午夜）"},
      {"24:00-02:00", "時段請寫成 開始-結束，例如 11:00-18:00"},
      {"10:5-12", "時段請寫成 開始-結束，例如 11:00-18:00"},
  };
  for (auto [t, why] : refused) EXPECT_EQ(month::timeProblem(t), why) << t;
  // With sat set, the edit goes to the Saturday record nested in S. The text 3.5 is stored as a
  // number, and the label beside it stays.
  auto h = month::shopEdit(in, {{"op", "shiftField"}, {"table", "shifts"}, {"code", "S"}, {"sat", true},
                                {"field", "hours"}, {"value", "3.5"}});
  ASSERT_TRUE(h.ok);
  EXPECT_EQ(h.records.data["shifts"]["S"]["sat"]["hours"], 3.5);
  EXPECT_EQ(h.records.data["shifts"]["S"]["sat"]["label"], in.data.at("shifts").at("S").at("sat").at("label"));
}

TEST(Shop, DemandTableFollowsTheWeekdaysAndKeepsTheDaysOfTheirOwn) {
  Json D = seed();
  Json t = month::demandTable(month::readMonth(D));
  // Weekdays ask for E, L, M, S, weekends for E, L, S, the holidays 1/1 and 1/2 for E, L; 1/3,
  // 1/22 and the days from 1/25 ask for something else.
  EXPECT_EQ(t["rows"][0]["counts"], Json({{"E", 1}, {"L", 1}, {"M", 1}, {"S", 1}}));
  // Rows start with Monday at 0, so 5 is Saturday, and the holidays come last at 7. A code that is
  // not asked for is listed with 0 instead of being left out.
  EXPECT_EQ(t["rows"][5]["counts"], Json({{"E", 1}, {"L", 1}, {"M", 0}, {"S", 1}}));
  EXPECT_EQ(t["rows"][7]["row"], "假");
  EXPECT_EQ(t["rows"][7]["counts"], Json({{"E", 1}, {"L", 1}, {"M", 0}, {"S", 0}}));
  Json dates = Json::array();
  for (const auto& o : t["overrides"]) dates.push_back(o["date"]);
  // 1/3 is both a Sunday and a holiday. It asks for E, L and S, as Sundays do, yet it is listed,
  // because it is measured against the holiday row of E and L.
  EXPECT_EQ(dates, Json({"1/3", "1/22", "1/25", "1/26", "1/27", "1/28", "1/29", "1/30", "1/31"}));

  // A Monday without M: every plain Monday changes, the Monday 1/25 with its own demand stays.
  auto r = month::shopEdit({D, Json::object(), Json::object()}, {{"op", "demandRow"}, {"row", "一"}, {"code", "M"}, {"count", 0}});
  ASSERT_TRUE(r.ok);
  // Demand is keyed by the day index written as a string, counted from 0.
  EXPECT_EQ(r.records.data["demand"]["3"], Json({"E", "L", "S"}));  // 1/4
  EXPECT_EQ(r.records.data["demand"]["24"], D["demand"]["24"]);      // 1/25
  // One date of its own: two early on 1/5, the copies where E stood.
  auto d = month::shopEdit(r.records, {{"op", "demandDay"}, {"day", 4}, {"code", "E"}, {"count", 2}});
  ASSERT_TRUE(d.ok);
  // 1/5 is a Tuesday, so the change to the Monday row has not taken its M.
  EXPECT_EQ(d.records.data["demand"]["4"], Json({"E", "E", "L", "M", "S"}));
}

TEST(Shop, AShopFromNothingCanBeScheduled) {
  Json D = Json::parse(R"({"persons": [], "dates": ["3/1", "3/2", "3/3", "3/4", "3/5", "3/6", "3/7"],
                           "wd": ["一", "二", "三", "四", "五", "六", "日"], "shifts": {}, "elig": {}, "demand": {}})");
  month::normalizeData(D);
  month::ShopRecords r{D, rules::defaultRules(), Json::object()};
  // The reason comes back as text for the user. Once persons, shifts and demand are in place, the
  // same call has nothing to report.
  EXPECT_EQ(month::generationProblem(month::readMonth(D)), "名單上還沒有人員：請先到「人員設定」的店鋪設定新增人員，再產生班表");
  // Applied in this order, each to the records the one before returned, so the codes E and L exist
  // before the edits that name them.
  const Json edits[] = {
      {{"op", "shopName"}, {"text", "小店"}},
      {{"op", "addPerson"}, {"name", "阿明"}},
      {{"op", "addPerson"}, {"name", "小華"}},
      {{"op", "addShift"}, {"code", "E"}},
      {{"op", "addShift"}, {"code", "L"}},
      {{"op", "shiftField"}, {"table", "shifts"}, {"code", "E"}, {"field", "time"}, {"value", "08:00-14:00"}},
      {{"op", "shiftField"}, {"table", "shifts"}, {"code", "E"}, {"field", "hours"}, {"value", "6"}},
      {{"op", "shiftField"}, {"table", "shifts"}, {"code", "L"}, {"field", "hours"}, {"value", "6"}},
      {{"op", "demandRow"}, {"row", "一"}, {"code", "E"}, {"count", 1}},
      {{"op", "demandRow"}, {"row", "一"}, {"code", "L"}, {"count", 1}},
  };
  for (const auto& e : edits) {
    r = month::shopEdit(r, e).records;
  }
  EXPECT_EQ(month::generationProblem(month::readMonth(r.data)), "");
  Json g = solver::generate(r.data, r.rules, {1, 500, 1}, [] { return 0.0; });
  Json grid = g["last"]["grid"];
  // The rows are the two persons and column 0 is Monday, the one weekday given a demand.
  EXPECT_NE(grid[0][0], grid[1][0]);  // Monday: one early, one late
  // With nothing unfilled, the added persons could work the added shifts without a separate edit
  // to make them eligible.
  EXPECT_EQ(g["last"]["best"]["unfilled"], 0);
}

TEST(Shop, UnknownPersonsAreDroppedOnce) {
  Json D = seed();
  D["avail"]["Ghost"] = {1, 2};
  D["elig"]["E"]["Ghost"] = {1};
  D["staffRules"]["Ysolde"] = Json::object();
  const auto dropped = month::dropUnknownPersons(D);
  // Ghost stands in both avail and elig but is reported once. Ysolde is found through staffRules
  // alone.
  EXPECT_EQ(dropped, (std::vector<std::string>{"Ghost", "Ysolde"}));
  // Equality with a fresh month shows that the clean-up takes out the unknown entries and leaves
  // everything else alone.
  EXPECT_EQ(D, seed());
  EXPECT_TRUE(month::dropUnknownPersons(D).empty());
}

TEST(Shop, PersonSettingsNameTheRosterAndOldRecordsMeanVessa) {
  const Json D = seed();
  const auto roster = month::personNames(D);
  struct Case {
    Json rules;
    const char* early;
    const char* black;
  };
  // An absent setting and a null one both read as Vessa, while a name that is not on the roster,
  // such as Ghost, gives nobody.
  const Case cases[] = {
      {Json::object(), "Vessa", "Vessa"},  // a record of the earlier shape
      {{{"earlyPerson", "Oskel"}, {"blackRestPerson", nullptr}}, "Oskel", "Vessa"},
      {{{"earlyPerson", ""}, {"blackRestPerson", "Ghost"}}, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rules::settingPerson(c.rules, rules::EARLY_PERSON, roster), c.early) << c.rules.dump();
    EXPECT_EQ(rules::settingPerson(c.rules, rules::BLACK_REST_PERSON, roster), c.black) << c.rules.dump();
  }
  // Another roster: nobody, and the two person checks are left out.
  Json other = D;
  auto r = month::shopEdit({other, rules::defaultRules(), Json::object()}, {{"op", "renamePerson"}, {"person", "Vessa"}, {"name", "Vera"}});
  // These are the untouched default rules, not the ones the rename returned, so their person
  // settings still mean Vessa, who is no longer on this roster.
  Json R = rules::defaultRules();
  EXPECT_EQ(rules::settingPerson(R, rules::EARLY_PERSON, month::personNames(r.records.data)), "");
  // With both persons on the roster there are 8 checks, as below; without them the early-cap and
  // black-rest checks fall away, which leaves 6.
  EXPECT_EQ(checkTitles(r.records.data, R).size(), 6u);
  // The early-shift settings on another person: the check carries their name.
  R["earlyPerson"] = "Tunray";
  const auto titles = checkTitles(D, R);
  ASSERT_EQ(titles.size(), 8u);
  // The two person settings are independent: the early-cap check moves to Tunray while the
  // black-rest check stays with Vessa.
  EXPECT_EQ(titles[3].substr(0, titles[3].find('|')), "Tunray每週早班 ≤ 3 天");
  EXPECT_EQ(titles[4].substr(0, titles[4].find('|')), "Vessa黑休維持");
}

TEST(Shop, ACutoffDateOutsideTheMonthDoesNotApply) {
  Json D = seed();
  Json R = rules::defaultRules();
  R["cutoffDate"] = "3/25";
  // The check keeps its place in the list and says in its detail that it does not apply, unlike
  // the person checks, which disappear.
  EXPECT_EQ(checkTitles(D, R)[2], "3/25 起不排支援班|本月沒有 3/25，此規則不適用");
  R["cutoffDate"] = "";
  EXPECT_EQ(checkTitles(D, R)[2], "1/25 起不排支援班|1/25 起只有早班與晚班");
}

TEST(Shop, ANewMonthTakesTheShopsWeekdayDemand) {
  auto r = month::shopEdit({seed(), rules::defaultRules(), Json::object()},
                           {{"op", "demandRow"}, {"row", "一"}, {"code", "E"}, {"count", 2}});
  ASSERT_TRUE(r.ok);
  // Together with the Monday edit above, this makes two rows differ from the seed month, so the
  // new month has to be built from the rows as edited.
  r = month::shopEdit(r.records, {{"op", "demandRow"}, {"row", "日"}, {"code", "S"}, {"count", 0}});
  Json D = r.records.data;
  // The year is counted as in the seed month's title, 1911 behind the common era, so 116 is 2027.
  // D is changed in place.
  tolvenry::calendar::switchYearMonth(D, 116, 3, rules::defaultRules(), 1);
  // March 2027: 3/8 is a Monday, 3/7 a Sunday, 3/2 a plain Tuesday; the holiday Monday 3/1
  // asks for what Sundays ask for.
  EXPECT_EQ(D["demand"]["7"], Json({"E", "E", "L", "M", "S"}));
  // Index 0 is 3/1. Although it is a Monday, it does not take the second early shift set for
  // Mondays above.
  EXPECT_EQ(D["demand"]["0"], Json({"E", "L"}));
  EXPECT_EQ(D["demand"]["6"], Json({"E", "L"}));
  EXPECT_EQ(D["demand"]["1"], Json({"E", "L", "M", "S"}));
}

TEST(MonthTexts, WrittenFromTheMonthInView) {
  const Json D = seed();
  Json t = tolvenry::report::monthTexts(month::readMonth(D), rules::defaultRules());
  // The ordinary period is given from 1/1 although 1/1–1/3 are holidays: holidays are named
  // separately and not cut out of the period around them.
  EXPECT_EQ(t["rotaNote"], "整月（1/1–1/31）一起排。班別依日期自動套用：1/1–1/3 為國曆見紅班（連早／連晚／支援晚）、"
                           "1/1–1/10 一般班（早／晚／支援早／支援晚）、1/11 起寒假班（寒早／寒晚／支援早／寒支援）。");
  // The clauses on the cutoff date and on Vessa depend on the month and the roster, and the March
  // text below goes without them.
  EXPECT_EQ(t["rulesNote"], "規則是「硬性」與「軟性」混合：連續上限、晚班後不接早班、1/25 起不排支援班、Vessa每週早班上限為硬性；"
                            "時數平均、晚班後隔日接支援早、Vessa盡量排支援早為優化目標。所有規則都是整月（1/1–1/31）一起計算。");
  EXPECT_EQ(t["legendSpecial"], "10–16（Oskel特殊班）");
  EXPECT_EQ(t["scope"][0]["text"], "排班對象：Oskel、Miravel、Tunray、Vessa、Quelby、Nirrow。");
  EXPECT_EQ(t["scope"][2]["text"],
            "：1/1–1/3 國曆見紅 → 連早 10:00-18:00（8h）／連晚 17:00-24:00（7h）／支援晚 18:30-23:00（4.5h）；"
            "1/1–1/10 一般日 → 早 11:00-18:00（7h）／晚 18:00-24:00（6h）／支援早 11:30-13:30（2h）／支援晚 18:30-23:00（4.5h）"
            "（週六為支援六 19:00-22:00，3h）；1/11 起寒假班 → 寒早 10:00-17:00（7h）／寒晚 17:00-24:00（7.5h）／支援早 11:30-13:30（2h）／寒支援 21:30-23:30（2h）。");
  // Neighbouring weekdays with equal demand are joined into one range, and the dates listed after
  // them are the nine overrides of the demand table test.
  EXPECT_EQ(t["scope"][3]["text"],
            "：週一～週五 早1＋晚1＋支援早1＋支援晚1；週六～週日 早1＋晚1＋支援晚1；見紅日 早1＋晚1；另有與星期不同的日子：1/3 早1＋晚1＋支援晚1、"
            "1/22 早2＋晚1＋支援早1、1/25 早1＋晚1、1/26 早1＋晚1、1/27 早1＋晚1、1/28 早1＋晚1、1/29 早1＋晚1、1/30 早1＋晚1、1/31 早1＋晚1。");

  // March, without Vessa or Oskel and with the split period off: no January date or name stays.
  Json M = D;
  tolvenry::calendar::switchYearMonth(M, 116, 3, rules::defaultRules(), 1);
  // Only the roster list is replaced, without the clean-up that shopEdit does, so an old name
  // could still reach the texts from another record.
  M["persons"] = {"Ann", "Bo"};
  t = tolvenry::report::monthTexts(month::readMonth(M), rules::defaultRules());
  const std::string all = t.dump();
  // Searching for "1/" catches any January date, while March dates such as 3/1 and 3/31 do not
  // contain it.
  for (const char* gone : {"1/", "Vessa", "Oskel", "寒假班（"}) EXPECT_EQ(all.find(gone), std::string::npos) << gone;
  EXPECT_EQ(t["rulesNote"], "規則是「硬性」與「軟性」混合：連續上限、晚班後不接早班為硬性；時數平均、晚班後隔日接支援早為優化目標。"
                            "所有規則都是整月（3/1–3/31）一起計算。");
  EXPECT_EQ(t["legendSpecial"], "");
}

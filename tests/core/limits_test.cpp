// Input that a user can type or choose and that used to freeze or kill the core: objects with
// tens of thousands of keys, deep nesting, settings files with wrong fields, a month far larger
// than a month, huge chat text and names. Each is read, refused with a message, or bounded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/api.h"
#include "api/guard.h"
#include "js/js.h"
#include "rules/validate.h"

using tolvenry::Json;
namespace api = tolvenry::api;
namespace js = tolvenry::js;

namespace {
std::string errorOf(const std::string& result) {
  Json r = Json::parse(result);
  return r.is_object() && r.size() == 1 && r.contains("error") ? r["error"].get<std::string>() : "";
}
Json seed() { return Json::parse(api::seedMonth()); }
}  // namespace

// The object type keeps insertion order and stays consistent through every change, on both
// sides of the size where it starts hashing.
TEST(Limits, LargeObjectsKeepOrderAndFindEveryKey) {
  for (int n : {3, 15, 16, 17, 40, 5000}) {
    Json o = Json::object();
    for (int i = n - 1; i >= 0; --i) o["k" + std::to_string(i)] = i;
    ASSERT_EQ(o.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(o.begin().key(), "k" + std::to_string(n - 1)) << n;
    for (int i = 0; i < n; ++i) ASSERT_EQ(o["k" + std::to_string(i)], i) << n;
    EXPECT_FALSE(o.contains("k" + std::to_string(n)));
    // Erasing from the middle, overwriting and re-adding keep the list and the lookup together.
    o.erase("k" + std::to_string(n / 2));
    o["k0"] = -1;
    o["fresh"] = true;
    EXPECT_FALSE(o.contains("k" + std::to_string(n / 2)));
    EXPECT_EQ(o["k0"], -1);
    EXPECT_EQ(o.size(), static_cast<std::size_t>(n + 1) - 1);
    EXPECT_EQ((--o.end()).key(), "fresh");
    for (int i = 1; i < n; ++i)
      if (i != n / 2) ASSERT_EQ(o.at("k" + std::to_string(i)), i) << n << " " << i;
    // Copies, moves and a round trip through text give the same object.
    Json copy = o;
    Json moved = std::move(copy);
    EXPECT_EQ(Json::parse(moved.dump()), o);
    EXPECT_EQ(Json::parse(moved.dump()).dump(), o.dump());
    // Duplicate keys in text: the first place, the last value (as JavaScript reads them).
    Json dup = Json::parse(R"({"a": 1, "b": 2, "a": 3})");
    EXPECT_EQ(dup.dump(), R"({"a":3,"b":2})");
  }
}

TEST(Limits, ADataFileWithManyNotesIsReadWhole) {
  Json D = seed();
  for (int i = 0; i < 60000; ++i) D["notes"]["n" + std::to_string(i)] = "x";
  Json out = Json::parse(api::normalizeMonth(D.dump()));
  ASSERT_EQ(errorOf(out.dump()), "");
  EXPECT_EQ(out["notes"].size(), D["notes"].size());
  EXPECT_EQ(out["notes"]["n59999"], "x");
}

// Long arguments are read once and then copied from what was kept: every call sees the text it
// was given, whatever an earlier call did with its own copy.
TEST(Limits, RememberedArgumentsGiveEachCallItsOwnValue) {
  Json D = seed();
  for (int i = 0; i < 3000; ++i) D["notes"]["n" + std::to_string(i)] = "x";
  const std::string month = D.dump();
  ASSERT_GE(month.size(), 32u * 1024);
  const std::string rules = api::defaultRules();
  // The switch rewrites its copy of the month; the same text read again is the old month.
  for (int round = 0; round < 2; ++round) {
    Json moved = Json::parse(api::switchYearMonth(month, "116", "2", rules, R"({"nowMs": 1})", "null"));
    EXPECT_EQ(moved["monthText"], "116年2月");
    EXPECT_EQ(Json::parse(api::headerView(month))["title"], "Tolvenry \u00B7 Quorrin 116年1月");
    EXPECT_EQ(Json::parse(api::normalizeMonth(month))["notes"].size(), D["notes"].size());
  }
  // Texts of the same length that differ in one byte, read in turns, are told apart.
  std::string other = month;
  other.replace(other.find("116年1月"), std::string("116年1月").size(), "117年1月");
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(Json::parse(api::headerView(other))["roc"], 117);
    EXPECT_EQ(Json::parse(api::headerView(month))["roc"], 116);
  }
  // A long malformed text is refused every time it comes.
  const std::string broken = month.substr(0, month.size() - 1);
  for (int round = 0; round < 2; ++round) EXPECT_NE(errorOf(api::normalizeMonth(broken)).find("JSON 格式錯誤"), std::string::npos);
  // Values read by the argument reader itself are separate copies too.
  Json a = api::parseArg(month);
  a["notes"]["n0"] = "changed";
  EXPECT_EQ(api::parseArg(month)["notes"]["n0"], "x");
}

// A kept text is read through its handle by every kind of operation, with fields set anew
// after the handle; a dropped handle, or a handle mangled, is refused as malformed text and
// never read as another month.
TEST(Limits, KeptTextsAreReadThroughTheirHandles) {
  Json D = seed();
  for (int i = 0; i < 3000; ++i) D["notes"]["n" + std::to_string(i)] = "x";
  const std::string handle = api::keepText(D.dump());
  const std::string other = api::keepText(seed().dump());
  ASSERT_NE(handle, other);
  const std::string rules = api::defaultRules();
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Json::parse(api::normalizeMonth(handle)), Json::parse(api::normalizeMonth(D.dump())));
    EXPECT_EQ(Json::parse(api::headerView(handle))["roc"], 116);
    EXPECT_EQ(Json::parse(api::monthDays(handle, rules)).size(), D["dates"].size());
    EXPECT_TRUE(Json::parse(api::checkMonth(handle))["ok"]);
    EXPECT_EQ(Json::parse(api::normalizeMonth(other))["notes"].size(), seed()["notes"].size());
  }
  // Fields after the handle stand in place of the kept ones (in their place) or come last.
  const Json set = Json::parse(api::normalizeMonth(handle + "\x01" + R"({"month": "117年3月", "added": [1]})"));
  EXPECT_EQ(set["month"], "117年3月");
  EXPECT_EQ(set["added"], Json::array({1}));
  Json expected = Json::parse(api::normalizeMonth(handle));
  expected["month"] = "117年3月";
  expected["added"] = Json::array({1});
  EXPECT_EQ(set.dump(), expected.dump());
  EXPECT_EQ(Json::parse(api::headerView(handle + "\x01" + R"({"month": "117年3月"})"))["roc"], 117);
  EXPECT_EQ(Json::parse(api::headerView(handle))["roc"], 116);
  for (const std::string& bad : std::vector<std::string>{handle + "\x01[1]", handle + "\x01{", handle + "x", "\x01", "\x01" "99999999999999999999999"})
    EXPECT_NE(errorOf(api::normalizeMonth(bad)).find("JSON 格式錯誤"), std::string::npos) << bad;
  // The latest long result is kept on asking, once, and only while it is the latest result.
  const std::string normalized = api::normalizeMonth(handle + "\x01" + R"({"shop": "R"})");
  const std::string result = api::keepResult();
  ASSERT_NE(result, "");
  EXPECT_EQ(api::keepResult(), "");
  EXPECT_EQ(api::normalizeMonth(result), normalized);
  EXPECT_EQ(Json::parse(api::headerView(result))["shopLabel"], "· R");
  api::normalizeMonth(handle);
  api::headerView(handle);
  EXPECT_EQ(api::keepResult(), "");
  // Refused after it is dropped, also by the operations that kept what they read from it.
  api::dropText(handle);
  for (const std::string& r : {api::normalizeMonth(handle), api::headerView(handle), api::checkMonth(handle), api::monthDays(handle, rules)})
    EXPECT_NE(errorOf(r).find("JSON 格式錯誤"), std::string::npos) << r;
  EXPECT_NE(api::keepText("{}"), handle);
  EXPECT_EQ(Json::parse(api::normalizeMonth(other))["shop"], "Quorrin");
}

TEST(Limits, NestingPastTheLimitIsAnErrorRecordEverywhere) {
  auto nested = [](std::size_t depth, const char* open, const char* close) {
    std::string s;
    for (std::size_t i = 0; i < depth; ++i) s += open;
    s += "1";
    for (std::size_t i = 0; i < depth; ++i) s += close;
    return s;
  };
  const std::string limit = "JSON 格式錯誤：資料的巢狀層數超過上限 256 層";
  for (std::size_t depth : {257u, 100000u}) {
    for (auto [open, close] : {std::pair{"[", "]"}, std::pair{"{\"a\":", "}"}}) {
      const std::string deep = nested(depth, open, close);
      EXPECT_EQ(errorOf(api::normalizeMonth(deep)), limit);
      EXPECT_EQ(errorOf(api::readRules(deep)), limit);
      EXPECT_EQ(errorOf(api::readSettingsFile(deep)), limit);
      EXPECT_EQ(errorOf(api::parseFile(Json(deep).dump())), limit);
      EXPECT_EQ(errorOf(api::generate(api::seedMonth(), deep)), limit);
    }
  }
  // At the limit, and with brackets inside strings, the text is read.
  EXPECT_EQ(errorOf(api::parseFile(Json(nested(256, "[", "]")).dump())), "");
  EXPECT_EQ(Json::parse(api::parseFile(Json(R"({"a": "[[[[{{{{\"]]"})").dump()))["a"], "[[[[{{{{\"]]");
}

TEST(Limits, SettingsFilesAreTakenWholeOrRefusedFieldByField) {
  struct Case {
    const char* rules;
    std::vector<std::string> problems;  // the start of each
  };
  const Case cases[] = {
      {R"({"maxConsec": 5})", {}},
      {R"({"maxConsec": null, "laterKey": [1], "custom": []})", {}},
      {R"({"custom": [{"id": "x", "type": "hoursRange", "enabled": false, "params": {"person": "A", "min": "", "max": 3.5, "hard": true}}]})", {}},
      {R"({"custom": [{"type": "sameShiftStreak", "params": {"personAny": "__ALL__", "maxStreak": 3}}]})", {}},
      {R"(5)", {"rules 需為規則物件，檔案中是 5"}},
      {R"([1])", {"rules 需為規則物件"}},
      {R"({"maxConsec": -5})", {"maxConsec（連續上班上限（天））需為 1 到 7 的整數，檔案中是 -5"}},
      {R"({"maxConsec": 8, "vessaEarlyCap": 2.5, "noLateEarly": 1, "cutoffDate": ["1/25"]})",
       {"maxConsec", "noLateEarly", "cutoffDate", "vessaEarlyCap"}},
      {R"({"maxConsec": "4"})", {"maxConsec（連續上班上限（天））需為 1 到 7 的整數，檔案中是 \"4\""}},
      {R"({"custom": 3})", {"custom（自訂規則）需為清單"}},
      {R"({"lawRegime": "4w", "lawOvertimeCap": 54, "lawCycleStart": 0, "lawEnforce": true})", {}},
      {R"({"lawRegime": "9w", "lawOvertimeCap": -5, "lawCycleStart": "1", "lawEnforce": 1})",
       {"lawRegime 不是可用的設定", "lawOvertimeCap 不是可用的設定", "lawCycleStart 不是可用的設定", "lawEnforce 不是可用的設定"}},
      {R"({"custom": [null, {"type": 5}, {"type": "weekTotalCap", "params": []}]})",
       {"自訂規則第 1 條需為物件", "自訂規則第 2 條的 type 不是已知的規則類型", "自訂規則第 3 條（每週總班數上限）的 params 需為物件"}},
      {R"({"custom": [{"type": "weekShiftCap", "enabled": "yes", "params": {"person": 1, "shift": "E", "cap": "2"}}]})",
       {"自訂規則第 1 條（每週班別上限）的 enabled", "自訂規則第 1 條（每週班別上限）的 person（人員）需為文字",
        "自訂規則第 1 條（每週班別上限）的 cap（上限）需為數字"}},
  };
  for (const auto& c : cases) {
    const auto got = tolvenry::rules::settingsProblems(Json::parse(c.rules));
    ASSERT_EQ(got.size(), c.problems.size()) << c.rules;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].rfind(c.problems[i], 0), 0u) << got[i];
    Json r = Json::parse(api::readSettingsFile(std::string(R"({"rules": )") + c.rules + "}"));
    EXPECT_EQ(r["ok"], c.problems.empty()) << c.rules;
    if (!c.problems.empty()) EXPECT_EQ(r["message"].get<std::string>().rfind("規則設定檔有誤，沒有載入：", 0), 0u);
  }
  // Every default record, and every record the editor writes, passes.
  EXPECT_TRUE(tolvenry::rules::settingsProblems(Json::parse(api::defaultRules())).empty());
  // A file with hundreds of wrong entries gets one message of bounded length.
  Json many = Json::array();
  for (int i = 0; i < 500; ++i) many.push_back(i);
  Json r = Json::parse(api::readSettingsFile(Json{{"rules", {{"custom", many}}}}.dump()));
  EXPECT_NE(r["message"].get<std::string>().find("另有 492 項"), std::string::npos);
  EXPECT_LT(js::utf16Length(r["message"].get<std::string>()), 600u);
}

TEST(Limits, DataFileNamesMustBeText) {
  Json D = seed();
  EXPECT_EQ(Json::parse(api::checkDataFile(D.dump()))["ok"], true);
  D["persons"] = Json::array({"Ann", 1, nullptr, Json::object(), Json::array(), "  ", ""});
  Json r = Json::parse(api::checkDataFile(D.dump()));
  EXPECT_EQ(r["ok"], false);
  const std::string m = r["message"];
  for (int i : {2, 3, 4, 5, 6, 7}) EXPECT_NE(m.find("persons 第 " + std::to_string(i) + " 位"), std::string::npos) << m;
  EXPECT_EQ(m.find("第 1 位"), std::string::npos);
  D.erase("demand");
  EXPECT_EQ(Json::parse(api::checkDataFile(D.dump()))["message"], "資料格式不符：需含 persons、dates、shifts、elig、demand 等欄位");
}

TEST(Limits, MonthsFarLargerThanAMonthAreNotScheduled) {
  const Json rules = Json::parse(api::defaultRules());
  struct Case {
    const char* what;
    std::function<void(Json&)> grow;
    const char* message;
  };
  const Case cases[] = {
      {"dates", [](Json& D) { for (int i = 0; i < 5000; ++i) D["dates"].push_back("2/" + std::to_string(i)); },
       "月份資料太大，無法排班：日期最多 62 天，這份有 5031 天"},
      {"persons", [](Json& D) { for (int i = 0; i < 200; ++i) D["persons"].push_back("P" + std::to_string(i)); },
       "月份資料太大，無法排班：人員最多 100 位，這份有 206 位"},
      {"slots", [](Json& D) { for (int i = 0; i < 2000; ++i) D["demand"]["3"].push_back("E"); },
       "月份資料太大，無法排班：每天最多需求 64 個班次，1/4 有 2004 個"},
  };
  for (const auto& c : cases) {
    Json D = seed();
    c.grow(D);
    EXPECT_EQ(errorOf(api::generate(D.dump(), rules.dump())), c.message) << c.what;
    EXPECT_EQ(errorOf(api::solve(D.dump(), rules.dump(), R"({"seeds": 1, "iters": 10})")), c.message) << c.what;
    EXPECT_EQ(errorOf(api::restoredGeneration(D.dump(), rules.dump())), c.message) << c.what;
  }
  // The seed month is far inside the limits.
  EXPECT_EQ(errorOf(api::solve(api::seedMonth(), rules.dump(), R"({"seeds": 1, "iters": 10})")), "");
}

TEST(Limits, HugeChatTextIsRefusedBeforeParsingAndLongNamesAreBounded) {
  std::string line = "Ann\n休：1/2\n";
  std::string huge;
  while (js::utf16Length(huge) <= 20000) huge += line;
  EXPECT_EQ(errorOf(api::parseText(Json(huge).dump(), "{}")).rfind("文字太長，沒有解析：一段聊天文字最多 20000 字，這段有 ", 0), 0u);
  EXPECT_EQ(errorOf(api::parseText(Json(huge.substr(0, 19000)).dump(), "{}")), "");
  // In the import, the long text is set aside with a warning and the others are parsed.
  Json args = {{"images", {{{"id", "a"}, {"name", "a.png"}, {"status", "done"}, {"text", huge}},
                           {{"id", "b"}, {"name", "b.png"}, {"status", "done"}, {"text", "留言 1\nAnn\n休：1/2\n"}}}},
               {"previous", Json::array()}, {"aliases", Json::object()}, {"persons", {"Ann"}}, {"opts", Json::object()}};
  Json out = Json::parse(api::impReparse(args.dump()));
  ASSERT_EQ(errorOf(out.dump()), "");
  for (const auto& b : out["blocks"]) EXPECT_EQ(b["imgId"], "b");
  ASSERT_FALSE(out["warnings"].empty());
  EXPECT_EQ(out["warnings"].back()["imgId"], "a");
  // Two names of 100,000 characters: the suggestion compares a bounded prefix.
  const std::string a(100000, 'a'), b = std::string(99999, 'a') + "b";
  EXPECT_EQ(Json::parse(api::suggestPerson(Json(a).dump(), Json::array({b, "Zed"}).dump())), b);
  EXPECT_EQ(errorOf(api::lcsLen(Json(a).dump(), Json(b).dump())), "文字太長：相比的兩段文字各最多 2000 字");
  EXPECT_EQ(Json::parse(api::lcsLen(Json(a.substr(0, 2000)).dump(), Json(b.substr(99999 - 1999)).dump())), 1999);
}

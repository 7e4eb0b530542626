// Name suggestion, summaries, and the import's ranking, adoption, merging and field readings.
#include <gtest/gtest.h>

#include "chat_test_util.h"

using namespace chat_test;
namespace api = tolvenry::api;

namespace {

std::string suggest(const std::string& name, const Json& persons) { return call(api::suggestPerson(j(name), j(persons))); }

TEST(ChatSuggest, ScoresExactContainedAndSubsequenceMatches) {
  struct Case {
    const char* name;
    Json persons;
    const char* want;
  } cases[] = {
      {"2Jason", {"Jay", "Jason"}, "Jason"},                  // avatar digit in front
      {"@人 玉楊子萱", {"楊子萱"}, "楊子萱"},
      {"小美", {"阿華", "美玲"}, "美玲"},                     // one of two characters: 55
      {"郭欣怡Ivy", {"欣怡", "郭欣怡", "Ivy"}, "郭欣怡"},     // containment prefers the longer name
      {"郭欣怡Ivy", {"Ivy", "郭欣"}, "Ivy"},                  // equal scores: the earlier name
      {"Jason", {"Jasonn", "Jason"}, "Jason"},                // equal beats contained
      {"abcd", {"axyzqrst"}, ""},                              // share below 0.3
      {"lvy", {"Ivy", "Vessa"}, "Ivy"},
      {"", {"Jason"}, ""},
      {"123", {"123"}, "123"},                                 // no letter after the digits: kept
      {"人美", {"美", "人美x"}, "美"},
      {"Jason", {"", "Jas"}, "Jas"},                           // an empty roster name is nobody
      {"Oskel", {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(suggest(c.name, c.persons), c.want) << c.name;
  EXPECT_EQ(call(api::lcsLen(j("abcbdab"), j("bdcaba"))), 4);
  EXPECT_EQ(call(api::lcsLen(j("🎈a"), j("🎈"))), 2);  // UTF-16 units
  EXPECT_EQ(call(api::lcsLen(j(""), j("x"))), 0);
}

TEST(ChatSummary, OneLinePerMessage) {
  Json b = parse("A\n休:1/3、4\n黑休:6\n🎈:1/12(只能支援)\n1/18晚上回診\n1/10(含)前\n一)O早\n二)O早\n1/10(不含)後\n三)O晚",
                 {{"month", 1}})[0];
  EXPECT_EQ(call(api::summarize(j(b))),
            "休：1/3、1/4\u3000黑休：1/6\u3000只能支援：1/12\u3000分界：1/10（前 2 列／後 1 列）\u3000備註：1/18晚上回診");
  EXPECT_EQ(call(api::summarize(j(parse("A\n一)O早")[0]))), "每週 1 列");
  EXPECT_EQ(call(api::summarize("null")), "每週 0 列");

  Json data = call(api::seedMonth());
  Json lines = call(api::impBlockLines(j(b), j(data)));
  EXPECT_EQ(lines["patterns"], "分界前：一=早\u3000二=早\u3000分界後：三=晚");
}

Json msg(const std::string& person, int score, bool corrected, const Json& patterns, const Json& rest = Json::array()) {
  bool sections = !patterns["before"].empty() || !patterns["after"].empty();
  return {{"person", person}, {"score", score}, {"corrected", corrected}, {"hasSections", sections},
          {"cutoff", sections ? Json{{"m", 1}, {"d", 10}} : Json(nullptr)}, {"patterns", patterns}, {"rest", rest}};
}

Json week(std::initializer_list<int> wds) {
  Json w = Json::object();
  for (int wd : wds) w[std::to_string(wd)] = {{"allowed", {"E"}}, {"note", ""}};
  return w;
}

std::vector<bool> adopted(const Json& blocks) {
  std::vector<bool> out;
  for (const auto& b : call(api::impAutoAdopt(j(blocks)))) out.push_back(b["adopt"]);
  return out;
}

TEST(ChatImport, AdoptionTakesTheTopAndWhatFillsItsGaps) {
  Json full = {{"all", {}}, {"before", week({0, 1, 2, 3, 4, 5, 6})}, {"after", week({0, 1, 2, 3, 4, 5, 6})}};
  Json head = {{"all", {}}, {"before", week({0, 1, 2, 3, 4, 5, 6})}, {"after", week({1, 2})}};
  Json tail = {{"all", week({0})}, {"before", {}}, {"after", week({3, 4, 5, 6})}};
  Json same = {{"all", {}}, {"before", {}}, {"after", week({1, 2})}};
  Json rest = {{{"m", 1}, {"d", 3}}};
  // A complete top leaves the other fragment out.
  EXPECT_EQ(adopted(Json{msg("A", 60, false, full, rest), msg("A", 30, false, tail, rest)}), (std::vector<bool>{true, false}));
  // The tail states weekdays the top lacks after its cutoff; a fragment stating nothing new stays out.
  EXPECT_EQ(adopted(Json{msg("A", 40, false, tail, rest), msg("A", 50, false, head, rest), msg("A", 10, false, same, rest)}),
            (std::vector<bool>{true, true, false}));
  // Rest gap: only a fragment with rest dates fills it; a corrected message ranks first.
  EXPECT_EQ(adopted(Json{msg("A", 90, false, full, rest), msg("A", 1, true, full), msg("A", 2, false, full)}),
            (std::vector<bool>{true, true, false}));
  // Without a person nothing is adopted; persons are grouped separately; equal ranks keep list order.
  EXPECT_EQ(adopted(Json{msg("", 90, false, full, rest), msg("B", 5, false, full, rest), msg("B", 5, false, full, rest)}),
            (std::vector<bool>{false, true, false}));
  EXPECT_EQ(call(api::impRank(j(msg("A", 12, true, full)))), 1012);
}

TEST(ChatImport, MergingUnitesDatesAndTakesTheHighestRankedPattern) {
  Json opts = {{"month", 1}, {"year", 2027}};
  Json a = parse("Ann\n休:3、4\n黑休:9\n1/10(含)前\n一)O早\n1/10(不含)後\n一)O寒晚", opts)[0];
  Json b = parse("Ann\n更正\n休:4、5\n🎈:6(只能支援)\n1/15(含)前\n一)O晚\n二)O晚", opts)[0];
  a["person"] = b["person"] = "Ann";
  a["perDate"] = b["perDate"] = "own";
  EXPECT_EQ(call(api::impMergeBlocks(j(Json{a}), j(opts))), a);  // a single message is used unchanged
  EXPECT_TRUE(call(api::impMergeBlocks("[]", j(opts))).is_null());
  Json m = call(api::impMergeBlocks(j(Json{a, b}), j(opts)));
  EXPECT_EQ(keys(m["rest"]), (V{"1/4", "1/5", "1/3"}));  // the corrected message ranks first
  EXPECT_EQ(keys(m["onlySupport"]), (V{"1/6"}));
  EXPECT_EQ(keys(m["black"]), (V{"1/9"}));
  EXPECT_EQ(m["cutoff"], (Json{{"m", 1}, {"d", 15}}));
  EXPECT_TRUE(m["corrected"]);
  EXPECT_EQ(codes(m["patterns"]["before"]["1"]["allowed"]), (V{"L", "S"}));
  EXPECT_EQ(codes(m["patterns"]["after"]["1"]["allowed"]), (V{"L"}));
  EXPECT_EQ(m["notes"], Json::array());
  EXPECT_EQ(m["rows"], 0);
  EXPECT_EQ(m["person"], "Ann");
  EXPECT_EQ(m["perDate"]["11"]["shifts"], (Json{"L", "S"}));  // Monday before the 1/15 cutoff
  EXPECT_EQ(m["perDate"]["18"]["shifts"], (Json{"L"}));
  EXPECT_EQ(m["perDate"]["6"]["type"], "ok");
}

TEST(ChatImport, AliasesAndPersonResolution) {
  EXPECT_EQ(call(api::impReadAliases(j(nullptr))), Json::object());
  EXPECT_EQ(call(api::impReadAliases(j("{broken"))), Json::object());
  EXPECT_EQ(call(api::impReadAliases(j("[1,2]"))), Json::object());
  EXPECT_EQ(call(api::impReadAliases(j(R"({"小胖":"Tunray","x":3,"y":""})"))), (Json{{"小胖", "Tunray"}}));
  Json t = call(api::impSetAlias(j(Json::object()), j("小胖"), j("Tunray")));
  EXPECT_EQ(t, (Json{{"小胖", "Tunray"}}));
  EXPECT_EQ(call(api::impSetAlias(j(t), j("小胖"), j(""))), Json::object());
  EXPECT_EQ(call(api::impSetAlias(j(t), j(""), j("Vessa"))), t);

  Json persons = {"Oskel", "Vessa", "Tunray"};
  auto resolve = [&](const std::string& name, const Json& aliases) { return call(api::impResolvePerson(j(name), j(aliases), j(persons))).get<std::string>(); };
  EXPECT_EQ(resolve("2小胖", {{"2小胖", "Oskel"}, {"小胖", "Vessa"}}), "Oskel");
  EXPECT_EQ(resolve("2小胖", {{"小胖", "Vessa"}}), "Vessa");  // the cleaned name's alias
  EXPECT_EQ(resolve("人Vesa", Json::object()), "Vessa");      // a sure match among the roster
  EXPECT_EQ(resolve("", {{"", "Oskel"}}), "");                // an empty name is never looked up
  EXPECT_EQ(call(api::impCleanName(j("12@人玉汪Ann"))), "Ann");
}

TEST(ChatImport, PanelFieldReadings) {
  Json data = call(api::seedMonth());
  EXPECT_EQ(call(api::impYearMonth(j(data), j(Json{{"year", 2030}, {"month", 5}}))), (Json{{"year", 2027}, {"month", 1}}));
  data["month"] = "民國 117 年 2 月";
  EXPECT_EQ(call(api::impYearMonth(j(data), "null")), (Json{{"year", 2028}, {"month", 2}}));
  data["month"] = "January";
  EXPECT_EQ(call(api::impYearMonth(j(data), j(Json{{"year", 2030}, {"month", 5}}))), (Json{{"year", 2030}, {"month", 5}}));

  Json prev = {{"m", 1}, {"d", 10}};
  struct Case {
    const char* text;
    Json want;
  } cases[] = {
      {"1/15", {{"m", 1}, {"d", 15}}}, {"1月15", {{"m", 1}, {"d", 15}}}, {"13/40", {{"m", 12}, {"d", 31}}},
      {"0 / 0", {{"m", 1}, {"d", 1}}}, {"到 2 月 3 日", {{"m", 2}, {"d", 3}}}, {"123/456", {{"m", 12}, {"d", 31}}},
      {"abc", prev},                   {"", prev},
  };
  for (const auto& c : cases) EXPECT_EQ(call(api::impReadCutoff(j(c.text), j(prev))), c.want) << c.text;

  Json d = call(api::seedMonth());
  EXPECT_EQ(call(api::impDefaultCutoff(j(d), j(2027))), (Json{{"m", 1}, {"d", 10}}));  // split date 1/11
  d["splitDate"] = "3/1";
  EXPECT_EQ(call(api::impDefaultCutoff(j(d), j(2027))), (Json{{"m", 2}, {"d", 28}}));
  EXPECT_EQ(call(api::impDefaultCutoff(j(d), j(2028))), (Json{{"m", 2}, {"d", 29}}));
  d["splitDate"] = "1/1";
  EXPECT_EQ(call(api::impDefaultCutoff(j(d), j(2027))), (Json{{"m", 12}, {"d", 31}}));
  // Without a split date, the month's last date.
  d["splitDate"] = "";
  EXPECT_EQ(call(api::impDefaultCutoff(j(d), j(2027))), (Json{{"m", 1}, {"d", 31}}));
}

TEST(ChatImport, ShiftTextsAndOptions) {
  Json data = call(api::seedMonth());
  struct Case {
    Json allowed;
    const char* want;
  } cases[] = {
      {Json::array(), "X"}, {{"E", "M", "L", "S"}, "早+晚"}, {{"E"}, "寒早"}, {{"L"}, "寒晚"}, {{"M"}, "支早"},
      {{"S"}, "寒支"},       {{"M", "E"}, "早"},             {{"S", "L"}, "晚"}, {{"S", "M"}, "支援"},
      {{"E", "L"}, "早+晚"},  // labels of the regular days
  };
  for (const auto& c : cases) EXPECT_EQ(call(api::impPatternText(j(c.allowed), j(data))), c.want) << c.allowed.dump();

  EXPECT_EQ(call(api::impSupportShifts("null")), (Json{"M", "S"}));
  EXPECT_EQ(call(api::impSupportShifts(j(Json{{"支援早", {"S", "M"}}, {"支援晚", {"S", "L"}}}))), (Json{"S", "M", "L"}));
  Json o = call(api::impOpts(j(Json{{"month", 2}, {"year", 2027}, {"cutoff", {{"m", 2}, {"d", 3}}}, {"shiftMap", {{"支援晚", {"S"}}}}}), j(data)));
  EXPECT_EQ(o, (Json{{"month", 2}, {"year", 2027}, {"cutoff", {{"m", 2}, {"d", 3}}}, {"allShifts", {"E", "L", "M", "S"}},
                     {"supportSet", {"S"}}, {"shiftMap", {{"支援晚", {"S"}}}}}));
}

// The import assigns a person on its own only when the chat name surely is that person; a
// name that merely shares a little with a roster name stays unassigned (with the guess
// shown), and so does the post's author.
TEST(ChatImport, OnlySureMatchesAssignAPerson) {
  const Json roster = {"Kevin 林", "李佳穎", "周柏翰", "謝宛庭", "郭欣怡 Ivy", "小胖", "小美", "阿華", "陳怡", "陳怡君"};
  struct Case {
    const char* name;
    const char* want;
  } cases[] = {
      {"李佳穎", "李佳穎"},
      {"司柏翰", "周柏翰"},         // one of three characters misread
      {"射宛庭", "謝宛庭"},
      {"郭欣怡lvy", "郭欣怡 Ivy"},  // l read for I, the space lost
      {"2李佳穎", "李佳穎"},        // avatar digit
      {"老闆娘Vivian", ""},         // shares "vin" with Kevin 林: not enough
      {"小明", ""},                 // one of two characters, two roster names fit as well
      {"胖", ""},                   // one character is no sure match
      {"到蘑廷", ""},
      {"陳怡x", ""},                // fits 陳怡 and 陳怡君 alike
      {"陳怡君", "陳怡君"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call(api::impResolvePerson(j(c.name), j(Json::object()), j(roster))), c.want) << c.name;
  }
  // The guess is still offered beside an unassigned message.
  EXPECT_EQ(suggest("老闆娘Vivian", roster), "Kevin 林");
}

// The form the manager posts, copied and filled in by a staff member, reads as meant.
TEST(ChatImport, TheFillInFormReadsAsFilledIn) {
  Json data = {{"splitDate", "1/11"}, {"shifts", {{"E", {{"label", "早"}}}, {"L", {{"label", "晚"}}}}}};
  Json imp = {{"month", 1}, {"year", 2027}, {"cutoff", {{"m", 1}, {"d", 10}}}};
  std::string form = call(api::impTemplateText(j(imp), j(data)));
  auto replace = [](std::string s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
  };
  std::string filled = replace(replace(replace(form, "休：\n", "休：3、4、17\n"), "二）O早 O晚", "二）X早 O晚"), "六）O寒早 O寒晚", "六）X寒早 X寒晚");
  Json b = parse("留言 1\n小美\n" + filled.substr(filled.find("休：")) + "3天前的 10:00\n",
                 {{"month", 1}, {"year", 2027}, {"cutoff", {{"m", 1}, {"d", 10}}}});
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0]["name"], "小美");
  EXPECT_EQ(keys(b[0]["rest"]), (V{"1/3", "1/4", "1/17"}));
  EXPECT_EQ(keys(Json::array({b[0]["cutoff"]})), V{"1/10"});
  EXPECT_EQ(b[0]["patterns"]["before"].size(), 7u);
  EXPECT_EQ(b[0]["patterns"]["after"].size(), 7u);
  EXPECT_EQ(codes(b[0]["patterns"]["before"]["2"]["allowed"]), (V{"L", "S"}));
  EXPECT_EQ(codes(b[0]["patterns"]["after"]["1"]["allowed"]), (V{"E", "L"}));
  EXPECT_EQ(codes(b[0]["patterns"]["after"]["6"]["allowed"]), V{});
  // Above the "留言" line, the posted form itself is never read as a comment.
  EXPECT_EQ(parse(form + "留言 1\n小美\n" + filled.substr(filled.find("休："))).size(), 1u);
  // Without a split date the form is one week.
  std::string plain = call(api::impTemplateText(j(imp), j(Json::object())));
  EXPECT_EQ(plain.find("(含)前"), std::string::npos);
  EXPECT_NE(plain.find("日）O早 O晚"), std::string::npos);
}

// Where the import is unsure of a reading: a line the recogniser doubted (unless another
// screenshot read it surely), and a row or date line two overlapping screenshots read
// differently (the reading farther from its screenshot's edge is kept).
TEST(ChatImport, DoubtfulLinesAndDisagreeingOverlapsMarkTheirDays) {
  const std::string a = "留言 1\n小美\n休：3、4\n一）O早 X晚\n二）X早 O晚\n三）O早 O晚\n";
  const std::string b = "休：3、5\n一）O早 X晚\n二）O早 O晚\n三）O早 O晚\n黑休：16\n四）X早 X晚\n5天前的 10:00\n";
  Json images = {{{"id", "a"}, {"name", "a"}, {"status", "done"}, {"text", a}, {"doubtful", {"三）O早 O晚"}}},
                 {{"id", "b"}, {"name", "b"}, {"status", "done"}, {"text", b}, {"doubtful", {"一）O早 X晚", "黑休：16"}}}};
  Json opts = {{"month", 1}, {"year", 2027}};
  Json r = call(api::impReparse(j({{"images", images}, {"previous", Json::array()}, {"aliases", Json::object()},
                                   {"persons", {"小美"}}, {"opts", opts}})));
  ASSERT_EQ(r["blocks"].size(), 1u);
  const Json& m = r["blocks"][0];
  EXPECT_FALSE(m.contains("cut"));
  EXPECT_EQ(keys(m["rest"]), (V{"1/3", "1/4"}));
  EXPECT_EQ(m["patterns"]["all"].size(), 4u);
  const Json& days = m["perDate"];
  auto why = [&](int d) { return days[std::to_string(d)].value("unsure", ""); };
  struct Case {
    int day;
    const char* why;
  } cases[] = {
      {16, "這一行的辨識信心低"},          // black rest from a doubted line shown once
      {3, "重疊的截圖對這一行辨識不一致"},  // 休：3、4 against 休：3、5
      {4, "重疊的截圖對這一行辨識不一致"},
      {11, ""},                             // Monday's row: doubted in b only
      {5, "重疊的截圖對這一行辨識不一致"},  // Tuesday: X早 against O早
      {6, ""},                              // Wednesday: doubted in a, sure in b
      {7, ""},                              // Thursday: b only, sure
  };
  for (const auto& c : cases) EXPECT_EQ(why(c.day), c.why) << c.day;
}

// A text in which no comment says anything (something other than a chat) gives no message
// and is reported, so that its row can say so; the other screenshots read as before.
TEST(ChatImport, TextsWithoutCommentsGiveNoMessages) {
  Json images = {{{"id", "menu"}, {"name", "menu"}, {"status", "done"}, {"text", "價目表\n休\n雞腿便當 90元\n1/10(含)前:\n"}},
                 {{"id", "chat"}, {"name", "chat"}, {"status", "done"}, {"text", "留言 1\n小美\n休：3\n2天前的 10:00\n"}}};
  Json r = call(api::impReparse(j({{"images", images}, {"previous", Json::array()}, {"aliases", Json::object()},
                                   {"persons", {"小美"}}, {"opts", {{"month", 1}, {"year", 2027}}}})));
  EXPECT_EQ(r["silent"], Json({"menu"}));
  ASSERT_EQ(r["blocks"].size(), 1u);
  EXPECT_EQ(r["blocks"][0]["uid"], "chat#0");
  EXPECT_EQ(r["blocks"][0]["person"], "小美");
}

}  // namespace

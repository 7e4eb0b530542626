// Messages from chat text: the builder, finalising, weekday rows and the calendar.
#include <gtest/gtest.h>

#include "chat_test_util.h"

using namespace chat_test;

namespace {

const Json kJan = {{"month", 1}, {"year", 2027}};

Json one(const std::string& text, const Json& opts = kJan) {
  Json bs = parse(text, opts);
  EXPECT_EQ(bs.size(), 1u) << text << "\n" << bs.dump();
  return bs.empty() ? Json::object() : bs[0];
}

TEST(ChatRows, RowBodiesGiveAllowedShiftsAndNotes) {
  struct Case {
    const char* row;
    V allowed;
    const char* note;
  } cases[] = {
      {"一）X早 O晚", {"L", "S"}, ""},
      {"二）X早 X晚 O支援晚", {"S"}, ""},
      {"四）X早 X晚(可支援)", {"M", "S"}, "可支援"},
      {"六）X早 X晚（沒人可以排", {}, "沒人可以排"},
      {"一）支援早", {"M", "S"}, ""},
      {"三）X早 X晚 (0支援晚", {"S"}, ""},      // a circle misread as "(0"
      {"一）0O早 Q晚", {"E", "M", "L", "S"}, ""},  // circles read as digits and letters
      {"二）。早 〇晚", {"E", "M", "L", "S"}, ""},
      {"三）x早 ×晚 ✕支援早", {}, ""},
      {"四）O早 X支援早", {"E"}, ""},             // tokens act in writing order
      {"五）X晚 O晚", {"L", "S"}, ""},
      {"五）O晚 X支援晚 O支援晚", {"L", "S"}, ""},  // S removed, then appended again at the end
      {"六）O寒早 X寒晚", {"E"}, ""},
      {"日）O寒早支援 O晚班", {"E", "L", "S"}, ""},
      {"一）“O”早「X」晚", {"E", "M"}, ""},
      {"二.X早X晚(只能支援)(週末)", {"M", "S"}, "只能支援／週末"},
      {"天:O早", {"E", "M"}, ""},
  };
  for (const auto& c : cases) {
    Json b = one(std::string("留言\nA\n") + c.row);
    Json p = b["patterns"]["all"];
    ASSERT_EQ(p.size(), 1u) << c.row;
    EXPECT_EQ(codes(p.begin()->at("allowed")), c.allowed) << c.row;
    EXPECT_EQ(p.begin()->at("note"), c.note) << c.row;
  }
}

TEST(ChatRows, RowsWithoutTokensAndSupportAreDropped) {
  // 寒暑假 holds no shift word; 早上 does (a bare 早 is an O token).
  Json b = one("A\n休:1\n一）早上再說(問一下)\n二）寒暑假(不確定)\n三)(可支援)");
  EXPECT_EQ(b["rows"], 2);
  EXPECT_EQ(b["patterns"]["all"].size(), 2u);
  EXPECT_EQ(b["patterns"]["all"]["1"], (Json{{"allowed", {"E", "M"}}, {"note", "問一下"}}));
  EXPECT_EQ(codes(b["patterns"]["all"]["3"]["allowed"]), (V{"M", "S"}));
  EXPECT_EQ(b["score"], 10 + 1);
}

TEST(ChatRows, ShiftMapsDecideTheCodes) {
  Json opts = kJan;
  opts["shiftMap"] = {{"早", {"E"}}, {"晚", {"L"}}};
  Json b = one("A\n一)O早O晚\n二)X早X晚(可支援)\n三)O支援晚", opts);
  EXPECT_EQ(codes(b["patterns"]["all"]["1"]["allowed"]), (V{"E", "L"}));
  EXPECT_EQ(codes(b["patterns"]["all"]["2"]["allowed"]), V{});  // a map without the support words
  EXPECT_EQ(codes(b["patterns"]["all"]["3"]["allowed"]), V{});
}

TEST(ChatParse, SectionHeaders) {
  Json b = one("A\n1/11(含)後:\n一)O早");
  EXPECT_EQ(b["cutoff"], (Json{{"m", 1}, {"d", 10}}));
  EXPECT_TRUE(b["hasSections"]);
  EXPECT_EQ(b["patterns"]["after"].size(), 1u);

  struct Case {
    const char* header;
    int m, d;
    const char* period;
  } cases[] = {
      {"1/10(含)前:", 1, 10, "before"}, {"1/10(不含)後:", 1, 10, "after"}, {"1/10（不含）前", 1, 9, "before"},
      {"1/10合前", 1, 10, "before"},    {"1/1(含)後", 12, 31, "after"},    {"3/1(不含)前", 2, 28, "before"},
      {"1/40(含)前", 1, 40, "before"},
  };
  for (const auto& c : cases) {
    Json x = one(std::string("A\n") + c.header + "\n一)O早");
    EXPECT_EQ(x["cutoff"], (Json{{"m", c.m}, {"d", c.d}})) << c.header;
    EXPECT_EQ(x["patterns"][c.period].size(), 1u) << c.header;
  }
  // 2028 is a leap year.
  EXPECT_EQ(one("A\n3/1(不含)前\n一)O早", {{"year", 2028}})["cutoff"], (Json{{"m", 2}, {"d", 29}}));

  // A header without a date takes the panel's cutoff, and is no header without one.
  Json withCut = kJan;
  withCut["cutoff"] = {{"m", 1}, {"d", 15}};
  Json c = one("A\n(含)前:\n一)O早\n不含後\n一)O晚", withCut);
  EXPECT_EQ(c["cutoff"], (Json{{"m", 1}, {"d", 15}}));
  EXPECT_EQ(c["patterns"]["before"].size(), 1u);
  EXPECT_EQ(c["patterns"]["after"].size(), 1u);
  Json n = one("A\n休:2\n(含)前:\n一)O早");
  EXPECT_FALSE(n["hasSections"]);
  EXPECT_EQ(n["patterns"]["all"].size(), 1u);
  // 123/4 is no date form; "1/2前" lacks 含.
  EXPECT_FALSE(one("A\n休:1\n123/4(含)前\n1/2前")["hasSections"]);
}

TEST(ChatParse, NamesTimestampsAndMessageBoundaries) {
  // Lines above the first 留言 line are never read.
  Json bs = parse("店長小林\n休:9\n留言 3\n2Jason\n說些什麼吧\n休:1\n4天前的19:26\n人楊子萱\n較\n黑休:2\n19:30\n休:3\n",
                  kJan);
  ASSERT_EQ(bs.size(), 3u);
  EXPECT_EQ(bs[0]["name"], "Jason");
  EXPECT_EQ(bs[1]["name"], "楊子萱");
  EXPECT_EQ(keys(bs[1]["black"]), (V{"1/2"}));
  EXPECT_EQ(bs[2]["name"], "");
  EXPECT_EQ(bs[2]["idx"], 2);

  // Without a 留言 line reading starts at the top; the first name candidate wins.
  bs = parse("劉冠廷\n好食光便當\n休:1/11-1/15", kJan);
  ASSERT_EQ(bs.size(), 1u);
  EXPECT_EQ(bs[0]["name"], "劉冠廷");

  // Two comments without a timestamp between them: the second begins with 休.
  bs = parse("留言\nA\n休:1\n一)O早\n休:2\n二)O晚", kJan);
  ASSERT_EQ(bs.size(), 2u);
  EXPECT_EQ(bs[0]["name"], "A");
  EXPECT_EQ(bs[1]["name"], "");
  EXPECT_EQ(keys(bs[1]["rest"]), (V{"1/2"}));

  // A correction opens a new message and is no item; a name over 12 characters is none.
  bs = parse("ABCDEFGHIJKLM\n休:1\n更正\n休:2", kJan);
  ASSERT_EQ(bs.size(), 2u);
  EXPECT_EQ(bs[0]["name"], "");
  EXPECT_FALSE(bs[0]["corrected"]);
  EXPECT_TRUE(bs[1]["corrected"]);
  EXPECT_EQ(bs[1]["score"], 1 + 2);

  // A stray avatar digit before a name leaves the line unclassified.
  EXPECT_EQ(parse("2 Jason\n休:5", kJan)[0]["name"], "Jason");
  EXPECT_TRUE(parse("", kJan).empty());
  EXPECT_TRUE(parse("留言 4\n李佳穎\n4天前的 19:26", kJan).empty());
}

TEST(ChatParse, RestAndBlackLinesDropTheirRemarks) {
  struct Case {
    const char* line;
    V rest, black;
  } cases[] = {
      {"休1/10(3點(牙醫))、1/11", {"1/10", "1/11"}, {}},
      {"休假：1/1、1/2、12、13、1/2", {"1/1", "1/2", "1/12", "1/13"}, {}},
      {"休息:5(下午(看醫生)有事", {"1/5"}, {}},
      {"黑休日:9(晚上(可能))、10", {}, {"1/9", "1/10"}},
      // A nested remark left open where the chat line wraps: the dates on the next line stay.
      {"休1/10(3點(牙醫)\n1/11", {"1/10", "1/11"}, {}},
      {"黑休日:9(晚上(可能)\n10、11", {}, {"1/9", "1/10", "1/11"}},
      // ... and closed on the next line.
      {"休1/10(3點(牙醫\n))、1/11", {"1/10", "1/11"}, {}},
  };
  for (const auto& c : cases) {
    Json b = one(std::string("A\n") + c.line);
    EXPECT_EQ(keys(b["rest"]), c.rest) << c.line;
    EXPECT_EQ(keys(b["black"]), c.black) << c.line;
  }
}

TEST(ChatParse, ContinuationLines) {
  // Bare dates after a rest, black or special line extend it.
  Json b = one("A\n休:1/1、1/2、1/8、1/9、1/15、\n1/16、1/22\n嘿咻:3\n4、5G2\n🎈:1/12\n1/13");
  EXPECT_EQ(keys(b["rest"]), (V{"1/1", "1/2", "1/8", "1/9", "1/15", "1/16", "1/22"}));
  EXPECT_EQ(keys(b["black"]), (V{"1/3", "1/4", "1/5"}));
  ASSERT_EQ(b["notes"].size(), 1u);
  EXPECT_EQ(b["notes"][0]["text"], "🎈:1/12、1/13");

  // A date line mixed with noise joins a rest list unless it talks about support.
  b = one("A\n休:1/3\nG1/4 a 1/5\nx1/6只能支援\n嘿咻:7\nx1/8寒假");
  EXPECT_EQ(keys(b["rest"]), (V{"1/3", "1/4", "1/5"}));
  EXPECT_EQ(keys(b["black"]), (V{"1/7"}));
  // A line starting with a date is a special line of its own, even after a rest line.
  b = one("A\n休:1/3\n1/4 a 1/5");
  EXPECT_EQ(keys(b["rest"]), (V{"1/3"}));
  EXPECT_EQ(b["notes"][0]["text"], "1/4a1/5");

  // After a weekday row, a month/day line is a special of its own; bare days are ignored.
  b = one("A\n一)O早\n12、13\n1/18晚上要回診,只能早班");
  EXPECT_TRUE(b["rest"].empty());
  ASSERT_EQ(b["notes"].size(), 1u);
  EXPECT_EQ(keys(b["notes"][0]["dates"]), (V{"1/18"}));

  // A support remark split by a line wrap is rejoined.
  b = one("A\n🎈:1/8、1/11(只能支\n援)");
  EXPECT_EQ(keys(b["onlySupport"]), (V{"1/8", "1/11"}));

  // What the wrap rules make of the other wraps: dates continuing an unclosed remark drop
  // the remark, and a remark wrapped onto a dated line belongs to that line only.
  b = one("A\n🔴:1/2(只能支援\n3\n🎈:1/8、1/11、\n1/19(只能支援)");
  EXPECT_EQ(keys(b["onlySupport"]), (V{"1/19"}));
  ASSERT_EQ(b["notes"].size(), 2u);
  EXPECT_EQ(b["notes"][0]["text"], "🔴:1/2、3");
  EXPECT_EQ(keys(b["notes"][1]["dates"]), (V{"1/8", "1/11"}));
  // Icon noise at the end of a weekday row is read as the row's remark.
  EXPECT_EQ(one("A\n一)O早X晚(@")["patterns"]["all"]["1"], (Json{{"allowed", {"E", "M"}}, {"note", "@"}}));
}

TEST(ChatParse, SpecialLines) {
  struct Case {
    const char* line;
    V support, black;
    size_t notes;
  } cases[] = {
      {"🎈：1/8、1/11、1/19（只能支援）", {"1/8", "1/11", "1/19"}, {}, 0},
      {"🔴:7、14(可支援)", {"1/7", "1/14"}, {}, 0},
      {"📍:1/9", {}, {}, 1},
      {"⭐1/9(缺人手再排)", {}, {"1/9"}, 1},
      {"$:1/9、1/10(只能支援", {"1/9", "1/10"}, {}, 0},
      {"有:1/9、1/10(只能支援)", {"1/9", "1/10"}, {}, 0},
      {"1/20-22 黑休", {}, {"1/20", "1/21", "1/22"}, 1},
      {"5到6(可支援)", {"1/5", "1/6"}, {}, 0},
      {"🎈:(只能支援)", {}, {}, 0},
      {"::3", {}, {}, 1},
  };
  for (const auto& c : cases) {
    Json b = one(std::string("A\n休:1\n") + c.line);
    EXPECT_EQ(keys(b["onlySupport"]), c.support) << c.line;
    EXPECT_EQ(keys(b["black"]), c.black) << c.line;
    EXPECT_EQ(b["notes"].size(), c.notes) << c.line;
  }
}

TEST(ChatCalendar, DayCellsFollowThePriorities) {
  Json b = one(
      "A\n休:4、5\n黑休:5、6、7、30\n🎈:7、8(只能支援)\n一)O早\n1/10(含)前\n二)X早O晚\n六)X早X晚(沒人可以排\n1/10(不含)後\n二)O寒早");
  Json opts = kJan;
  opts["allShifts"] = {"E", "L", "M", "S"};
  Json cal = perDate(b, opts);
  ASSERT_EQ(cal.size(), 31u);
  auto cell = [&](int d) { return cal[std::to_string(d)]; };
  EXPECT_EQ(cell(4), (Json{{"type", "rest"}, {"shifts", Json::array()}, {"black", false}, {"note", ""}}));
  EXPECT_EQ(cell(5)["type"], "rest");  // rest and black: rest, not black
  EXPECT_FALSE(cell(5)["black"]);
  EXPECT_EQ(cell(6), (Json{{"type", "ok"}, {"shifts", {"E", "L", "M", "S"}}, {"black", true}, {"note", ""}}));
  EXPECT_EQ(cell(7), (Json{{"type", "ok"}, {"shifts", {"M", "S"}}, {"black", true}, {"note", ""}}));
  EXPECT_EQ(cell(8)["shifts"], (Json{"M", "S"}));
  EXPECT_EQ(cell(2), (Json{{"type", "x"}, {"shifts", Json::array()}, {"black", false}, {"note", "沒人可以排"}}));
  EXPECT_EQ(cell(9)["note"], "沒人可以排");              // a Saturday before the cutoff
  EXPECT_EQ(cell(11)["shifts"], (Json{"E", "M"}));       // Monday after: falls back to the all row
  EXPECT_EQ(cell(12)["shifts"], (Json{"E"}));            // Tuesday after the cutoff
  EXPECT_EQ(cell(19)["shifts"], (Json{"E"}));
  EXPECT_EQ(cell(16)["type"], "x");                      // Saturday after: no row at all
  EXPECT_EQ(cell(30)["shifts"], (Json{"E", "L", "M", "S"}));  // black Saturday without a pattern

  // Other months' dates are ignored; the month decides the length and weekdays.
  Json feb = perDate(Json{{"rest", {{{"m", 1}, {"d", 3}}, {{"m", 2}, {"d", 3}}}}}, Json{{"month", 2}, {"year", 2028}});
  EXPECT_EQ(feb.size(), 29u);
  EXPECT_EQ(feb["3"]["type"], "rest");
  // A cutoff beyond the month's end runs on; a December cutoff lies after all of January.
  Json late = {{"hasSections", true}, {"cutoff", {{"m", 2}, {"d", 31}}},
               {"patterns", {{"before", {{"3", {{"allowed", {"E"}}, {"note", ""}}}}}, {"after", {{"3", {{"allowed", {"L"}}, {"note", ""}}}}}}}};
  Json mar = perDate(late, Json{{"month", 3}});
  EXPECT_EQ(mar["3"]["shifts"], (Json{"E"}));   // Wednesday 3/3 is the cutoff itself
  EXPECT_EQ(mar["10"]["shifts"], (Json{"L"}));
  late["cutoff"] = {{"m", 12}, {"d", 1}};
  EXPECT_EQ(perDate(late, kJan)["27"]["shifts"], (Json{"E"}));
}

}  // namespace

// The recogniser's habitual misreadings, as recorded in its output on the fixtures, read as
// the written line would; a row read through one is marked unsure, a header is not (its form
// leaves no other reading). Each misread line is compared with its correct form.
TEST(ChatParse, TolerantReadingOfHabitualMisreadings) {
  struct Case {
    const char* misread;
    const char* written;
    bool unsure;
  } cases[] = {
      {"1/10(不合)後:", "1/10(不含)後:", false},
      {"1/10(含)朋:", "1/10(含)前:", false},
      {"1/11(含)后:", "1/11(含)後:", false},
      {"一 ) O 礎 早 X 寒 晚", "一）O寒早 X寒晚", true},
      {"二 ) X 畸 早 0 上 晚", "二）X寒早 O寒晚", true},
      {"一 )O 春 早 X 桌 晚", "一）O寒早 X寒晚", true},
      {"四 ) O 窒 早 0O 寄 晚", "四）O寒早 O寒晚", true},
      {"入) X 早 X 晚 (沒 人 可 以 排", "六）X早 X晚（沒人可以排", true},
      {"二 :1/12、1/13 (只 能 支援 )", "🎈：1/12、1/13（只能支援）", true},
  };
  const Json opts = {{"month", 1}, {"year", 2027}};
  auto read = [&](const std::string& line) {
    return one("小美\n休：2\n1/10(含)前:\n" + line + "\n1/10(不含)後:\n五）O早\n", opts);
  };
  for (const auto& c : cases) {
    Json got = read(c.misread), want = read(c.written);
    auto unsure = [](Json& b) {
      int n = static_cast<int>(b.erase("unsureDates"));
      for (auto& [period, week] : b["patterns"].items())
        for (auto& [wd, p] : week.items()) n += static_cast<int>(p.erase("unsure"));
      return n;
    };
    EXPECT_EQ(unsure(got), c.unsure ? 1 : 0) << c.misread;
    EXPECT_EQ(unsure(want), 0) << c.written;
    for (const char* k : {"rest", "onlySupport", "patterns", "cutoff", "rows"}) EXPECT_EQ(got[k], want[k]) << c.misread << " " << k;
  }
  // 丶 for 、 in a date list that wraps onto the next line.
  EXPECT_EQ(keys(one("小美\n休：1/1、1/2、\n1/16丶1/22\n", opts)["rest"]), (V{"1/1", "1/2", "1/16", "1/22"}));
  // An X before a shift word that stays unreadable is no O: nothing is guessed from 早 alone.
  EXPECT_EQ(codes(one("小美\n一）X早 X晚\n", opts)["patterns"]["all"]["1"]["allowed"]), V{});
}

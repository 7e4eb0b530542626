// Line cleaning, timestamps, interface labels, icon noise, remarks and dates.
#include <gtest/gtest.h>

#include "chat/lines.h"
#include "chat/text.h"
#include "chat_test_util.h"

using namespace chat_test;
using tolvenry::chat::decode;
using tolvenry::chat::encode;

namespace {

std::string clean(const std::string& s) { return encode(tolvenry::chat::cleanLine(decode(s))); }
std::string noise(const std::string& s) { return encode(tolvenry::chat::stripTrailingNoise(decode(s))); }
std::string parens(const std::string& s) { return encode(tolvenry::chat::stripParens(decode(s))); }

TEST(ChatLines, CleaningFoldsPunctuationAndDropsAllWhiteSpace) {
  EXPECT_EQ(clean("»›〉|> 休 ： 1/1 、 2"), "休:1/1、2");
  EXPECT_EQ(clean("一）X早\u3000O晚（可支援）"), "一)X早O晚(可支援)");
  EXPECT_EQ(clean("1/11–1/15，1—2−3~4～5"), "1/11-1/15,1-2-3-4-5");
  EXPECT_EQ(clean("a\u00a0b\u2028c\ufeffd\u2009e\tf"), "abcdef");
  EXPECT_EQ(clean("嘿咻／黑休"), "嘿咻／黑休");
  // Only the leading run of quote marks goes; white space is deleted after it.
  EXPECT_EQ(clean(" >x>"), ">x>");
}

TEST(ChatLines, TimestampsAndInterfaceLabels) {
  using tolvenry::chat::isTimestamp;
  using tolvenry::chat::isUiNoise;
  for (const char* t : {"4天前的19:26", "12天前的9:05", "19:26", "9:05"}) EXPECT_TRUE(isTimestamp(decode(t))) << t;
  for (const char* t : {"4天前的19:2", "4天前19:26", "天前的19:26", "123:45", "19:266", "19:26x", "4天前的119:26"})
    EXPECT_FALSE(isTimestamp(decode(t))) << t;
  for (const char* t : {"留言", "留言4", "留言123", "回應", "說些什麼吧", "讚", "回覆", "輸入訊息", "傳送", "訊息", "回覆此留言"})
    EXPECT_TRUE(isUiNoise(decode(t))) << t;
  for (const char* t : {"留言4則", "回覆了", "讚讚"}) EXPECT_FALSE(isUiNoise(decode(t))) << t;
}

TEST(ChatLines, TrailingIconNoise) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"休:1/3、1/4G2", "休:1/3、1/4"},   {"休:1/3(@", "休:1/3"},        {"1/16、1/22G0(O@", "1/16、1/22"},
      {"18 ©", "18"},                    {"18 @ ☺", "18"},              {"一)X早X晚(", "一)X早X晚"},
      {"（2", ""},                        {"G", "G"},                    {"休:1(可支援)", "休:1(可支援)"},
      {"GG2", "G"},                      {"  a  ", "a"},                {"x @   ", "x @"},
  };
  for (const auto& c : cases) EXPECT_EQ(noise(c.in), c.out) << c.in;
}

TEST(ChatLines, ParenthesisedRemarks) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"1/12(只能支援)、13", "1/12 、13"},
      {"1/12(只能支", "1/12 "},
      {"(a)(b", "  "},
      // A nested remark goes whole, and what follows it stays.
      {"1/10(3點(牙醫))、1/11", "1/10 、1/11"},
      {"a((b))c", "a c"},
      {"a(b(c)d(e)f)g", "a g"},
      // Only a "(" left unclosed once the groups are gone is cut.
      {"1(2(3)4", "1 "},
      {"1)2(3)", "1)2 "},
      // An unclosed "(" reaches only to the end of its line.
      {"a(b\nc", "a(b\nc"},
  };
  for (const auto& c : cases) EXPECT_EQ(parens(c.in), c.out) << c.in;
}

TEST(ChatDates, RangesPairsAndDayNumbers) {
  struct Case {
    const char* text;
    int month;
    V expect;
  } cases[] = {
      {"26-29", 1, {"1/26", "1/27", "1/28", "1/29"}},
      {"1-20", 1, {"1/1", "1/20"}},  // more than 14 days apart: no range
      {"1/30-2/2", 1, {"1/30", "2/2"}},
      {"1/26-29", 1, {"1/26", "1/27", "1/28", "1/29"}},
      {"1/11-1/15", 1, {"1/11", "1/12", "1/13", "1/14", "1/15"}},
      {"3 到 5、8至8", 2, {"2/3", "2/4", "2/5", "2/8"}},
      {"1-15", 1, {"1/1", "1/2", "1/3", "1/4", "1/5", "1/6", "1/7", "1/8", "1/9", "1/10", "1/11", "1/12", "1/13", "1/14", "1/15"}},
      {"1/1、1/2、12、13", 1, {"1/1", "1/2", "1/12", "1/13"}},
      {"123、5", 1, {"1/5"}},               // three digits never read
      {"１２、３", 1, {}},                  // full-width digits are no digits
      {"13/5、0/3、1/32、32、0", 1, {}},     // out of range
      {"12、1/3、5-6", 3, {"3/5", "3/6", "1/3", "3/12"}},  // pass order: ranges, pairs, days
      {"5-3", 1, {"1/5", "1/3"}},           // reversed: no range
      {"30-35", 1, {"1/30", "1/31", "1/32", "1/33", "1/34", "1/35"}},  // a range is not bounded to 31
      {"13/1-3", 1, {"13/1", "13/2", "13/3"}},
      {"1/3G2", 1, {"1/3"}},
  };
  for (const auto& c : cases) EXPECT_EQ(dates(c.text, c.month), c.expect) << c.text;
}

}  // namespace

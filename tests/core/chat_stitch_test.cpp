// Joining the recognised texts of overlapping screenshots of one thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/stitch.h"

using namespace tolvenry::chat;

namespace {

std::vector<std::string> lines(const Thread& t) {
  std::vector<std::string> out;
  for (const auto& l : t.lines) out.push_back(encode(l.text));
  return out;
}

std::vector<Thread> stitch(const std::vector<std::string>& texts, const std::vector<std::vector<std::string>>& doubtful = {}) {
  std::vector<U32> t;
  for (const auto& s : texts) t.push_back(decode(s));
  std::vector<std::vector<U32>> d;
  for (const auto& list : doubtful) {
    d.emplace_back();
    for (const auto& s : list) d.back().push_back(decode(s));
  }
  return stitchShots(t, d);
}

using V = std::vector<std::string>;

const std::string kTop = "留言 2\n小美\n休：3、4\n一）O早 X晚\n二）X早 O晚\n";
const std::string kBottom = "休：3、4\n一）O早 X晚\n二）X早 O晚\n三）O早 O晚\n5天前的 10:00\n阿華\n休：9\n";
const V kWhole = {"留言 2", "小美", "休：3、4", "一）O早 X晚", "二）X早 O晚", "三）O早 O晚", "5天前的 10:00", "阿華", "休：9"};

TEST(ChatStitch, OverlappingTextsBecomeOneThreadInAnyOrder) {
  V noisy = kWhole;
  noisy[2] = "休 : 3、4";  // the same line once cleaned: the earlier screenshot's reading stays
  noisy[3] = "一 ) O 早 X 晚";
  struct Case {
    const char* what;
    std::vector<std::string> texts;
    std::vector<std::size_t> shots;
    V want;
  } cases[] = {
      {"in order", {kTop, kBottom}, {0, 1}, kWhole},
      {"out of order", {kBottom, kTop}, {0, 1}, kWhole},
      {"uploaded twice", {kTop, kBottom, kTop}, {0, 1, 2}, kWhole},
      {"the shared rest line read a little differently", {kTop, "休：3丶4" + kBottom.substr(kBottom.find('\n'))}, {0, 1}, kWhole},
      {"spaces and blank lines", {" 留言 2 \n\n小美\n休 : 3、4\n一 ) O 早 X 晚\n二）X早 O晚", kBottom}, {0, 1}, noisy},
  };
  for (const auto& c : cases) {
    auto threads = stitch(c.texts);
    ASSERT_EQ(threads.size(), 1u) << c.what;
    EXPECT_EQ(threads[0].shots, c.shots) << c.what;
    EXPECT_EQ(lines(threads[0]), c.want) << c.what;
  }
}

TEST(ChatStitch, TextsThatShareTooLittleStayApart) {
  // One shared line is no overlap; nor are shared weekday rows alone, however many: two
  // comments often hold the same rows. Such texts stay threads of their own, in list order.
  const char* const pairs[][2] = {
      {"小美\n休：3\n一）O早 X晚\n", "一）O早 X晚\n阿華\n休：9\n"},
      {"小美\n休：3\n四）O早 O晚\n五）O早 O晚\n六）O早 O晚\n", "四）O早 O晚\n五）O早 O晚\n六）O早 O晚\n日）O早 O晚\n1天前的 09:00\n"},
  };
  for (const auto& p : pairs) {
    auto threads = stitch({p[0], p[1]});
    ASSERT_EQ(threads.size(), 2u) << p[1];
    EXPECT_EQ(threads[0].shots, std::vector<std::size_t>{0});
    EXPECT_EQ(threads[1].shots, std::vector<std::size_t>{1});
  }
  EXPECT_TRUE(stitch({"", "  \n"}).empty());
}

TEST(ChatStitch, TheBetterReadingOfALineIsKept) {
  // The rest line is garbled at the bottom edge of the first screenshot and read well in
  // the middle of the second; a row the recogniser doubted in one is taken from the other.
  const std::string a = "留言 1\n小美\n一）O早 X晚\n二）X早 O晚\n三）O早 O晚\n阿華\n休 。1/、1/1n、17/232ˋ1/24\n";
  const std::string b = "二）X早 O晚\n三）O早 O晚\n阿華\n休：1/9、1/10、1/23、1/24\n一）O早 O晚\n二）X早 X晚\n5天前的 10:00\n";
  auto t = stitch({a, b});
  ASSERT_EQ(t.size(), 1u);
  const V got = lines(t[0]);
  EXPECT_EQ(got[6], "休：1/9、1/10、1/23、1/24");
  EXPECT_EQ(t[0].lines[6].shot, 1u);
  ASSERT_EQ(t[0].lines[6].alternatives.size(), 1u);
  EXPECT_EQ(encode(t[0].lines[6].alternatives[0]), "休 。1/、1/1n、17/232ˋ1/24");
  // Doubted in both screenshots: still doubtful; in one only: not.
  auto d = stitch({kTop, kBottom}, {{"一）O早 X晚", "二）X早 O晚"}, {"二）X早 O晚"}});
  ASSERT_EQ(d.size(), 1u);
  EXPECT_FALSE(d[0].lines[3].doubtful);
  EXPECT_TRUE(d[0].lines[4].doubtful);
}

}  // namespace

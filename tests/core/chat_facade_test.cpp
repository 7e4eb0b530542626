// The chat facade on records the page should never send: every operation still answers with
// a result (never an error record or a crash), and malformed JSON text with the parser message.
#include <gtest/gtest.h>

#include <functional>

#include "chat_test_util.h"

using namespace chat_test;
namespace api = tolvenry::api;

namespace {

// Exactly one key is required, so a normal result that happens to have an error field among others
// does not count as a refusal.
bool isError(const Json& v) { return v.is_object() && v.size() == 1 && v.contains("error"); }

TEST(ChatFacade, OddRecordsNeverFail) {
  // Mixes bare values of each JSON type with records whose field names are plausible but whose
  // values have the wrong type or lie far out of range, such as month 13 or a cutoff month of
  // 1e20.
  const std::vector<Json> odd = {
      nullptr, 0, -1, 1e300, "x", "", Json::array(), Json::object(), Json::array({nullptr, 1, "a"}),
      {{"m", "x"}, {"d", nullptr}},
      {{"rest", 5}, {"black", {1, {{"m", 1}}}}, {"patterns", {{"all", {{"1", 3}, {"x", {{"allowed", "E"}}}}}}}, {"cutoff", {{"m", 1e20}, {"d", -5}}}, {"hasSections", "false"}},
      {{"month", 13}, {"year", -400}, {"cutoff", {{"m", 0}, {"d", 0}}}, {"shiftMap", 7}, {"allShifts", "E"}, {"supportSet", {nullptr}}},
      {{"month", "2"}, {"year", 1e7}, {"shiftMap", {{"早", "E"}, {"晚", {nullptr, 3}}}}},
      Json::array({{{"person", "A"}, {"score", "x"}, {"patterns", 1}}, 5, {{"person", "A"}, {"corrected", true}}}),
      {{"images", {{{"status", "done"}, {"text", 5}}, 3}}, {"previous", {{{"uid", nullptr}}}}, {"aliases", "[]"}, {"persons", {1, nullptr}}},
  };
  using F1 = std::function<std::string(const std::string&)>;
  using F2 = std::function<std::string(const std::string&, const std::string&)>;
  // Collected in tables so that one loop can drive them all; the name serves only to tell which
  // operation failed.
  const std::vector<std::pair<const char*, F1>> one = {
      {"cleanLine", api::cleanLine},         {"parseRowBody", api::parseRowBody}, {"summarize", api::summarize},
      {"impRank", api::impRank},             {"impAutoAdopt", api::impAutoAdopt}, {"impReadAliases", api::impReadAliases},
      {"impCleanName", api::impCleanName},   {"impReparse", api::impReparse},     {"impSupportShifts", api::impSupportShifts},
  };
  const std::vector<std::pair<const char*, F2>> two = {
      {"extractDates", api::extractDates},     {"computeAllowed", api::computeAllowed}, {"parseText", api::parseText},
      {"buildPerDate", api::buildPerDate},     {"suggestPerson", api::suggestPerson},   {"lcsLen", api::lcsLen},
      {"impMergeBlocks", api::impMergeBlocks}, {"impOpts", api::impOpts},               {"impPatternText", api::impPatternText},
      {"impBlockLines", api::impBlockLines},   {"impYearMonth", api::impYearMonth},     {"impReadCutoff", api::impReadCutoff},
      {"impDefaultCutoff", api::impDefaultCutoff},
  };
  for (const Json& a : odd) {
    for (const auto& [name, f] : one) EXPECT_FALSE(isError(call(f(j(a))))) << name << " " << a.dump();
    // Two-argument operations get each ordered pair, 15 × 15 = 225 calls apiece, so each odd value
    // also meets each other one in both positions.
    for (const Json& b : odd)
      for (const auto& [name, f] : two) EXPECT_FALSE(isError(call(f(j(a), j(b))))) << name << " " << a.dump() << " " << b.dump();
    // Three-argument operations get the same value three times, which keeps the number of calls
    // small.
    EXPECT_FALSE(isError(call(api::impSetAlias(j(a), j(a), j(a)))));
    EXPECT_FALSE(isError(call(api::impResolvePerson(j(a), j(a), j(a)))));
  }
  // The closing quote is missing, so the text is not JSON at all, and here an error record is the
  // right answer.
  Json r = call(api::parseText("\"休:1", "{}"));
  ASSERT_TRUE(isError(r));
  // rfind with position 0 tests only the beginning, leaving the parser's own wording after the
  // prefix free.
  EXPECT_EQ(r["error"].get<std::string>().rfind("JSON 格式錯誤：", 0), 0u);
}

TEST(ChatFacade, LoneSurrogatesFromThePageReadAsReplacementCharacters) {
  Json a = call(api::parseText(R"("休:1\ud800、2\udc00\n一)O早\ud83c\udf88")", "{}"));
  ASSERT_FALSE(isError(a));
  EXPECT_EQ(keys(a[0]["rest"]), (V{"1/1", "1/2"}));
  EXPECT_EQ(call(api::cleanLine(R"("a\ud800b\\ud800")")), "a\ufffdb\\ud800");  // an escaped backslash stays text
  EXPECT_EQ(call(api::lcsLen(R"("\ud83c\udf88")", R"("\ud83c")")), 0);  // the lone half is U+FFFD, no half of the pair
}

}  // namespace

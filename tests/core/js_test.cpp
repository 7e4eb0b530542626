#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "js/js.h"

using tolvenry::Json;
namespace js = tolvenry::js;

TEST(Js, TruthValues) {
  struct Case { const char* json; bool truthy; };
  const Case cases[] = {
      {"false", false}, {"0", false}, {"0.0", false}, {"\"\"", false}, {"null", false},
      {"true", true},   {"1", true},  {"-0.5", true}, {"\"false\"", true}, {"\"0\"", true},
      {"[]", true},     {"{}", true},
  };
  for (const auto& c : cases) EXPECT_EQ(js::truthy(Json::parse(c.json)), c.truthy) << c.json;
  EXPECT_FALSE(js::truthyAt(Json::object(), "missing"));
  EXPECT_FALSE(js::truthyAt(Json::array(), "x"));
}

TEST(Js, Absent) {
  Json o = Json::parse(R"({"a": null, "b": "", "c": 0, "d": "x", "e": false})");
  EXPECT_TRUE(js::absent(o, "a"));
  EXPECT_TRUE(js::absent(o, "b"));
  EXPECT_TRUE(js::absent(o, "zz"));
  EXPECT_FALSE(js::absent(o, "c"));
  EXPECT_FALSE(js::absent(o, "d"));
  EXPECT_FALSE(js::absent(o, "e"));
}

TEST(Js, NumberConversion) {
  struct Case { const char* json; double expect; };
  const Case cases[] = {
      {"\" 4.5 \"", 4.5}, {"\"\"", 0},      {"\"   \"", 0},   {"true", 1},     {"false", 0},
      {"null", 0},        {"\"7\"", 7},     {"\"1e3\"", 1000}, {"\".5\"", 0.5}, {"\"5.\"", 5},
      {"\"0x1F\"", 31},   {"\"-3\"", -3},   {"[]", 0},        {"[\"8\"]", 8},  {"\"\\u00a012\\u3000\"", 12},
      {"\"-Infinity\"", -INFINITY},
  };
  for (const auto& c : cases) EXPECT_EQ(js::toNumber(Json::parse(c.json)), c.expect) << c.json;
  for (const char* bad : {"\"abc\"", "\"4.5h\"", "\"1,5\"", "\"0x\"", "\"-0x5\"", "\"e5\"", "\"inf\"", "\"nan\"", "{}", "[1,2]"})
    EXPECT_TRUE(std::isnan(js::toNumber(Json::parse(bad)))) << bad;
  EXPECT_TRUE(std::isnan(js::numberAt(Json::object(), "missing")));
}

TEST(Js, StringConversion) {
  struct Case { double x; const char* s; };
  const Case cases[] = {
      {7, "7"},       {4.5, "4.5"},       {1e21, "1e+21"},  {1e20, "100000000000000000000"},
      {0.1, "0.1"},   {1e-7, "1e-7"},     {0.000001, "0.000001"}, {-2.5, "-2.5"},
      {0.1 + 0.2, "0.30000000000000004"}, {123456789.125, "123456789.125"}, {1.5e300, "1.5e+300"},
  };
  for (const auto& c : cases) EXPECT_EQ(js::numberToString(c.x), c.s);
  EXPECT_EQ(js::toString(Json::parse(R"([1, "a", null, 2.5, [3, 4]])")), "1,a,,2.5,3,4");
  EXPECT_EQ(js::toString(Json::parse("{}")), "[object Object]");
  EXPECT_EQ(js::toString(Json(nullptr)), "null");
  EXPECT_EQ(js::textOf(Json(nullptr)), "");
  EXPECT_EQ(js::toString(Json(true)), "true");
}

TEST(Js, ToFixedUsesTheExactBinaryValue) {
  struct Case { double x; const char* s; };
  const Case cases[] = {
      {1.25, "1.3"},  {1.35, "1.4"},  // 1.35 is slightly above in binary
      {1.45, "1.4"},  // 1.45 is slightly below in binary
      {7, "7.0"},     {0.05, "0.1"},  {-1.25, "-1.3"}, {0.04, "0.0"}, {-0.04, "-0.0"},
      {99.95, "100.0"}, {2.5, "2.5"}, {0, "0.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(js::toFixed(c.x, 1), c.s) << c.x;
  EXPECT_EQ(js::toFixed(1e21, 1), "1e+21");
  // Places far below the shown ones decide, from the largest magnitudes to the smallest.
  struct Digits { double x; int digits; const char* s; };
  const Digits places[] = {
      {1.005, 2, "1.00"}, {8.345, 2, "8.35"}, {1.0000000000000002, 15, "1.000000000000000"},
      {0.1, 20, "0.10000000000000000555"}, {0.3, 17, "0.29999999999999999"}, {2.5e-7, 7, "0.0000002"},
      {123456789012345.6, 1, "123456789012345.6"}, {4503599627370497.5, 1, "4503599627370498.0"},
      {999999999999999.9, 1, "999999999999999.9"}, {5e-324, 1, "0.0"}, {-5e-324, 1, "-0.0"},
  };
  for (const auto& c : places) EXPECT_EQ(js::toFixed(c.x, c.digits), c.s) << c.x;
  EXPECT_EQ(js::roundHalfUp(2.5), 3);
  EXPECT_EQ(js::roundHalfUp(-2.5), -2);
}

TEST(Js, Utf16Length) {
  EXPECT_EQ(js::utf16Length("abc"), 3u);
  EXPECT_EQ(js::utf16Length("休假"), 2u);
  EXPECT_EQ(js::utf16Length("\xF0\x9F\x8E\x88"), 2u);  // an emoji outside the BMP
}

// Values' parts come from per-thread pools: a value made in one thread is read and destroyed in
// another after its maker has ended, while later threads draw on the blocks it left. A block
// handed out twice would show as a changed value.
TEST(Js, ValuesOutliveTheThreadsThatMadeThem) {
  auto make = [](int seed) {
    Json v = Json::array();
    for (int i = 0; i < 3000; ++i) {
      Json deep = seed * 10000 + i;
      for (int d = 0; d < i % 7; ++d) deep = Json::array({deep, Json::object({{"k" + std::to_string(d), d}})});
      v.push_back(std::move(deep));
    }
    return v;
  };
  for (int round = 0; round < 3; ++round) {
    std::vector<Json> made(6);
    std::vector<std::thread> makers;
    for (int t = 0; t < 6; ++t) makers.emplace_back([&, t] { made[t] = make(round * 6 + t); });
    for (auto& m : makers) m.join();
    std::vector<std::string> texts;
    for (const auto& v : made) texts.push_back(v.dump());
    // New threads fill the blocks the makers left, then the old values are checked and freed
    // on yet another thread.
    std::vector<Json> more(6);
    std::vector<std::thread> others;
    for (int t = 0; t < 6; ++t) others.emplace_back([&, t] { more[t] = make(100 + t); });
    for (auto& o : others) o.join();
    for (int t = 0; t < 6; ++t) {
      EXPECT_EQ(made[t].dump(), texts[t]) << round << " " << t;
      EXPECT_EQ(more[t], make(100 + t));
    }
    std::thread([&] { made.clear(); }).join();
  }
}

// Text for people: the same as dump(2) for records of ordinary depth, and for a value nested far
// deeper a text that grows with its size only and reads back as the same value.
TEST(Js, IndentedText) {
  const Json ordinary[] = {
      Json::parse(R"({"a": [], "b": {}, "c": [1, [2, {"d": null}], "休假\n\"x\""], "e": {"f": {"g": [true, 1.5]}}})"),
      Json::parse("[[], {}, [[[]]]]"), Json::parse("3"), Json::parse("\"文字\""), Json::array(), Json::object(),
  };
  for (const auto& v : ordinary) EXPECT_EQ(js::indentedText(v), v.dump(2)) << v.dump();
  Json shallow = Json::parse("[1]");
  for (std::size_t d = 1; d < js::INDENTED_DEPTH; ++d) shallow = Json::array({shallow});
  EXPECT_EQ(js::indentedText(shallow), shallow.dump(2));

  Json deep = Json::array();
  for (int i = 0; i < 40; ++i) {
    Json v = i;
    for (int d = 0; d < 250; ++d) v = (d % 2) ? Json::array({v}) : Json::object({{"k", v}});
    deep.push_back(v);
  }
  const std::string text = js::indentedText(deep);
  EXPECT_EQ(Json::parse(text), deep);
  EXPECT_LT(text.size(), 10 * deep.dump().size());
  EXPECT_GT(deep.dump(2).size(), 50 * deep.dump().size());
}

/*
 * Checks the rule record: its defaults, how a stored record is read over them, how saved custom
 * rules are migrated and completed, and what a newly added custom rule starts with. kMonth, a
 * small month with two persons, three dates and two shifts, feeds the tests whose parameters and
 * options are drawn from a month. types() reduces a rule list to its sequence of types where only
 * presence and order matter.
 */
#include <gtest/gtest.h>

#include "month/month.h"
#include "rules/rules.h"

using tolvenry::Json;
namespace rules = tolvenry::rules;

namespace {
// An entry without a type still takes a place in the result, so positions line up with the list.
// Entries must be objects, since value() throws on other JSON kinds.
Json types(const Json& list) {
  Json t = Json::array();
  for (const auto& r : list) t.push_back(r.value("type", ""));
  return t;
}
// L stands before E and has a label while E has none, so the tests can tell the month's own shift
// order from a fixed one, and a label from the fallback to the code.
const Json kMonth = Json::parse(R"({"persons": ["Ann", "Bo"], "dates": ["3/1", "3/2", "3/31"],
                                     "shifts": {"L": {"label": "晚"}, "E": {}}})");
}  // namespace

TEST(Rules, DefaultRecord) {
  Json r = rules::defaultRules();
  EXPECT_EQ(r["maxConsec"], 4);
  EXPECT_EQ(r["noLateEarly"], true);
  EXPECT_EQ(r["noSupportFrom25"], true);
  EXPECT_EQ(r["cutoffDate"], "1/25");
  EXPECT_EQ(r["vessaEarlyCap"], 3);
  EXPECT_EQ(r["vessaBlackRest"], true);
  EXPECT_EQ(r["balance"], true);
  EXPECT_EQ(r["custom"], rules::DEFAULT_CUSTOM());
  r["custom"][0]["params"]["weight"] = 1;  // a deep copy
  EXPECT_EQ(rules::DEFAULT_CUSTOM()[0]["params"]["weight"], 30);
  // The checks after this one index the list by position, so a definition inserted near the front
  // breaks them as well as the count.
  EXPECT_EQ(rules::RULE_DEFS().size(), 10u);
  // The early-cap and black-rest settings each follow the person setting they apply to.
  EXPECT_EQ(rules::RULE_DEFS()[4]["key"], "earlyPerson");
  EXPECT_EQ(rules::RULE_DEFS()[5]["name"], "每週早班上限（天）");
  EXPECT_EQ(rules::RULE_DEFS()[6]["type"], "person");
  EXPECT_EQ(rules::CUSTOM_TYPES().size(), 11u);
}

TEST(Rules, ReadingAStoredRecord) {
  // The stored value wins, keys that are absent take their default, futureKey passes through
  // untouched, and the missing custom list becomes the two default rules.
  Json r = rules::readRules(Json::parse(R"({"maxConsec": 5, "futureKey": [1]})"));
  EXPECT_EQ(r["maxConsec"], 5);
  EXPECT_EQ(r["balance"], true);
  EXPECT_EQ(r["futureKey"], Json::parse("[1]"));
  EXPECT_EQ(types(r["custom"]), Json::parse(R"(["sameShiftStreak", "longShiftStreak"])"));
  // Not an object: the defaults.
  EXPECT_EQ(rules::readRules(Json("junk")), rules::defaultRules());
}

TEST(Rules, MergeCustomMigratesAndCompletes) {
  // In u1 the parameters personAny and shiftAny move to person and shift. In u2 longShifts and
  // shifts are both filled, so neither overwrites the other. u3 has an unknown type and survives
  // as it is, without gaining enabled or params. The null, the number and the string are dropped,
  // which leaves 3 of 6 entries.
  Json saved = Json::parse(R"([
    {"id": "u1", "type": "sameShiftStreak", "enabled": false, "params": {"personAny": "__ALL__", "shiftAny": "E"}},
    {"id": "u2", "type": "longShiftStreak", "params": {"longShifts": "E,L", "shifts": "L"}},
    {"id": "u3", "type": "mystery"},
    null, 7, "x"
  ])");
  Json m = rules::mergeCustom(saved);
  ASSERT_EQ(m.size(), 3u);  // no default comes back: both types are present
  EXPECT_EQ(m[0]["params"], Json::parse(R"({"person": "__ALL__", "shift": "E"})"));
  EXPECT_EQ(m[0]["enabled"], false);
  EXPECT_EQ(m[1]["params"], Json::parse(R"({"longShifts": "E,L", "shifts": "L"})"));  // both have values
  EXPECT_EQ(m[2], Json::parse(R"({"id": "u3", "type": "mystery"})"));

  // Only one of the two default types is saved, so the other is appended behind it under its fixed
  // id.
  Json onlyLong = rules::mergeCustom(Json::parse(R"([{"id": "x", "type": "longShiftStreak", "params": {}}])"));
  EXPECT_EQ(types(onlyLong), Json::parse(R"(["longShiftStreak", "sameShiftStreak"])"));
  EXPECT_EQ(onlyLong[1]["id"], "def-same");
  EXPECT_EQ(rules::mergeCustom(Json(5)), rules::DEFAULT_CUSTOM());
}

TEST(Rules, NewCustomByType) {
  struct Case { const char* type; const char* params; };
  // Person and shift start at the month's first entry, Ann and L, and a date range spans the first
  // to the last date. The two streak types start from __ALL__ instead. An unknown type is not
  // refused but gets empty parameters.
  const Case cases[] = {
      {"weekShiftCap", R"({"person": "Ann", "shift": "L", "cap": 2})"},
      {"weekTotalCap", R"({"person": "Ann", "cap": 2})"},
      {"minShiftsRange", R"({"person": "Ann", "from": "3/1", "to": "3/31", "min": 1})"},
      {"blockDates", R"({"person": "Ann", "dates": ""})"},
      {"allowDates", R"({"person": "Ann", "dates": "", "shifts": ""})"},
      {"shiftOnly", R"({"person": "Ann", "shifts": ""})"},
      {"noShiftFrom", R"({"from": "3/1", "shifts": ""})"},
      {"hoursRange", R"({"person": "Ann", "min": 1, "max": 100, "hard": false})"},
      {"preferShift", R"({"person": "Ann", "shift": "L", "weight": 10})"},
      {"sameShiftStreak", R"({"person": "__ALL__", "shift": "__ALL__", "maxStreak": 3, "softAt": 3, "weight": 10})"},
      {"longShiftStreak", R"({"person": "__ALL__", "shifts": "E,L", "longCap": 2, "softAt": 3, "weight": 10})"},
      {"unknownType", "{}"},
  };
  for (const auto& c : cases) {
    Json r = rules::newCustom(c.type, tolvenry::month::readMonth(kMonth), 1767225600123, 42);
    EXPECT_EQ(r["params"], Json::parse(c.params)) << c.type;
    // The id is c followed by the two numbers written one after the other: 1767225600123 and 42
    // here, 5 and 0 for c50 below.
    EXPECT_EQ(r["id"], "c176722560012342");
    EXPECT_EQ(r["type"], c.type);
    EXPECT_EQ(r["enabled"], true);
  }
  // An empty month: selects fall back to the empty string.
  Json r = rules::newCustom("minShiftsRange", tolvenry::month::Month{}, 5, 0);
  EXPECT_EQ(r["params"], Json::parse(R"({"person": "", "from": "", "to": "", "min": 1})"));
  EXPECT_EQ(r["id"], "c50");
}

TEST(Rules, FieldDefinitionsTakeOptionsFromTheMonth) {
  Json f = rules::CUSTOM_FIELD_DEFS(tolvenry::month::readMonth(kMonth));
  EXPECT_EQ(f["person"]["options"], Json::parse(R"(["Ann", "Bo"])"));
  EXPECT_EQ(f["shift"]["options"], Json::parse(R"(["L", "E"])"));
  EXPECT_EQ(f["personAny"]["options"], Json::parse(R"(["__ALL__", "Ann", "Bo"])"));
  // Unlike shift, this field offers four codes whatever the month holds, in an order of its own.
  // Its fmt shows the month's label where there is one, as for L, and the bare code otherwise.
  EXPECT_EQ(f["shiftAny"]["options"], Json::parse(R"(["__ALL__", "E", "L", "M", "S"])"));
  EXPECT_EQ(f["shiftAny"]["fmt"], Json::parse(R"({"__ALL__": "全部班別", "E": "E", "L": "晚", "M": "M", "S": "S"})"));
  EXPECT_EQ(f["from"]["options"], kMonth["dates"]);
  EXPECT_EQ(f["longShifts"]["def"], "E,L");
  // A field key and the parameter it is stored under can differ; these are the same moves that
  // mergeCustom is expected to make.
  EXPECT_EQ(rules::customParamKey("personAny"), "person");
  EXPECT_EQ(rules::customParamKey("longShifts"), "shifts");
  EXPECT_EQ(rules::customParamKey("cap"), "cap");
}

TEST(Rules, ActiveCustom) {
  // The boolean false switches b off, but the number 0 does not do so for c, and a counts as
  // active without the key. The bare 3 is skipped.
  Json r = Json::parse(R"({"custom": [{"id": "a"}, {"id": "b", "enabled": false}, {"id": "c", "enabled": 0}, 3, {"id": "d", "enabled": true}]})");
  std::vector<std::string> ids;
  for (const Json* c : rules::activeCustom(r)) ids.push_back((*c)["id"]);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_TRUE(rules::activeCustom(Json::parse(R"({"custom": "x"})")).empty());
}

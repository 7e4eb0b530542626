// The rules tab's form and edits, the availability view and the file checks, through the
// facade as the page calls them.
#include <gtest/gtest.h>

#include "api/api.h"
#include "js/js.h"

using tolvenry::Json;
namespace api = tolvenry::api;

namespace {
// Unwraps a facade reply. The facade reports failure as an object with an "error" key, so such a
// reply fails the test with its raw text printed. EXPECT does not return, so the test goes on with
// whatever came back; a reply that is not JSON throws from parse.
Json call(const std::string& result) {
  Json r = Json::parse(result);
  EXPECT_FALSE(r.is_object() && r.contains("error")) << result;
  return r;
}
Json seed() { return call(api::seedMonth()); }
Json defaults() { return call(api::defaultRules()); }
std::string text(const Json& j) { return j.dump(); }

// Both records cross the facade as JSON text, so a test has to finish its changes to them before
// this call.
Json availOf(const Json& D, const Json& rules) { return call(api::availView(text(D), text(rules))); }
// A day's cells stand in the same order as the view's persons, so this position picks the cell.
// Returns -1 for a name not in the view.
int personIndex(const Json& view, const std::string& name) {
  const Json& ps = view["persons"];
  for (std::size_t i = 0; i < ps.size(); ++i)
    if (ps[i] == name) return static_cast<int>(i);
  return -1;
}
// day counts from zero: 0 is 1/1 and 25 is 1/26. The name must be in the view's persons, since -1
// is no cell position.
Json cellOf(const Json& view, const std::string& name, int day) { return view["days"][day]["cells"][personIndex(view, name)]; }
}  // namespace

TEST(AvailView, SeedCellsByClass) {
  Json v = availOf(seed(), defaults());
  EXPECT_EQ(v["range"], "（1/1–1/31）");
  // ASSERT, because the cases below index into the days by position.
  ASSERT_EQ(v["days"].size(), 31u);
  // cls and text go in pairs: a-ok with 可排, a-r with 休, a-rb with 黑休, a-x with X. sub names the
  // shifts the person could take, joined by "·" and labelled for that day, so labels differ
  // between a holiday and a regular day.
  struct Case { const char* person; int day; const char* cls; const char* text; const char* sub; };
  const Case cases[] = {
      {"Miravel", 0, "a-ok", "可排", "早+晚"},            // every code of the table, holiday labels or not
      {"Oskel", 0, "a-ok", "可排", "連早·連晚"},          // 1/1 holiday labels
      {"Oskel", 4, "a-ok", "可排", "早·支援早"},          // 1/5 regular day
      {"Vessa", 6, "a-ok", "可排", "支援早·支援晚"},      // 1/7
      {"Quelby", 8, "a-r", "休", ""},                      // 1/9 Saturday
      {"Tunray", 12, "a-ok", "可排", "早+晚"},
      {"Nirrow", 16, "a-ok", "可排", "寒晚·寒支援"},      // 1/17 split period
      {"Oskel", 1, "a-x", "X", ""},
      {"Vessa", 19, "a-r", "休", ""},                      // 1/20
      {"Miravel", 8, "a-rb", "黑休", "早+晚"},            // Miravel's black rest stays workable
      {"Vessa", 25, "a-rb", "黑休", ""},                   // Vessa's black rest, no eligibility
  };
  for (const auto& c : cases) {
    Json cell = cellOf(v, c.person, c.day);
    EXPECT_EQ(cell["cls"], c.cls) << c.person << " " << c.day;
    EXPECT_EQ(cell["text"], c.text) << c.person << " " << c.day;
    EXPECT_EQ(cell["sub"], c.sub) << c.person << " " << c.day;
  }
  const Json& d0 = v["days"][0];
  // 1/1 is a Friday, which makes index 3 a Monday and index 8 the Saturday 1/9.
  EXPECT_EQ(d0["day"], "1/1（五）");
  EXPECT_EQ(d0["holiday"], true);
  EXPECT_EQ(d0["title"], "國曆見紅（連假）");
  EXPECT_EQ(v["days"][3]["demand"], "早、晚、支援早、支援晚");
  // The Saturday shows its support demand under a label of its own, 支援六, where the Monday above
  // has 支援早 and 支援晚.
  EXPECT_EQ(v["days"][8]["demand"], "早、晚、支援六");
}

// The same eligibility is drawn with the setting on and off, so the setting alone decides whether
// her shifts appear.
TEST(AvailView, VessaBlackRestFollowsTheSetting) {
  Json D = seed();
  // Her eligibility lists hold a black-rest day: blocked while the setting is on.
  D["elig"]["E"]["Vessa"].push_back(26);
  // Eligibility lists hold zero-based day indexes, so 26 is 1/27. The two codes pushed here, E and
  // M, are the ones that come back as 寒早 and 支援早.
  D["elig"]["M"]["Vessa"].push_back(26);
  Json on = defaults();
  Json off = defaults();
  off["vessaBlackRest"] = false;
  EXPECT_EQ(cellOf(availOf(D, on), "Vessa", 26)["sub"], "");
  Json cell = cellOf(availOf(D, off), "Vessa", 26);
  // Turning the setting off only brings the shifts back; the day is still drawn as a black rest.
  EXPECT_EQ(cell["cls"], "a-rb");
  EXPECT_EQ(cell["sub"], "寒早·支援早");
  // Only false turns it off; other values keep her days free.
  on["vessaBlackRest"] = 0;
  // The number 0 is not the JSON value false, so a test for mere falsiness in the view would break
  // this.
  EXPECT_EQ(cellOf(availOf(D, on), "Vessa", 26)["sub"], "");
}

TEST(AvailView, WarningsAndAvailableWithoutShifts) {
  Json D = seed();
  D["warnDates"] = Json::parse(R"({"1/2": ["早 需 1 人、可排 0 人", "當天沒有任何可排人員"], "1/5": []})");
  // The avail lists use zero-based day indexes too, unlike warnDates above, which is keyed by the
  // date text.
  D["avail"]["Tunray"].push_back(0);  // available on 1/1 but eligible for nothing
  Json v = availOf(D, defaults());
  EXPECT_EQ(v["days"][1]["warn"].size(), 2u);
  // The holiday name comes first, then "｜", then the warnings joined by "；".
  EXPECT_EQ(v["days"][1]["title"], "國曆見紅（連假）｜早 需 1 人、可排 0 人；當天沒有任何可排人員");
  EXPECT_EQ(v["days"][4]["warn"].size(), 0u);
  // 1/5 has an empty warning list and no holiday, so neither the title nor a stray separator
  // appears.
  EXPECT_EQ(v["days"][4]["title"], "");
  Json cell = cellOf(v, "Tunray", 0);
  // Availability decides the class and eligibility the sub text, so a person can be 可排 with no
  // shift named.
  EXPECT_EQ(cell["cls"], "a-ok");
  EXPECT_EQ(cell["sub"], "");
}

TEST(AvailView, DemandTable) {
  Json D = seed();
  // Demand is keyed by the day index written as a string, so "1" is 1/2, not 1/1.
  D["demand"]["1"] = Json::parse(R"(["E", "L", "M"])");  // a holiday keeps its stored M here
  Json t = availOf(D, defaults())["demandTable"];
  // The row counts follow this column order. A column joins the labels one code takes in different
  // periods, so the hours behind a count depend on the day.
  EXPECT_EQ(t["columns"], Json::parse(R"(["連早／寒早", "連晚／寒晚", "支援早", "支援晚／寒支援"])"));
  struct Row { int day; const char* counts; const char* hours; };
  // Hours are the counts times that day's shift lengths. Index 8 has 7 + 6 + 3 = 16. Index 21 has
  // one more shift in the first column and one more in the third than index 24, and 23.5 - 14.5 =
  // 9 h is what those two add.
  const Row rows[] = {
      {0, "[1,1,0,0]", "15 h"},    // 8 + 7
      {1, "[1,1,1,0]", "17 h"},    // the holiday's M still counts
      {3, "[1,1,1,1]", "19.5 h"},  // 7 + 6 + 2 + 4.5
      {8, "[1,1,0,1]", "16 h"},    // Saturday support: 3 h
      {21, "[2,1,1,0]", "23.5 h"},
      {24, "[1,1,0,0]", "14.5 h"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(t["rows"][r.day]["counts"], Json::parse(r.counts)) << r.day;
    EXPECT_EQ(t["rows"][r.day]["hours"], r.hours) << r.day;
  }
  EXPECT_EQ(t["rows"][0]["day"], "1/1（五）");
  // Only day 0 keeps an entry, an empty list; the other days have no demand key at all, and the
  // view must still be built.
  D["demand"] = Json::object();
  D["demand"]["0"] = Json::array();
  EXPECT_EQ(availOf(D, defaults())["demandTable"]["rows"][0]["hours"], "0 h");
}

TEST(AvailView, AbsurdRecordsDrawWithoutFailing) {
  // The first record has wrong types in nearly every field, with a valid index 0 beside -1, "1"
  // and 1e300. The second is well formed but empty, and the third is not an object.
  const char* records[] = {
      R"({"persons": ["A", 7, null], "dates": ["1/1", 2], "wd": "x", "shifts": {"E": 5, "L": {"label": ["a"]}},
          "elig": {"E": {"A": [0, -1, "1", 1e300]}, "L": 3}, "demand": {"0": "E", "1": [null, 7, "E"]},
          "avail": {"A": "0"}, "xpost": [1], "blackRest": {"A": {"0": 1}}, "warnDates": {"1/1": "oops", "2": [1, null]},
          "holidays": 5})",
      R"({"persons": [], "dates": [], "shifts": {}, "elig": {}, "demand": {}})",
      R"([1, 2])",
  };
  for (const char* r : records) {
    // The rules are nonsense as well. Only the shape is checked: call() rejects an error reply,
    // and days must be a list even when nothing can be drawn.
    Json v = availOf(Json::parse(r), Json::parse(R"({"vessaBlackRest": "no", "custom": 4})"));
    EXPECT_TRUE(v["days"].is_array()) << r;
  }
}

// Settings, fields and options are checked by position, so reordering the form breaks this test
// even when the content is the same.
TEST(RuleForm, SettingsAndCustomCards) {
  Json D = seed();
  Json rules = defaults();
  // With no cutoff date the setting's value is empty, yet the option for 1/25 (index 24) is still
  // the selected one.
  rules["cutoffDate"] = nullptr;
  // The defaults already hold two custom rules, so this one lands at index 2 and the next at index
  // 3.
  rules["custom"].push_back(Json::parse(R"({"id": "x", "type": "mystery", "enabled": false})"));
  rules["custom"].push_back(Json::parse(R"({"id": "y", "type": "weekShiftCap", "params": {"person": "Gone", "shift": "L", "cap": 3}})"));
  Json f = call(api::ruleForm(text(D), text(rules)));
  ASSERT_EQ(f["settings"].size(), 9u);
  EXPECT_EQ(f["settings"][0]["key"], "maxConsec");
  // Numbers reach the form as text, while the limits such as min stay numbers.
  EXPECT_EQ(f["settings"][0]["value"], "4");
  EXPECT_EQ(f["settings"][0]["min"], 1);
  EXPECT_EQ(f["settings"][1]["checked"], true);
  EXPECT_EQ(f["settings"][3]["value"], "");  // a date the rules do not have

  const Json& same = f["custom"][0];
  EXPECT_EQ(same["name"], "同班別連續上限／錯開");
  EXPECT_EQ(same["fields"][0]["param"], "person");
  EXPECT_EQ(same["fields"][0]["options"][0], Json::parse(R"({"value": "__ALL__", "text": "所有人", "selected": true})"));
  EXPECT_EQ(same["fields"][1]["options"][1]["text"], "早");  // a code shown by its regular label
  EXPECT_EQ(same["fields"][4]["value"], "30");

  const Json& mystery = f["custom"][2];
  // A type the form does not know is shown by its raw type name, with no fields, and keeps its
  // enabled state.
  EXPECT_EQ(mystery["name"], "mystery");
  EXPECT_EQ(mystery["enabled"], false);
  EXPECT_EQ(mystery["fields"].size(), 0u);

  // The person settings: nobody or a roster name, the legacy record naming Vessa.
  EXPECT_EQ(f["settings"][4]["key"], "earlyPerson");
  EXPECT_EQ(f["settings"][4]["value"], "Vessa");
  EXPECT_EQ(f["settings"][4]["options"][0], Json::parse(R"({"value": "", "text": "（無）", "selected": false})"));
  EXPECT_EQ(f["settings"][4]["options"][4], Json::parse(R"({"value": "Vessa", "text": "Vessa", "selected": true})"));
  // The cutoff date is chosen among the month's dates; empty stands for 1/25.
  EXPECT_EQ(f["settings"][3]["options"][24]["selected"], true);

  // A person no longer on the roster is shown by name, not under the first person; the rule keeps them.
  const Json& gone = f["custom"][3];
  // This rule was added without an enabled key; a missing key counts as enabled.
  EXPECT_EQ(gone["enabled"], true);
  EXPECT_EQ(gone["fields"][0]["options"].back(), Json::parse(R"({"value": "Gone", "text": "Gone（不在名單上）", "selected": true})"));
  // The appended option is last and must be the only selected one. Writing i + 1 < size skips it
  // and avoids the unsigned wrap that size() - 1 would give on an empty list.
  for (std::size_t i = 0; i + 1 < gone["fields"][0]["options"].size(); ++i)
    EXPECT_EQ(gone["fields"][0]["options"][i]["selected"], false);
  EXPECT_EQ(gone["fields"][1]["options"][1]["selected"], true);

  // A legacy parameter name is shown when the current one is absent.
  rules["custom"][1]["params"] = Json::parse(R"({"longShifts": "E", "hard": true})");
  // Assigning f destroys the old form, so same, mystery and gone, which refer into it, must not be
  // used after this.
  f = call(api::ruleForm(text(D), text(rules)));
  EXPECT_EQ(f["custom"][1]["fields"][1]["value"], "E");
  // The type is passed as JSON text, hence the inner quotes. The clock and the random number come
  // from the caller, which keeps the new rule repeatable.
  Json hoursRule = call(api::newCustom("\"hoursRange\"", text(D), R"({"nowMs": 1, "random": 2})"));
  rules["custom"].push_back(hoursRule);
  f = call(api::ruleForm(text(D), text(rules)));
  EXPECT_EQ(f["custom"][4]["fields"][3]["kind"], "check");
  EXPECT_EQ(f["custom"][4]["fields"][3]["checked"], false);
}

TEST(RuleForm, SettingEdits) {
  // raw is what the page sends, stored what ends up in the rules, and shown what the field
  // displays afterwards.
  struct Case { const char* key; Json raw; Json stored; Json shown; };
  // Numbers are read as a leading integer and then limited: "9" gives 7, "0" gives 1, "3.7" gives
  // 3, and "1e9" stops at the e and gives 1. Text without a number falls back to the default, 4 or
  // 3. vessaEarlyCap allows 0, so its "0" must not be taken for missing. Dates lose surrounding
  // blanks, the full-width space included.
  const Case cases[] = {
      {"maxConsec", "9", 7, "7"},       {"maxConsec", "0", 1, "1"},      {"maxConsec", "", 4, "4"},
      {"maxConsec", "3.7", 3, "3"},     {"maxConsec", "-2", 1, "1"},     {"maxConsec", "5abc", 5, "5"},
      {"vessaEarlyCap", "0", 0, "0"},   {"vessaEarlyCap", "x", 3, "3"},  {"vessaEarlyCap", "1e9", 1, "1"},
      {"cutoffDate", " 1/20 ", "1/20", "1/20"}, {"cutoffDate", "\u30001/3\u3000", "1/3", "1/3"},
      {"noLateEarly", false, false, false}, {"balance", true, true, true},
  };
  for (const auto& c : cases) {
    Json edit = {{"key", c.key}, {"value", c.raw}};
    Json r = call(api::setRuleField(api::defaultRules(), text(edit)));
    EXPECT_EQ(r["rules"][c.key], c.stored) << c.key << " " << c.raw;
    EXPECT_EQ(r["value"], c.shown) << c.key << " " << c.raw;
    // Editing a setting must leave the two default custom rules in place.
    EXPECT_EQ(r["rules"]["custom"].size(), 2u);
  }
  // An unknown key leaves the record as it was.
  Json r = call(api::setRuleField(api::defaultRules(), R"({"key": "nope", "value": 1})"));
  EXPECT_EQ(r["rules"], defaults());
}

TEST(RuleForm, CustomEdits) {
  // Each edit returns the whole rules record, so the steps below build on one another through r.
  auto edit = [](const Json& rules, Json e) { return call(api::setCustomField(text(rules), text(e))); };
  Json r = defaults();
  r = edit(r, {{"index", 0}, {"field", "maxStreak"}, {"value", ""}});
  EXPECT_EQ(r["custom"][0]["params"]["maxStreak"], "");  // cleared: the empty string, not 0
  // Unlike the whole-number settings, a rule parameter keeps its fraction.
  r = edit(r, {{"index", 0}, {"field", "weight"}, {"value", "12.5"}});
  EXPECT_EQ(r["custom"][0]["params"]["weight"], 12.5);
  r = edit(r, {{"index", 1}, {"field", "longShifts"}, {"value", "E"}});
  // An edit under the legacy name is stored under the current one and the old key is removed, so
  // the two can never disagree.
  EXPECT_EQ(r["custom"][1]["params"]["shifts"], "E");
  EXPECT_FALSE(r["custom"][1]["params"].contains("longShifts"));
  r = edit(r, {{"index", 0}, {"field", "personAny"}, {"value", "Vessa"}});
  // The field name personAny also maps to another key, the parameter person.
  EXPECT_EQ(r["custom"][0]["params"]["person"], "Vessa");
  r = edit(r, {{"index", 1}, {"field", "enabled"}, {"value", false}});
  // enabled belongs to the rule itself; the other fields edited here go into its params.
  EXPECT_EQ(r["custom"][1]["enabled"], false);
  r = edit(r, {{"index", 1}, {"field", "hard"}, {"value", true}});
  EXPECT_EQ(r["custom"][1]["params"]["hard"], true);
  // No rule at that position, or nonsense positions: nothing changes.
  for (Json idx : {Json(2), Json(-1), Json("x"), Json(nullptr), Json(0.5)}) {
    Json before = r;
    // With two rules, 2 is one past the end. 0.5 must not be cut to 0, which would change the
    // first rule.
    EXPECT_EQ(edit(r, {{"index", idx}, {"field", "weight"}, {"value", "1"}}), before) << idx;
  }
}

TEST(FileChecks, SettingsFileAndMonthCheck) {
  // Keys absent from the file are filled from the defaults, an unknown key inside rules (later) is
  // kept, and what stands beside rules (other) is left out.
  Json ok = call(api::readSettingsFile(R"({"rules": {"maxConsec": 5, "later": {"x": 1}}, "other": 1})"));
  EXPECT_EQ(ok["ok"], true);
  Json expected = defaults();
  expected["maxConsec"] = 5;
  expected["later"] = Json::parse(R"({"x": 1})");
  Json got = ok["rules"];
  EXPECT_EQ(got["later"], expected["later"]);
  got.erase("later");
  expected.erase("later");
  EXPECT_EQ(got, expected);
  // rules must be an object inside an object, so a bare rules record without the wrapper is
  // refused too.
  for (const char* wrong : {"{}", R"({"rules": 0})", R"({"rules": ""})", "null", "[1]", "\"rules\"", R"({"maxConsec": 5})"}) {
    // A refusal is an ordinary answer with ok and message, not an "error" object, so it passes
    // through call().
    Json r = call(api::readSettingsFile(wrong));
    EXPECT_EQ(r["ok"], false) << wrong;
    EXPECT_EQ(r["message"], "這不是規則設定檔");
  }
  // Empty lists and objects are enough; the check does not ask for any persons or days.
  EXPECT_EQ(call(api::checkMonth(R"({"persons": [], "dates": [], "shifts": {}, "elig": {}, "demand": {}})"))["ok"], true);
  // A required key that is present but null counts as not fitting.
  Json bad = call(api::checkMonth(R"({"persons": [], "dates": null, "shifts": {}, "elig": {}, "demand": {}})"));
  EXPECT_EQ(bad["ok"], false);
  EXPECT_EQ(bad["message"], "資料格式不符：需含 persons、dates、shifts、elig、demand 等欄位");
}

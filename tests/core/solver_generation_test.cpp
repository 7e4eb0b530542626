/*
 * Checks what surrounds the search: turning an assignment into labels, warning about days that
 * cannot be staffed, describing one person's day, and the text-in, text-out api. The first tests
 * call the solver functions on small fixture months. The last two go through the api with the seed
 * month, where data, rules and results travel as JSON strings and failures come back as an object
 * with an "error" key. The final test also fixes the order of a split search: all seeds first,
 * then the improvement runs, then the join.
 */
#include <gtest/gtest.h>

#include "api/api.h"
#include "rules/rules.h"
#include "solver/generation.h"
#include "solver/warnings.h"
#include "solver_fixture.h"

using tolvenry::Json;
namespace solver = tolvenry::solver;
using fixture::bareRules;

namespace {
Json seed() { return Json::parse(tolvenry::api::seedMonth()); }
}  // namespace

TEST(Generation, LabelGridWithTheTenToSixteenShift) {
  // Two codes a day make slot 2 * d the E and slot 2 * d + 1 the L of day d.
  Json D = fixture::month({"Oskel", "B"}, 3, {"E", "L"});
  D["e16"] = Json::array({1});
  const auto M = solver::buildModel(D, bareRules());
  // Day 0: Oskel E, B L; day 1: Oskel E (10-16), B L; day 2: B E, L unfilled.
  const std::vector<int> a = {0, 1, 0, 1, 1, -1};
  // Rows are persons and columns are days. Oskel's E reads "10-16" on day 1 only, the day listed
  // in e16; an open slot leaves no mark in the grid.
  EXPECT_EQ(solver::gridToLabels(M, a), Json::parse(R"([["早", "10-16", ""], ["晚", "晚", "早"]])"));
  // Someone else's early shift on that day keeps the day's label.
  EXPECT_EQ(solver::gridToLabels(M, {1, 0, 1, 0, 1, -1})[1][1], "早");
}

TEST(Generation, UnfilledSlotMessages) {
  // Four slots a day, with M demanded twice, so slot k belongs to day k / 4.
  Json D = fixture::month({"A"}, 3, {"E", "M", "M", "S"});
  D["shifts"]["M"]["label"] = "支援早";
  D["splitDate"] = "2/3";
  D["splitEnabled"] = true;
  // From the split date on, S takes its label from this table. E has no entry here and keeps its
  // usual label on 2/3.
  D["shiftsW"] = {{"S", {{"label", "寒支援"}, {"hours", 5}}}};
  const auto M = solver::buildModel(D, bareRules());
  std::vector<int> a(M.slots.size(), 0);
  for (int k : {1, 2, 3, 4, 8, 11}) a[k] = -1;  // day 0: M, M, S; day 1: E; day 2: E, S
  // A message that already stands for 2/2 before the open slots are marked; it must survive
  // unchanged.
  Json warn = {{"2/2", {"支援早 需 1 人、可排 0 人"}}};
  // Adds to warn in place. The two open M slots of day 0 produce a single message, since the same
  // label is not reported twice for a day.
  solver::markUnfilledDates(warn, M, a);
  const Json want = Json::parse(R"({
    "2/1": ["支援早 當天排不出來（缺人或規則限制）", "支援晚 當天排不出來（缺人或規則限制）"],
    "2/2": ["支援早 需 1 人、可排 0 人"],
    "2/3": ["早 當天排不出來（缺人或規則限制）", "寒支援 當天排不出來（缺人或規則限制）"]
  })");
  EXPECT_EQ(warn, want);  // "早" is contained in the message about "支援早", keys in day order
  // 2/2 was in the map first, so this shows that the added days are put in order and not just
  // appended.
  EXPECT_EQ(warn.begin().key(), "2/1");
}

TEST(Generation, WarningCheck) {
  Json D = fixture::month({"A", "B", "Vessa"}, 4, {"E", "E", "L"});
  // A day without demand gets no entry, even though nobody is eligible on 2/4.
  D["demand"]["3"] = Json::array();
  for (const char* c : {"E", "L", "M", "S"}) {
    D["elig"][c]["A"] = Json::array({0, 2});
    D["elig"][c]["B"] = Json::array({0});
    D["elig"][c]["Vessa"] = Json::array({0});
  }
  D["elig"]["E"]["Vessa"] = Json::array();
  D["blackRest"]["Vessa"] = Json::array({1});
  // B is available on day 1 but eligible for no shift, so B still does not count as a person who
  // can be scheduled.
  D["avail"]["B"] = Json::array({1});
  Json R = bareRules();
  const Json want = Json::parse(R"({
    "2/2": ["早 需 2 人、可排 0 人", "晚 需 1 人、可排 0 人", "當天沒有任何可排人員"],
    "2/3": ["早 需 2 人、可排 1 人", "需 3 個班次、只有 1 人可排"]
  })");
  // 2/1 is absent because it just suffices: A and B cover the two E, and three people stand
  // against three slots. On 2/3 only A is left, which is enough for L but not for two E or for
  // three slots in total.
  EXPECT_EQ(solver::computeWarnMap(tolvenry::month::readMonth(D), R), want);
  // With her black rest open, Vessa counts as an early candidate on day 1.
  R["vessaBlackRest"] = false;
  // She becomes a candidate for E only, so the L message stays, and the message about having
  // nobody is replaced by the one comparing slots with people.
  EXPECT_EQ(solver::computeWarnMap(tolvenry::month::readMonth(D), R)["2/2"],
            Json::parse(R"(["早 需 2 人、可排 1 人", "晚 需 1 人、可排 0 人", "需 3 個班次、只有 1 人可排"])"));
  // The import passes its own cells: a missing cell and a "rest" cell count for nothing.
  Json fromImport = solver::warnMapCore(tolvenry::month::readMonth(D), R, [](const std::string& name, int d) -> std::optional<solver::DayCell> {
    if (name == "A") return solver::DayCell{"ok", {"E", "L"}, false, "remark"};
    if (name == "B") return solver::DayCell{"rest", {"E"}, false, ""};
    (void)d;
    return std::nullopt;
  });
  // A alone remains: one of two for E, enough for L, and one person for three slots.
  EXPECT_EQ(fromImport["2/1"], Json::parse(R"(["早 需 2 人、可排 1 人", "需 3 個班次、只有 1 人可排"])"));
}

TEST(Generation, DayCells) {
  Json D = fixture::month({"A", "Vessa"}, 3, {"E"});
  D["elig"]["E"]["Vessa"] = Json::array({0});
  D["elig"]["L"]["Vessa"] = Json::array({1, 2});
  D["elig"]["M"]["Vessa"] = Json::array();
  D["elig"]["S"]["Vessa"] = Json::array({2});
  D["blackRest"]["Vessa"] = Json::array({2});
  for (const char* c : {"E", "L", "M", "S"}) D["elig"][c]["A"] = Json::array();
  D["avail"]["A"] = Json::array({1});
  D["blackRest"]["A"] = Json::array({0});
  Json R = bareRules();
  // R and D are captured by reference and read again on each call, so later changes to the rules
  // take effect without redefining the lambda.
  auto cell = [&](const char* p, int d) { return solver::dayCellJson(solver::dataCell(tolvenry::month::readMonth(D), R, p, d)); };
  EXPECT_EQ(cell("Vessa", 0), Json::parse(R"({"type": "ok", "shifts": ["E"], "black": false})"));
  // Black rest outweighs eligibility: L and S are open to her on day 2, yet the list is empty.
  EXPECT_EQ(cell("Vessa", 2), Json::parse(R"({"type": "x", "shifts": [], "black": true})"));
  EXPECT_EQ(cell("A", 0), Json::parse(R"({"type": "x", "shifts": [], "black": true})"));
  // Availability alone makes the day "ok" even with no shift to offer.
  EXPECT_EQ(cell("A", 1), Json::parse(R"({"type": "ok", "shifts": [], "black": false})"));
  R["vessaBlackRest"] = false;
  // E joins L and S although her E list holds only day 0: opening the black rest adds the early
  // shift. The black flag stays true.
  EXPECT_EQ(cell("Vessa", 2), Json::parse(R"({"type": "ok", "shifts": ["E", "L", "S"], "black": true})"));
  // Custom eligibility rules do not change the cell.
  R["custom"] = Json::array({fixture::rule("blockDates", {{"person", "Vessa"}, {"dates", "2/1"}})});
  EXPECT_EQ(cell("Vessa", 0)["shifts"], Json::array({"E"}));
}

TEST(Generation, FacadeRecordAndFailures) {
  using tolvenry::api::generate;
  const std::string D = seed().dump(), R = tolvenry::rules::defaultRules().dump();
  // A small effort keeps the test quick; it checks the shape of the record, not the quality of the
  // result.
  Json g = Json::parse(tolvenry::api::solve(D, R, R"({"seeds": 1, "iters": 500})"));
  ASSERT_TRUE(g["last"].is_object());
  const Json& last = g["last"];
  EXPECT_EQ(last["model"]["slots"].size(), 99u);
  EXPECT_EQ(last["best"]["assign"].size(), 99u);
  EXPECT_EQ(last["grid"].size(), 6u);
  EXPECT_TRUE(last["ms"].is_number_integer());
  EXPECT_EQ(g["warnDates"]["1/2"][0], "需 2 個班次、只有 1 人可排");
  // With no seed run there is no result, but the warnings are still delivered, equal to those
  // computed without a search.
  Json none = Json::parse(tolvenry::api::solve(D, R, R"({"seeds": -1})"));
  EXPECT_TRUE(none["last"].is_null());
  EXPECT_EQ(none["warnDates"], Json::parse(tolvenry::api::computeWarnMap(D, R)));
  // Broken JSON, the wrong top-level type and incomplete data must each come back as an error
  // object, not as an exception.
  for (const std::string bad : {"{", "[]", R"({"persons": []})"})
    EXPECT_TRUE(Json::parse(generate(bad, R)).contains("error")) << bad;
  EXPECT_TRUE(Json::parse(tolvenry::api::solve(D, R, "[1]")).contains("error"));
  // Person and day are JSON texts too, which is why the name carries its own quotes.
  EXPECT_TRUE(Json::parse(tolvenry::api::dataCell(D, R, "\"Vessa\"", "-1")).contains("error"));
  EXPECT_EQ(Json::parse(tolvenry::api::dataCell(D, R, "\"Vessa\"", "25"))["type"], "x");
  // Scoring the returned assignment again must reproduce the cost reported by the search.
  const Json ev = Json::parse(tolvenry::api::evaluate(D, R, last["best"]["assign"].dump()));
  EXPECT_EQ(ev["cost"], last["best"]["cost"]);
}

// The search spread over workers in parts gives exactly the record of one generation, in both
// search modes, however the seeds and runs are split; requests outside the effort are refused.
TEST(Generation, PartsPutTogetherGiveTheGeneration) {
  namespace api = tolvenry::api;
  const std::string D = seed().dump();
  for (const char* mode : {"standard", "strong"}) {
    Json rules = tolvenry::rules::defaultRules();
    rules["searchMode"] = mode;
    const std::string R = rules.dump();
    const Json effort = Json::parse(api::searchEffort(R));
    EXPECT_EQ(effort["search"], mode);
    Json whole = Json::parse(api::generate(D, R));
    Json parts = {{"seeds", Json::array()}, {"improved", Json::array()}, {"evaluations", 0}};
    // Appends the found assignments in call order and adds up the evaluations. The assertion
    // leaves only this lambda, so after a failed part the test still goes on to the join.
    auto take = [&](Json request, const char* into) {
      Json got = Json::parse(api::searchPart(D, R, request.dump()));
      ASSERT_TRUE(got.contains("found")) << got.dump();
      for (auto& a : got["found"]) parts[into].push_back(a);
      parts["evaluations"] = parts["evaluations"].get<long long>() + got["evaluations"].get<long long>();
    };
    const int seeds = effort["seeds"], runs = effort["improvements"];
    // Ranges include from and exclude to. The middle one is empty and must succeed with nothing
    // found.
    for (auto [from, to] : {std::pair{0, 3}, std::pair{3, 3}, std::pair{3, seeds}}) take({{"part", "seeds"}, {"from", from}, {"to", to}}, "seeds");
    // Each run receives the complete seed list, so this loop cannot start before all seed parts
    // are in.
    for (int r = 0; r < runs; ++r) take({{"part", "improve"}, {"from", r}, {"to", r + 1}, {"seeds", parts["seeds"]}}, "improved");
    Json joined = Json::parse(api::generateFrom(D, R, parts.dump()));
    ASSERT_TRUE(joined["last"].is_object()) << joined.dump();
    // Elapsed time differs between runs, so it is removed from both records before they are
    // compared.
    for (Json* g : {&whole, &joined}) (*g)["last"].erase("ms");
    EXPECT_EQ(joined, whole) << mode;
  }
  const std::string R = tolvenry::rules::defaultRules().dump();
  // In order: an end past the 8 seeds of the default effort, a reversed range, an unknown part and
  // a fractional bound.
  for (const char* bad : {R"({"part": "seeds", "from": 0, "to": 9})", R"({"part": "seeds", "from": 2, "to": 1})",
                          R"({"part": "other", "from": 0, "to": 1})", R"({"part": "seeds", "from": 0.5, "to": 1})"})
    EXPECT_TRUE(Json::parse(api::searchPart(D, R, bad)).contains("error")) << bad;
  // One assignment where eight are needed is refused with a message, not joined as a partial
  // result.
  EXPECT_EQ(Json::parse(api::generateFrom(D, R, R"({"seeds": [[1, 2]]})"))["error"], "搜尋結果不完整：需要 8 組排法");
}

/*
 * Checks what solver::buildModel makes of a month and a rule set, without running the search. A
 * test takes the seed month or a small fixture month, edits its JSON, builds the model and reads
 * its tables; after a further edit it builds again. Per-person tables are flat: the person's index
 * times the row width, plus the day or shift. Shifts are numbered E 0, L 1, M 2, S 3, and an
 * eligibility mask has bit 1 << number set for each shift open to the person that day.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "api/api.h"
#include "rules/rules.h"
#include "solver/model.h"
#include "solver/search.h"
#include "solver_fixture.h"

using tolvenry::Json;
namespace solver = tolvenry::solver;
using fixture::bareRules;
using fixture::rule;

namespace {

Json seed() { return Json::parse(tolvenry::api::seedMonth()); }
using Weeks = std::vector<std::pair<int, int>>;

// Finds the person and the code by name and returns the day indexes open to them, counted from 0.
// A name or code the model lacks leaves -1, which .at rejects, so a misspelt test fails instead of
// reading another row.
std::vector<int> eligDays(const solver::SolverModel& M, const std::string& person, const std::string& code) {
  int p = -1, k = -1;
  for (int i = 0; i < M.n; ++i)
    if (M.P[i] == person) p = i;
  for (std::size_t i = 0; i < M.shiftKeys.size(); ++i)
    if (M.shiftKeys[i] == code) k = static_cast<int>(i);
  return M.elig.at(p).at(k);
}

}  // namespace

TEST(SolverModel, SeedMonthFacts) {
  const auto M = solver::buildModel(seed(), tolvenry::rules::defaultRules());
  // Both ends of a week are inclusive. Day 3 is the first Monday, so days 0 to 2 form a short
  // first week and days 24 to 30 the last one.
  EXPECT_EQ(M.weeks, (Weeks{{0, 2}, {3, 9}, {10, 16}, {17, 23}, {24, 30}}));
  EXPECT_EQ(M.slots.size(), 99u);
  int core = 0;
  for (const auto& s : M.slots) core += s.isCore;
  EXPECT_EQ(core, 63);
  EXPECT_EQ(solver::minPossibleUnfilled(M), 6);
  EXPECT_EQ(M.specialShiftIdx, 0);
  EXPECT_EQ(M.earlyPersonIdx, 3);
  EXPECT_EQ(M.lastStart, 24);
  // Vessa's stored black rest (days 25 to 28) is closed to her.
  for (int d : {25, 26, 27, 28}) EXPECT_EQ(M.eligMask[M.earlyPersonIdx * M.DAYS + d], 0) << d;
  // Both default streak rules compile with their numbers.
  ASSERT_EQ(M.compiledCustom.size(), 2u);
  // This rule covers all four shifts; the second, checked below, counts only E and L.
  EXPECT_EQ(M.compiledCustom[0].sList, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(M.compiledCustom[0].cap, 3);
  EXPECT_EQ(M.compiledCustom[1].pList.size(), 6u);
  EXPECT_TRUE(M.compiledCustom[1].mask[0] && M.compiledCustom[1].mask[1] && !M.compiledCustom[1].mask[2]);
  EXPECT_EQ(M.compiledCustom[1].cap, 2);
  EXPECT_EQ(M.compiledCustom[1].softAt, 2);
}

TEST(SolverModel, WeeksFollowMondaysOrSevenDayBlocks) {
  struct Case {
    const char* firstWd;
    int days;
    Weeks weeks;
  };
  const Case cases[] = {
      {"一", 10, {{0, 6}, {7, 9}}},
      {"五", 10, {{0, 2}, {3, 9}}},  // the first Monday is day 3
      {"", 16, {{0, 6}, {7, 13}, {14, 15}}},
      {"一", 1, {{0, 0}}},
  };
  for (const auto& c : cases) {
    const auto M = solver::buildModel(fixture::month({"A"}, c.days, {"E"}, c.firstWd), bareRules());
    EXPECT_EQ(M.weeks, c.weeks) << c.firstWd << c.days;
    // weekOfDay must be the inverse of weeks: every day in a week's inclusive range maps back to
    // that week's index.
    for (std::size_t w = 0; w < M.weeks.size(); ++w)
      for (int d = M.weeks[w].first; d <= M.weeks[w].second; ++d) EXPECT_EQ(M.weekOfDay[d], static_cast<int>(w));
  }
  EXPECT_TRUE(solver::buildModel(fixture::month({"A"}, 0, {"E"}), bareRules()).weeks.empty());
}

TEST(SolverModel, VessaBlackRest) {
  // A January month: without a stored list the days 1/26 to 1/29 are her black rest.
  Json D = fixture::month({"Vessa", "B"}, 31, {"E"});
  for (int d = 0; d < 31; ++d) D["dates"][d] = "1/" + std::to_string(d + 1);
  D["elig"]["E"]["Vessa"] = Json::array();
  for (int d = 0; d < 31; d += 2) D["elig"]["E"]["Vessa"].push_back(d);  // even days only
  Json rules = bareRules();
  auto M = solver::buildModel(D, rules);
  // Days 26 and 28 are even, so the data opens E there, and L, M and S are open as well; a mask of
  // 0 therefore comes from the rest alone.
  for (int d = 25; d <= 28; ++d) EXPECT_EQ(M.eligMask[0 * 31 + d], 0) << d;
  EXPECT_EQ(M.eligMask[0 * 31 + 24], 0xF);
  // Off: her early shift opens on those days whatever the data says; other shifts follow it.
  rules["vessaBlackRest"] = false;
  M = solver::buildModel(D, rules);
  // Days 25 and 27 are odd and missing from her E list, so their bit 0 can only come from the
  // opened early shift. 0xE is L, M and S.
  for (int d = 25; d <= 28; ++d) EXPECT_EQ(M.eligMask[0 * 31 + d], 0xE | 1) << d;
  D["elig"]["L"]["Vessa"] = Json::array();
  M = solver::buildModel(D, rules);
  EXPECT_EQ(M.eligMask[0 * 31 + 25], 0xD);  // E opened on an odd day, L closed by the data
  // A stored list replaces the fallback dates; a month without those keys closes nothing.
  rules["vessaBlackRest"] = true;
  // The stored list holds day indexes, so 3 is the date 1/4.
  D["blackRest"]["Vessa"] = Json::array({3});
  M = solver::buildModel(D, rules);
  EXPECT_EQ(M.eligMask[0 * 31 + 3], 0);
  EXPECT_NE(M.eligMask[0 * 31 + 26], 0);
  // These dates are in February, so the fallback keys do not occur. With one person the mask index
  // is simply the day.
  M = solver::buildModel(fixture::month({"Vessa"}, 28, {"E"}), bareRules());
  for (int d = 0; d < 28; ++d) EXPECT_EQ(M.eligMask[d], 0xF);
  // Missing setting counts as on; a roster without her has no such rule.
  Json noSetting = bareRules();
  noSetting.erase("vessaBlackRest");
  D["blackRest"]["Vessa"] = Json::array({5});
  // The data closes E and L on day 5 but not M and S, so a mask of 0 still shows that the rest
  // applies.
  EXPECT_EQ(solver::buildModel(D, noSetting).eligMask[5], 0);
}

// Rules work one after another on the month's own eligibility, so allowDates can reopen a day an
// earlier blockDates closed. Dates outside the month, unknown codes and unknown persons change
// nothing.
TEST(SolverModel, EligibilityRulesInListOrder) {
  Json D = fixture::month({"A", "B"}, 5, {"E"});
  D["elig"]["E"]["A"] = Json::array();
  Json custom = Json::array({
      rule("blockDates", {{"person", "A"}, {"dates", "2/1，2/2 9/9"}}),
      rule("allowDates", {{"person", "A"}, {"dates", "2/2,2/3"}, {"shifts", ""}}),
      rule("allowDates", {{"person", "A"}, {"dates", "2/4"}, {"shifts", "E Z"}}),
      rule("shiftOnly", {{"person", "B"}, {"shifts", ""}}),
      rule("blockDates", {{"person", "Nobody"}, {"dates", "2/5"}}),
      rule("blockDates", {{"person", std::string(tolvenry::rules::ALL)}, {"dates", "2/5"}}),
  });
  auto M = solver::buildModel(D, bareRules(custom));
  // E starts empty for A. The first allowDates opens 2/2 and 2/3 as days 1 and 2, the second opens
  // 2/4 as day 3.
  EXPECT_EQ(eligDays(M, "A", "E"), (std::vector<int>{1, 2, 3}));
  // L starts with all five days, loses 0 and 1 to blockDates and gets 1 back; the second
  // allowDates names E, so it adds nothing here.
  EXPECT_EQ(eligDays(M, "A", "L"), (std::vector<int>{1, 2, 3, 4}));  // "__ALL__" blocks nobody
  for (const char* c : {"E", "L", "M", "S"}) EXPECT_TRUE(eligDays(M, "B", c).empty()) << c;
  // A later rule overrides an earlier one; a disabled rule does nothing.
  custom = Json::array({rule("shiftOnly", {{"person", "A"}, {"shifts", "L"}}),
                        rule("allowDates", {{"person", "A"}, {"dates", "2/1"}, {"shifts", "M"}})});
  custom[1]["enabled"] = false;
  M = solver::buildModel(D, bareRules(custom));
  // Had the disabled allowDates run, day 0 would be open for M.
  EXPECT_TRUE(eligDays(M, "A", "M").empty());
  EXPECT_EQ(eligDays(M, "A", "L").size(), 5u);
}

// Unreadable or missing numbers get fallback values, while rules that cannot apply are left out of
// compiledCustom. The kept rules stay in list order, so the indexes below follow the id list.
TEST(SolverModel, CompiledRuleNumbersAndDrops) {
  Json D = fixture::month({"A", "B"}, 7, {"E"});
  // B can work only E, on days 5 and 6. That leaves nothing in 2/1 to 2/5 (days 0 to 4), so
  // minNoElig is dropped, while minKept covers days 4 to 6 and stays.
  D["elig"]["E"]["B"] = Json::array({5, 6});
  for (const char* c : {"L", "M", "S"}) D["elig"][c]["B"] = Json::array();
  Json custom = Json::array({
      rule("weekShiftCap", {{"person", "A"}, {"shift", "E"}, {"cap", 0}}, "cap0"),
      rule("weekTotalCap", {{"person", "A"}, {"cap", 3}}, "t1"),
      rule("weekTotalCap", {{"person", "A"}, {"cap", "x"}}, "t2"),
      rule("longShiftStreak", {{"person", "__ALL__"}, {"shifts", ""}, {"longCap", 0}, {"softAt", ""}, {"weight", "w"}}, "long"),
      rule("sameShiftStreak", {{"personAny", "B"}, {"shiftAny", "M"}, {"maxStreak", "4"}}, "same"),
      rule("minShiftsRange", {{"person", "B"}, {"from", "2/1"}, {"to", "2/5"}, {"min", 2}}, "minNoElig"),
      rule("minShiftsRange", {{"person", "A"}, {"from", "2/5"}, {"to", "2/1"}, {"min", 2}}, "minBackwards"),
      rule("minShiftsRange", {{"person", "B"}, {"from", "2/5"}, {"to", "2/7"}, {"min", ""}}, "minKept"),
      rule("hoursRange", {{"person", "A"}, {"min", ""}, {"max", Json()}, {"hard", "yes"}}, "hours"),
      rule("preferShift", {{"person", "Nobody"}, {"shift", "E"}, {"weight", 5}}, "nobody"),
      rule("weekShiftCap", {{"person", "A"}, {"shift", "Q"}, {"cap", 1}}, "badShift"),
  });
  const auto M = solver::buildModel(D, bareRules(custom));
  std::vector<std::string> ids;
  for (const auto& c : M.compiledCustom) ids.push_back(c.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"cap0", "t1", "t2", "long", "same", "minKept", "hours"}));
  EXPECT_EQ(M.compiledCustom[0].cap, 0);
  // Each person has four entries here, one per shift. A cap of 0 is a real cap, not a missing one.
  EXPECT_EQ(M.weekShiftCap[0 * 4 + 0], 0);
  EXPECT_EQ(M.compiledCustom[2].cap, 0);
  EXPECT_EQ(M.weekTotalCap[0], 0);  // the later rule's cap
  const auto& lng = M.compiledCustom[3];
  // Unlike the week caps, a longCap of 0 does not stand: it becomes 2.
  EXPECT_EQ(lng.cap, 2);
  EXPECT_EQ(lng.softAt, 2);
  EXPECT_EQ(lng.weight, 0);
  EXPECT_TRUE(lng.mask[0] && lng.mask[1] && !lng.mask[2] && !lng.mask[3]);
  const auto& same = M.compiledCustom[4];
  // The older-looking keys personAny and shiftAny select the person and shift just as person and
  // shift do.
  EXPECT_EQ(same.pList, (std::vector<int>{1}));
  EXPECT_EQ(same.sList, (std::vector<int>{2}));
  EXPECT_EQ(same.cap, 4);
  EXPECT_EQ(same.softAt, 3);
  EXPECT_EQ(M.compiledCustom[5].min, 0);
  const auto& hours = M.compiledCustom[6];
  // A side without a number is unbounded, so neither limit can be broken.
  EXPECT_TRUE(std::isinf(hours.lo) && hours.lo < 0 && std::isinf(hours.hi) && hours.hi > 0);
  EXPECT_TRUE(hours.hard);
}

/*
 * Scores hand-made assignments and compares the result with sums worked out by hand. Each test
 * edits the fixture month and rules, turns both into a model with buildModel, fills a vector that
 * runs parallel to M.slots with person indices (-1 for an open slot) and passes it to evalAssign.
 * Settings reach the evaluator through the model, so a changed rule means building it again. The
 * table test covers rule units and texts; the later tests cover the cost formula, exemptions and
 * two slots given to one person on one day.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "month/month.h"
#include "solver/evaluate.h"
#include "solver/model.h"
#include "solver_fixture.h"

using tolvenry::Json;
namespace solver = tolvenry::solver;
using fixture::bareRules;
using fixture::rule;

namespace {

// The order matters: it is used as the daily demand, so a code's position here must equal its SH()
// index for d * 4 + code to hit the right slot.
const std::vector<std::string> kAll = {"E", "L", "M", "S"};

// The assignment that gives person p the code rows[p][d] on day d ('.' for none), on a month
// whose every day demands E, L, M, S once (slot d * 4 + code).
std::vector<int> assignFrom(const solver::SolverModel& M, const std::vector<std::string>& rows) {
  // Slots that no row mentions stay at -1, including those of the trailing days that the table
  // test adds.
  std::vector<int> a(M.slots.size(), -1);
  // If two rows carry the same code on the same day, the later person takes the slot, since each
  // code is demanded once a day. Rows must not reach past the month, because the index is not
  // checked.
  for (std::size_t p = 0; p < rows.size(); ++p)
    for (std::size_t d = 0; d < rows[p].size(); ++d)
      if (rows[p][d] != '.') a[d * 4 + tolvenry::month::SH(std::string(1, rows[p][d]))] = static_cast<int>(p);
  return a;
}

std::vector<std::string> texts(const solver::Evaluation& e) {
  std::vector<std::string> out;
  for (const auto& v : e.customViolations) out.push_back(v.text);
  return out;
}

// One row of the table test. Built-in rules can raise hard or soft while texts stays empty,
// because texts lists custom violations only.
struct Case {
  const char* name;
  std::vector<std::string> persons;
  int days;
  // One string per person, in the order of persons, with one character per day.
  std::vector<std::string> rows;
  Json rules;  // over bareRules()
  Json custom;
  // Unweighted units, not cost. They are compared exactly, which works because the expected values
  // are whole numbers or halves.
  double hard, soft;
  std::vector<std::string> texts;
};

}  // namespace

// Built-in rules count units of excess: six days in a row over a limit of 4 give 2, while two runs
// of four split by a day off give 0. Four early shifts in a week against Vessa's cap of 2 also
// give 2. S followed by M costs one soft unit whether noLateEarly is on or off, whereas L followed
// by E is hard and depends on the setting.
TEST(Evaluation, HardAndSoftUnitsAndTexts) {
  // An empty overlay, so the settings of bareRules() stay as they are.
  const Json none = Json::object();
  // A missed hard hours range costs one unit however large the gap, while a soft one rounds the
  // gap with halves going up: 0.4 gives 0, 0.5 gives 1, 2.5 gives 3. preferShift adds weight times
  // matching shifts: 2 * 4 + 1 * -3 = 5. Streak rules charge the weight for each day on which the
  // run has reached softAt: ELE.LL with softAt 2 has three such days, so 3 * 30 = 90, plus one
  // hard unit for the third day over longCap 2.
  const Case cases[] = {
      {"late, day off, early is no violation", {"A"}, 3, {"L.E"}, {{"noLateEarly", true}}, Json::array(), 0, 0, {}},
      {"late then early", {"A"}, 2, {"LE"}, {{"noLateEarly", true}}, Json::array(), 1, 0, {}},
      {"support-late then early, setting off", {"A"}, 2, {"SE"}, none, Json::array(), 0, 0, {}},
      {"support-late then support-early", {"A"}, 2, {"SM"}, none, Json::array(), 0, 1, {}},
      {"support-late then support-early, setting on", {"A"}, 2, {"SM"}, {{"noLateEarly", true}}, Json::array(), 0, 1, {}},
      {"six days in a row over four", {"A"}, 6, {"MMMSSS"}, {{"maxConsec", 4}}, Json::array(), 2, 0, {}},
      {"two runs of four", {"A"}, 9, {"MMSS.MMSS"}, {{"maxConsec", 4}}, Json::array(), 0, 0, {}},
      {"maxConsec null reads as 0", {"A"}, 9, {"MMMMMSSSS"}, {{"maxConsec", nullptr}}, Json::array(), 9, 0, {}},
      {"Vessa's weekly early cap", {"Vessa"}, 7, {"E.E.E.E"}, {{"vessaEarlyCap", 2}}, Json::array(), 2, 0, {}},
      {"week shift cap text",
       {"A"}, 14, {"EEE....EEE...."}, none,
       Json::array({rule("weekShiftCap", {{"person", "A"}, {"shift", "E"}, {"cap", 2}}, "w1")}), 2, 0,
       {"A 第1週 早 3>2", "A 第2週 早 3>2"}},
      {"week total cap text",
       {"A"}, 8, {"EML....S"}, none,
       Json::array({rule("weekTotalCap", {{"person", "A"}, {"cap", 1.5}}, "t")}), 1.5, 0, {"A 第1週 3班>1.5"}},
      {"minimum shifts in a range",
       {"A"}, 5, {"E...."}, none,
       Json::array({rule("minShiftsRange", {{"person", "A"}, {"from", "2/1"}, {"to", "2/4"}, {"min", 3}})}), 2, 0,
       {"A 2/1–2/4 只排 1 班"}},
      {"hard hours range with an empty minimum",
       {"A"}, 2, {"EL"}, none,
       Json::array({rule("hoursRange", {{"person", "A"}, {"min", ""}, {"max", 14}, {"hard", true}})}), 1, 0,
       {"A 15.0h 不在 -Infinity–14h"}},
      {"hard hours range below its minimum",
       {"A"}, 2, {"M."}, none,
       Json::array({rule("hoursRange", {{"person", "A"}, {"min", 4.5}, {"max", ""}, {"hard", 1}})}), 1, 0,
       {"A 4.0h 不在 4.5–Infinityh"}},
      {"soft hours range over by 0.4",
       {"A"}, 1, {"E"}, none,
       Json::array({rule("hoursRange", {{"person", "A"}, {"min", 1}, {"max", 6.6}, {"hard", false}})}), 0, 0, {}},
      {"soft hours range over by 0.5",
       {"A"}, 1, {"E"}, none,
       Json::array({rule("hoursRange", {{"person", "A"}, {"min", 1}, {"max", 6.5}, {"hard", false}})}), 0, 1, {}},
      {"soft hours range under by 2.5",
       {"A"}, 1, {"M"}, none,
       Json::array({rule("hoursRange", {{"person", "A"}, {"min", 6.5}, {"max", 100}})}), 0, 3, {}},
      {"hours range bound that is no number",
       {"A"}, 1, {"M"}, none, Json::array({rule("hoursRange", {{"person", "A"}, {"min", "abc"}, {"hard", true}})}), 0, 0, {}},
      {"prefer shift, both signs",
       {"A", "B"}, 3, {"EE.", "..E"}, none,
       Json::array({rule("preferShift", {{"person", "A"}, {"shift", "E"}, {"weight", 4}}),
                    rule("preferShift", {{"person", "B"}, {"shift", "E"}, {"weight", -3}})}),
       0, 5, {}},
      {"long-shift streak",
       {"A"}, 6, {"ELE.LL"}, none,
       Json::array({rule("longShiftStreak", {{"person", "__ALL__"}, {"shifts", "E,L"}, {"longCap", 2}, {"softAt", 2}, {"weight", 30}}, "def-long")}),
       1, 90, {"A 長班連上 3 天（上限 2）"}},
      {"same-shift streak over all codes: one text per person and code",
       {"A", "B"}, 9, {"MMMM.MMMM", "SSS.SSS.."}, none,
       Json::array({rule("sameShiftStreak", {{"person", "__ALL__"}, {"shift", "__ALL__"}, {"maxStreak", 3}, {"softAt", 3}, {"weight", 30}}, "def-same")}),
       2, 30 * 6, {"A 支援早 連上 4 天（上限 3）"}},
      {"same-shift streak of one code",
       {"A"}, 4, {"SSSS"}, none,
       Json::array({rule("sameShiftStreak", {{"personAny", "A"}, {"shiftAny", "S"}, {"maxStreak", 2}, {"softAt", 9}, {"weight", 1}})}),
       2, 0, {"A 支援晚 連上 4 天（上限 2）"}},
  };
  for (const auto& c : cases) {
    Json rules = bareRules(c.custom);
    // Keys are overlaid one at a time so that a case needs to name only the settings it changes.
    for (auto it = c.rules.begin(); it != c.rules.end(); ++it) rules[it.key()] = it.value();
    // Seven trailing days on which nobody may work keep the closing week out of these sums.
    Json D = fixture::month(c.persons, c.days + 7, kAll);
    // Eligibility is cut to the case's own days for every person and code, before the model is
    // built. Demand remains on the trailing days, so their open slots enter the cost but neither
    // hard nor soft.
    std::vector<int> open;
    for (int d = 0; d < c.days; ++d) open.push_back(d);
    for (const auto& code : kAll)
      for (const auto& p : c.persons) D["elig"][code][p] = open;
    const auto M = solver::buildModel(D, rules);
    const auto a = assignFrom(M, c.rows);
    const auto e = solver::evalAssign(a, M, true);
    EXPECT_EQ(e.hard, c.hard) << c.name;
    EXPECT_EQ(e.soft, c.soft) << c.name;
    EXPECT_EQ(texts(e), c.texts) << c.name;
    // The flag decides only the texts.
    const auto quiet = solver::evalAssign(a, M, false);
    EXPECT_EQ(quiet.cost, e.cost) << c.name;
    EXPECT_TRUE(quiet.customViolations.empty()) << c.name;
    // Index 0 is enough because each case that expects texts has exactly one custom rule. A case
    // with several rules would need to find the one that fired.
    if (!e.customViolations.empty()) EXPECT_EQ(e.customViolations[0].type, M.compiledCustom[0].type) << c.name;
  }
}

TEST(Evaluation, CostArithmetic) {
  // Oskel E on a 10-16 day (6 h instead of 7), Vessa two E, B nothing but eligible in the
  // closing week, one core and one support slot unfilled.
  Json D = fixture::month({"Oskel", "Vessa", "B"}, 8, kAll);
  // Day 40 lies beyond the eight-day month, so only the entry for day 0 can affect this
  // assignment.
  D["e16"] = Json::array({0, 40});
  Json rules = bareRules();
  rules["balance"] = true;
  const auto M = solver::buildModel(D, rules);
  std::vector<int> assign(M.slots.size(), -1);
  assign[0 * 4 + 0] = 0;  // Oskel E day 0
  assign[1 * 4 + 0] = 1;  // Vessa E day 1
  assign[2 * 4 + 0] = 1;  // Vessa E day 2
  const auto e = solver::evalAssign(assign, M, false);
  EXPECT_EQ(e.totals, (std::vector<double>{6, 14, 0}));
  EXPECT_EQ(e.unfilled, 32 - 3);
  // Of the four daily codes only E and L are core, giving 2 * 8 = 16 core slots, and the three
  // filled ones are all E.
  EXPECT_EQ(e.unfilledCore, 16 - 3);
  // Closing week (days 1..7): Oskel 0 days (25), Vessa exempt, B 0 days (25).
  EXPECT_EQ(e.soft, 50);
  // Largest total minus smallest, 14 - 0; B counts although B works no shift.
  EXPECT_EQ(e.spread, 14);
  const double mean = 20.0 / 3;
  const double sumSq = (6 - mean) * (6 - mean) + (14 - mean) * (14 - mean) + (0 - mean) * (0 - mean);
  EXPECT_DOUBLE_EQ(e.sumSq, sumSq);
  // Three E slots are filled but the count is 2, so not every early shift enters this term.
  EXPECT_EQ(e.earlyShifts, 2);
  // The terms are 2,900,000 + 325,000 + 300 + 1,120 + about 49.33 + 50. No hard term appears
  // because this assignment breaks no hard rule. An open core slot is charged twice, once as
  // unfilled and once as core.
  EXPECT_DOUBLE_EQ(e.cost, 100000.0 * 29 + 25000.0 * 13 + 6 * 50 + 80 * 14 + 0.5 * sumSq + 25 * 2);
  // Balance off: no spread or squares, the rest stays.
  rules["balance"] = false;
  // Without the 1,120 for spread and the squares, the cost drops to 3,225,350.
  const auto off = solver::evalAssign(assign, solver::buildModel(D, rules), false);
  EXPECT_EQ(off.spread, 0);
  EXPECT_EQ(off.sumSq, 0);
  EXPECT_DOUBLE_EQ(off.cost, 100000.0 * 29 + 25000.0 * 13 + 6 * 50 + 25 * 2);
  // Oskel's early shift on another day, and anyone else's on the 10-16 day, get the table's hours.
  std::vector<int> other(M.slots.size(), -1);
  other[1 * 4 + 0] = 0;
  other[0 * 4 + 0] = 2;
  EXPECT_EQ(solver::evalAssign(other, M, false).totals, (std::vector<double>{7, 0, 7}));
}

TEST(Evaluation, EmptyAssignmentAndExemptions) {
  Json D = fixture::month({"A", "Vessa", "C"}, 10, {"E", "S"});
  // Days 0 and 1 fall before the closing week, which covers days 3 to 9 here, so C has no chance
  // to work in it.
  for (const char* c : {"E", "L", "M", "S"}) D["elig"][c]["C"] = Json::array({0, 1});  // nothing in the last week
  // The last two rules must stay silent on an empty assignment: 0 hours lies inside C's 0–9 range,
  // and 0 shifts do not exceed a cap of 0.
  Json custom = Json::array({
      rule("minShiftsRange", {{"person", "A"}, {"from", "2/1"}, {"to", "2/10"}, {"min", 2}}),
      rule("hoursRange", {{"person", "A"}, {"min", 3}, {"max", 9}, {"hard", true}}),
      rule("hoursRange", {{"person", "C"}, {"min", 0}, {"max", 9}, {"hard", true}}),
      rule("weekTotalCap", {{"person", "A"}, {"cap", 0}}),
  });
  const auto M = solver::buildModel(D, bareRules(custom));
  const auto e = solver::evalAssign(std::vector<int>(M.slots.size(), -1), M, true);
  EXPECT_EQ(e.unfilled, 20);
  // Each day demands one E and one S, and only the ten E slots are core.
  EXPECT_EQ(e.unfilledCore, 10);
  EXPECT_EQ(e.totals, (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(e.hard, 2 + 1);  // minShiftsRange short by 2, A's range above 0
  EXPECT_EQ(e.soft, 25);     // A only: Vessa and C are exempt from the closing week
  EXPECT_EQ(texts(e), (std::vector<std::string>{"A 2/1–2/10 只排 0 班", "A 0.0h 不在 3–9h"}));
  // An index outside the roster counts as unfilled.
  std::vector<int> odd(M.slots.size(), 7);
  EXPECT_EQ(solver::evalAssign(odd, M, false).unfilled, 20);
}

TEST(Evaluation, LaterSlotWinsTheGridAndTextsFollowRuleOrder) {
  Json D = fixture::month({"A"}, 2, kAll);
  Json custom = Json::array({
      rule("weekShiftCap", {{"person", "A"}, {"shift", "M"}, {"cap", 0}}, "m"),
      rule("weekShiftCap", {{"person", "A"}, {"shift", "E"}, {"cap", 0}}, "e"),
  });
  const auto M = solver::buildModel(D, bareRules(custom));
  std::vector<int> a(M.slots.size(), -1);
  a[0] = 0;  // E on day 0
  a[2] = 0;  // M on day 0: the later slot is what the grid keeps
  const auto e = solver::evalAssign(a, M, true);
  // The grid stores the code index, so 2 means M for person 0 on day 0.
  EXPECT_EQ(e.grid[0], 2);
  // Only M's 4 hours count; adding the overwritten E would give 11.
  EXPECT_EQ(e.totals[0], 4);
  // Both caps are 0, yet the E rule stays quiet because it no longer finds an E in the grid.
  EXPECT_EQ(texts(e), (std::vector<std::string>{"A 第1週 支援早 1>0"}));
  EXPECT_EQ(e.customViolations[0].id, "m");
}

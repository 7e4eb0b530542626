// The labour-law check: each limit and one past it, on constructed rotas; the seed month's
// real shift tables for the rest between shifts; carry-over in and out; bad carry-over input.
#include <gtest/gtest.h>

#include "api/api.h"
#include "law/check.h"
#include "law/month.h"
#include "month/month.h"
#include "month/seed.h"
#include "rules/rules.h"
#include "solver/evaluate.h"
#include "solver/search.h"
#include "solver_random_month.h"

#include <random>

namespace {

using namespace tolvenry;
using law::LawCell;
using law::LawMonth;

// One person's rota over `days` days from a Monday ("一") unless told otherwise: '.' is a day
// off, any other character a shift of `hours` hours with no readable times.
LawMonth month1(const std::string& row, double hours = 8, int firstWeekday = 1) {
  LawMonth m;
  m.persons = {"P"};
  m.cells.assign(1, {});
  for (std::size_t d = 0; d < row.size(); ++d) {
    m.dates.push_back("2/" + std::to_string(d + 1));
    m.weekday.push_back(static_cast<int>((firstWeekday + d) % 7));
    m.holiday.push_back(false);
    LawCell c;
    if (row[d] != '.') {
      c.code = row[d] == 'L' ? 1 : 0;
      c.hours = hours;
    }
    m.cells[0].push_back(c);
  }
  m.carry.assign(1, {});
  return m;
}

law::LawSettings settings(std::string_view regime = "standard", double cap = 46) {
  Json r = {{"lawRegime", regime}, {"lawOvertimeCap", cap}};
  return law::readLawSettings(r);
}

std::vector<std::string> texts(const law::LawReport& r, std::string_view rule) {
  std::vector<std::string> out;
  for (const auto& v : r.violations)
    if (v.rule == rule) out.push_back(v.text);
  return out;
}

TEST(LawCheck, ConsecutiveDaysAtTheLimitAndPastItAcrossTheMonthBoundary) {
  struct Case {
    const char* row;
    int carried;
    const char* regime;
    std::vector<std::string> expect;
  };
  const Case cases[] = {
      {"......EEEEEE..", 0, "standard", {}},
      {".....EEEEEEE..", 0, "standard", {"P 2/6–2/12 連續上班 7 天（勞基法第 36 條：最多 6 天）"}},
      {"EEE..........", 3, "standard", {}},
      {"EEEE.........", 3, "standard", {"P 2/1–2/4 連續上班 7 天（含上月 3 天；勞基法第 36 條：最多 6 天）"}},
      // A streak carried in alone is the previous month's to report.
      {".EEEEEE......", 9, "standard", {}},
      {"EEEEEEEEEEEE..", 0, "4w", {}},
      {"EEEEEEEEEEEEE.", 0, "4w", {"P 2/1–2/13 連續上班 13 天（勞基法第 30-1 條、第 36 條第 2 項：最多 12 天）"}},
  };
  for (const auto& c : cases) {
    auto m = month1(c.row);
    m.carry[0].streak = c.carried;
    EXPECT_EQ(texts(law::checkLaw(m, settings(c.regime)), law::R_CONSECUTIVE), c.expect) << c.row;
  }
}

TEST(LawCheck, DaysOffPerCycleAndPerSpanOfEachRegime) {
  struct Case {
    const char* row;
    const char* regime;
    std::vector<std::string> expect;
  };
  const Case cases[] = {
      // Standard: two days off in every 7-day cycle (Monday to Sunday here).
      {"EEEEE..EEEEE..", "standard", {}},
      {"EEEEEE.EEEEE..", "standard", {"P 2/1–2/7 休息 1 天（勞基法第 36 條第 1 項：每 7 日應有例假 1 日、休息日 1 日）"}},
      // A cycle the month holds only in part, with no carry-over: the unknown days count as off.
      {"EEEEE", "standard", {}},
      // Two weeks: one day off a cycle, four in the two weeks.
      {"EEEEEE.EEE...E", "2w", {}},
      {"EEEEEE.EEEE..E",
       "2w",
       {"P 2/1–2/14 休息 3 天（勞基法第 30 條第 2 項、第 36 條第 2 項：每 2 週至少休息 4 日）"}},
      {"EEEEEEE.......",
       "2w",
       {"P 2/1–2/7 休息 0 天（勞基法第 30 條第 2 項、第 36 條第 2 項：每 7 日至少例假 1 日）"}},
      // Four weeks: two regular days off in two weeks, eight days off in four.
      {"EEEEEEEEEEEE..EEEE......EEEE", "4w", {}},
      {"EEEEEEEEEEEEE.EEEE......EEEE",
       "4w",
       {"P 2/1–2/14 休息 1 天（勞基法第 30-1 條、第 36 條第 2 項：每 2 週至少例假 2 日）",
        "P 2/1–2/28 休息 7 天（勞基法第 30-1 條、第 36 條第 2 項：每 4 週至少休息 8 日）"}},
      // Eight weeks: a 28-day month covers half the period and owes half the days off.
      {"EEEEEE.EEEEEE.EEEE...EEEE...", "8w", {}},
      {"EEEEEE.EEEEEE.EEEEE..EEEE...",
       "8w",
       {"P 2/1–2/28 休息 7 天（本月涵蓋 28 日，依比例至少 8 日；勞基法第 30 條第 3 項、第 36 條第 2 項：每 8 週至少休息 16 日）"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(texts(law::checkLaw(month1(c.row), settings(c.regime)), law::R_DAYS_OFF), c.expect) << c.row;
}

TEST(LawCheck, OpenCycleCarriedFromThePreviousMonth) {
  // The month starts on a Wednesday: Monday and Tuesday of its first cycle were last month's.
  auto m = month1("EEEE.EE", 8, 3);
  m.carry[0].cycleDays = 2;
  m.carry[0].cycleWorked = 2;
  m.carry[0].cycleHours = 16;
  auto r = law::checkLaw(m, settings());
  EXPECT_EQ(texts(r, law::R_DAYS_OFF),
            std::vector<std::string>{"P 2/1–2/5 休息 1 天（含上月 2 日；勞基法第 36 條第 1 項：每 7 日應有例假 1 日、休息日 1 日）"});
  // 16 carried normal hours and 32 in the month: 8 beyond the week's 40.
  EXPECT_EQ(r.overtime[0], 8);
  // A carried cycle of another length than the month's first cycle is not this cycle.
  m.carry[0].cycleDays = 3;
  m.carry[0].cycleWorked = 3;
  EXPECT_TRUE(texts(law::checkLaw(m, settings()), law::R_DAYS_OFF).empty());
}

TEST(LawCheck, RestBetweenShiftsOnTheSeedMonthsShiftTables) {
  Json D = Json::parse(month::RAW_DATA_JSON);
  month::normalizeData(D);
  const auto M = solver::buildModel(D, rules::defaultRules());
  std::vector<std::int8_t> grid(M.n * M.DAYS, -1);
  // Miravel: 1/5 晚 ends 24:00, 1/6 早 starts 11:00 (11 h); 1/12 寒支援 ends 23:30, 1/13 寒早
  // starts 10:00 (10.5 h).
  const int p = 1;
  grid[p * M.DAYS + 4] = solver::kL;
  grid[p * M.DAYS + 5] = solver::kE;
  grid[p * M.DAYS + 11] = solver::kS;
  grid[p * M.DAYS + 12] = solver::kE;
  // Quelby: last month ended at 23:30; 1/1 連早 starts 10:00.
  const int q = 4;
  grid[q * M.DAYS + 0] = solver::kE;
  std::vector<law::Carry> carry(M.n);
  carry[q].lastEnd = 23 * 60 + 30;
  carry[q].streak = 1;
  auto r = law::checkLaw(law::lawMonthOf(M, grid, carry), settings());
  EXPECT_EQ(texts(r, law::R_REST), (std::vector<std::string>{
                                       "Miravel 1/12→1/13 班距 10.5 小時（勞基法第 34 條：至少 11 小時）",
                                       "Quelby 上月底→1/1 班距 10.5 小時（勞基法第 34 條：至少 11 小時）"}));
}

// Times typed with an input method's full-width colon and tilde read as their ASCII forms:
// the check finds the same short rests (and the calendar files the same times).
TEST(LawCheck, FullWidthShiftTimesReadAsTheirAsciiForms) {
  Json D = Json::parse(month::RAW_DATA_JSON);
  month::normalizeData(D);
  D["shifts"]["E"]["time"] = "10:30-18:00";
  Json wide = D;
  wide["shifts"]["E"]["time"] = "10：30～18：00";
  std::vector<std::string> got[2];
  int k = 0;
  for (const Json* data : {&D, &wide}) {
    const auto M = solver::buildModel(*data, rules::defaultRules());
    std::vector<std::int8_t> grid(M.n * M.DAYS, -1);
    grid[1 * M.DAYS + 4] = solver::kL;  // Miravel 1/5 晚 ends 24:00
    grid[1 * M.DAYS + 5] = solver::kE;  // 1/6 早 starts 10:30
    got[k++] = texts(law::checkLaw(law::lawMonthOf(M, grid, std::vector<law::Carry>(M.n)), settings()), law::R_REST);
  }
  EXPECT_EQ(got[0], std::vector<std::string>{"Miravel 1/5→1/6 班距 10.5 小時（勞基法第 34 條：至少 11 小時）"});
  EXPECT_EQ(got[1], got[0]);
}

TEST(LawCheck, HoursOfADay) {
  EXPECT_TRUE(texts(law::checkLaw(month1("E", 12), settings()), law::R_DAILY).empty());
  EXPECT_EQ(texts(law::checkLaw(month1("E", 12.5), settings()), law::R_DAILY),
            std::vector<std::string>{"P 2/1 一日工作 12.5 小時（勞基法第 32 條第 2 項：最多 12 小時）"});
}

TEST(LawCheck, OvertimeOfTheMonthAndOfThreeMonths) {
  // 23 days of 10 hours, five a cycle: 2 hours beyond the day's 8 each, 46 in all.
  std::string row = "EEEEE..EEEEE..EEEEE..EEEEE..EEE....";
  auto at46 = month1(row, 10);
  auto r = law::checkLaw(at46, settings());
  EXPECT_EQ(r.overtime[0], 46);
  EXPECT_TRUE(texts(r, law::R_OVERTIME).empty());
  auto past = at46;
  past.cells[0][31].code = 0;
  past.cells[0][31].hours = 8.5;
  EXPECT_EQ(texts(law::checkLaw(past, settings()), law::R_OVERTIME),
            std::vector<std::string>{"P 本月加班 46.5 小時（勞基法第 32 條第 2 項：每月最多 46 小時）"});
  // With the consent: 54 a month and 138 over the last three months.
  EXPECT_TRUE(texts(law::checkLaw(past, settings("standard", 54)), law::R_OVERTIME).empty());
  past.carry[0].overtime = 50;
  past.carry[0].overtimeBefore = 41.5;
  EXPECT_TRUE(texts(law::checkLaw(past, settings("standard", 54)), law::R_OVERTIME).empty());
  past.carry[0].overtimeBefore = 42;
  EXPECT_EQ(texts(law::checkLaw(past, settings("standard", 54)), law::R_OVERTIME),
            std::vector<std::string>{"P 近 3 個月加班 138.5 小時（勞基法第 32 條第 2 項：每 3 個月最多 138 小時）"});
  // Two-week regime: up to 10 normal hours a day and 48 a cycle.
  EXPECT_EQ(law::checkLaw(month1("EEEEEE.", 8), settings("2w")).overtime[0], 0);
  EXPECT_EQ(law::checkLaw(month1("EEEEEE.", 8), settings()).overtime[0], 8);
}

TEST(LawCheck, HolidayWorkIsListedNotRefused) {
  auto m = month1("EE.E", 7.5);
  m.holiday = {true, false, true, true};
  auto r = law::checkLaw(m, settings());
  ASSERT_EQ(r.holidays.size(), 1u);
  EXPECT_EQ(r.holidays[0].text, "P 國定假日上班 2/1、2/4，共 15 小時（勞基法第 37 條、第 39 條：需經本人同意，工資加倍發給）");
  EXPECT_TRUE(r.violations.empty());
  EXPECT_EQ(r.holidayHours[0], 15);
}

TEST(LawCheck, CarryOverForTheNextMonth) {
  // 28 days from a Monday end on a Sunday: no open cycle. 26 days end on a Friday: 5 open days.
  auto full = month1("EEEEE..EEEEE..EEEEE..EEE.EEE");
  auto n1 = law::checkLaw(full, settings()).next[0];
  EXPECT_EQ(n1.streak, 3);
  EXPECT_EQ(n1.cycleDays, 0);
  auto open = month1("EEEEE..EEEEE..EEEEE..E.EEL", 9);
  open.cells[0][25].end = 24 * 60;
  open.carry[0].overtime = 7;
  auto n2 = law::checkLaw(open, settings()).next[0];
  EXPECT_EQ(n2.streak, 3);
  EXPECT_TRUE(n2.late);
  EXPECT_EQ(n2.lastEnd, 24 * 60);
  EXPECT_EQ(n2.cycleDays, 5);
  EXPECT_EQ(n2.cycleWorked, 4);
  EXPECT_EQ(n2.cycleHours, 32);
  EXPECT_EQ(n2.overtime, 19);  // one hour beyond 8 on each of 19 days
  EXPECT_EQ(n2.overtimeBefore, 7);
}

TEST(LawCarry, BadFieldsAreRefusedOneByOneAndReadAsNone) {
  Json D = {{"persons", {"A", "B", "C"}},
            {"preStreak", {{"A", -1}, {"B", 400}, {"C", 5}}},
            {"preLate", {{"A", "yes"}, {"B", true}}},
            {"preLaw",
             {{"A", {{"lastEnd", "25:99"}, {"overtime", -2}}},
              {"B", {{"cycleDays", 9}, {"overtime", 12.5}}},
              {"C", {{"cycleDays", 3}, {"cycleWorked", 4}, {"lastEnd", "23:30"}}}}}};
  auto r = law::readCarry(D);
  EXPECT_EQ(r.message,
            "上月延續資料有誤，已視為沒有：A 連續上班天數（-1）、A 末日晚班（\"yes\"）、A 末日下班時間（\"25:99\"）、"
            "A 上月加班時數（-2）、B 連續上班天數（400）、B 末週期已過天數（9）、C 末週期上班天數（4）");
  EXPECT_EQ(r.persons[0].streak, 0);
  EXPECT_EQ(r.persons[0].lastEnd, -1);
  EXPECT_TRUE(r.persons[1].late);
  EXPECT_EQ(r.persons[1].overtime, 12.5);
  EXPECT_EQ(r.persons[1].cycleDays, 0);
  EXPECT_EQ(r.persons[2].streak, 5);
  EXPECT_EQ(r.persons[2].cycleDays, 0);
  EXPECT_EQ(r.persons[2].lastEnd, 23 * 60 + 30);
  // A whole field of the wrong shape.
  EXPECT_EQ(law::readCarry(Json{{"persons", {"A"}}, {"preStreak", {1, 2}}}).message,
            "上月延續資料有誤，已視為沒有：上月連續上班（[1,2]）");
  // Records saved before carry-over existed hold empty objects: nothing to refuse.
  EXPECT_EQ(law::readCarry(Json{{"persons", {"A"}}, {"preStreak", Json::object()}}).message, "");
}

TEST(LawCarry, TheModelTakesTheCarriedStreakAndLateShift) {
  Json D = Json::parse(month::RAW_DATA_JSON);
  month::normalizeData(D);
  Json rules = rules::defaultRules();
  const auto M0 = solver::buildModel(D, rules);
  D["preStreak"] = {{"Oskel", 4}};
  D["preLate"] = {{"Miravel", true}};
  const auto M = solver::buildModel(D, rules);
  EXPECT_EQ(M.preStreak[0], 4);
  EXPECT_EQ(M.preLate[1], 1);
  // Oskel's late shift on day 0 now makes a run of 5 (over maxConsec 4); Miravel's early shift
  // on day 0 follows a late one.
  std::vector<int> assign(M.slots.size(), -1);
  for (std::size_t k = 0; k < M.slots.size(); ++k)
    if (M.slots[k].d == 0) assign[k] = M.slots[k].sh == "E" ? 1 : M.slots[k].sh == "L" ? 0 : -1;
  EXPECT_EQ(solver::evalAssign(assign, M0, false).hard, 0);
  EXPECT_EQ(solver::evalAssign(assign, M, false).hard, 2);
}

TEST(LawCarry, MonthSwitchCarriesTheEndOfTheRotaIntoTheNextMonthOnly) {
  const std::string seed = api::seedMonth();
  const std::string rules = api::defaultRules();
  Json gen = Json::parse(api::generate(seed, rules));
  const std::string assign = gen["last"]["best"]["assign"].dump();
  const Json report = Json::parse(api::lawCheck(seed, rules, assign));
  // The result record the schedule tab holds reads as the same rota, and so does no rota at
  // all (the rota a generation gives).
  EXPECT_EQ(Json::parse(api::lawCheck(seed, rules, gen["last"].dump())), report);
  EXPECT_EQ(Json::parse(api::lawCheck(seed, rules, "null")), report);
  Json feb = Json::parse(api::switchYearMonth(seed, "116", "2", rules, R"({"nowMs": 1})", assign))["data"];
  // The streaks that end on 1/31, as the rota's grid shows them.
  const Json& grid = gen["last"]["best"]["grid"];
  const Json& P = gen["last"]["model"]["P"];
  for (std::size_t p = 0; p < P.size(); ++p) {
    int run = 0;
    for (int d = 30; d >= 0 && grid[p][d].get<int>() >= 0; --d) ++run;
    EXPECT_EQ(feb["preStreak"][P[p].get<std::string>()], run) << P[p];
    const int last = grid[p][30].get<int>();
    EXPECT_EQ(feb["preLate"][P[p].get<std::string>()], last == 1 || last == 3) << P[p];
    EXPECT_EQ(feb["preLaw"][P[p].get<std::string>()]["overtime"], report["overtime"][p]) << P[p];
  }
  // 1/31/2027 is a Sunday: the Monday cycle closes with the month.
  EXPECT_EQ(feb["preLaw"]["Oskel"]["cycleDays"], 0);
  EXPECT_EQ(Json::parse(api::carryView(feb.dump()))["message"], "");
  // Another month than the next starts without carry-over; without a rota nothing changes.
  Json mar = Json::parse(api::switchYearMonth(seed, "116", "3", rules, R"({"nowMs": 1})", assign))["data"];
  EXPECT_EQ(mar["preStreak"], Json::object());
  Json again = Json::parse(api::switchYearMonth(feb.dump(), "116", "3", rules, R"({"nowMs": 1})", "null"))["data"];
  EXPECT_EQ(again["preStreak"], feb["preStreak"]);
}

TEST(LawCarry, EditingByHandKeepsTheLimits) {
  const std::string seed = api::seedMonth();
  Json D = Json::parse(api::editCarry(seed, "\"Oskel\"", "\"streak\"", "\"5\""));
  EXPECT_EQ(D["preStreak"]["Oskel"], 5);
  D = Json::parse(api::editCarry(D.dump(), "\"Oskel\"", "\"lastEnd\"", "\"23:30\""));
  EXPECT_EQ(D["preLaw"]["Oskel"]["lastEnd"], "23:30");
  for (const char* bad : {R"("streak", "-1")", R"("streak", "400")", R"("lastEnd", "7pm")", R"("overtime", "x")"}) {
    const std::string args(bad);
    const auto comma = args.find(", ");
    Json r = Json::parse(api::editCarry(D.dump(), "\"Oskel\"", args.substr(0, comma), args.substr(comma + 2)));
    EXPECT_TRUE(r.contains("error")) << bad;
  }
  EXPECT_TRUE(Json::parse(api::editCarry(seed, "\"Nobody\"", "\"streak\"", "1")).contains("error"));
}

// Random months with times on every shift, long days, carry-over and a random regime.
Json lawMonth(std::mt19937& rng, Json& rules) {
  auto upTo = [&](int n) { return std::uniform_int_distribution<int>(0, n)(rng); };
  auto c = fixture::randomCase(rng, false);
  static const char* kTimes[4][3] = {{"08:00-16:00", "10:00-18:00", "07:00-19:30"},
                                     {"16:00-24:00", "18:00-23:30", "14:00-02:00"},
                                     {"11:30-13:30", "10:00-14:00", "9-12"},
                                     {"21:30-23:30", "18:30-23:00", "20:00-01:00"}};
  Json& shifts = c.data["shifts"];
  for (int k = 0; k < 4; ++k) {
    const std::string code(tolvenry::month::SH_NAME[k]);
    if (!shifts.contains(code)) continue;
    shifts[code]["time"] = kTimes[k][upTo(2)];
    if (upTo(4) == 0) shifts[code]["hours"] = 12 + upTo(2) * 0.5;
  }
  const Json persons = c.data["persons"];
  for (const auto& p : persons) {
    const std::string name = p.get<std::string>();
    c.data["preStreak"][name] = upTo(7);
    c.data["preLate"][name] = upTo(1) == 1;
    c.data["preLaw"][name] = {{"lastEnd", upTo(1) ? "23:30" : "24:00"}};
  }
  static const char* kRegimes[] = {"standard", "2w", "4w", "8w"};
  rules = tolvenry::rules::defaultRules();
  rules["lawEnforce"] = true;
  rules["lawRegime"] = kRegimes[upTo(3)];
  rules["lawCycleStart"] = upTo(6);
  return c.data;
}

int enforcedViolations(const law::LawReport& r) {
  int n = 0;
  for (const auto& v : r.violations)
    n += v.rule == law::R_DAYS_OFF || v.rule == law::R_CONSECUTIVE || v.rule == law::R_REST || v.rule == law::R_DAILY;
  return n;
}

TEST(LawEnforce, OffByDefaultTheSeedRotaStaysAsItWas) {
  const Json D = Json::parse(api::seedMonth());
  Json on = rules::defaultRules();
  on["lawEnforce"] = false;
  on["lawRegime"] = "4w";
  const auto a = solver::solve(D, rules::defaultRules(), {2, 3000});
  const auto b = solver::solve(D, on, {2, 3000});
  EXPECT_EQ(a.best->assign, b.best->assign);
  EXPECT_EQ(a.best->eval.cost, b.best->eval.cost);
}

TEST(LawEnforce, TheEvaluationPricesEveryViolationTheCheckFinds) {
  std::mt19937 rng(17);
  for (int i = 0; i < 40; ++i) {
    Json rules;
    const Json D = lawMonth(rng, rules);
    Json off = rules;
    off["lawEnforce"] = false;
    const auto M = solver::buildModel(D, rules), M0 = solver::buildModel(D, off);
    std::vector<int> assign(M.slots.size());
    for (auto& a : assign) a = std::uniform_int_distribution<int>(-1, M.n - 1)(rng);
    const double extra = solver::evalAssign(assign, M, false).hard - solver::evalAssign(assign, M0, false).hard;
    const int found = enforcedViolations(law::checkRota(D, rules, assign).report);
    EXPECT_EQ(extra == 0, found == 0) << "case " << i << ": units " << extra << ", violations " << found;
    EXPECT_GE(extra, found) << "case " << i;
  }
}

// With carry-over, and with the law rules or without them, the fast word walk, the day walk
// and a full evaluation give the same numbers after any sequence of trials.
TEST(LawEnforce, WordAndDayWalksAgreeWithCarryOver) {
  std::mt19937 rng(3417);
  for (int i = 0; i < 40; ++i) {
    Json rules;
    const Json D = lawMonth(rng, rules);
    rules["lawEnforce"] = i % 2 == 0;
    const auto M = solver::buildModel(D, rules);
    const int S = static_cast<int>(M.slots.size());
    if (S == 0 || M.n == 0) continue;
    solver::Evaluator fast(M), walk(M, false);
    std::vector<int> start(S);
    for (auto& p : start) p = std::uniform_int_distribution<int>(-1, M.n - 1)(rng);
    fast.load(start);
    walk.load(start);
    ASSERT_EQ(fast.cost(), walk.cost()) << "case " << i;
    for (int step = 0; step < 100; ++step) {
      const int k = std::uniform_int_distribution<int>(0, S - 1)(rng);
      const int p = std::uniform_int_distribution<int>(-1, M.n - 1)(rng);
      fast.set(k, p);
      walk.set(k, p);
      const double trial = fast.evaluate();
      ASSERT_EQ(trial, walk.evaluate()) << "case " << i << " step " << step;
      ASSERT_EQ(fast.trialHard(), solver::evalAssign(fast.assign(), M, false).hard) << "case " << i;
      if (step % 2) {
        fast.commit();
        walk.commit();
      } else {
        fast.rollback();
        walk.rollback();
      }
    }
  }
}

TEST(LawEnforce, GeneratedRotasKeepEveryEnforcedRule) {
  std::mt19937 rng(1707);
  int broken = 0, filled = 0;
  for (int i = 0; i < 25; ++i) {
    Json rules;
    const Json D = lawMonth(rng, rules);
    const auto r = solver::solve(D, rules, {2, 2000});
    if (!r.best) continue;
    // The rota is checked afresh, not taken from the search's own figures.
    const auto c = law::checkRota(D, rules, r.best->assign);
    for (const auto& v : c.report.violations)
      if (v.rule != law::R_OVERTIME) ADD_FAILURE() << "case " << i << ": " << v.text;
    broken += enforcedViolations(c.report);
    Json off = rules;
    off["lawEnforce"] = false;
    const auto free = solver::solve(D, off, {2, 2000});
    filled += free.best->eval.unfilled <= r.best->eval.unfilled;
  }
  EXPECT_EQ(broken, 0);
  // Keeping the rules never fills more slots than ignoring them.
  EXPECT_EQ(filled, 25);
}

}  // namespace


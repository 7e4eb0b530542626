// Hand edits of a rota: what the edited rota is, how it is evaluated and stored, and why a
// shift stays short.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>

#include "api/api.h"
#include "rules/rules.h"
#include "solver/edits.h"
#include "solver/explain.h"
#include "solver/generation.h"
#include "solver_fixture.h"
#include "solver_random_month.h"

using tolvenry::Json;
namespace solver = tolvenry::solver;
using fixture::bareRules;
using fixture::rule;

namespace {

Json seed() { return Json::parse(tolvenry::api::seedMonth()); }

Json generation(const Json& D, const Json& R, solver::SolveOptions opt = {1, 400, 1}) {
  return solver::generate(D, R, opt, [] { return 0.0; })["last"];
}

Json cell(const std::string& person, const std::string& date, Json shift, bool pin = false) {
  return {{"person", person}, {"date", date}, {"shift", std::move(shift)}, {"pin", pin}};
}

Json withEdits(Json D, Json cells) {
  D["edits"] = {{"cells", std::move(cells)}};
  return D;
}

}  // namespace

// Over random months and random edits (days off, other shifts, shifts beyond the demand): the
// edited rota holds exactly the generated cells with the edits laid over, its unfilled count is
// what the demand leaves short, and its evaluation is that of a fresh evaluation of the same rota.
TEST(Edits, TheEditedRotaIsTheGenerationWithTheEditsLaidOver) {
  std::mt19937 rng(16);
  for (int i = 0; i < 30; ++i) {
    const auto c = fixture::randomCase(rng, false);
    const Json gen = generation(c.data, c.rules);
    ASSERT_TRUE(gen.is_object());
    const auto M = solver::buildModel(c.data, c.rules);
    EXPECT_EQ(solver::editedResult(c.data, c.rules, gen), gen) << "without edits, the generation itself";
    if (M.n == 0 || M.DAYS == 0) continue;

    auto want = solver::gridOfResult(M, gen);
    std::vector<int> codes = {-1};
    for (const auto& k : M.shiftKeys)
      if (tolvenry::month::SH(k) >= 0) codes.push_back(tolvenry::month::SH(k));
    Json cells = Json::array();
    std::map<std::pair<int, int>, int> set;
    for (int e = 0; e < 8; ++e) {
      const int p = static_cast<int>(rng() % M.n), d = static_cast<int>(rng() % M.DAYS);
      const int code = codes[rng() % codes.size()];
      if (set.count({p, d})) continue;
      set[{p, d}] = code;
      want[p * M.DAYS + d] = static_cast<std::int8_t>(code);
      cells.push_back(cell(M.P[p], M.dates[d], code < 0 ? Json() : Json(std::string(1, "ELMS"[code])), rng() % 2));
    }
    const Json D = withEdits(c.data, cells);
    const Json shown = solver::editedResult(D, c.rules, gen);
    EXPECT_EQ(solver::gridOfResult(M, shown), want) << "case " << i;
    EXPECT_EQ(shown["edits"]["count"], set.size());

    int short_ = 0;
    for (int d = 0; d < M.DAYS; ++d) {
      const auto need = solver::demandOfDay(M, d);
      int other = 0;  // slots of codes nobody can hold
      for (const auto& s : M.slots) other += s.d == d && s.shCode < 0;
      short_ += other;
      for (int code = 0; code < 4; ++code) {
        int holders = 0;
        for (int p = 0; p < M.n; ++p) holders += want[p * M.DAYS + d] == code;
        short_ += std::max(0, need[code] - holders);
      }
    }
    EXPECT_EQ(shown["best"]["unfilled"], short_) << "case " << i;

    Json rota = Json::array();
    for (int p = 0; p < M.n; ++p)
      for (int d = 0; d < M.DAYS; ++d)
        if (const int code = want[p * M.DAYS + d]; code >= 0) rota.push_back(cell(M.P[p], M.dates[d], std::string(1, "ELMS"[code])));
    const Json fresh = Json::parse(tolvenry::api::evaluate(c.data.dump(), c.rules.dump(), rota.dump()));
    for (const char* k : {"cost", "hard", "soft", "unfilled", "totals", "grid", "customViolations"})
      EXPECT_EQ(shown["best"][k], fresh[k]) << "case " << i << " " << k;
  }
}

// Stored or loaded edits of the wrong shape are dropped entry by entry, with one message.
TEST(Edits, RecordsThatCannotBeUsedAreDroppedOneByOne) {
  const Json D = seed(), R = tolvenry::rules::defaultRules();
  const auto M = solver::buildModel(D, R);
  const Json good = cell("Oskel", "1/5", "L", true), off = cell("Miravel", "1/6", nullptr);
  const Json list = Json::array({good, 7, cell("Zed", "1/5", "E"), cell("Oskel", "2/30", "E"), cell("Oskel", "1/7", "Q"),
                                 Json{{"person", "Oskel"}, {"date", "1/8"}}, cell("Oskel", "1/5", "E"), off});
  const auto r = solver::readCells(list, M, solver::CellList::Edits);
  ASSERT_EQ(r.cells.size(), 2u);
  EXPECT_EQ(solver::cellRecord(M, r.cells[0]), good);
  EXPECT_EQ(solver::cellRecord(M, r.cells[1]), off);
  EXPECT_EQ(r.dropped,
            "手動調整有 6 筆無法使用，已略過：格式不符；沒有這位人員「Zed」；日期「2/30」不在本月；Oskel 1/7 的班別「Q」不在班別表；"
            "格式不符…");
  // The messages name the list they are about: the month's edits, a pin list, a rota given
  // cell by cell. In a pin list every record is a pin.
  struct Kind {
    solver::CellList kind;
    const char *dropped, *notAList;
    bool pins;
  };
  const Kind kinds[] = {
      {solver::CellList::Edits, "手動調整有 2 筆無法使用，已略過：沒有這位人員「Zed」；Oskel 1/5 重複（只用第一筆）",
       "手動調整的紀錄格式不符（需為清單），已略過", false},
      {solver::CellList::Pins, "鎖定清單有 2 筆無法使用，已略過：沒有這位人員「Zed」；Oskel 1/5 鎖定了兩次，只用第一筆",
       "鎖定清單的紀錄格式不符（需為清單），已略過", true},
      {solver::CellList::Rota, "排班有 2 筆無法使用，已略過：沒有這位人員「Zed」；Oskel 1/5 重複（只用第一筆）",
       "排班的紀錄格式不符（需為清單），已略過", false},
  };
  const Json twice = Json::array({cell("Oskel", "1/5", "E"), cell("Zed", "1/5", "E"), cell("Oskel", "1/5", "L")});
  for (const auto& k : kinds) {
    const auto read = solver::readCells(twice, M, k.kind);
    ASSERT_EQ(read.cells.size(), 1u) << k.dropped;
    EXPECT_EQ(read.cells[0].pin, k.pins) << k.dropped;
    EXPECT_EQ(read.dropped, k.dropped);
    EXPECT_EQ(solver::readCells(Json{{"cells", 1}}, M, k.kind).dropped, k.notAList);
  }

  // Through the month: the rota and the rest of the month stay, the message says what went.
  const Json gen = generation(D, R);
  for (const Json& bad : {Json("text"), Json{{"cells", 5}}, Json{{"cells", Json::array({1, 2})}}}) {
    Json Dx = D;
    Dx["edits"] = bad;
    const Json shown = solver::editedResult(Dx, R, gen);
    EXPECT_EQ(shown["grid"], gen["grid"]) << bad;
    EXPECT_TRUE(shown["edits"]["message"].is_string()) << bad;
    EXPECT_TRUE(shown["edits"]["record"].is_null()) << bad;
  }
}

// One record per cell; a change back to the generated value is no edit; a pin keeps the value.
TEST(Edits, ChangingACellKeepsOneRecordPerCell) {
  Json D = seed();
  const Json R = tolvenry::rules::defaultRules();
  const Json gen = generation(D, R);
  const auto M = solver::buildModel(D, R);
  const auto g = solver::gridOfResult(M, gen);
  const int p = 0, d = 4;
  const int was = g[p * M.DAYS + d];
  const Json wasShift = was < 0 ? Json() : Json(std::string(1, "ELMS"[was]));
  const Json other = was == 1 ? Json("E") : Json("L");

  auto change = [&](const Json& choice) {
    Json next = solver::editCell(D, R, gen, "Oskel", d, choice);
    if (next.is_null()) D.erase("edits");
    else D["edits"] = next;
    return next;
  };
  Json r = change({{"shift", other}});
  ASSERT_EQ(r["cells"].size(), 1u);
  EXPECT_EQ(r["cells"][0], cell("Oskel", M.dates[d], other, false));
  r = change({{"shift", nullptr}});
  ASSERT_EQ(r["cells"].size(), 1u);
  EXPECT_TRUE(r["cells"][0]["shift"].is_null());
  EXPECT_TRUE(change({{"shift", wasShift}}).is_null()) << "back to the generated value";
  r = change({{"pin", true}});
  EXPECT_EQ(r["cells"][0], cell("Oskel", M.dates[d], wasShift, true)) << "a pin keeps what is shown";
  EXPECT_EQ(change({{"shift", other}})["cells"][0]["pin"], true) << "a pinned cell stays pinned when changed";
  EXPECT_TRUE(change({{"clear", true}}).is_null());
  EXPECT_THROW(solver::editCell(D, R, gen, "Zed", d, {{"shift", "E"}}), std::invalid_argument);
  EXPECT_THROW(solver::editCell(D, R, gen, "Oskel", d, {{"shift", "Q"}}), std::invalid_argument);
  EXPECT_THROW(solver::editCell(D, R, gen, "Oskel", d, Json::object()), std::invalid_argument);

  // A generation keeps the pins and drops the rest.
  D["edits"] = {{"cells", Json::array({cell("Oskel", "1/5", "L", true), cell("Miravel", "1/6", nullptr)})}};
  const Json after = solver::editsAfterGeneration(D, R, gen);
  ASSERT_EQ(after["cells"].size(), 1u);
  EXPECT_EQ(after["cells"][0]["person"], "Oskel");
  D["edits"] = {{"cells", Json::array({cell("Miravel", "1/6", nullptr)})}};
  EXPECT_TRUE(solver::editsAfterGeneration(D, R, gen).is_null());
}

// A start-up shows the rota the edits were laid over while the month and the rules are those it
// was generated from; after a change it generates afresh and the result says so.
TEST(Edits, TheEditedRotaIsRestoredUntilTheMonthOrRulesChange) {
  Json D = seed();
  const Json R = tolvenry::rules::defaultRules();
  const Json gen = generation(D, R, {2, 3000, 1});
  D["edits"] = solver::editCell(D, R, gen, "Oskel", 4, {{"shift", nullptr}});
  const Json restored = solver::restoredGeneration(D, R);
  ASSERT_TRUE(restored.is_object());
  EXPECT_EQ(restored["last"]["best"]["grid"], gen["best"]["grid"]);
  EXPECT_EQ(restored["last"]["best"]["cost"], gen["best"]["cost"]);
  EXPECT_EQ(restored["last"]["grid"], gen["grid"]);
  EXPECT_EQ(restored["warnDates"], solver::generate(D, R, {2, 3000, 1}, [] { return 0.0; })["warnDates"]);
  EXPECT_TRUE(solver::editedResult(D, R, restored["last"])["edits"]["message"].is_null());

  Json changed = D;
  changed["avail"]["Oskel"].push_back(30);
  EXPECT_TRUE(solver::restoredGeneration(changed, R).is_null());
  Json rules = R;
  rules["maxConsec"] = rules["maxConsec"].get<int>() + 1;
  EXPECT_TRUE(solver::restoredGeneration(D, rules).is_null());
  const Json fresh = generation(changed, R);
  EXPECT_TRUE(solver::editedResult(changed, R, fresh)["edits"]["message"].is_string());
  EXPECT_TRUE(solver::restoredGeneration(seed(), R).is_null()) << "a month without edits";
}

// The page edits one generated rota many times, and the core keeps that rota's records
// compiled between the calls. Over random months and the seed month and a run of random
// changes (shifts, days off, pins, clearing, the day whose details are open), every step gives
// what the calls reading the whole month give: the edits, the edited rota, the schedule tab's
// drawing with its labour-law check, and the cell editor's choices.
TEST(Edits, AnEditOfTheKeptRotaIsTheEditOfTheWholeMonth) {
  namespace api = tolvenry::api;
  std::mt19937 rng(61);
  for (int i = 0; i < 13; ++i) {
    const auto c = i == 0 ? fixture::RandomCase{seed(), tolvenry::rules::defaultRules()} : fixture::randomCase(rng, false);
    const Json gen = generation(c.data, c.rules);
    const auto M = solver::buildModel(c.data, c.rules);
    if (!gen.is_object() || M.n == 0 || M.DAYS == 0) continue;
    const std::string key = "\"case " + std::to_string(i) + "\"", R = c.rules.dump(), G = gen.dump();
    Json D = c.data, edits = Json();
    for (int step = 0; step < 12; ++step) {
      const int p = static_cast<int>(rng() % M.n), d = static_cast<int>(rng() % M.DAYS);
      static const Json choices[] = {{{"shift", "E"}}, {{"shift", "L"}}, {{"shift", "M"}}, {{"shift", nullptr}},
                                     {{"pin", true}},  {{"pin", false}}, {{"clear", true}}};
      const Json& choice = choices[rng() % std::size(choices)];
      const Json sel = rng() % 3 ? Json() : Json(static_cast<int>(rng() % M.DAYS));
      const Json full = Json::parse(api::editCell(D.dump(), R, G, Json(M.P[p]).dump(), std::to_string(d), choice.dump()));
      const bool given = step % 5 == 0;  // the records given again now and then, as after a reload
      const Json got = Json::parse(api::rotaEdit(key, given ? D.dump() : "null", given ? R : "null", given ? G : "null",
                                                 edits.dump(), Json{{"person", M.P[p]}, {"d", d}, {"choice", choice}}.dump(),
                                                 sel.dump()));
      if (full.contains("error")) {
        EXPECT_EQ(got, full) << "case " << i << " step " << step;
        continue;
      }
      edits = full["edits"];
      if (edits.is_null()) D.erase("edits");
      else D["edits"] = edits;
      Json view = Json::parse(api::scheduleView(D.dump(), R, full["shown"].dump(), sel.dump()));
      view["law"] = view["present"] == true && full["shown"]["best"].is_object()
                        ? Json::parse(api::lawCheck(D.dump(), R, full["shown"].dump()))
                        : Json();
      ASSERT_EQ(got["edits"], edits) << "case " << i << " step " << step;
      EXPECT_EQ(got["shown"], full["shown"]) << "case " << i << " step " << step;
      EXPECT_EQ(got["view"], view) << "case " << i << " step " << step;
      const std::string who = Json(M.P[(p + 1) % M.n]).dump(), day = std::to_string((d + 1) % M.DAYS);
      EXPECT_EQ(Json::parse(api::rotaEditChoices(key, "null", "null", "null", edits.dump(), who, day)),
                Json::parse(api::cellEditor(D.dump(), R, G, who, day)))
          << "case " << i << " step " << step;
    }
  }
}

// The kept rota is the one its key names: another key without the records is answered as
// stale, and records given under a new key replace the kept ones.
TEST(Edits, TheKeptRotaIsTheOneItsKeyNames) {
  namespace api = tolvenry::api;
  const Json D = seed(), R = tolvenry::rules::defaultRules();
  Json strict = R;
  strict["maxConsec"] = 2;
  const std::string gen = generation(D, R).dump(), change = R"({"person": "Oskel", "d": 4, "choice": {"shift": "L"}})";
  const auto edit = [&](const char* key, const Json* rules) {
    return Json::parse(api::rotaEdit(key, rules ? D.dump() : "null", rules ? rules->dump() : "null", rules ? gen : "null",
                                     "null", change, "null"));
  };
  const Json loose = edit("1", &R);
  EXPECT_EQ(edit("1", nullptr), loose);
  EXPECT_EQ(edit("2", nullptr), Json({{"stale", true}}));
  const Json tight = edit("3", &strict);
  EXPECT_EQ(tight["shown"], Json::parse(api::editCell(D.dump(), strict.dump(), gen, "\"Oskel\"", "4", R"({"shift": "L"})"))["shown"]);
  EXPECT_GT(tight["shown"]["best"]["hard"], loose["shown"]["best"]["hard"]) << "the stricter streak cap is broken";
  EXPECT_EQ(edit("1", nullptr), Json({{"stale", true}})) << "the first records are no longer kept";
  EXPECT_EQ(edit("3", nullptr), tight);
  // A cell that is not in the month is refused as the whole-month call refuses it.
  EXPECT_EQ(Json::parse(api::rotaEdit("3", "null", "null", "null", "null", R"({"person": "Zed", "d": 4, "choice": {"shift": "L"}})", "null")),
            Json::parse(api::editCell(D.dump(), strict.dump(), gen, "\"Zed\"", "4", R"({"shift": "L"})")));
}

// Day 2/4 of a one-week month asks for one early and one late shift; the late one is taken and
// the early one is not. Each person is kept off it by one reason.
TEST(Explain, EachReasonForAnEmptyShift) {
  const std::vector<std::string> P = {"Away", "Black", "NoE", "Blocked", "Busy", "Streak", "Late", "Vessa", "Capped",
                                      "Long", "Free"};
  Json D = fixture::month(P, 7, {"E", "L"});
  const int day = 3;
  auto drop = [&](const std::string& code, const std::string& p) {
    Json keep = Json::array();
    for (const auto& x : D["elig"][code][p])
      if (x != day) keep.push_back(x);
    D["elig"][code][p] = keep;
  };
  for (const char* code : {"E", "L", "M", "S"}) drop(code, "Away"), drop(code, "Black");
  D["blackRest"]["Black"] = Json::array({day});
  drop("E", "NoE");
  Json R = bareRules(Json::array({rule("blockDates", {{"person", "Blocked"}, {"dates", "2/4"}}, "b"),
                                  rule("weekTotalCap", {{"person", "Capped"}, {"cap", 1}}, "w"),
                                  rule("longShiftStreak", {{"person", "Long"}, {"shifts", "E,L"}, {"longCap", 2}}, "l")}));
  R["maxConsec"] = 4;
  R["noLateEarly"] = true;
  R["vessaEarlyCap"] = 1;
  const auto M = solver::buildModel(D, R);
  solver::CodeGrid g(static_cast<std::size_t>(M.n) * M.DAYS, -1);
  auto put = [&](const std::string& p, int d, int code) {
    g[(std::find(P.begin(), P.end(), p) - P.begin()) * M.DAYS + d] = static_cast<std::int8_t>(code);
  };
  put("Busy", day, solver::kL);
  for (int d : {0, 1, 2, 4}) put("Streak", d, solver::kE);
  put("Late", day - 1, solver::kL);
  put("Vessa", 1, solver::kE);
  put("Capped", 5, solver::kL);
  put("Long", 2, solver::kE), put("Long", 4, solver::kL);

  const Json why = solver::unfilledWhyOfDay(M, R, g, day);
  ASSERT_EQ(why.size(), 1u) << why;
  EXPECT_EQ(why[0]["code"], "E");
  EXPECT_EQ(why[0]["label"], "早");
  EXPECT_EQ(why[0]["missing"], 1);
  const std::map<std::string, std::vector<std::string>> want = {
      {"Away", {"當天不可排"}}, {"Black", {"黑休"}}, {"NoE", {"不能上這個班別"}}, {"Blocked", {"指定日期不可排"}},
      {"Busy", {"當天已排其他班"}}, {"Streak", {"連續上班超過 4 天"}}, {"Late", {"晚班隔天接早班"}},
      {"Vessa", {"Vessa每週早班超過 1 天"}}, {"Capped", {"每週總班數上限"}}, {"Long", {"長班不連排（錯開長班）"}},
      {"Free", {"可排入（沒有規則擋住）"}}};
  ASSERT_EQ(why[0]["people"].size(), want.size());
  for (const auto& x : why[0]["people"])
    EXPECT_EQ(x["reasons"].get<std::vector<std::string>>(), want.at(x["person"].get<std::string>())) << x;

  // The cell editor names the same rules before a choice is made, and a shift beyond the demand.
  Json gen = {{"model", {{"P", P}}}, {"best", {{"grid", Json::array()}}}};
  for (int p = 0; p < M.n; ++p) {
    Json row = Json::array();
    for (int d = 0; d < M.DAYS; ++d) row.push_back(g[p * M.DAYS + d]);
    gen["best"]["grid"].push_back(row);
  }
  auto breaks = [&](const std::string& p, const Json& shift) {
    const Json editor = solver::cellEditor(D, R, gen, p, day);
    for (const auto& o : editor["options"])
      if (o["shift"] == shift) return o["breaks"].get<std::vector<std::string>>();
    return std::vector<std::string>{"no such option"};
  };
  EXPECT_EQ(breaks("Streak", "E"), std::vector<std::string>{"連續上班超過 4 天"});
  EXPECT_EQ(breaks("Late", "E"), std::vector<std::string>{"晚班隔天接早班"});
  EXPECT_EQ(breaks("Free", "E"), std::vector<std::string>{});
  EXPECT_EQ(breaks("Free", "L"), std::vector<std::string>{"超過當天需求"});
  EXPECT_EQ(breaks("Away", "L"), (std::vector<std::string>{"當天不可排", "超過當天需求"}));
  EXPECT_EQ(breaks("Busy", nullptr), std::vector<std::string>{"當天晚會少 1 人"});
}

// The fingerprint stored with hand edits names the month as its text, edits and warnings left
// out: FNV-1a over that text, a newline and the rules' text. A month stored by an earlier
// version restores its rota only while the text is written exactly as the record's dump, so
// odd keys, escapes, broken UTF-8 and the order of the keys are written as before.
TEST(Edits, TheInputsFingerprintIsThatOfTheMonthsTextWithoutEditsAndWarnings) {
  auto fnv = [](const std::string& text) {
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ULL;
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return std::string(out);
  };
  auto dump = [](const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); };
  const Json R = tolvenry::rules::defaultRules();
  Json odd = seed();
  odd["edits"] = {{"cells", Json::array()}};
  odd["zeta \"quoted\"\n"] = {{"班", "\t\u0001"}};
  odd["warnDates"] = {{"1/2", {"m"}}};
  odd["broken"] = std::string("a\xff\xfe" "b");
  odd["alpha"] = Json::array({1.5, nullptr, false, -0.0});
  const Json cases[] = {seed(), odd, Json::object(), Json::array({1, 2}), Json("text"), Json()};
  for (const Json& D : cases) {
    Json without = D;
    if (without.is_object()) {
      without.erase("edits");
      without.erase("warnDates");
    }
    EXPECT_EQ(solver::inputsOf(D, R), fnv(dump(without) + "\n" + dump(R))) << dump(D).substr(0, 80);
  }
}

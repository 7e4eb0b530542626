// The import preview and apply over the seed month (January 2027: 1/1 is a Friday and a
// holiday, the split period starts on 1/11).
#include <gtest/gtest.h>

#include "import/preview.h"
#include "import/view.h"
#include "import/warnings.h"
#include "month/month.h"
#include "month/record.h"
#include "month/seed.h"

using tolvenry::Json;
namespace imp = tolvenry::import;

namespace {

Json seed() {
  Json d = Json::parse(tolvenry::month::RAW_DATA_JSON);
  return tolvenry::month::normalizeData(d);
}

Json cell(const char* type, Json shifts = Json::array(), bool black = false, const char* note = "") {
  return {{"type", type}, {"shifts", shifts}, {"black", black}, {"note", note}};
}

// A message of one person, under that person's chat name, whose calendar holds the given day
// numbers (the others are absent).
Json message(const std::string& person, Json perDate, bool adopt = true) {
  return {{"name", person}, {"person", person}, {"adopt", adopt}, {"perDate", perDate}};
}

Json noMerge(const Json&, const Json&) { return Json::object(); }

struct Fixture {
  Json D = seed();
  Json state = {{"blocks", Json::array()}, {"overrides", Json::object()}, {"sel", nullptr}, {"opts", Json::object()}};
  // The month as the import reads it, from D as it is now.
  tolvenry::month::Month M() const { return tolvenry::month::readMonth(D); }
  std::vector<imp::Column> cols() const { return imp::gridCols(M(), state, noMerge); }
};

}  // namespace

TEST(ImportPreview, ColumnsFollowRosterOrderAndNeedAnAdoptedMessage) {
  Fixture f;
  f.state["blocks"] = {message("Vessa", Json::object()), message("Miravel", Json::object(), false),
                       message("Oskel", Json::object()), message("", Json::object()),
                       message("Nobody", Json::object())};
  const auto cols = f.cols();
  ASSERT_EQ(cols.size(), 2u);
  EXPECT_EQ(cols[0].person, "Oskel");
  EXPECT_EQ(cols[1].person, "Vessa");
  EXPECT_EQ(cols[1].count, 1);

  // Several adopted messages of one person go through the merge.
  f.state["blocks"].push_back(message("Oskel", Json::object()));
  const auto merged = imp::gridCols(f.M(), f.state, [](const Json& list, const Json&) {
    return Json{{"perDate", {{"1", {{"type", "rest"}}}}}, {"n", list.size()}};
  });
  EXPECT_EQ(merged[0].count, 2);
  EXPECT_EQ(merged[0].merged["n"], 2);
  EXPECT_EQ(imp::baseCell(merged, f.M(), "Oskel", 0)->at("type"), "rest");
}

TEST(ImportPreview, CellsAreMatchedByDayNumber) {
  Fixture f;
  // A February calendar (28 days) laid over January's dates: 29 to 31 stay "x".
  Json perDate = Json::object();
  for (int day = 1; day <= 28; ++day) perDate[std::to_string(day)] = cell("ok", {"E"});
  f.state["blocks"] = {message("Tunray", perDate)};
  const auto cols = f.cols();
  EXPECT_EQ(imp::baseCell(cols, f.M(), "Tunray", 27)->at("type"), "ok");
  for (int d : {28, 29, 30}) EXPECT_EQ(*imp::baseCell(cols, f.M(), "Tunray", d), cell("x")) << d;
  EXPECT_FALSE(imp::baseCell(cols, f.M(), "Oskel", 0).has_value());
}

TEST(ImportPreview, GridCellsTextsAndClasses) {
  Fixture f;
  f.state["blocks"] = {message("Quelby", {{"4", cell("rest")},
                                          {"5", cell("ok", {"E", "L", "M", "S"})},
                                          {"6", cell("ok", {"M", "S"}, false, "只能支援")},
                                          {"7", cell("ok", {"L"}, true)},
                                          {"8", cell("x", Json::array(), true)},
                                          {"12", cell("ok", {"M", "S"})}})};
  f.state["sel"] = {{"p", "Quelby"}, {"d", 4}};
  const Json warn = {{"1/1", {"早 需 2 人、可排 1 人"}}, {"1/6", {"a", "b"}}};
  const Json v = imp::previewView(f.M(), f.state, f.cols(), warn);
  EXPECT_EQ(v["range"], "（1/1–1/31，只套用這段日期）");
  auto at = [&](int d) { return v["rows"][d]["cells"][0]; };
  EXPECT_EQ(at(3)["cls"], "ig-rest");
  EXPECT_EQ(at(3)["text"], "休");
  EXPECT_EQ(at(4)["text"], "早+晚");
  EXPECT_EQ(at(4)["sel"], true);
  EXPECT_EQ(at(5)["text"], "支援早·支援晚");
  EXPECT_EQ(at(5)["note"], "只能支援");
  EXPECT_EQ(at(6)["cls"], "ig-black");
  EXPECT_EQ(at(6)["text"], "黑休 晚");
  EXPECT_EQ(at(7)["cls"], "ig-black");
  EXPECT_EQ(at(7)["text"], "黑休");
  EXPECT_EQ(at(8)["cls"], "ig-x");
  EXPECT_EQ(at(8)["text"], "X");
  EXPECT_EQ(at(11)["text"], "支援早·寒支援");  // split period
  EXPECT_EQ(v["rows"][0]["tip"], "國曆見紅（連假）｜早 需 2 人、可排 1 人");
  EXPECT_EQ(v["rows"][5]["tip"], "a；b");
  EXPECT_EQ(v["rows"][5]["warned"], true);
  EXPECT_EQ(v["rows"][4]["warned"], false);
  EXPECT_EQ(v["notImported"], "未列出的 Oskel、Miravel、Tunray、Vessa、Nirrow 這次沒有匯入留言，沿用原本的可排時間。");
  EXPECT_EQ(v["editor"]["date"], "1/5");
  EXPECT_EQ(v["editor"]["wd"], "二");
  EXPECT_EQ(v["editor"]["codes"][3], Json({{"code", "S"}, {"label", "支援晚"}, {"on", true}}));

  // Without columns nothing but the range is drawn.
  f.state["blocks"] = Json::array();
  const Json none = imp::previewView(f.M(), f.state, f.cols(), warn);
  EXPECT_TRUE(none["rows"].empty());
  EXPECT_TRUE(none["applyNote"].is_null());
  EXPECT_EQ(none["notImported"], "");
}

TEST(ImportPreview, ApplyNoteAndConfirmationCountWarnings) {
  Fixture f;
  f.state["blocks"] = {message("Oskel", Json::object())};
  Json warn = Json::object();
  for (int day = 1; day <= 7; ++day) warn["1/" + std::to_string(day)] = {"w" + std::to_string(day)};
  Json five = Json::object();
  for (int day = 1; day <= 5; ++day) five["1/" + std::to_string(day)] = warn["1/" + std::to_string(day)];
  EXPECT_EQ(imp::previewView(f.M(), f.state, f.cols(), five)["applyNote"],
            Json({{"text", "注意：1/1 w1；1/2 w2；1/3 w3；1/4 w4 等 5 項（套用後可能排不滿）"}, {"ok", false}}));
  const Json v = imp::previewView(f.M(), f.state, f.cols(), warn);
  EXPECT_EQ(v["confirm"],
            "預覽檢查發現 7 項人力不足：\n1/1 w1\n1/2 w2\n1/3 w3\n1/4 w4\n1/5 w5\n1/6 w6\n…\n\n"
            "仍要套用並嘗試排班嗎？（可先點格子手動開放某些人的班別）");
  const Json four = {{"1/2", {"a", "b"}}, {"1/3", {"c", "d"}}};
  EXPECT_EQ(imp::previewView(f.M(), f.state, f.cols(), four)["applyNote"]["text"],
            "注意：1/2 a；1/2 b；1/3 c；1/3 d（套用後可能排不滿）");
  const Json clean = imp::previewView(f.M(), f.state, f.cols(), Json::object());
  EXPECT_EQ(clean["applyNote"], Json({{"text", "每日各班別都有人可排 ✓"}, {"ok", true}}));
  EXPECT_EQ(clean["confirm"], "");
}

TEST(ImportPreview, HandEditsOfTheCellEditor) {
  Fixture f;
  f.state["blocks"] = {message("Miravel", {{"2", cell("ok", {"E", "L"}, true)}})};
  const auto cols = f.cols();
  auto edit = [&](Json e) {
    e["person"] = "Miravel";
    e["d"] = 1;
    f.state["overrides"] = imp::editCell(cols, f.M(), f.state, e);
    return *imp::cellOf(cols, f.M(), f.state, "Miravel", 1);
  };
  EXPECT_EQ(edit({{"action", "x"}}), cell("x", Json::array(), true, "手動調整"));
  EXPECT_EQ(edit({{"action", "rest"}}), cell("rest", Json::array(), true, "手動調整"));
  EXPECT_EQ(edit({{"action", "shifts"}, {"shifts", {"S", "E", "Z"}}}), cell("ok", {"E", "S"}, true, "手動調整"));
  EXPECT_EQ(edit({{"action", "shifts"}, {"shifts", Json::array()}}), cell("x", Json::array(), true, "手動調整"));
  EXPECT_EQ(edit({{"action", "reset"}}), cell("ok", {"E", "L"}, true));
  EXPECT_TRUE(f.state["overrides"].empty());
  // After "X" a black day reads 黑休 in the grid.
  edit({{"action", "x"}});
  const Json v = imp::previewView(f.M(), f.state, cols, Json::object());
  EXPECT_EQ(v["rows"][1]["cells"][0]["cls"], "ig-black");
  EXPECT_EQ(v["rows"][1]["cells"][0]["text"], "黑休");
  EXPECT_EQ(v["rows"][1]["cells"][0]["note"], "手動調整");
}

TEST(ImportApply, RewritesTheImportedPersonsLists) {
  Fixture f;
  f.D["staffRules"] = {{"Oskel", {{"keep", 1}}}, {"Vessa", {{"x", 1}}}, {"Tunray", {{"y", 1}}}};
  f.D["shifts"].erase("M");  // a code the month lacks is not written into elig
  const Json before = f.D;
  f.state["blocks"] = {message("Vessa", {{"1", cell("rest")},
                                         {"2", cell("x")},
                                         {"3", cell("ok", {"E", "M"})},
                                         {"4", cell("ok", {"L"}, true)}}),
                       message("Tunray", {{"5", cell("ok", {"L", "S"}, true)}, {"6", cell("ok")}})};
  const Json rules = {{"vessaBlackRest", true}};
  const Json warn = {{"1/9", {"m"}}};
  const Json out = imp::applyImport(f.D, f.M(), rules, f.state, f.cols(), warn);
  const Json& D = out["data"];
  EXPECT_EQ(D["avail"]["Vessa"], Json({2, 3}));
  EXPECT_EQ(D["xpost"]["Vessa"], Json::array({1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                               23, 24, 25, 26, 27, 28, 29, 30}));
  EXPECT_EQ(D["blackRest"]["Vessa"], Json({3}));
  EXPECT_EQ(D["elig"]["E"]["Vessa"], Json({2}));
  EXPECT_EQ(D["elig"]["L"]["Vessa"], Json::array());  // her black day stays without eligibility
  EXPECT_EQ(D["elig"]["M"]["Vessa"], Json::array());  // emptied, not written: the month lacks M
  EXPECT_EQ(D["elig"]["L"]["Tunray"], Json({4}));
  EXPECT_EQ(D["elig"]["S"]["Tunray"], Json({4}));
  EXPECT_EQ(D["blackRest"]["Tunray"], Json({4}));
  EXPECT_EQ(D["avail"]["Tunray"], Json({4, 5}));  // ok without shifts: available only
  EXPECT_EQ(D["warnDates"], warn);
  EXPECT_EQ(D["staffRules"], Json({{"Oskel", {{"keep", 1}}}}));
  EXPECT_EQ(out["persons"], Json({"Tunray", "Vessa"}));
  EXPECT_EQ(out["toast"], "已套用 2 人的可排時間並重新排班（Tunray、Vessa）");
  // Everyone else and every other field stays as it was.
  for (const char* key : {"avail", "xpost", "blackRest"}) EXPECT_EQ(D[key]["Oskel"], before[key]["Oskel"]);
  EXPECT_EQ(D["elig"]["E"]["Miravel"], before["elig"]["E"]["Miravel"]);
  EXPECT_EQ(D["demand"], before["demand"]);
  // With the rule off her black day is eligible; applying again gives the same lists.
  const Json off = imp::applyImport(f.D, f.M(), {{"vessaBlackRest", false}}, f.state, f.cols(), warn);
  EXPECT_EQ(off["data"]["elig"]["L"]["Vessa"], Json({3}));
  const Json again = imp::applyImport(D, tolvenry::month::readMonth(D), rules, f.state, f.cols(), warn);
  EXPECT_EQ(again["data"], D);
}

TEST(ImportWarnings, ImportedCellsReplaceTheMonthsForImportedPersonsOnly) {
  Json D = Json::parse(R"({"persons": ["Vessa", "Ann"], "dates": ["1/1", "1/2"], "wd": ["五", "六"],
                           "shifts": {"E": {"label": "早"}}, "elig": {"E": {"Vessa": [], "Ann": [1]}},
                           "demand": {"0": ["E"], "1": ["E"]}})");
  tolvenry::month::normalizeData(D);
  Json state = {{"blocks", {message("Vessa", {{"1", cell("ok", {"E"}, true)}, {"2", cell("rest")}})}},
                {"overrides", Json::object()}};
  const auto M = tolvenry::month::readMonth(D);
  const auto cols = imp::gridCols(M, state, noMerge);
  const Json on = imp::impWarnMap(M, {{"vessaBlackRest", true}}, cols, state);
  EXPECT_EQ(on, Json({{"1/1", {"早 需 1 人、可排 0 人", "當天沒有任何可排人員"}}}));  // Ann keeps her month cell on 1/2
  EXPECT_EQ(imp::impWarnMap(M, {{"vessaBlackRest", false}}, cols, state), Json::object());
  EXPECT_EQ(imp::warningsList(on), Json({"1/1 早 需 1 人、可排 0 人", "1/1 當天沒有任何可排人員"}));
  // Without columns: the month's own warnings (nobody on 1/1).
  EXPECT_EQ(imp::impWarnMap(M, {{"vessaBlackRest", true}}, {}, state), on);
}

// Every cell the import is not sure of carries its reasons and is counted beside the apply
// button; a day that no screenshot shows keeps the month's own day; a hand edit settles a cell.
TEST(ImportPreview, UnsureCellsCarryTheirReasonsAndAreCounted) {
  Fixture f;
  // Miravel's day index 3 (1/4) as the month has it now.
  const std::string who = "Miravel";
  for (const char* k : {"avail", "xpost", "blackRest"}) f.D[k][who] = Json::array();
  for (auto& [code, lists] : f.D["elig"].items()) lists[who] = Json::array();
  f.D["avail"][who] = {3};
  f.D["elig"]["L"][who] = {3};
  Json keep = cell("keep");
  keep["unsure"] = "not shown";
  Json doubtful = cell("ok", {"E"});
  doubtful["unsure"] = "misread";
  Json unstated = cell("x");
  unstated["unstated"] = true;
  Json a = message(who, {{"1", cell("ok", {"E"})}, {"2", doubtful}, {"3", cell("ok", {"L"})}, {"4", keep}, {"5", unstated}});
  Json b = message(who, {{"1", cell("ok", {"E"})}, {"3", cell("x")}, {"5", cell("rest")}});
  Json unnamed = message("Oskel", {{"1", cell("rest")}});
  unnamed["name"] = "";
  f.state["blocks"] = {a, b, unnamed};
  // The merge of Miravel's two messages is given: it keeps the first fragment's days.
  const auto cols = imp::gridCols(f.M(), f.state, [](const Json& list, const Json&) { return list[0]; });
  auto why = [&](const std::string& p, int d) {
    const auto c = imp::cellOf(cols, f.M(), f.state, p, d);
    return c->contains("unsure") ? (*c)["unsure"].get<std::string>() : std::string();
  };
  struct Case {
    const char* person;
    int d;
    std::string reason;
  } cases[] = {
      {"Miravel", 0, ""},                                  // both fragments agree
      {"Miravel", 1, "misread"},                           // a doubtful reading
      {"Miravel", 2, "同一人的幾則留言對這天說法不同"},  // ok L against x
      {"Miravel", 3, "not shown"},                         // kept as the month has it
      {"Miravel", 4, ""},                                  // only one fragment speaks of it
      {"Oskel", 0, "這則留言沒辨識到名字，人員是手動對應的"},
  };
  for (const auto& c : cases) EXPECT_EQ(why(c.person, c.d), c.reason) << c.person << " " << c.d;
  Json kept = *imp::cellOf(cols, f.M(), f.state, who, 3);
  kept.erase("unsure");
  EXPECT_EQ(kept, cell("ok", {"L"}));
  const Json v = imp::previewView(f.M(), f.state, cols, Json::object());
  EXPECT_EQ(v["unsureCount"], 4);
  EXPECT_EQ(v["unsureNote"], "有 4 格不確定（虛線框，滑過或點格子看原因），請先核對再套用");
  const std::size_t col = cols[0].person == who ? 0 : 1;
  EXPECT_EQ(v["rows"][1]["cells"][col]["cls"], "ig-ok ig-unsure");
  EXPECT_EQ(v["rows"][1]["cells"][col]["unsure"], "misread");
  // The kept day is written back unchanged; a hand edit is no longer unsure.
  const Json out = imp::applyImport(f.D, f.M(), Json::object(), f.state, cols, Json::object());
  EXPECT_EQ(out["data"]["avail"][who], Json({0, 1, 2, 3}));
  EXPECT_EQ(out["data"]["elig"]["L"][who], Json({2, 3}));
  f.state["overrides"] = imp::editCell(cols, f.M(), f.state, {{"person", who}, {"d", 1}, {"action", "x"}});
  EXPECT_EQ(why(who, 1), "");
  EXPECT_EQ(imp::previewView(f.M(), f.state, cols, Json::object())["unsureCount"], 3);
}

// A day the import keeps is read back from the month's lists counting numbers only: a day
// written as text ("4"), which the rest of the core reads as a day, is no day here.
TEST(ImportPreview, AKeptDayCountsOnlyTheNumberedDaysOfTheMonthsLists) {
  Fixture f;
  const std::string who = "Miravel";
  for (const char* k : {"avail", "xpost", "blackRest"}) f.D[k][who] = Json::array();
  for (auto& [code, lists] : f.D["elig"].items()) lists[who] = Json::array();
  f.D["avail"][who] = Json::array({3, "4", 6.0, 7.5});
  f.D["elig"]["L"][who] = Json::array({3, "4", 6});
  f.D["elig"]["E"][who] = Json::array({"6"});
  f.D["xpost"][who] = Json::array({"5"});
  f.D["blackRest"][who] = Json::array({"3", 6});
  Json days = Json::object();
  for (int n = 4; n <= 8; ++n) days[std::to_string(n)] = cell("keep");
  f.state["blocks"] = {message(who, days)};
  const auto cols = f.cols();
  struct Case {
    int d;
    Json cell;
  } cases[] = {
      {3, cell("ok", {"L"})},        // 3 as a number; its black-rest entry is text
      {4, cell("rest")},             // "4" in avail is no day
      {5, cell("rest")},             // nor "5" in xpost
      {6, cell("ok", {"L"}, true)},  // 6.0 is the number 6; "6" in E's list is no day
      {7, cell("rest")},             // 7.5 is no day index
  };
  for (const auto& c : cases) EXPECT_EQ(*imp::cellOf(cols, f.M(), f.state, who, c.d), c.cell) << c.d;
  // The rest of the core reads the text days.
  const auto M = f.M();
  EXPECT_TRUE(M.avail.has(who, 4));
  EXPECT_TRUE(M.xpost.has(who, 5));
  EXPECT_TRUE(M.elig.at("E").has(who, 6));
  EXPECT_FALSE(M.elig.at("E").hasNumber(who, 6));
}

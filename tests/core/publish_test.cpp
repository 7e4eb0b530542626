// The texts and calendar files that send the rota to the staff, on the seed month: hand-made
// rotas where the exact words matter, and the seed month's own generated rota.
#include <gtest/gtest.h>

#include <regex>

#include "api/api.h"
#include "month/month.h"
#include "month/seed.h"
#include "month/time_range.h"
#include "publish/ics.h"
#include "publish/line_text.h"
#include "publish/picture.h"
#include "publish/rota.h"

using tolvenry::Json;
namespace month = tolvenry::month;
namespace publish = tolvenry::publish;
namespace js = tolvenry::js;

namespace {

Json seed() {
  Json d = Json::parse(month::RAW_DATA_JSON);
  return month::normalizeData(d);
}

// A result whose rota is given as (person, day, code) with "T" for Oskel's 10-16 early shift;
// `empty` lists (day, code) slots that stayed unfilled.
Json resultFor(const Json& D, const std::vector<std::tuple<std::string, int, std::string>>& shifts,
               const std::vector<std::pair<int, std::string>>& empty = {}) {
  const auto P = month::personNames(D);
  const int n = static_cast<int>(D["dates"].size());
  Json grid = Json::array(), codes = Json::array(), totals = Json::array();
  for (std::size_t p = 0; p < P.size(); ++p) {
    grid.push_back(Json(std::vector<std::string>(n)));
    codes.push_back(Json(std::vector<int>(n, -1)));
    totals.push_back(0);
  }
  Json slots = Json::array(), assign = Json::array();
  for (const auto& [name, d, code] : shifts) {
    const std::size_t p = std::find(P.begin(), P.end(), name) - P.begin();
    const std::string c = code == "T" ? "E" : code;
    grid[p][d] = code == "T" ? "10-16" : month::shiftLabel(c, d, D);
    codes[p][d] = month::SH(c);
    totals[p] = totals[p].get<double>() + (code == "T" ? 6 : month::shiftHours(c, d, D));
    slots.push_back({{"d", d}, {"sh", c}});
    assign.push_back(p);
  }
  for (const auto& [d, code] : empty) {
    slots.push_back({{"d", d}, {"sh", code}});
    assign.push_back(-1);
  }
  return {{"model", {{"P", P}, {"slots", slots}}},
          {"best", {{"grid", codes}, {"totals", totals}, {"assign", assign}}},
          {"grid", grid}};
}

// The seed month's rota as the engine draws it up (small effort: the texts, not the rota, are
// under test here).
const Json& seedResult() {
  static const Json last = [] {
    const std::string D = tolvenry::api::seedMonth();
    return Json::parse(tolvenry::api::solve(D, tolvenry::api::defaultRules(), R"({"seeds": 1, "iters": 3000})"))["last"];
  }();
  return last;
}

std::vector<std::string> splitLines(const std::string& text, const std::string& sep = "\n") {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (std::size_t k; (k = text.find(sep, at)) != std::string::npos; at = k + sep.size()) out.push_back(text.substr(at, k - at));
  out.push_back(text.substr(at));
  return out;
}

// Content lines of an iCalendar text with the folding undone.
std::vector<std::string> unfolded(const std::string& ics) {
  std::vector<std::string> out;
  for (const auto& l : splitLines(ics, "\r\n")) {
    if (!l.empty() && l[0] == ' ' && !out.empty())
      out.back() += l.substr(1);
    else if (!l.empty())
      out.push_back(l);
  }
  return out;
}

std::vector<std::string> valuesOf(const std::vector<std::string>& lines, const std::string& prop) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.rfind(prop, 0) == 0) out.push_back(l.substr(l.find(':') + 1));
  return out;
}

}  // namespace

TEST(LineText, ByDayGroupsLabelsInTableOrderMarksHolidaysAndListsWhatIsMissing) {
  const Json D = seed();
  // 1/1 is a holiday; 1/4 is a Monday of the regular table; 1/8 Oskel has the 10-16 shift.
  const Json last = resultFor(D, {{"Tunray", 3, "L"}, {"Oskel", 3, "E"}, {"Miravel", 3, "E"}, {"Quelby", 0, "E"},
                                  {"Oskel", 7, "T"}, {"Miravel", 7, "E"}},
                              {{19, "M"}, {21, "L"}, {21, "L"}, {3, "S"}});
  const Json t = publish::lineText(month::readMonth(D), last, publish::Layout::ByDay);
  const auto lines = splitLines(t["text"]);
  ASSERT_EQ(lines.size(), 1u + 31 + 2);
  EXPECT_EQ(lines[0], "Quorrin 116年1月 班表");
  EXPECT_EQ(lines[1], "1/1（五）【國定假日】連早 Quelby");
  EXPECT_EQ(lines[2], "1/2（六）【國定假日】無人排班");
  EXPECT_EQ(lines[4], "1/4（一）早 Oskel、Miravel／晚 Tunray");
  EXPECT_EQ(lines[8], "1/8（五）10-16 Oskel／早 Miravel");
  EXPECT_EQ(lines[32], "");
  EXPECT_EQ(lines[33], "尚缺：1/4 支援晚、1/20 支援早、1/22 寒晚×2");
  EXPECT_EQ(t["parts"], Json::array({t["text"]}));
  EXPECT_EQ(t["layout"], "day");
}

TEST(LineText, ByPersonListsEachShiftAndTheTotal) {
  const Json D = seed();
  const Json last = resultFor(D, {{"Oskel", 3, "E"}, {"Oskel", 4, "L"}, {"Oskel", 7, "T"}, {"Vessa", 11, "E"}});
  const auto lines = splitLines(publish::lineText(month::readMonth(D), last, publish::Layout::ByPerson)["text"]);
  ASSERT_EQ(lines.size(), 7u);  // heading and six persons; nothing missing
  EXPECT_EQ(lines[1], "Oskel：1/4 早、1/5 晚、1/8 10-16，共 19.0 小時");
  EXPECT_EQ(lines[2], "Miravel：本月無班，共 0.0 小時");
  EXPECT_EQ(lines[4], "Vessa：1/12 寒早，共 7.0 小時");
  EXPECT_TRUE(publish::lineText(month::readMonth(D), nullptr, publish::Layout::ByPerson).is_null());
}

// Both layouts of the seed month's generated rota: every shift of the grid is in the text,
// and at a small limit the parts stay within it, carry their numbers and give back the text.
TEST(LineText, SeedMonthRotaInBothLayoutsAndSplitAtTheLimit) {
  const Json D = seed();
  const Json& last = seedResult();
  const auto P = month::personNames(D);
  const Json day = publish::lineText(month::readMonth(D), last, publish::Layout::ByDay);
  const Json person = publish::lineText(month::readMonth(D), last, publish::Layout::ByPerson);
  const auto dayLines = splitLines(day["text"]), personLines = splitLines(person["text"]);
  ASSERT_GE(dayLines.size(), 32u);
  ASSERT_GE(personLines.size(), 7u);
  int shifts = 0;
  for (std::size_t p = 0; p < P.size(); ++p) {
    EXPECT_EQ(personLines[1 + p].rfind(P[p] + "：", 0), 0u);
    EXPECT_NE(personLines[1 + p].find("，共 " + js::toFixed(last["best"]["totals"][p].get<double>(), 1) + " 小時"),
              std::string::npos);
    for (int d = 0; d < 31; ++d) {
      const std::string label = last["grid"][p][d];
      if (label.empty()) continue;
      ++shifts;
      EXPECT_NE(personLines[1 + p].find(D["dates"][d].get<std::string>() + " " + label), std::string::npos);
      const std::string& line = dayLines[1 + d];
      const auto at = line.find(label + " ");
      ASSERT_NE(at, std::string::npos) << line;
      EXPECT_NE(line.find(P[p], at), std::string::npos) << line;
    }
  }
  EXPECT_GT(shifts, 60);
  EXPECT_EQ(day["parts"].size(), 1u);  // the seed month fits one message

  for (const Json* t : {&day, &person}) {
    const auto lines = splitLines((*t)["text"]);
    const auto parts = publish::splitMessages(lines, 400);
    ASSERT_GE(parts.size(), 2u);
    std::vector<std::string> again = {lines[0]};
    for (std::size_t k = 0; k < parts.size(); ++k) {
      EXPECT_LE(js::utf16Length(parts[k]), 400u);
      auto body = splitLines(parts[k]);
      EXPECT_EQ(body[0], lines[0] + "（" + std::to_string(k + 1) + "/" + std::to_string(parts.size()) + "）");
      again.insert(again.end(), body.begin() + 1, body.end());
    }
    std::erase(again, "");
    auto want = lines;
    std::erase(want, "");
    EXPECT_EQ(again, want);  // no line lost, none cut: each fits one part
  }
}

TEST(LineText, ALineLongerThanAMessageIsCutBetweenCharacters) {
  // A name of 40 emoji (two UTF-16 units each) in a part of 60 units.
  std::string name;
  for (int i = 0; i < 40; ++i) name += "\xF0\x9F\x98\x80";
  const auto parts = publish::splitMessages({"店 班表", name + "：本月無班"}, 60);
  ASSERT_EQ(parts.size(), 2u);
  std::string joined;
  for (const auto& p : parts) {
    EXPECT_LE(js::utf16Length(p), 60u);
    joined += p.substr(p.find('\n') + 1);
  }
  EXPECT_EQ(joined, name + "：本月無班");
  EXPECT_THROW(publish::splitMessages({"店 班表", name}, 8), std::invalid_argument);
}

TEST(LineText, FacadeChecksItsOptions) {
  const std::string D = tolvenry::api::seedMonth(), last = seedResult().dump();
  EXPECT_EQ(Json::parse(tolvenry::api::lineText(D, last, R"({"layout": "week"})"))["error"], "文字格式需為 day 或 person：week");
  EXPECT_EQ(Json::parse(tolvenry::api::lineText(D, last, R"({"limit": 0})"))["error"], "每段字數上限不正確");
  EXPECT_EQ(Json::parse(tolvenry::api::lineText(D, last, R"({"limit": 10})"))["error"], "每段字數上限太小");
  EXPECT_GE(Json::parse(tolvenry::api::lineText(D, last, R"({"layout": "person", "limit": 200})"))["parts"].size(), 3u);
  EXPECT_TRUE(Json::parse(tolvenry::api::lineText(D, "null", "{}")).is_null());
}

TEST(Ics, TimeRangesOfShiftTables) {
  struct Case {
    const char* text;
    int start, end;  // -1: none
  } cases[] = {{"11:00-18:00", 660, 1080}, {"18:00-24:00", 1080, 1440}, {"10-16", 600, 960},
               {"9-12:30", 540, 750},      {"22:00 - 02:00", 1320, 1560}, {"10：00～17：00", 600, 1020},
               {"早", -1, -1},             {"", -1, -1},                  {"25:00-26:00", -1, -1},
               {"10:5-12", -1, -1},        {"10-16 班", -1, -1}};
  for (const auto& c : cases) {
    auto r = month::parseTimeRange(c.text);
    EXPECT_EQ(r ? r->start : -1, c.start) << c.text;
    EXPECT_EQ(r ? r->end : -1, c.end) << c.text;
  }
}

TEST(Ics, EscapingAndFoldingFollowTheRfc) {
  EXPECT_EQ(publish::icsEscape("a,b;c\\d\ne\r\nf"), "a\\,b\\;c\\\\d\\ne\\nf");
  // 30 three-octet characters: folded at 75 octets, never inside one.
  std::string text;
  for (int i = 0; i < 30; ++i) text += "班";
  const std::string folded = publish::icsFold("SUMMARY:" + text);
  const auto lines = splitLines(folded, "\r\n");
  ASSERT_EQ(lines.size(), 3u);  // two lines and the empty rest after the last CRLF
  EXPECT_EQ(lines[0].size(), 8u + 66);
  EXPECT_EQ(lines[1], " " + text.substr(66));
  EXPECT_EQ(publish::icsFold("END:VEVENT"), "END:VEVENT\r\n");
}

// One person's file on the seed month's tables: a holiday-table day, a Saturday with its own
// support label, a winter late shift ending at midnight, the 10-16 shift; a name that needs
// escaping; UIDs that survive a corrected rota.
TEST(Ics, EventsTakeTheDaysTablesAndStableUids) {
  Json D = seed();
  const std::string odd = "Oskel, \"阿明\"; A\\B 😀";
  for (auto& p : D["persons"])
    if (p == "Oskel") p = odd;
  const Json last = resultFor(D, {{odd, 0, "E"}, {odd, 8, "S"}, {odd, 12, "L"}, {odd, 7, "E"}, {"Vessa", 3, "E"}});
  // (The result marks 1/8 as a plain early shift; the 10-16 label is checked below.)
  Json files = publish::calendarFiles(month::readMonth(D), last, odd, 1798617600000);  // 2026-12-30 08:00 UTC
  ASSERT_EQ(files["files"].size(), 1u);
  const Json& f = files["files"][0];
  EXPECT_EQ(f["name"], "Quorrin116年1月_班表_Oskel, _阿明_; A_B 😀.ics");
  EXPECT_EQ(f["events"], 4);
  const std::string text = f["text"];
  EXPECT_EQ(std::regex_replace(text, std::regex("\r\n"), "").find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 15), "END:VCALENDAR\r\n");
  for (const auto& l : splitLines(text, "\r\n")) EXPECT_LE(l.size(), 75u) << l;

  const auto lines = unfolded(text);
  EXPECT_EQ(valuesOf(lines, "X-WR-CALNAME"), std::vector<std::string>{"Quorrin 116年1月 班表 Oskel\\, \"阿明\"\\; A\\\\B 😀"});
  EXPECT_EQ(valuesOf(lines, "DTSTART;TZID=Asia/Taipei"),
            (std::vector<std::string>{"20270101T100000", "20270108T110000", "20270109T190000", "20270113T170000"}));
  EXPECT_EQ(valuesOf(lines, "DTEND;TZID=Asia/Taipei"),
            (std::vector<std::string>{"20270101T180000", "20270108T180000", "20270109T220000", "20270114T000000"}));
  EXPECT_EQ(valuesOf(lines, "SUMMARY"), (std::vector<std::string>{"連早", "早", "支援六", "寒晚"}));
  EXPECT_EQ(valuesOf(lines, "LOCATION"), std::vector<std::string>(4, "Quorrin"));
  EXPECT_EQ(valuesOf(lines, "DTSTAMP"), std::vector<std::string>(4, "20261230T080000Z"));
  EXPECT_EQ(valuesOf(lines, "TZID"), std::vector<std::string>{"Asia/Taipei"});
  const auto uids = valuesOf(lines, "UID");

  // A corrected rota exported later: the shift of 1/13 changes, its event keeps its UID.
  Json fixed = resultFor(D, {{odd, 0, "E"}, {odd, 8, "S"}, {odd, 12, "E"}, {odd, 7, "T"}});
  const auto again = unfolded(publish::calendarFiles(month::readMonth(D), fixed, odd, 1798621200000)["files"][0]["text"]);
  EXPECT_EQ(valuesOf(again, "UID"), uids);
  EXPECT_EQ(valuesOf(again, "SUMMARY"), (std::vector<std::string>{"連早", "10-16", "支援六", "寒早"}));
  EXPECT_EQ(valuesOf(again, "DTSTART;TZID=Asia/Taipei")[1], "20270108T100000");
  EXPECT_EQ(valuesOf(again, "DTEND;TZID=Asia/Taipei")[1], "20270108T160000");
  EXPECT_GT(std::stoll(valuesOf(again, "SEQUENCE")[0]), std::stoll(valuesOf(lines, "SEQUENCE")[0]));
  // Another person, or the same name in another shop, has other UIDs.
  const auto vessa = unfolded(publish::calendarFiles(month::readMonth(D), last, std::string("Vessa"), 0)["files"][0]["text"]);
  EXPECT_NE(valuesOf(vessa, "UID")[0].substr(8), uids[0].substr(8));
  D["shop"] = "Other";
  EXPECT_NE(valuesOf(unfolded(publish::calendarFiles(month::readMonth(D), last, odd, 0)["files"][0]["text"]), "UID"), uids);
}

TEST(Ics, EveryoneGetsAFileAndErrorsAreClear) {
  const Json D = seed();
  Json files = publish::calendarFiles(month::readMonth(D), seedResult(), std::nullopt, 0)["files"];
  ASSERT_EQ(files.size(), 6u);
  for (std::size_t p = 0; p < files.size(); ++p) {
    int worked = 0;
    for (const auto& l : seedResult()["grid"][p]) worked += !l.get<std::string>().empty();
    EXPECT_EQ(files[p]["events"], worked);
    EXPECT_EQ(valuesOf(unfolded(files[p]["text"]), "BEGIN:VEVENT").size(), static_cast<std::size_t>(worked));
  }
  const std::string d = D.dump(), last = seedResult().dump();
  EXPECT_EQ(Json::parse(tolvenry::api::calendarFiles(d, last, R"({"person": "Nobody"})"))["error"],
            "班表裡沒有這位人員：Nobody");
  // A month whose shift time is no range gets whole-day events.
  Json odd = D;
  odd["shifts"]["E"]["time"] = "整天";
  const auto lines = unfolded(publish::calendarFiles(month::readMonth(odd), resultFor(odd, {{"Oskel", 3, "E"}}), std::string("Oskel"), 0)
                                  ["files"][0]["text"]);
  EXPECT_EQ(valuesOf(lines, "DTSTART;VALUE=DATE"), std::vector<std::string>{"20270104"});
  EXPECT_EQ(valuesOf(lines, "DTEND;VALUE=DATE"), std::vector<std::string>{"20270105"});
}

TEST(Picture, RowsClassesLegendAndMissing) {
  const Json D = seed();
  const Json v = publish::pictureView(month::readMonth(D), resultFor(D, {{"Oskel", 7, "T"}, {"Tunray", 0, "L"}}, {{19, "M"}}));
  EXPECT_EQ(v["title"], "Quorrin 116年1月 班表");
  EXPECT_EQ(v["stem"], "Quorrin116年1月_班表");
  ASSERT_EQ(v["rows"].size(), 31u);
  EXPECT_EQ(v["rows"][0]["hol"], true);
  EXPECT_EQ(v["rows"][1]["weekend"], true);
  EXPECT_EQ(v["rows"][7]["cells"][0], Json({{"text", "10-16"}, {"cls", "c-T"}}));
  EXPECT_EQ(v["rows"][0]["cells"][2], Json({{"text", "連晚"}, {"cls", "c-L"}}));
  EXPECT_EQ(v["rows"][0]["cells"][0], Json({{"text", ""}, {"cls", ""}}));
  EXPECT_EQ(v["legend"][0]["text"], "連早／早／寒早");
  EXPECT_EQ(v["legend"][1], Json({{"kind", "shift"}, {"cls", "c-T"}, {"text", "10-16"}}));
  EXPECT_EQ(v["legend"][4]["text"], "支援晚／支援六／寒支援");
  EXPECT_EQ(v["missing"], "尚缺：1/20 支援早");
}

// A hand edit that takes a person off a shift: the texts and the calendar follow the edited
// rota, and the shift left open is listed as missing.
TEST(LineText, HandEditsShowInTheTextsAndCalendars) {
  Json D = Json::parse(tolvenry::api::seedMonth());
  const std::string rules = tolvenry::api::defaultRules();
  const Json gen = seedResult();
  // The first shift on 1/4 and who works it.
  std::size_t p = 0;
  while (p < D["persons"].size() && gen["grid"][p][3].get<std::string>().empty()) ++p;
  ASSERT_LT(p, D["persons"].size());
  const std::string name = D["persons"][p], label = gen["grid"][p][3];
  const Json before = publish::calendarFiles(month::readMonth(D), gen, name, 0);
  EXPECT_EQ(publish::missingText(month::readMonth(D), publish::readRota(month::readMonth(D), gen)).find("1/4 " + label), std::string::npos);

  const Json change = Json::parse(tolvenry::api::editCell(D.dump(), rules, gen.dump(), Json(name).dump(), "3", R"({"shift": null})"));
  ASSERT_FALSE(change.contains("error")) << change;
  D["edits"] = change["edits"];
  const Json last = Json::parse(tolvenry::api::editedResult(D.dump(), rules, gen.dump()));
  const auto lines = splitLines(publish::lineText(month::readMonth(D), last, publish::Layout::ByDay)["text"]);
  EXPECT_EQ(lines[4].find(name), std::string::npos) << lines[4];
  EXPECT_NE(lines.back().find("1/4 " + label), std::string::npos) << lines.back();
  const Json after = publish::calendarFiles(month::readMonth(D), last, name, 0);
  EXPECT_EQ(after["files"][0]["events"].get<int>(), before["files"][0]["events"].get<int>() - 1);
}

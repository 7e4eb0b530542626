/*
 * Compares the built-in January month with a hand-written availability matrix and with fixed
 * expectations for its top-level values, shift labels, hours and daily demand. The first test
 * translates the matrix cell by cell into lists of day indexes and compares them per person and
 * shift code. Days count from 0, so index 0 is 1/1 and 30 is 1/31. The month comes from seed(),
 * which parses the API's text anew on each call.
 */
#include <gtest/gtest.h>

#include <array>

#include "api/api.h"
#include "month/month.h"
#include "month/record.h"
#include "month/seed.h"
#include "rules/rules.h"

using tolvenry::Json;
namespace month = tolvenry::month;

namespace {

// The availability matrix of the seed month, one row per date, persons in roster order.
// Codes = eligible shifts; X = not workable; 休 = rest; 黑休 + codes (or –) = black rest.
const std::array<std::array<const char*, 6>, 31> kMatrix = {{
    {"EL", "ELMS", "休", "休", "休", "休"},
    {"X", "ELMS", "休", "X", "X", "休"},
    {"EL", "ELMS", "LS", "X", "S", "休"},
    {"X", "X", "LS", "EM", "ELMS", "LS"},
    {"EM", "LS", "S", "EM", "ELMS", "休"},
    {"X", "ELMS", "LS", "EM", "ELMS", "LS"},
    {"X", "EM", "X", "MS", "ELMS", "休"},
    {"EL", "ELMS", "LS", "MS", "ELMS", "LS"},
    {"X", "黑休 ELMS", "休", "X", "休", "休"},
    {"L", "黑休 ELMS", "休", "X", "S", "休"},
    {"M", "ELMS", "EM", "MS", "ELMS", "LS"},
    {"X", "休", "ELMS", "EM", "ELMS", "LS"},
    {"X", "休", "ELMS", "EM", "ELMS", "休"},
    {"X", "EM", "ELMS", "MS", "ELMS", "休"},
    {"ELMS", "ELMS", "ELMS", "EM", "ELMS", "休"},
    {"X", "ELMS", "ELMS", "X", "X", "休"},
    {"ELMS", "ELMS", "ELMS", "X", "S", "LS"},
    {"X", "ELMS", "EM", "EM", "ELMS", "LS"},
    {"X", "EM", "ELMS", "MS", "ELMS", "LS"},
    {"LS", "ELMS", "ELMS", "休", "ELMS", "LS"},
    {"LS", "EM", "ELMS", "休", "ELMS", "LS"},
    {"ELM", "ELMS", "ELMS", "休", "ELMS", "休"},
    {"EM", "黑休 ELMS", "ELMS", "X", "X", "休"},
    {"ELMS", "黑休 ELMS", "ELMS", "X", "S", "休"},
    {"EL", "ELMS", "EM", "休", "ELMS", "LS"},
    {"X", "EM", "ELMS", "黑休 –", "ELMS", "LS"},
    {"X", "ELMS", "休", "黑休 –", "ELMS", "LS"},
    {"X", "EM", "ELMS", "黑休 –", "ELMS", "LS"},
    {"X", "ELMS", "ELMS", "黑休 –", "ELMS", "休"},
    {"E", "ELMS", "ELMS", "X", "X", "休"},
    {"EL", "ELMS", "ELMS", "X", "S", "LS"},
}};
// These names label the columns of kMatrix, so their order has to match it.
const char* kPersons[] = {"Oskel", "Miravel", "Tunray", "Vessa", "Quelby", "Nirrow"};

Json seed() { return Json::parse(tolvenry::api::seedMonth()); }

}  // namespace

TEST(Seed, AvailabilityStructuresFollowTheMatrix) {
  Json D = seed();
  for (int p = 0; p < 6; ++p) {
    std::string name = kPersons[p];
    Json elig[4], avail = Json::array(), xpost = Json::array(), black = Json::array();
    // A default Json is null, which does not equal an empty list. Vessa has no L in any row, so
    // her L list has to be compared as an empty array.
    for (auto& e : elig) e = Json::array();
    for (int d = 0; d < 31; ++d) {
      std::string cell = kMatrix[d][p];
      // An X day goes into xpost alone.
      if (cell == "X") {
        xpost.push_back(d);
        continue;
      }
      // A plain rest day belongs to none of the lists. The comparison covers the whole cell, so a
      // cell starting with 黑休 is not caught here.
      if (cell == "休") continue;
      std::string codes = cell;
      bool isBlack = cell.rfind("黑休", 0) == 0;
      if (isBlack) {
        black.push_back(d);
        // size() counts bytes, as substr does, so the cut lands right after the space: "黑休 ELMS"
        // leaves ELMS, and "黑休 –" leaves a dash that matches no code.
        codes = cell.substr(std::string("黑休 ").size());
      }
      bool any = false;
      for (int c = 0; c < 4; ++c)
        if (codes.find(month::SH_NAME[c]) != std::string::npos) {
          elig[c].push_back(d);
          any = true;
        }
      // A black rest day counts as available even without an eligible shift: for Vessa, 1/26 to
      // 1/29 are in avail and blackRest but in no elig list.
      if (any || isBlack) avail.push_back(d);
    }
    for (int c = 0; c < 4; ++c) EXPECT_EQ(D["elig"][std::string(month::SH_NAME[c])][name], elig[c]) << name << " " << c;
    EXPECT_EQ(D["avail"][name], avail) << name;
    EXPECT_EQ(D["xpost"][name], xpost) << name;
    EXPECT_EQ(D["blackRest"][name], black) << name;
  }
}

TEST(Seed, TopLevelValues) {
  Json D = seed();
  EXPECT_EQ(D["month"], "116年1月");
  EXPECT_EQ(D["shop"], "Quorrin");
  ASSERT_EQ(D["dates"].size(), 31u);
  EXPECT_EQ(D["dates"][0], "1/1");
  EXPECT_EQ(D["dates"][30], "1/31");
  EXPECT_EQ(D["wd"][0], "五");
  EXPECT_EQ(D["wd"][30], "日");
  EXPECT_EQ(D["persons"], Json::parse(R"(["Oskel", "Miravel", "Tunray", "Vessa", "Quelby", "Nirrow"])"));
  EXPECT_EQ(D["e16"], Json::parse("[10, 15, 22, 25, 26, 27, 29]"));
  EXPECT_EQ(D["holidays"], Json::parse(R"(["1/1", "1/2", "1/3"])"));
  EXPECT_EQ(D["splitName"], "寒假班");
  EXPECT_EQ(D["splitEnabled"], true);
  EXPECT_EQ(D["notes"].size(), 12u);
  EXPECT_EQ(D["warnDates"], Json::object());
  EXPECT_EQ(month::shiftCodes(D), (std::vector<std::string>{"E", "L", "M", "S"}));
  // The raw text holds none of the defaulted keys.
  Json raw = Json::parse(month::RAW_DATA_JSON);
  // splitName and splitEnabled have values in the month checked above, so those are filled in
  // after the raw text is parsed.
  for (const char* k : {"splitName", "splitEnabled", "staffRules", "pre", "preStreak", "preLate"}) EXPECT_FALSE(raw.contains(k)) << k;
}

TEST(Seed, LabelsAndDemandByDay) {
  Json D = seed();
  Json rules = tolvenry::rules::defaultRules();
  EXPECT_EQ(month::shiftLabel("E", 1, D), "連早");
  EXPECT_EQ(month::shiftLabel("S", 1, D), "支援晚");  // Saturday holiday
  // 1/9 is a Saturday too but no holiday, so it takes the Saturday variant with its own hours and
  // time. On 1/2 the holiday label wins over that variant.
  EXPECT_EQ(month::shiftLabel("S", 8, D), "支援六");
  EXPECT_EQ(month::shiftHours("S", 8, D), 3);
  EXPECT_EQ(month::shiftTime("S", 8, D), "19:00-22:00");
  // These are the Saturdays 1/16, 1/23 and 1/30. They fall in the split period, whose label wins
  // over the Saturday one.
  for (int d : {15, 22, 29}) EXPECT_EQ(month::shiftLabel("S", d, D), "寒支援") << d;
  EXPECT_EQ(month::shiftLabel("E", 3, D), "早");
  // Index 10 is 1/11, the first day of the split period, where the late shift has its own hours.
  EXPECT_EQ(month::shiftHours("L", 10, D), 7.5);
  using V = std::vector<std::string>;
  // A repeated code asks for that many people: 1/22 wants two on the early shift.
  EXPECT_EQ(month::effectiveDemand(21, month::readMonth(D), rules), (V{"E", "E", "L", "M"}));
  EXPECT_EQ(month::effectiveDemand(0, month::readMonth(D), rules), (V{"E", "L"}));
  EXPECT_EQ(month::effectiveDemand(2, month::readMonth(D), rules), (V{"E", "L", "S"}));
  EXPECT_EQ(month::effectiveDemand(3, month::readMonth(D), rules), (V{"E", "L", "M", "S"}));
  EXPECT_EQ(month::effectiveDemand(8, month::readMonth(D), rules), (V{"E", "L", "S"}));
  // Index 24 is 1/25, the cutoff date of the default rules. From there on not even a weekday asks
  // for M or S.
  for (int d = 24; d < 31; ++d) EXPECT_EQ(month::effectiveDemand(d, month::readMonth(D), rules), (V{"E", "L"})) << d;
}

TEST(Seed, EveryUseIsAFreshCopy) {
  Json a = seed();
  a["persons"].push_back("X");
  EXPECT_EQ(seed()["persons"].size(), 6u);
}

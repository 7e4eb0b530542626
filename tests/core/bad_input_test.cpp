// Records that break the invariants nothing checks, and input that is not a record at all:
// the facade answers every one of them, with an error record where the input is refused.
#include <gtest/gtest.h>

#include "api/api.h"
#include "js/js.h"

using tolvenry::Json;
namespace api = tolvenry::api;

namespace {
std::string errorOf(const std::string& result) {
  Json r = Json::parse(result);
  return r.is_object() && r.contains("error") ? r["error"].get<std::string>() : "";
}
const std::string kFormat = "資料格式不符：需含 persons、dates、shifts、elig、demand 等欄位";
}  // namespace

TEST(BadInput, RefusedRecords) {
  EXPECT_EQ(errorOf(api::normalizeMonth("{oops")).rfind("JSON 格式錯誤：", 0), 0u);
  EXPECT_EQ(errorOf(api::normalizeMonth("")).rfind("JSON 格式錯誤：", 0), 0u);
  const char* refused[] = {
      "[]", "null", "42", "\"text\"",
      R"({"dates": [], "shifts": {}, "elig": {}, "demand": {}})",
      R"({"persons": [], "dates": null, "shifts": {}, "elig": {}, "demand": {}})",
      R"({"persons": "Ann", "dates": [], "shifts": {}, "elig": {}, "demand": {}})",
      R"({"persons": [], "dates": {}, "shifts": {}, "elig": {}, "demand": {}})",
      R"({"persons": [], "dates": [], "shifts": [], "elig": {}, "demand": {}})",
      R"({"persons": [], "dates": [], "shifts": {}, "elig": 3, "demand": {}})",
      R"({"persons": [], "dates": [], "shifts": {}, "elig": {}, "demand": 0})",
  };
  for (const char* r : refused) EXPECT_EQ(errorOf(api::normalizeMonth(r)), kFormat) << r;
  // Empty lists and objects pass.
  EXPECT_EQ(errorOf(api::normalizeMonth(R"({"persons": [], "dates": [], "shifts": {}, "elig": {}, "demand": {}})")), "");
}

TEST(BadInput, BrokenInvariantsAreToleratedEverywhere) {
  const char* records[] = {
      // demand codes outside shifts, shifts keys outside the four codes, wd too short
      R"({"persons": ["A", "A", 7], "dates": ["1/1", "1/1", "x"], "wd": ["六"],
          "shifts": {"Q": {"label": 5, "hours": [1]}, "S": {"sat": "no", "hours": "4.5"}},
          "shiftsW": "bad", "shiftsH": [1, 2], "holidays": "1/1",
          "elig": {"Q": {"A": [99, -4, "2", null, 1.5]}, "E": "bad"},
          "demand": {"0": ["Z", 3, null], "1": "E", "-1": ["E"], "40": ["E"]},
          "avail": [], "xpost": 5, "blackRest": {"A": "x"}, "e16": {"a": 1},
          "splitDate": 111, "splitEnabled": "yes", "staffRules": [], "warnDates": "w"})",
      R"({"persons": [{"n": 1}], "dates": [1, 2, null], "shifts": {"E": null}, "elig": {"E": []}, "demand": {}})",
  };
  for (const char* text : records) {
    std::string normalized = api::normalizeMonth(text);
    ASSERT_EQ(errorOf(normalized), "") << normalized;
    std::string days = api::monthDays(normalized, api::defaultRules());
    ASSERT_EQ(errorOf(days), "") << days;
    Json v = Json::parse(days);
    EXPECT_EQ(v.size(), 3u);
    // A rules record of nonsense types reads without failing too.
    std::string weird = api::monthDays(normalized, R"({"noSupportFrom25": "yes", "cutoffDate": 5, "custom": [{"type": "noShiftFrom", "params": 3}, 1]})");
    EXPECT_EQ(errorOf(weird), "") << weird;
  }
}

TEST(BadInput, FacadeArgumentsThatAreNotJson) {
  EXPECT_NE(errorOf(api::readRules("{")), "");
  EXPECT_NE(errorOf(api::monthDays("{", "{}")), "");
  EXPECT_NE(errorOf(api::newCustom("weekShiftCap", "{}", "{}")), "");  // type must be JSON text
  EXPECT_EQ(errorOf(api::newCustom("\"weekShiftCap\"", "{}", R"({"nowMs": "x", "random": 5000})")), "");
  EXPECT_EQ(errorOf(api::ruleCatalogue("[1]")), "");
}

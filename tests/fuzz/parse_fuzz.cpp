// Fuzz entry for the chat text parser: any bytes as recognised text, with options taken from
// the first bytes. The parser must never fail, and its records must hold together.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/api.h"
#include "js/js.h"

using tolvenry::Json;

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "parse fuzz: %s\n", what);
    std::abort();
  }
}

bool isError(const Json& v) { return v.is_object() && v.size() == 1 && v.contains("error"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Json opts = Json::object();
  if (size >= 3) {
    opts["month"] = data[0] % 14;  // 0 and 13 included: the defaults and the calendar's run-on
    opts["year"] = 2020 + data[1] % 12;
    if (data[2] & 1) opts["cutoff"] = {{"m", 1 + data[2] % 12}, {"d", data[2] % 33}};
  }
  std::string optsText = opts.dump();
  Json blocks = Json::parse(tolvenry::api::parseText(Json(text).dump(-1, ' ', false, Json::error_handler_t::replace), optsText));
  // Text past the length the core reads is refused whole, before any parsing step.
  if (isError(blocks)) {
    check(blocks["error"].get<std::string>().rfind("文字太長，沒有解析：", 0) == 0, "parseText failed");
    return 0;
  }
  check(blocks.is_array(), "parseText did not return a list");
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const Json& b = blocks[i];
    check(b["idx"] == i, "idx out of order");
    int weekdays = 0;
    for (const char* p : {"all", "before", "after"}) weekdays += static_cast<int>(b["patterns"][p].size());
    check(weekdays <= b["rows"].get<int>() && weekdays <= 21, "more weekday patterns than rows");
    int score = 5 * b["rows"].get<int>() + static_cast<int>(b["rest"].size()) + (b["hasSections"] ? 3 : 0) + (b["corrected"] ? 2 : 0);
    check(b["score"] == score, "score does not follow the rows and dates");
    check(b["cutoff"].is_null() != b["hasSections"].get<bool>(), "cutoff and sections disagree");
    Json cal = Json::parse(tolvenry::api::buildPerDate(b.dump(), optsText));
    check(!isError(cal) && cal.size() >= 28 && cal.size() <= 31, "calendar without the month's days");
    Json sum = Json::parse(tolvenry::api::summarize(b.dump()));
    check(sum.is_string(), "summary is no text");
    Json who = Json::parse(tolvenry::api::suggestPerson(Json(b["name"]).dump(), R"(["Oskel","郭欣怡","Ivy"])"));
    check(who.is_string(), "suggestion is no text");
  }
  if (!blocks.empty()) {
    Json merged = Json::parse(tolvenry::api::impMergeBlocks(blocks.dump(), optsText));
    check(!isError(merged), "merging failed");
  }

  // The same text as the import reads it: split at a line break into two screenshots that
  // overlap by a few lines, and uploaded twice, which must change nothing.
  const std::string safe = Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
  const std::string clean = Json::parse(safe).get<std::string>();
  auto reparse = [&](const Json& texts) {
    Json images = Json::array();
    for (std::size_t i = 0; i < texts.size(); ++i)
      images.push_back({{"id", std::to_string(i)}, {"name", "s"}, {"status", "done"}, {"text", texts[i]}});
    Json args = {{"images", images}, {"previous", Json::array()}, {"aliases", Json::object()},
                 {"persons", {"Oskel", "郭欣怡"}}, {"opts", opts}};
    Json r = Json::parse(tolvenry::api::impReparse(args.dump()));
    check(!isError(r) && r["blocks"].is_array(), "the import's parse failed");
    return r["blocks"];
  };
  std::vector<std::size_t> starts{0};  // where each line begins
  for (std::size_t i = 0; i < clean.size(); ++i)
    if (clean[i] == '\n') starts.push_back(i + 1);
  if (starts.size() > 4) {
    const std::size_t mid = starts.size() / 2;
    reparse(Json{std::string(clean, 0, starts[mid]), std::string(clean, starts[mid - 3])});
  }
  const Json once = reparse(Json{clean});
  check(reparse(Json{clean, clean}).size() == once.size(), "a screenshot uploaded twice changed the messages");
  return 0;
}

// The parser on the chat screenshot fixtures: their true texts against the intended meaning
// of each comment, the real recognition output, and noisy variants of the true texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>

#include "chat_test_util.h"

using namespace chat_test;

namespace {

std::filesystem::path shots() {
  for (const char* env : {"TOLVENRY_SHARED"})
    if (const char* p = std::getenv(env)) return std::filesystem::path(p) / "fixtures" / "chat-screenshots";
  std::filesystem::path beside = std::filesystem::path(TOLVENRY_SOURCE_DIR) / ".." / "shared" / "fixtures" / "chat-screenshots";
  return std::filesystem::exists(beside) ? beside : std::filesystem::path("/work/shared/fixtures/chat-screenshots");
}

std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  EXPECT_TRUE(in) << p;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const Json kOpts = {{"month", 1}, {"year", 2027}, {"cutoff", {{"m", 1}, {"d", 10}}}};

int wdOf(const std::string& ch) {
  static const std::map<std::string, int> n = {{"日", 0}, {"一", 1}, {"二", 2}, {"三", 3}, {"四", 4}, {"五", 5}, {"六", 6}};
  return n.at(ch);
}

std::string noSpaces(std::string s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out.push_back(c);
  return out;
}

// A weekday stated in `period` of the meaning is found there, or (for rows whose header is
// above the screenshot) in `all`, which serves both periods.
void expectPatterns(const Json& b, const Json& meaning, const std::string& where) {
  std::size_t stated = 0;
  for (const char* period : {"all", "before", "after"})
    for (const auto& [ch, want] : meaning["codes"][period].items()) {
      ++stated;
      std::string wd = std::to_string(wdOf(ch));
      const Json& here = b["patterns"][period];
      const Json& p = here.contains(wd) ? here[wd] : b["patterns"]["all"][wd];
      ASSERT_TRUE(p.is_object()) << where << " " << period << " " << ch;
      EXPECT_EQ(p["allowed"], want) << where << " " << period << " " << ch;
      std::string noteKey = std::string(period) + ":" + ch;
      EXPECT_EQ(p["note"], meaning["rowNotes"].value(noteKey, "")) << where << " " << noteKey;
    }
  // No other weekday is stated; an `all` row that both periods override changes no day.
  std::size_t got = b["patterns"]["before"].size() + b["patterns"]["after"].size();
  for (const auto& [wd, p] : b["patterns"]["all"].items())
    if (!b["hasSections"] || !b["patterns"]["before"].contains(wd) || !b["patterns"]["after"].contains(wd)) ++got;
  EXPECT_EQ(got, stated) << where;
}

void expectMeaning(const Json& b, const Json& meaning, const std::string& where) {
  auto list = [](const Json& a) {
    V out;
    for (const auto& x : a) out.push_back(x.get<std::string>());
    return out;
  };
  EXPECT_EQ(keys(b["rest"]), list(meaning["rest"])) << where;
  EXPECT_EQ(keys(b["black"]), list(meaning["black"])) << where;
  EXPECT_EQ(keys(b["onlySupport"]), list(meaning["onlySupport"])) << where;
  EXPECT_EQ(b["corrected"], meaning["corrected"]) << where;
  if (!meaning["cutoff"].is_null() && b["hasSections"]) {
    EXPECT_EQ(keys(Json::array({b["cutoff"]}))[0], meaning["cutoff"]) << where;
  } else {
    EXPECT_FALSE(b["hasSections"]) << where;
  }
  ASSERT_EQ(b["notes"].size(), meaning["notes"].size()) << where;
  for (std::size_t i = 0; i < b["notes"].size(); ++i) EXPECT_EQ(keys(b["notes"][i]["dates"]), list(meaning["notes"][i]["dates"])) << where;
  expectPatterns(b, meaning, where);
}

TEST(ChatFixtures, TrueTextsGiveTheIntendedMeaningOfEveryComment) {
  for (const char* shot : {"d01", "d02", "d03", "d04", "d05"}) {
    Json meaning = Json::parse(readText(shots() / (std::string(shot) + ".json")));
    Json blocks = parse(readText(shots() / (std::string(shot) + ".txt")), kOpts);
    std::vector<Json> comments;
    for (const auto& c : meaning["comments"])
      if (c["part"] != "name-only" && c["part"] != "timestamp-only") comments.push_back(c);
    ASSERT_EQ(blocks.size(), comments.size()) << shot;
    for (std::size_t i = 0; i < comments.size(); ++i) {
      std::string where = std::string(shot) + " " + comments[i]["id"].get<std::string>();
      EXPECT_EQ(blocks[i]["name"], comments[i]["nameVisible"] ? noSpaces(comments[i]["name"]) : "") << where;
      expectMeaning(blocks[i], comments[i], where);
    }
  }
}

// The true texts read exactly as they did before overlapping screenshots were joined and
// misreadings tolerated: every message and every day of its calendar, field by field.
TEST(ChatFixtures, TrueTextsReadAsRecorded) {
  Json recorded = Json::parse(readText(std::filesystem::path(TOLVENRY_SOURCE_DIR) / "tests" / "data" / "true-text-readings.json"));
  for (const auto& [shot, list] : recorded["shots"].items()) {
    Json blocks = parse(readText(shots() / (shot + ".txt")), recorded["opts"]);
    ASSERT_EQ(blocks.size(), list.size()) << shot;
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(blocks[i], list[i]["block"]) << shot << " #" << i;
      EXPECT_EQ(perDate(blocks[i], recorded["opts"]), list[i]["perDate"]) << shot << " #" << i;
    }
  }
}

// Overlapping screenshots are read as one thread: a comment cut by the screen edge becomes
// one message under its name with the meaning of the whole comment, whatever the order of
// the screenshots and when one of them is uploaded twice.
TEST(ChatFixtures, OverlappingScreenshotsReadAsOneThread) {
  struct Pair {
    const char* head;
    const char* tail;
    const char* id;
  } pairs[] = {{"d01", "d02", "DA1"}, {"d03", "d04", "DB1"}};
  for (const auto& p : pairs) {
    Json meaning = Json::parse(readText(shots() / (std::string(p.head) + ".json")));
    Json full;
    std::string person;
    for (const auto& c : meaning["comments"])
      if (c["id"] == p.id) {
        full = c["full"];
        person = c["name"];
      }
    auto image = [&](const char* shot, const std::string& id) {
      return Json{{"id", id}, {"name", shot}, {"status", "done"}, {"text", readText(shots() / (std::string(shot) + ".txt"))}};
    };
    const std::vector<std::vector<Json>> orders = {
        {image(p.head, "a"), image(p.tail, "b")},
        {image(p.tail, "b"), image(p.head, "a")},
        {image(p.head, "a"), image(p.tail, "b"), image(p.head, "c")},
    };
    std::map<std::string, Json> first;
    for (std::size_t o = 0; o < orders.size(); ++o) {
      std::string where = std::string(p.id) + " order " + std::to_string(o);
      Json args = {{"images", orders[o]}, {"previous", Json::array()}, {"aliases", Json::object()},
                   {"persons", {person, "Jason", "謝宛庭", "楊子萱"}}, {"opts", kOpts}};
      Json r = call(tolvenry::api::impReparse(j(args)));
      Json mine = Json::array();
      for (const auto& b : r["blocks"]) {
        EXPECT_FALSE(b["name"].get<std::string>().empty()) << where << ": every message keeps its name";
        if (b["person"] == person) mine.push_back(b);
      }
      ASSERT_EQ(mine.size(), 1u) << where;
      EXPECT_TRUE(mine[0]["adopt"]) << where;
      EXPECT_EQ(mine[0]["imgId"], "a") << where << ": the message belongs to the screenshot of its first line";
      expectMeaning(mine[0], full, where);
      EXPECT_FALSE(mine[0].contains("cut")) << where;
      // The same messages, with the same readings, in every order (listed by screenshot).
      std::map<std::string, Json> readings;
      for (auto b : r["blocks"]) {
        for (const char* k : {"uid", "imgId", "imgName", "idx"}) b.erase(k);
        readings[b["name"]] = b;
      }
      if (o == 0)
        first = readings;
      else
        EXPECT_EQ(readings, first) << where;
    }
  }
}

// Real recognition output (tesseract, chi_tra), read by the rules as they stand. Each case
// names what the rules make of the recognition errors seen there.
TEST(ChatFixtures, RecognitionOutput) {
  auto ocr = [](const char* file) { return parse(readText(shots() / "ocr-output" / file), kOpts); };
  auto allowed = [](const Json& b, const char* period, int wd) { return codes(b["patterns"][period][std::to_string(wd)]["allowed"]); };

  // The avatar read as "G0)" leaves a G before the name; "0O晚" is a circle.
  Json a = ocr("d01.raw.txt");
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0]["name"], "G李佳穎");
  EXPECT_EQ(keys(a[0]["rest"]), (V{"1/3", "1/4", "1/17", "1/18"}));
  EXPECT_EQ(keys(a[0]["black"]), (V{"1/6", "1/7", "1/20", "1/21"}));
  EXPECT_EQ(keys(a[0]["onlySupport"]), (V{"1/12", "1/13"}));  // 🎈 read as 劍: still a support line
  EXPECT_EQ(allowed(a[0], "before", 2), (V{"L", "S"}));
  EXPECT_EQ(allowed(a[0], "after", 5), (V{"M", "S"}));
  EXPECT_EQ(a[0]["rows"], 12);

  // Prepared image with "留言" cut away: the post (its time line, then the count left of the
  // lost header) is still skipped, so its author names nothing; "(不合)後" reads as the
  // "after" header and "O礎早 X寒晚" as O寒早 X寒晚, marked unsure.
  Json p = ocr("d01.prep.txt");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0]["name"], "李佳穎");
  EXPECT_EQ(allowed(p[0], "before", 1), (V{"E", "M"}));
  EXPECT_EQ(allowed(p[0], "after", 1), V{"E"});
  EXPECT_TRUE(p[0]["patterns"]["after"]["1"].contains("unsure"));
  EXPECT_FALSE(p[0]["patterns"]["before"]["1"].contains("unsure"));
  EXPECT_EQ(p[0]["notes"].size(), 0u);

  // The status bar names the tail; "【昱" before a name is kept as an ideograph.
  Json d2 = ocr("d02.raw.txt");
  ASSERT_EQ(d2.size(), 3u);
  EXPECT_EQ(d2[0]["name"], "al全加");
  EXPECT_EQ(allowed(d2[0], "all", 0), V{});
  EXPECT_EQ(d2[1]["name"], "Jason");  // "2 Jason"
  EXPECT_EQ(keys(d2[1]["rest"]).size(), 10u);
  EXPECT_EQ(allowed(d2[1], "all", 3), (V{"E", "M", "L", "S"}));  // "0 早晚": both words, no marks
  EXPECT_EQ(d2[2]["name"], "昱楊子萱");
  EXPECT_TRUE(d2[2]["corrected"]);
  EXPECT_EQ(keys(d2[2]["black"]), (V{"1/10", "1/11"}));

  // A misread 寒 ("X畸早 0上晚", "O套早 O寒晚") keeps its mark: the row reads as written.
  Json d2p = ocr("d02.prep.txt");
  EXPECT_EQ(allowed(d2p[0], "after", 2), V{"L"});
  EXPECT_EQ(allowed(d2p[0], "after", 6), (V{"E", "L"}));
  EXPECT_EQ(allowed(d2p[0], "after", 4), (V{"E", "M", "L"}));  // "O早 0寒晚": a lost 寒 is not guessed
  EXPECT_FALSE(d2p[0]["patterns"]["after"]["4"].contains("unsure"));

  // The post's "日、黑休、只能支援…" would read as a Sunday row; skipped with the post, the
  // first comment keeps its name.
  Json d3 = ocr("d03.prep.txt");
  ASSERT_EQ(d3.size(), 1u);
  EXPECT_EQ(d3[0]["name"], "周柏翰");
  EXPECT_EQ(keys(d3[0]["rest"]), (V{"1/6", "1/13", "1/20", "1/27"}));

  // Pale timestamps lost on the unprepared image: the second comment has no name.
  Json d4 = ocr("d04.raw.txt");
  ASSERT_EQ(d4.size(), 2u);
  EXPECT_EQ(d4[1]["name"], "");
  EXPECT_EQ(keys(d4[1]["onlySupport"]), (V{"1/7", "1/14"}));

  // "(含)朋" and "(不合)後" read as the two headers; "入)" as Saturday, marked unsure.
  Json d5 = ocr("d05.prep.txt");
  ASSERT_EQ(d5.size(), 2u);
  EXPECT_TRUE(d5[0]["hasSections"]);
  EXPECT_EQ(keys(Json::array({d5[0]["cutoff"]})), V{"1/10"});
  EXPECT_EQ(d5[0]["notes"].size(), 0u);
  EXPECT_EQ(allowed(d5[0], "before", 6), (V{"M", "S"}));
  EXPECT_EQ(allowed(d5[0], "after", 6), V{});
  EXPECT_TRUE(d5[0]["patterns"]["after"]["6"].contains("unsure"));
  EXPECT_EQ(allowed(d5[0], "after", 2), V{"E"});  // "O雁早 X春晚"
  EXPECT_EQ(keys(d5[0]["rest"]), (V{"1/11", "1/12", "1/13", "1/14", "1/15"}));
  EXPECT_EQ(d5[1]["name"], "郭欣恰lvy");
  EXPECT_EQ(keys(d5[1]["onlySupport"]), (V{"1/9", "1/10"}));  // "$:" as the marker
  Json d5r = ocr("d05.raw.txt");
  EXPECT_EQ(d5r[1]["name"], "G郭欣怡lvy");
  EXPECT_EQ(keys(d5r[1]["onlySupport"]), (V{"1/9", "1/10"}));  // "有:" and the remark
  EXPECT_EQ(call(tolvenry::api::suggestPerson(j(d5r[1]["name"]), j(Json{"郭欣怡", "Ivy", "劉冠廷"}))), "郭欣怡");
}

// Variants of the true texts with the noise recognition adds: each must read exactly as the
// clean text does.
TEST(ChatFixtures, NoisyVariantsReadLikeTheTrueTexts) {
  auto replaceAll = [](std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
  };
  auto mapLines = [](const std::string& text, auto f) {
    std::istringstream in(text);
    std::string line, out;
    int n = 0;
    while (std::getline(in, line)) out += f(line, n++) + "\n";
    return out;
  };
  auto starts = [](const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; };
  auto dated = [&](const std::string& l) { return starts(l, "休") || starts(l, "嘿咻") || starts(l, "黑休"); };

  struct Variant {
    const char* what;
    std::function<std::string(const std::string&, const Json&)> make;
  };
  std::vector<Variant> variants = {
      {"stray avatar digits before names",
       [&](const std::string& t, const Json& meaning) {
         std::string out = t;
         for (const auto& c : meaning["comments"]) {
           if (!c["nameVisible"]) continue;
           std::string name = c["name"];
           out = replaceAll(out, "\n" + name + "\n", "\n" + std::string(name[0] & 0x80 ? "人" : "2 ") + name + "\n");
           if (starts(out, name + "\n")) out = "3" + out;
         }
         return out;
       }},
      {"reaction-icon noise at the ends of date lines",
       [&](const std::string& t, const Json&) {
         static const char* noise[] = {"G2", "(@", " ©", " (0", "G@ ☺"};
         return mapLines(t, [&](const std::string& l, int n) { return dated(l) ? l + noise[n % 5] : l; });
       }},
      {"full-width punctuation and spaces",
       [&](const std::string& t, const Json&) {
         std::string s = replaceAll(replaceAll(replaceAll(t, "(", "（"), ")", "）"), ":", "：");
         return replaceAll(replaceAll(s, "、", " 、 "), "1/10", "1/10\u3000");
       }},
      {"合 for 含", [&](const std::string& t, const Json&) { return replaceAll(replaceAll(t, "(含)", "(合)"), "（含）", "（合）"); }},
      {"circles read as 0, O, Q or 。",
       [&](const std::string& t, const Json&) {
         return replaceAll(replaceAll(replaceAll(replaceAll(t, "O早", "0早"), "O晚", "0O晚"), "O寒", "Q寒"), "O支援", "。支援");
       }},
      {"wrapped date lists",
       [&](const std::string& t, const Json&) {
         return mapLines(t, [&](const std::string& l, int) {
           std::size_t first = l.find("、");
           std::size_t second = first == std::string::npos ? first : l.find("、", first + 1);
           return dated(l) && second != std::string::npos ? l.substr(0, second + 3) + "\n" + l.substr(second + 3) : l;
         });
       }},
  };
  std::map<std::string, int> changed;
  for (const char* shot : {"d01", "d02", "d03", "d04", "d05"}) {
    std::string text = readText(shots() / (std::string(shot) + ".txt"));
    Json meaning = Json::parse(readText(shots() / (std::string(shot) + ".json")));
    Json clean = parse(text, kOpts);
    for (const auto& v : variants) {
      std::string noisy = v.make(text, meaning);
      if (noisy != text) ++changed[v.what];
      Json got = parse(noisy, kOpts);
      ASSERT_EQ(got.size(), clean.size()) << shot << ": " << v.what << "\n" << noisy;
      for (std::size_t i = 0; i < got.size(); ++i) {
        // Remark texts keep the noise; their dates must not.
        Json want = clean[i];
        for (Json* b : {&got[i], &want})
          for (auto& n : (*b)["notes"]) n.erase("text");
        EXPECT_EQ(got[i], want) << shot << ": " << v.what << "\n" << noisy;
      }
    }
  }
  for (const auto& v : variants) EXPECT_GE(changed[v.what], 3) << "the variant changes too few texts: " << v.what;
}

}  // namespace

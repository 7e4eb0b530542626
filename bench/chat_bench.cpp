// The chat text parser: a 200-line comment thread (the size of a month's screenshots), and
// 1 MB of random lines built from the chat's own characters; the import's full parse over
// many screenshots of a thread.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "api/api.h"
#include "chat/parse.h"
#include "chat/records.h"
#include "js/js.h"

namespace {

using tolvenry::Json;

const char* const kComment[] = {
    "李佳穎", "休：1/3、1/4、17、18", "嘿咻：6、7、20、21", "🎈：1/12、1/13（只能支援）", "1/10(含)前:",
    "一）O早 X晚", "二）X早 O晚", "三）X早 X晚 O支援晚", "四）O早 O晚", "五）X早 X晚(可支援)", "六）O早 O晚",
    "日）X早 X晚（沒人可以排", "1/10(不含)後:", "一）O寒早 X寒晚", "二）X寒早 0O寒晚", "三）X早 X晚 (0支援晚",
    "四）O寒早 O寒晚", "五）X早 X晚(可支援)", "六）O寒早 O寒晚", "日）X早 X晚（沒人可以排", "4天前的 19:26",
};

std::string thread(std::size_t lines) {
  std::string t = "留言 12\n";
  for (std::size_t i = 1; i < lines; ++i) t += std::string(kComment[(i - 1) % std::size(kComment)]) + "\n";
  return t;
}

std::string randomLines(std::size_t bytes, unsigned seed) {
  static const char* const pieces[] = {"休", "黑休", "嘿咻", ":", "：", "1", "2", "3", "/", "、", "-", "(", ")", "（",
                                       "含", "不含", "前", "後", "一", "日", "）", "O", "X", "0", "早", "晚", "支援",
                                       "寒", "只能支援", "🎈", "G2", "@", " ", "天前的", "留言", "更正", "a", "人"};
  std::mt19937 rng(seed);
  std::string t;
  while (t.size() < bytes) {
    std::size_t n = rng() % 24;
    for (std::size_t k = 0; k < n; ++k) t += pieces[rng() % std::size(pieces)];
    t += "\n";
  }
  return t;
}

void BM_ParseThread200Lines(benchmark::State& state) {
  tolvenry::chat::U32 text = tolvenry::chat::decode(thread(200));
  auto opts = tolvenry::chat::readOptions(Json{{"month", 1}, {"year", 2027}});
  for (auto _ : state) benchmark::DoNotOptimize(tolvenry::chat::parseText(text, opts));
}
BENCHMARK(BM_ParseThread200Lines)->Unit(benchmark::kMicrosecond);

// The same through the facade, as the page calls it: JSON text in, JSON text out.
void BM_ParseThread200LinesFacade(benchmark::State& state) {
  std::string text = Json(thread(200)).dump();
  std::string opts = R"({"month":1,"year":2027})";
  for (auto _ : state) benchmark::DoNotOptimize(tolvenry::api::parseText(text, opts));
}
BENCHMARK(BM_ParseThread200LinesFacade)->Unit(benchmark::kMicrosecond);

// The facade refuses text this long before parsing; the parser itself stays linear on it.
void BM_ParseRandom1MB(benchmark::State& state) {
  tolvenry::chat::U32 text = tolvenry::chat::decode(randomLines(1 << 20, 7));
  auto opts = tolvenry::chat::readOptions(Json{{"month", 1}, {"year", 2027}, {"cutoff", {{"m", 1}, {"d", 10}}}});
  for (auto _ : state) benchmark::DoNotOptimize(tolvenry::chat::parseText(text, opts));
}
BENCHMARK(BM_ParseRandom1MB)->Unit(benchmark::kMillisecond);

// One huge line and one long continued date list: the worst shapes for line reading.
void BM_ParseOneMegabyteLine(benchmark::State& state) {
  std::string special = "休:1";
  std::string list = "🎈:1";
  while (special.size() < (1 << 20)) special += "、12(";
  for (int i = 0; i < 50000; ++i) list += "\n1、2";
  tolvenry::chat::U32 text = tolvenry::chat::decode(special + "\n" + list);
  auto opts = tolvenry::chat::readOptions(Json::object());
  for (auto _ : state) benchmark::DoNotOptimize(tolvenry::chat::parseText(text, opts));
}
BENCHMARK(BM_ParseOneMegabyteLine)->Unit(benchmark::kMillisecond);

// A full import parse over screenshots of one long thread (50 lines each) as the page runs it
// after every recognition: overlapping ones (joined into one thread) and, the costlier case,
// screenshots of which no two overlap.
std::string windowOf(const std::string& text, std::size_t from, std::size_t count) {
  std::string out;
  std::size_t line = 0, at = 0;
  while (at < text.size() && line < from + count) {
    std::size_t e = text.find('\n', at);
    if (e == std::string::npos) e = text.size();
    if (line >= from) out += text.substr(at, e - at) + "\n";
    ++line;
    at = e + 1;
  }
  return out;
}

// A thread of many comments, each under its own name and timestamp.
std::string namedThread(std::size_t lines) {
  std::string t = "留言 99\n";
  for (std::size_t i = 1; i < lines; ++i) {
    const std::size_t k = (i - 1) % std::size(kComment), comment = (i - 1) / std::size(kComment);
    if (k == 0) t += std::string("員工") + std::to_string(comment) + "\n";
    else if (k + 1 == std::size(kComment)) t += std::to_string(comment % 9 + 1) + "天前的 1" + std::to_string(comment % 10) + ":26\n";
    else t += std::string(kComment[k]) + "\n";
  }
  return t;
}

void reparseShots(benchmark::State& state, std::size_t step) {
  const std::string text = namedThread(static_cast<std::size_t>(state.range(0)) * step + 50);
  Json images = Json::array();
  for (std::int64_t s = 0; s < state.range(0); ++s)
    images.push_back({{"id", std::to_string(s)}, {"name", "s"}, {"status", "done"},
                      {"text", windowOf(text, static_cast<std::size_t>(s) * step, 50)}});
  const std::string args = Json{{"images", images}, {"previous", Json::array()}, {"aliases", Json::object()},
                                {"persons", {"李佳穎", "Jason"}}, {"opts", {{"month", 1}, {"year", 2027}}}}.dump();
  for (auto _ : state) benchmark::DoNotOptimize(tolvenry::api::impReparse(args));
}
void BM_ReparseOverlappingShots(benchmark::State& state) { reparseShots(state, 40); }
void BM_ReparseSeparateShots(benchmark::State& state) { reparseShots(state, 60); }
BENCHMARK(BM_ReparseOverlappingShots)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReparseSeparateShots)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

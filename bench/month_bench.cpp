// Reading month records: the seed month, and a data file of the largest size the page takes
// (2 MB) in every shape: one object of many keys, deep lists and objects, many small values,
// long text. Reading any of
// them must stay under 200 ms; a run that is slower reports an error. Then what a redraw of the
// schedule tab costs the facade, on a month text it has read before and on one it has not.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "api/api.h"
#include "js/js.h"
#include "rules/rules.h"

namespace {

using tolvenry::Json;

void BM_NormalizeSeed(benchmark::State& state) {
  std::string raw = tolvenry::api::rawSeedMonth();
  for (auto _ : state) benchmark::DoNotOptimize(tolvenry::api::normalizeMonth(raw));
}
BENCHMARK(BM_NormalizeSeed);

// The seed month with `notes` grown to `keys` keys (60,000 make a 0.7 MB file).
std::string manyNotes(std::size_t keys) {
  Json D = Json::parse(tolvenry::api::rawSeedMonth());
  for (std::size_t i = 0; i < keys; ++i) D["notes"]["n" + std::to_string(i)] = "x";
  return D.dump();
}

// A 2 MB month whose unknown key `extra` holds `part` over and over (the reader keeps unknown
// keys as they are).
std::string filled2MB(const std::string& part) {
  std::string text = tolvenry::api::rawSeedMonth();
  text.erase(text.find_last_of('}'));
  text += ",\"extra\":[";
  while (text.size() < (2u << 20)) text += part + ",";
  text += "0]}";
  return text;
}

std::string nested(const std::string& open, const std::string& close, int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += "1";
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

// Each run reads a text never read before, in this or an earlier run of the benchmark: the
// facade keeps long texts it has read, and a first reading is what a data file costs. The
// record's last key, a count of readings, makes each text new.
void readWithin200ms(benchmark::State& state, const std::string& record) {
  static std::size_t readings = 0;
  const std::string open = record.substr(0, record.size() - 1) + ",\"reading\":";
  std::string text;
  state.counters["bytes"] = static_cast<double>(record.size());
  for (auto _ : state) {
    state.PauseTiming();
    text = open + std::to_string(++readings) + "}";
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    std::string out = tolvenry::api::normalizeMonth(text);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(out);
    if (out.rfind("{\"error\"", 0) == 0) {
      state.SkipWithError("the month was refused");
      break;
    }
    if (ms > 200) {
      state.SkipWithError(("reading took " + std::to_string(ms) + " ms, over the 200 ms goal").c_str());
      break;
    }
  }
}

void BM_NormalizeManyNoteKeys(benchmark::State& state) { readWithin200ms(state, manyNotes(static_cast<std::size_t>(state.range(0)))); }
BENCHMARK(BM_NormalizeManyNoteKeys)->Arg(5000)->Arg(20000)->Arg(60000)->Arg(160000)->Unit(benchmark::kMillisecond);

// 2 MB of one shape each: lists and objects nested to the depth limit, small objects, numbers,
// short texts, and one long text.
void BM_NormalizeDeepLists2MB(benchmark::State& state) { readWithin200ms(state, filled2MB(nested("[", "]", 250))); }
BENCHMARK(BM_NormalizeDeepLists2MB)->Unit(benchmark::kMillisecond);
void BM_NormalizeDeepObjects2MB(benchmark::State& state) {
  readWithin200ms(state, filled2MB(nested("{\"k\":", "}", 250)));
}
BENCHMARK(BM_NormalizeDeepObjects2MB)->Unit(benchmark::kMillisecond);
void BM_NormalizeSmallObjects2MB(benchmark::State& state) {
  readWithin200ms(state, filled2MB(R"({"a":1,"b":[2,"c"],"d":{}})"));
}
BENCHMARK(BM_NormalizeSmallObjects2MB)->Unit(benchmark::kMillisecond);
void BM_NormalizeNumbers2MB(benchmark::State& state) { readWithin200ms(state, filled2MB("-1234.5678e-3")); }
BENCHMARK(BM_NormalizeNumbers2MB)->Unit(benchmark::kMillisecond);
void BM_NormalizeShortTexts2MB(benchmark::State& state) { readWithin200ms(state, filled2MB(R"("休假\n")")); }
BENCHMARK(BM_NormalizeShortTexts2MB)->Unit(benchmark::kMillisecond);
void BM_NormalizeLongText2MB(benchmark::State& state) {
  std::string text(2u << 20, 'x');
  for (std::size_t i = 0; i < text.size(); i += 97) text[i] = ' ';
  readWithin200ms(state, filled2MB("\"" + text + "\""));
}
BENCHMARK(BM_NormalizeLongText2MB)->Unit(benchmark::kMillisecond);

// A call the page makes with the month it holds (0.7 MB with 60,000 note keys): the text is the
// one read at the call before, so it is not read again.
void BM_HeaderViewOfTheHeldManyNotesMonth(benchmark::State& state) {
  const std::string text = manyNotes(60000);
  benchmark::DoNotOptimize(tolvenry::api::headerView(text));
  for (auto _ : state) benchmark::DoNotOptimize(tolvenry::api::headerView(text));
}
BENCHMARK(BM_HeaderViewOfTheHeldManyNotesMonth)->Unit(benchmark::kMillisecond);

// The calls of one redraw of the schedule tab (the rota view and the law check) on the seed
// month with its generated rota. The facade keeps the last few month texts it read: `fresh`
// passes a text it has not seen each time (as after an edit), otherwise the same text again.
void redraw(benchmark::State& state, bool fresh) {
  Json D = Json::parse(tolvenry::api::seedMonth());
  const std::string R = tolvenry::rules::defaultRules().dump();
  const Json gen = Json::parse(tolvenry::api::generate(D.dump(), R));
  D["warnDates"] = gen["warnDates"];
  const std::string last = gen["last"].dump();
  std::vector<std::string> texts;
  for (int i = 0; i < 8; ++i) {
    D["note"] = i;
    texts.push_back(D.dump());
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& t = texts[fresh ? i++ % texts.size() : 0];
    benchmark::DoNotOptimize(tolvenry::api::scheduleView(t, R, last, "null"));
    benchmark::DoNotOptimize(tolvenry::api::lawCheck(t, R, last));
  }
}

void BM_RedrawNewMonthText(benchmark::State& state) { redraw(state, true); }
BENCHMARK(BM_RedrawNewMonthText)->Unit(benchmark::kMicrosecond);
void BM_RedrawSameMonthText(benchmark::State& state) { redraw(state, false); }
BENCHMARK(BM_RedrawSameMonthText)->Unit(benchmark::kMicrosecond);

}  // namespace

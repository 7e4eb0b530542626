// solve: month + rules -> rota, as a readable grid, one JSON object, CSV, the LINE texts or
// calendar files.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "api/api.h"
#include "api/guard.h"
#include "cli/command.h"

namespace tolvenry::cli {
namespace {

constexpr const char* kUsage =
    "solve [--data FILE] [--rules FILE] [--pins FILE] [--search standard|strong] [--seeds N] [--iters N] [--threads N] "
    "[--format text|json|csv|line-day|line-person|ics] [--person NAME] [--out DIR]";

// The names --format accepts. `text` has no branch of its own in run: it is the final else, so a
// name added here without a branch would print the grid.
const std::vector<std::string> kFormats = {"text", "json", "csv", "line-day", "line-person", "ics"};

// Columns a text takes in a terminal: East Asian wide characters take two.
std::size_t displayWidth(const std::string& s) {
  std::size_t w = 0;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length of the UTF-8 sequence, and i moves on by it, so each
    // character is measured once.
    std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = 0;
    if (len == 1)
      cp = c;
    else {
      // Keeps the payload bits of the lead byte, then adds six from each following byte. 日 is E6
      // 97 A5: 6, then 0x197, then 0x65E5, which lies in 2E80 to A4CF and so takes two columns.
      // The bound on i + k guards against text cut off inside a character.
      cp = c & (0xFF >> (len + 1));
      for (std::size_t k = 1; k < len && i + k < s.size(); ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    w += (cp >= 0x1100 && (cp <= 0x115F || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
                           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
                           (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6)))
             ? 2
             : 1;
    i += len;
  }
  return w;
}

std::string pad(const std::string& s, std::size_t width) {
  // Pads by columns, not bytes: 日期 is six bytes but four columns, so a width of 8 adds four
  // spaces. Text wider than the width is left whole.
  std::size_t w = displayWidth(s);
  return s + std::string(w < width ? width - w : 0, ' ');
}

// One decimal whatever the value: 8 gives "8.0".
std::string fixed1(const Json& v) {
  std::ostringstream ss;
  ss.setf(std::ios::fixed);
  ss.precision(1);
  ss << v.get<double>();
  return ss.str();
}

}  // namespace

// Outside the unnamed namespace because evaluate prints through it too. `grid` is indexed person
// first, then day, while the table has a row for each day. The records are const, where operator[]
// may not be used on a missing key, so a caller must supply every field read here without a test.
void printRota(const Json& D, const Json& last) {
  const Json& P = last["model"]["P"];
  const Json& grid = last["grid"];
  const Json& best = last["best"];
  // One width serves all person columns: the widest name or label, at least 4, plus a gap of 2. A
  // widest name of three Chinese characters gives 6 + 2 = 8.
  std::size_t col = 4;
  for (const auto& p : P) col = std::max(col, displayWidth(p.get<std::string>()));
  for (const auto& row : grid)
    for (const auto& l : row) col = std::max(col, displayWidth(l.get<std::string>()));
  col += 2;
  std::cout << pad("日期", 8) << pad("星期", 6);
  for (const auto& p : P) std::cout << pad(p.get<std::string>(), col);
  std::cout << "\n";
  const Json& dates = D["dates"];
  for (std::size_t d = 0; d < dates.size(); ++d) {
    // A weekday list shorter than the dates leaves the cell blank but still padded, so the columns
    // stay in line.
    std::cout << pad(js::textOf(dates[d]), 8) << pad(d < D["wd"].size() ? js::textOf(D["wd"][d]) : "", 6);
    for (std::size_t p = 0; p < P.size(); ++p) {
      std::string l = grid[p][d].get<std::string>();
      std::cout << pad(l.empty() ? "·" : l, col);
    }
    std::cout << "\n";
  }
  std::cout << "\n成本 " << best["cost"].dump() << "　硬性違規 " << best["hard"].dump() << "　未排班次 "
            << best["unfilled"].dump();
  // Optional: a solve result carries it, the record evaluate builds does not.
  if (last.contains("ms")) std::cout << "　耗時 " << last["ms"].dump() << " ms";
  std::cout << "\n";
  std::cout << "時數：";
  for (std::size_t p = 0; p < P.size(); ++p)
    std::cout << (p ? "、" : "") << P[p].get<std::string>() << " " << fixed1(best["totals"][p]) << "h";
  std::cout << "\n";
  for (const auto& v : best["customViolations"]) std::cout << "自訂規則：" << v["text"].get<std::string>() << "\n";
}

namespace {

// The same bytes the page's CSV export saves: byte-order mark, then the core's text.
bool printCsv(const Json& D, const Json& last) {
  auto file = facadeResult(api::csvExport(D.dump(), last.dump()));
  if (!file) return false;
  std::cout << "\xEF\xBB\xBF" << (*file)["text"].get<std::string>();
  return true;
}

// The LINE text as the page copies it: each message, a blank line between messages.
bool printLine(const Json& D, const Json& last, const std::string& layout) {
  Json options = {{"layout", layout}};
  auto text = facadeResult(api::lineText(D.dump(), last.dump(), options.dump()));
  if (!text) return false;
  std::string out;
  for (const auto& part : (*text)["parts"]) out += (out.empty() ? "" : "\n\n") + part.get<std::string>();
  std::cout << out << "\n";
  return true;
}

// The calendar files: on standard output one after the other (an iCalendar stream may hold
// several calendars), or with --out each under its own name in that folder.
bool printIcs(const Json& D, const Json& last, const std::optional<std::string>& person,
              const std::optional<std::string>& outDir) {
  // Milliseconds since the Unix epoch, read here and handed to the facade as `nowMs`.
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch()).count();
  // Without --person the field is present but null.
  Json options = {{"person", person ? Json(*person) : Json()}, {"nowMs", now}};
  auto files = facadeResult(api::calendarFiles(D.dump(), last.dump(), options.dump()));
  if (!files) return false;
  for (const auto& f : (*files)["files"]) {
    const std::string text = f["text"].get<std::string>();
    if (!outDir) {
      std::cout << text;
      continue;
    }
    // The folder must exist, since it is not created here. A file of the same name is overwritten.
    const std::string path = *outDir + "/" + f["name"].get<std::string>();
    std::ofstream file(path, std::ios::binary);
    // A file that did not open fails at the insertion. The flush pushes buffered bytes out now, so
    // a full disk is reported here instead of being lost in the destructor. Files written before
    // the failure stay.
    if (!(file << text) || !file.flush()) {
      std::cerr << "無法寫入檔案：" << path << "\n";
      return false;
    }
    std::cout << path << "\n";
  }
  return true;
}

std::optional<long long> positive(const std::string& name, const std::string& v) {
  try {
    std::size_t used = 0;
    long long n = std::stoll(v, &used);
    // stoll stops at the first character it cannot use, so `used` must cover the whole text: "12x"
    // reads 12 with used = 2 of 3 and is refused. Text with no number, or one too large, throws
    // and ends at the same message.
    if (used == v.size() && n >= 1) return n;
  } catch (...) {
  }
  std::cerr << name << " 需為正整數：" << v << "\n";
  return std::nullopt;
}

// Options are taken out first, then month, rules and effort are loaded, then one solve call feeds
// whichever output was asked for. Bad input gives kBadInput; a solve without a rota gives 1.
int run(const Args& argsIn) {
  Args args = argsIn;
  auto dataFile = takeOption(args, "--data");
  auto rulesFile = takeOption(args, "--rules");
  auto seeds = takeOption(args, "--seeds");
  auto iters = takeOption(args, "--iters");
  auto threads = takeOption(args, "--threads");
  auto search = takeOption(args, "--search");
  auto pinsFile = takeOption(args, "--pins");
  std::string format = takeOption(args, "--format").value_or("text");
  auto person = takeOption(args, "--person");
  auto outDir = takeOption(args, "--out");
  const bool known = std::find(kFormats.begin(), kFormats.end(), format) != kFormats.end();
  // --person and --out mean something only for calendar files, so with another format they are
  // refused, not silently dropped.
  if (!args.empty() || !known || ((person || outDir) && format != "ics") ||
      (search && *search != "standard" && *search != "strong"))
    return usageError(kUsage);
  auto D = loadMonth(dataFile);
  if (!D) return kBadInput;
  auto rules = loadRules(rulesFile);
  if (!rules) return kBadInput;
  // The effort record starts from what the rules ask for; each option given then overwrites its
  // own field, and the others keep the rules' value.
  auto effort = facadeResult(api::searchEffort(rules->dump()));
  if (!effort) return kBadInput;
  if (search) (*effort)["search"] = *search;  // else as the rules set it
  if (seeds) {
    auto n = positive("--seeds", *seeds);
    if (!n) return usageError(kUsage);
    (*effort)["seeds"] = *n;
  }
  if (iters) {
    auto n = positive("--iters", *iters);
    if (!n) return usageError(kUsage);
    (*effort)["iters"] = *n;
  }
  // Seeds run side by side (the rota is the same as on one thread).
  long long threadCount = std::max(1u, std::thread::hardware_concurrency());
  // Replaces the machine's count, and the cap below holds for both: --threads 200 runs as 64.
  if (threads) {
    auto n = positive("--threads", *threads);
    if (!n) return usageError(kUsage);
    threadCount = *n;
  }
  (*effort)["threads"] = std::min(threadCount, 64LL);
  // Pins: a list of {"person", "date", "shift"} records kept as they are while the rest is filled.
  if (pinsFile) {
    // Only the outer list is checked here; the records in it go to the facade as they are.
    auto pins = readJsonFile(*pinsFile);
    if (!pins) return kBadInput;
    if (!pins->is_array()) {
      std::cerr << "鎖定格式不符：需為清單，每筆 {\"person\", \"date\", \"shift\"}\n";
      return kBadInput;
    }
    (*effort)["pins"] = *pins;
  }
  auto out = facadeResult(api::solve(D->dump(), rules->dump(), effort->dump()));
  if (!out) return kBadInput;
  // A reference into *out, which therefore has to stay unchanged until the output is done.
  const Json& last = (*out)["last"];
  if (last.is_null()) {
    std::cerr << "找不到班表（沒有執行任何求解）\n";
    return 1;
  }
  if (format == "json") {
    Json o = Json::object();
    o["model"] = last["model"];
    o["assign"] = last["best"]["assign"];
    // A copy, because `assign` is erased from it while `last` must remain complete for unfilledWhy
    // below. The list moves to the top level of the output, where check --assign looks for it.
    Json ev = last["best"];
    ev.erase("assign");
    o["eval"] = std::move(ev);
    o["grid"] = last["grid"];
    o["warnDates"] = (*out)["warnDates"];
    o["ms"] = last["ms"];
    o["evaluations"] = last["evaluations"];
    auto why = facadeResult(api::unfilledWhy(D->dump(), rules->dump(), last.dump()));
    if (!why) return kBadInput;
    o["unfilledWhy"] = *why;
    if (last.contains("pinMessage")) o["pinMessage"] = last["pinMessage"];
    std::cout << o.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
  } else if (format == "csv") {
    if (!printCsv(*D, last)) return kBadInput;
  } else if (format == "line-day" || format == "line-person") {
    if (!printLine(*D, last, format == "line-day" ? "day" : "person")) return kBadInput;
  } else if (format == "ics") {
    if (!printIcs(*D, last, person, outDir)) return kBadInput;
  } else {
    printRota(*D, last);
  }
  // JSON carries this message inside the object. For the other formats it goes to stderr, so a
  // redirected CSV or calendar file holds only its own content.
  if (format != "json" && last.contains("pinMessage")) std::cerr << js::textOf(last["pinMessage"]) << "\n";
  return 0;
}

Register solveCommand({"solve", kUsage, run});

}  // namespace
}  // namespace tolvenry::cli

// parse, suggest: the chat text parser as a command.
#include <iostream>

#include "api/api.h"
#include "cli/command.h"

namespace tolvenry::cli {
namespace {

constexpr const char* kParseUsage = "parse FILE [--month M] [--year Y] [--cutoff m/d]";

// Takes args by value because takeOption removes what it finds. The options are checked before the
// file is opened, and only those given get a key in opts.
int parse(Args args) {
  auto month = takeOption(args, "--month");
  auto year = takeOption(args, "--year");
  auto cutoff = takeOption(args, "--cutoff");
  if (args.size() != 1) return usageError(kParseUsage);
  Json opts = Json::object();
  if (month) {
    auto m = wholeIn(*month, 1, 12);
    if (!m) {
      std::cerr << "月份必須是 1 到 12：" << *month << "\n";
      return usageError(kParseUsage);
    }
    opts["month"] = *m;
  }
  if (year) {
    auto y = wholeIn(*year, 1, 9999);
    if (!y) {
      std::cerr << "年份必須是西元年：" << *year << "\n";
      return usageError(kParseUsage);
    }
    opts["year"] = *y;
  }
  if (cutoff) {
    // "7/15" splits into "7" and "15" and gives {"m": 7, "d": 15}. Without a slash both parts are
    // nullopt, and "7/" or "7/1/2" fails in wholeIn on the day part. The day is held to 1 to 31
    // whatever the month, so "2/31" passes.
    auto slash = cutoff->find('/');
    auto m = slash == std::string::npos ? std::nullopt : wholeIn(cutoff->substr(0, slash), 1, 12);
    auto d = slash == std::string::npos ? std::nullopt : wholeIn(cutoff->substr(slash + 1), 1, 31);
    if (!m || !d) {
      std::cerr << "分界日必須寫成 月/日：" << *cutoff << "\n";
      return usageError(kParseUsage);
    }
    opts["cutoff"] = Json{{"m", *m}, {"d", *d}};
  }
  auto text = readFile(args[0]);
  if (!text) return kBadInput;
  std::string optsText = opts.dump();
  // The chat text travels as a JSON string. With the replace handler, bytes that are not valid
  // UTF-8 become U+FFFD; the default handler would throw.
  auto blocks = facadeResult(api::parseText(Json(*text).dump(-1, ' ', false, Json::error_handler_t::replace), optsText));
  if (!blocks) return kBadInput;
  // Each block is sent back with the same options and gets its result as `perDate`. Printing waits
  // until the loop ends, so a failing block leaves standard output empty.
  for (Json& b : *blocks) {
    auto perDate = facadeResult(api::buildPerDate(b.dump(), optsText));
    if (!perDate) return kBadInput;
    b["perDate"] = std::move(*perDate);
  }
  std::cout << js::indentedText(*blocks) << "\n";
  return 0;
}

// The first argument is the chat name, the rest the roster. A name alone is accepted and sent with
// an empty list.
int suggest(const Args& args) {
  if (args.empty()) return usageError("suggest NAME PERSON...");
  Json persons = Json::array();
  for (std::size_t i = 1; i < args.size(); ++i) persons.push_back(args[i]);
  auto r = facadeResult(api::suggestPerson(Json(args[0]).dump(-1, ' ', false, Json::error_handler_t::replace), persons.dump(-1, ' ', false, Json::error_handler_t::replace)));
  if (!r) return kBadInput;
  std::cout << r->get<std::string>() << "\n";
  return 0;
}

Register parseCmd({"parse", "parse FILE [--month M] [--year Y] [--cutoff m/d]   chat text -> messages (JSON)",
                   [](const Args& a) { return parse(a); }});
Register suggestCmd({"suggest", "suggest NAME PERSON...   the roster name proposed for a chat name", suggest});

}  // namespace
}  // namespace tolvenry::cli

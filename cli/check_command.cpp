// check: the labour-law check of a rota (given, or the one a generation gives).
#include <iostream>

#include "api/api.h"
#include "cli/command.h"

namespace tolvenry::cli {
namespace {

constexpr const char* kUsage = "check [--data FILE] [--rules FILE] [--assign FILE] [--format text|json]";

// The rota of --assign FILE: the `assign` list of `solve --format json`, or the bare list.
std::optional<Json> loadAssign(const std::string& path) {
  auto read = readJsonFile(path);
  if (!read) return std::nullopt;
  Json v = *read;
  // An object without `assign` stays an object and is refused by the array test below. The
  // assignment takes its value by copy, so reading from v while replacing it is fine.
  if (v.is_object() && v.contains("assign")) v = v["assign"];
  if (!v.is_array()) {
    std::cerr << "排班結果格式不符：需為 solve --format json 的輸出，或其中的 assign 陣列\n";
    return std::nullopt;
  }
  return v;
}

int run(const Args& argsIn) {
  Args args = argsIn;
  auto dataFile = takeOption(args, "--data");
  auto rulesFile = takeOption(args, "--rules");
  auto assignFile = takeOption(args, "--assign");
  std::string format = takeOption(args, "--format").value_or("text");
  // Whatever takeOption left behind is an unknown word, a repeated option or an option without its
  // value, and each is refused.
  if (!args.empty() || (format != "text" && format != "json")) {
    return usageError(kUsage);
  }
  auto D = loadMonth(dataFile);
  if (!D) return kBadInput;
  auto rules = loadRules(rulesFile);
  if (!rules) return kBadInput;
  // Stays null without --assign, which tells the facade that no rota was given.
  Json assign = nullptr;
  if (assignFile) {
    auto a = loadAssign(*assignFile);
    if (!a) return kBadInput;
    assign = *a;
  }
  auto report = facadeResult(api::lawCheck(D->dump(), rules->dump(), assign.dump()));
  if (!report) return kBadInput;
  // JSON output is the bare `violations` list; the regime, version and per-rule texts appear only
  // in the text form.
  if (format == "json") {
    std::cout << (*report)["violations"].dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    // Status 0 says that the check ran, not that the rota passed: violations do not change it,
    // here or in the text form.
    return 0;
  }
  std::cout << "勞基法檢查（" << (*report)["regime"].get<std::string>() << "，依 "
            << (*report)["version"].get<std::string>() << " 版條文）\n";
  if (const auto& m = (*report)["carryMessage"].get<std::string>(); !m.empty()) std::cout << m << "\n";
  for (const auto& r : (*report)["rules"]) {
    const bool info = r["info"].get<bool>();
    // `info` is tested first, so an informative rule shows ℹ whatever its `ok` says.
    std::cout << (info ? "ℹ " : r["ok"].get<bool>() ? "✓ " : "✗ ") << r["title"].get<std::string>() << "（"
              << r["article"].get<std::string>() << "）" << (r["enforced"].get<bool>() ? "［排班時遵守］" : "")
              << "\n";
    for (const auto& t : r["texts"]) std::cout << "    " << t.get<std::string>() << "\n";
  }
  return 0;
}

Register checkCommand({"check", kUsage, run});

}  // namespace
}  // namespace tolvenry::cli

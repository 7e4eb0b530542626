// switch, holidays: the month switch and the holiday table from the command line.
#include <iostream>

#include "api/api.h"
#include "cli/command.h"

namespace tolvenry::cli {
namespace {

bool isWholeNumber(const std::string& s) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

Register switchMonth({"switch", "switch FILE ROC MON [--rules FILE]  print the data file moved to another month",
                      [](const Args& in) {
                        Args args = in;
                        auto rulesPath = takeOption(args, "--rules");
                        if (args.size() != 3 || !isWholeNumber(args[1]) || !isWholeNumber(args[2])) {
                          std::cerr << "用法：tolvenry-cli switch FILE 民國年 月 [--rules FILE]\n";
                          return 1;
                        }
                        auto text = readFile(args[0]);
                        if (!text) return kBadInput;
                        auto D = facadeResult(api::normalizeMonth(*text));
                        if (!D) return kBadInput;
                        std::string rules = api::defaultRules();
                        if (rulesPath) {
                          auto r = readFile(*rulesPath);
                          if (!r) return kBadInput;
                          auto stored = facadeResult(api::readRules(*r));
                          if (!stored) return kBadInput;
                          rules = stored->dump();
                        }
                        auto out = facadeResult(api::switchYearMonth(D->dump(), args[1], args[2], rules, R"({"nowMs": 0})", "null"));
                        if (!out) return kBadInput;
                        std::cout << (*out)["data"].dump(2) << "\n";
                        return 0;
                      }});

Register holidays({"holidays", "holidays YEAR MON     print the Taiwan holidays of a month (western year)",
                   [](const Args& args) {
                     if (args.size() != 2 || !isWholeNumber(args[0]) || !isWholeNumber(args[1])) {
                       std::cerr << "用法：tolvenry-cli holidays 西元年 月\n";
                       return 1;
                     }
                     auto out = facadeResult(api::twHolidaysFor(args[0], args[1]));
                     if (!out) return kBadInput;
                     for (const auto& h : *out) std::cout << h.get<std::string>() << "\n";
                     return 0;
                   }});

}  // namespace
}  // namespace tolvenry::cli

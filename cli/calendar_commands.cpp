// switch, holidays: the month switch and the holiday table from the command line.
#include <iostream>

#include "api/api.h"
#include "calendar/calendar.h"
#include "cli/command.h"

namespace tolvenry::cli {
namespace {

namespace cal = tolvenry::calendar;
// The western years of the months the calendar can switch to.
constexpr long long kFirstWest = cal::FIRST_ROC_YEAR + cal::ROC_OFFSET, kLastWest = cal::LAST_ROC_YEAR + cal::ROC_OFFSET;

// The file goes through normalizeMonth first, and the switch then works on that record, not on the
// raw text. Only the `data` part of the answer is printed.
Register switchMonth({"switch", "switch FILE ROC MON [--rules FILE]  print the data file moved to another month",
                      [](const Args& in) {
                        Args args = in;
                        // The option is taken out before the count is checked, so --rules may
                        // stand anywhere and exactly three arguments must remain.
                        auto rulesPath = takeOption(args, "--rules");
                        // wholeIn serves only as a check here: the year and month go on to the
                        // facade as the strings typed.
                        if (args.size() != 3 || !wholeIn(args[1], cal::FIRST_ROC_YEAR, cal::LAST_ROC_YEAR) || !wholeIn(args[2], 1, 12))
                          return usageError("switch FILE 民國年(1–8088) 月(1–12) [--rules FILE]");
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
                        // nowMs is a fixed 0, not the time of the run.
                        auto out = facadeResult(api::switchYearMonth(D->dump(), args[1], args[2], rules, R"({"nowMs": 0})", "null"));
                        if (!out) return kBadInput;
                        std::cout << js::indentedText((*out)["data"]) << "\n";
                        return 0;
                      }});

// The bounds are ROC years moved by ROC_OFFSET: the 1 to 8088 that switch takes becomes 1912 to
// 9999 here, an offset of 1911.
Register holidays({"holidays", "holidays YEAR MON     print the Taiwan holidays of a month (western year)",
                   [](const Args& args) {
                     if (args.size() != 2 || !wholeIn(args[0], kFirstWest, kLastWest) || !wholeIn(args[1], 1, 12))
                       return usageError("holidays 西元年(1912–9999) 月(1–12)");
                     auto out = facadeResult(api::twHolidaysFor(args[0], args[1]));
                     if (!out) return kBadInput;
                     // One entry a line; a month with an empty list prints nothing and still gives
                     // status 0.
                     for (const auto& h : *out) std::cout << h.get<std::string>() << "\n";
                     return 0;
                   }});

}  // namespace
}  // namespace tolvenry::cli

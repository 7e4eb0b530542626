// seed, normalize: the month record as the page would hold it.
#include <iostream>

#include "api/api.h"
#include "cli/command.h"

namespace tolvenry::cli {
namespace {

// The shared ending of both commands: facadeResult has already printed the message of an error
// record, so only the status is left to give. Otherwise the record is printed indented.
int printRecord(const std::string& facadeText) {
  auto r = facadeResult(facadeText);
  if (!r) return kBadInput;
  std::cout << js::indentedText(*r) << "\n";
  return 0;
}

Register seed({"seed", "seed                 print the normalised seed month",
               [](const Args& args) {
                 // The seed month takes no input, so any argument is refused rather than ignored.
                 if (!args.empty()) return usageError("seed");
                 return printRecord(api::seedMonth());
               }});

Register normalize({"normalize", "normalize FILE       print a data file normalised",
                    [](const Args& args) {
                      if (args.size() != 1) return usageError("normalize FILE");
                      // The raw text goes to the facade unparsed; readFile reports an unreadable
                      // file itself.
                      auto text = readFile(args[0]);
                      if (!text) return kBadInput;
                      return printRecord(api::normalizeMonth(*text));
                    }});

}  // namespace
}  // namespace tolvenry::cli

// evaluate: the figures of a given rota (say one changed by hand) under the month and rules.
#include <iostream>

#include "api/api.h"
#include "cli/command.h"

namespace tolvenry::cli {
namespace {

constexpr const char* kUsage = "evaluate --assign FILE [--data FILE] [--rules FILE] [--format text|json]";

int run(const Args& argsIn) {
  Args args = argsIn;
  auto dataFile = takeOption(args, "--data");
  auto rulesFile = takeOption(args, "--rules");
  auto assignFile = takeOption(args, "--assign");
  std::string format = takeOption(args, "--format").value_or("text");
  // Unlike in check, --assign is required: there is no generated rota to fall back on.
  if (!args.empty() || !assignFile || (format != "text" && format != "json")) return usageError(kUsage);
  auto D = loadMonth(dataFile);
  if (!D) return kBadInput;
  auto rules = loadRules(rulesFile);
  if (!rules) return kBadInput;
  // Handed to the facade as parsed; no `assign` field is picked out here.
  auto rota = readJsonFile(*assignFile);
  if (!rota) return kBadInput;
  auto out = facadeResult(api::evaluate(D->dump(), rules->dump(), rota->dump()));
  if (!out) return kBadInput;
  // Goes to stderr, so that standard output holds nothing but the JSON object or the grid.
  if (out->contains("dropped")) std::cerr << js::textOf((*out)["dropped"]) << "\n";
  if (format == "json") {
    std::cout << out->dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    return 0;
  }
  // Puts the evaluation into the shape printRota reads from a solve result: names under model.P,
  // labels as `grid`, figures as `best`. There is no `ms`, so the elapsed time is left off.
  Json last = Json::object();
  last["model"] = {{"P", (*out)["persons"]}};
  last["grid"] = (*out)["labels"];
  last["best"] = *out;
  printRota(*D, last);
  return 0;
}

Register evaluateCommand({"evaluate", kUsage, run});

}  // namespace
}  // namespace tolvenry::cli

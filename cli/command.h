// tolvenry-cli: each subcommand lives in its own file and registers itself here.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "js/js.h"

namespace tolvenry::cli {

using Args = std::vector<std::string>;

struct Command {
  std::string name;
  std::string usage;  // one line, shown by `tolvenry-cli help`
  std::function<int(const Args&)> run;
};

// Registers a command at static-initialisation time.
struct Register {
  explicit Register(Command c);
};
const std::vector<Command>& commands();

// Exit status for bad input (unreadable file, malformed JSON, wrong record).
inline constexpr int kBadInput = 2;

// A wrong argument: prints the command's usage line on stderr and gives kBadInput.
int usageError(const std::string& usage);
// A whole number in [lo, hi] written in plain decimal digits, or nullopt.
std::optional<long long> wholeIn(const std::string& s, long long lo, long long hi);

// Reads a whole file; nullopt (with a message on stderr) when it cannot be read.
std::optional<std::string> readFile(const std::string& path);
// Unwraps a facade result: prints an error record's message on stderr and returns nullopt.
std::optional<Json> facadeResult(const std::string& text);
// The value of "--name VALUE" in args (removing both), or nullopt.
std::optional<std::string> takeOption(Args& args, const std::string& name);

// A whole file parsed as JSON (nested at most js::MAX_DEPTH deep); nullopt (message on stderr)
// when it cannot be read or parsed.
std::optional<Json> readJsonFile(const std::string& path);
// The month of --data FILE (normalised), or the seed month without one; nullopt (message on
// stderr) for a file that cannot be read or holds no month.
std::optional<Json> loadMonth(const std::optional<std::string>& dataFile);
// The rules of --rules FILE (a rules record, or a settings file holding one) over the
// defaults, or the default rules without one.
std::optional<Json> loadRules(const std::optional<std::string>& rulesFile);
// Prints a result record (`last`) as a grid of labels with its figures.
void printRota(const Json& D, const Json& last);

}  // namespace tolvenry::cli

/*
 * Starts the command-line program and holds the helpers its commands share. Register objects fill
 * one list before main runs; main then finds the command named by the first argument, passes it
 * the remaining arguments and returns its status. The helpers report a problem on stderr
 * themselves and give back nullopt or kBadInput, so callers only have to stop.
 */
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/command.h"

namespace tolvenry::cli {

namespace {
// A function-local static is built on first use, so a Register in another source file can add to
// it whatever order the files' static objects are initialised in.
std::vector<Command>& registry() {
  static std::vector<Command> r;
  return r;
}
}  // namespace

Register::Register(Command c) { registry().push_back(std::move(c)); }
const std::vector<Command>& commands() { return registry(); }

int usageError(const std::string& usage) {
  std::cerr << "用法：tolvenry-cli " << usage << "\n";
  return kBadInput;
}

std::optional<long long> wholeIn(const std::string& s, long long lo, long long hi) {
  // Twelve digits at most always fit a long long, so stoll below cannot overflow and throw.
  // Leading zeros pass ("007" is 7); signs and spaces do not.
  if (s.empty() || s.size() > 12) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  const long long v = std::stoll(s);
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "無法讀取檔案：" << path << "\n";
    return std::nullopt;
  }
  std::ostringstream ss;
  // An empty file sets the fail bit of ss, but str() still gives "", so it counts as read.
  ss << in.rdbuf();
  return ss.str();
}

std::optional<Json> facadeResult(const std::string& text) {
  Json r = Json::parse(text);
  // Only an object whose sole key is `error` is a failure; a record with further keys is returned
  // as a result.
  if (r.is_object() && r.size() == 1 && r.contains("error")) {
    std::cerr << js::textOf(r["error"]) << "\n";
    return std::nullopt;
  }
  return r;
}

std::optional<std::string> takeOption(Args& args, const std::string& name) {
  // Stops one short of the end, so a name without a value is not taken and stays for the caller to
  // refuse. Only the first match is removed: {"a", "--rules", "r"} gives "r" and leaves {"a"}.
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == name) {
      std::string v = args[i + 1];
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
      return v;
    }
  }
  return std::nullopt;
}

}  // namespace tolvenry::cli

int main(int argc, char** argv) {
  using namespace tolvenry::cli;
  // Must come before any output. From here on the C++ streams are not synchronised with C stdio,
  // so the two should not be mixed.
  std::ios::sync_with_stdio(false);
  auto usage = [] {
    std::cerr << "用法：tolvenry-cli <command> [arguments]\n";
    for (const auto& c : commands()) std::cerr << "  tolvenry-cli " << c.usage << "\n";
  };
  if (argc < 2) {
    usage();
    return kBadInput;
  }
  if (std::string(argv[1]) == "help" || std::string(argv[1]) == "--help") {
    usage();
    return 0;
  }
  std::string name = argv[1];
  Args args(argv + 2, argv + argc);
  for (const auto& c : commands())
    if (c.name == name) return c.run(args);
  std::cerr << "未知的指令：" << name << "\n";
  usage();
  return kBadInput;
}

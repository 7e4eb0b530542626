// The month, rules and other JSON files that several commands read.
#include <iostream>

#include "api/api.h"
#include "api/guard.h"
#include "cli/command.h"

namespace tolvenry::cli {

std::optional<Json> loadMonth(const std::optional<std::string>& dataFile) {
  if (!dataFile) return facadeResult(api::seedMonth());
  auto text = readFile(*dataFile);
  if (!text) return std::nullopt;
  return facadeResult(api::normalizeMonth(*text));
}

std::optional<Json> readJsonFile(const std::string& path) {
  auto text = readFile(path);
  if (!text) return std::nullopt;
  try {
    return api::parseArg(*text);
  } catch (const api::UserError& e) {
    std::cerr << e.message << "\n";
    return std::nullopt;
  }
}

std::optional<Json> loadRules(const std::optional<std::string>& rulesFile) {
  if (!rulesFile) return facadeResult(api::defaultRules());
  auto read = readJsonFile(*rulesFile);
  if (!read) return std::nullopt;
  Json stored = *read;
  if (stored.is_object() && stored.contains("rules")) stored = stored["rules"];
  if (!stored.is_object()) {
    std::cerr << "規則設定格式不符：需為規則物件，或含 rules 欄位的設定檔\n";
    return std::nullopt;
  }
  // A settings file is taken whole or refused with every wrong field named, as on the page.
  auto checked = facadeResult(api::readSettingsFile(Json{{"rules", stored}}.dump()));
  if (!checked) return std::nullopt;
  if (!js::truthyAt(*checked, "ok")) {
    std::cerr << js::textAt(*checked, "message") << "\n";
    return std::nullopt;
  }
  return facadeResult(api::readRules(stored.dump()));
}

}  // namespace tolvenry::cli

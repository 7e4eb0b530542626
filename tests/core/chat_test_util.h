// Helpers for the chat parser tests: the facade called with JSON values, dates as "m/d".
#pragma once

#include <string>
#include <vector>

#include "api/api.h"
#include "js/js.h"

namespace chat_test {

using tolvenry::Json;

inline Json call(const std::string& out) { return Json::parse(out); }
inline std::string j(const Json& v) { return v.dump(); }

inline Json parse(const std::string& text, const Json& opts = Json::object()) {
  return call(tolvenry::api::parseText(j(text), j(opts)));
}
inline Json perDate(const Json& block, const Json& opts = Json::object()) {
  return call(tolvenry::api::buildPerDate(j(block), j(opts)));
}

// "m/d" texts of a DateRef list.
inline std::vector<std::string> keys(const Json& list) {
  std::vector<std::string> out;
  for (const auto& r : list) out.push_back(std::to_string(r["m"].get<int>()) + "/" + std::to_string(r["d"].get<int>()));
  return out;
}
inline std::vector<std::string> dates(const std::string& text, int month = 1) {
  return keys(call(tolvenry::api::extractDates(j(text), j(month))));
}
inline std::vector<std::string> codes(const Json& list) {
  std::vector<std::string> out;
  for (const auto& c : list) out.push_back(c.get<std::string>());
  return out;
}
using V = std::vector<std::string>;

}  // namespace chat_test

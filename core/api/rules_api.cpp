/*
 * Hands out the default rules and the rule catalogue, and reads, merges or creates rules given as
 * JSON text. The rule logic stays in the rules namespace; what is decided here is which clock
 * values may reach a new custom rule.
 */
#include "api/api.h"
#include "api/guard.h"
#include "rules/rules.h"

#include <cmath>

namespace tolvenry::api {

std::string defaultRules() {
  return guarded([] { return rules::defaultRules(); });
}

std::string readRules(const std::string& stored) {
  return guarded([&] { return rules::readRules(parseArg(stored)); });
}

std::string mergeCustom(const std::string& saved) {
  return guarded([&] { return rules::mergeCustom(parseArg(saved)); });
}

std::string ruleCatalogue(const std::string& data) {
  return guarded([&] {
    const auto in = monthInput(data);
    Json out = Json::object();
    out["RULE_DEFS"] = rules::RULE_DEFS();
    out["CUSTOM_TYPES"] = rules::CUSTOM_TYPES();
    out["CUSTOM_FIELD_DEFS"] = rules::CUSTOM_FIELD_DEFS(*in->month);
    out["DEFAULT_RULES"] = rules::DEFAULT_RULES();
    return out;
  });
}

std::string newCustom(const std::string& type, const std::string& data, const std::string& clock) {
  return guarded([&] {
    Json t = parseArg(type);
    Json c = parseArg(clock);
    double now = js::numberAt(c, "nowMs");
    double rnd = js::numberAt(c, "random");
    // Casting NaN or infinity to an integer is undefined, so such a time becomes 0 before the cast
    // below.
    if (!std::isfinite(now)) now = 0;
    // Values outside 0 to 999 are replaced, not clamped: 412.7 is later cut to 412, but 1000 and
    // -1 both become 0.
    if (!std::isfinite(rnd) || rnd < 0 || rnd > 999) rnd = 0;
    return rules::newCustom(js::textOf(t), *monthInput(data)->month, static_cast<std::int64_t>(now), static_cast<int>(rnd));
  });
}

}  // namespace tolvenry::api

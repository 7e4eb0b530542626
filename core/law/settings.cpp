/*
 * Reads the law settings from a Rules record, replacing a default only where the stored value is
 * accepted, and writes them back under the same keys.
 */
#include "law/settings.h"

#include <cmath>

namespace tolvenry::law {

LawSettings readLawSettings(const Json& rules) {
  LawSettings s;
  s.regime = &regimeOf(js::textAt(rules, "lawRegime"));
  const double cap = js::numberAt(rules, "lawOvertimeCap");
  if (cap == OVERTIME_MONTH_CONSENT) s.overtimeCap = OVERTIME_MONTH_CONSENT;
  const Json& start = js::at(rules, "lawCycleStart");
  const double w = start.is_null() ? NAN : js::toNumber(start);
  // NaN fails both comparisons, so a missing start keeps the default, as does 2.5 or 7.
  if (w >= 0 && w <= 6 && w == std::floor(w)) s.cycleStart = static_cast<int>(w);
  const Json& en = js::at(rules, "lawEnforce");
  s.enforce = en.is_boolean() && en.get<bool>();
  return s;
}

Json lawSettingsJson(const LawSettings& s) {
  Json o = Json::object();
  o["lawRegime"] = std::string(s.regime->key);
  o["lawOvertimeCap"] = s.overtimeCap;
  o["lawCycleStart"] = s.cycleStart;
  o["lawEnforce"] = s.enforce;
  return o;
}

}  // namespace tolvenry::law

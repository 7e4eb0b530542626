/*
 * Resolves person settings against the roster passed in, so a stored name that is not on it comes
 * out empty and matches nobody.
 */
#include "rules/persons.h"

#include <algorithm>

#include "month/month.h"

namespace tolvenry::rules {

std::string settingPerson(const Json& rules, std::string_view key, const std::vector<std::string>& roster) {
  const Json& v = js::at(rules, key);
  const std::string name = v.is_null() ? std::string(LEGACY_PERSON) : js::textOf(v);
  return std::find(roster.begin(), roster.end(), name) != roster.end() ? name : std::string();
}

bool blackRestOn(const Json& rules) {
  const Json& v = js::at(rules, "vessaBlackRest");
  return !(v.is_boolean() && !v.get<bool>());
}

bool keepsBlackRestFree(const Json& rules, const std::vector<std::string>& roster, std::string_view person) {
  // settingPerson returns an empty string for nobody, so an empty `person` would otherwise compare
  // equal to it.
  if (person.empty() || !blackRestOn(rules)) return false;
  return settingPerson(rules, BLACK_REST_PERSON, roster) == person;
}

}  // namespace tolvenry::rules

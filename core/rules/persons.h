// Settings that name one person of the roster, and the date a setting names.
//
// The early-shift settings (the weekly early cap, the cost of each early shift, the exemption
// from the closing-week penalty) apply to the person named by `earlyPerson`; keeping black-rest
// days free applies to the person named by `blackRestPerson`. A Rules record written before
// these keys existed meant the person called "Vessa": a record without the key names her when
// she is on the roster and nobody otherwise. The empty string names nobody, and so does a name
// that is not on the roster.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "js/js.h"

namespace tolvenry::rules {

inline constexpr std::string_view EARLY_PERSON = "earlyPerson";
inline constexpr std::string_view BLACK_REST_PERSON = "blackRestPerson";
// The person settings, in the order the rules form shows them.
inline constexpr std::string_view PERSON_SETTINGS[] = {EARLY_PERSON, BLACK_REST_PERSON};
// The name records of the earlier shape meant.
inline constexpr std::string_view LEGACY_PERSON = "Vessa";

// The roster name a person setting points at, or "" for nobody.
std::string settingPerson(const Json& rules, std::string_view key, const std::vector<std::string>& roster);

// vessaBlackRest is on unless the setting is exactly false (missing counts as on).
bool blackRestOn(const Json& rules);
// True when `person`'s black-rest days are kept free of shifts: they are the black-rest person
// of these rules and the setting is on.
bool keepsBlackRestFree(const Json& rules, const std::vector<std::string>& roster, std::string_view person);

}  // namespace tolvenry::rules

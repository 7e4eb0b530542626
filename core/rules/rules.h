// The Rules record: the built-in settings, the editor's description of them, and the
// catalogue of custom-rule types with their fields, defaults and migration.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "js/js.h"
#include "month/record.h"

namespace tolvenry::rules {

// DEFAULT_RULES without `custom` (the default record adds cloneCustom()).
const Json& DEFAULT_RULES();
// RULE_DEFS: [{key,type,min?,max?,name,desc}] in display order.
const Json& RULE_DEFS();
// CUSTOM_TYPES: ordered object, type key -> {name, fields}.
const Json& CUSTOM_TYPES();
// CUSTOM_FIELD_DEFS with the select options taken from the month record D.
Json CUSTOM_FIELD_DEFS(const month::Month& D);
const Json& DEFAULT_CUSTOM();

Json cloneCustom();
Json mergeCustom(const Json& saved);
// A new enabled rule of `type` with default parameters; the clock and the random integer
// (0..999) come from the caller.
Json newCustom(std::string_view type, const month::Month& D, std::int64_t nowMs, int random);
std::string customParamKey(std::string_view field);
// The enabled custom rules (objects whose `enabled` is not false), in list order.
std::vector<const Json*> activeCustom(const Json& rules);

// A stored record (local store or settings file) read over the defaults.
Json readRules(const Json& stored);
Json defaultRules();

inline constexpr std::string_view ALL = "__ALL__";

}  // namespace tolvenry::rules

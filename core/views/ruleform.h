// The rules tab's editor: the settings form and the custom-rule cards as one view, and the
// two edits the tab makes. The editor's reading of an input (integral numbers within the
// row's bounds, trimmed dates, the empty string for a cleared number) lives here so that
// the page only passes on what the user typed.
#pragma once

#include <string_view>

#include "js/js.h"
#include "month/record.h"

namespace tolvenry::views {

// {settings: [{key, type, name, desc, min?, max?, checked, value}],
//  custom: [{index, name, enabled, fields: [{field, param, label, kind, value, checked,
//  options: [{value, text, selected}]}]}]}
// The select options come from the month D.
Json ruleForm(const month::Month& D, const Json& rules);

// Applies an edit of the built-in setting `key` (raw: the box's state or the input's text).
// Returns {rules, value}: the changed record and what the input is to show (its state for a
// box). An unknown key changes nothing.
Json setRuleField(const Json& rules, std::string_view key, const Json& raw);

// Applies an edit of field `field` ("enabled" for the card's enable box) of the custom rule at
// `index`; returns the changed record. No rule at that position: the record as it was.
Json setCustomField(const Json& rules, std::int64_t index, std::string_view field, const Json& raw);

}  // namespace tolvenry::views

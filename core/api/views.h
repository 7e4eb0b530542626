// Views for drawing the rules and availability tabs, and the rules tab's edits.
#pragma once

#include <string>

namespace tolvenry::api {

// The availability tab of month `data` under `rules` (cells, demand column, demand table).
std::string availView(const std::string& data, const std::string& rules);
// The settings form and the custom-rule cards, with select options from `data`.
std::string ruleForm(const std::string& data, const std::string& rules);
// Edit of a built-in setting: `edit` is {"key": k, "value": v}; returns {rules, value}.
std::string setRuleField(const std::string& rules, const std::string& edit);
// Edit of a custom rule: `edit` is {"index": i, "field": f, "value": v}; returns the rules.
std::string setCustomField(const std::string& rules, const std::string& edit);

}  // namespace tolvenry::api

/*
 * Builds the rules form and applies its edits, driven by the definition tables in rules. ruleForm
 * turns each built-in setting and each custom rule into values, states and options to draw;
 * setRuleField and setCustomField interpret one raw input by the type its definition gives. Both
 * edits work on a copy and return it, so the caller must keep the returned record for the edit to
 * last.
 */
#include "views/ruleform.h"

#include <algorithm>
#include <cmath>

#include "month/month.h"
#include "rules/persons.h"
#include "rules/rules.h"

namespace tolvenry::views {

namespace {

// The result points into the shared table and must not be modified; nullptr means an unknown key.
const Json* ruleDef(std::string_view key) {
  for (const auto& row : rules::RULE_DEFS())
    if (row["key"] == key) return &row;
  return nullptr;
}

// The value of a choice setting: v when it is one of the options, else the default.
std::string choiceOf(const Json& def, const Json& v) {
  const std::string text = js::textOf(v);
  for (const auto& o : def["options"])
    if (o["value"] == text) return text;
  return def["def"];
}

// Only a stored false disables a rule; a missing or non-boolean value reads as enabled.
bool enabledOf(const Json& rule) {
  const Json& e = js::at(rule, "enabled");
  return !(e.is_boolean() && !e.get<bool>());
}

Json fieldView(const Json& defs, const std::string& field, const Json& params) {
  const Json& def = js::at(defs, field);
  const std::string param = rules::customParamKey(field);
  // The parameter key comes first and the field's own name is the fallback. setCustomField writes
  // only the parameter key, so an edited value takes precedence over one kept under the field
  // name.
  const Json& value = js::absent(params, param) ? js::at(params, field) : js::at(params, param);
  std::string kind = js::textAt(def, "type");
  // "hard" is a box whatever its definition says; setCustomField makes the same exception, and the
  // two must agree.
  if (field == "hard") kind = "check";
  Json out = {{"field", field}, {"param", param}, {"label", js::textAt(def, "label")}, {"kind", kind}};
  out["value"] = js::textOf(value);
  out["checked"] = js::truthy(value);
  if (kind == "select") {
    Json options = Json::array();
    const Json& fmt = js::objectAt(def, "fmt");
    // Options are compared as text, so a stored number 3 selects the option "3".
    const std::string current = js::textOf(value);
    for (const auto& o : js::arrayAt(def, "options")) {
      std::string v = js::textOf(o);
      std::string text = js::absent(fmt, v) ? v : js::textAt(fmt, v);
      options.push_back({{"value", v}, {"text", text}, {"selected", v == current}});
    }
    // A value the month lacks (a person who left, a date of another month) is shown as such,
    // never under the first choice.
    if (!current.empty() && std::none_of(options.begin(), options.end(), [](const Json& o) { return o["selected"] == true; })) {
      const bool person = param == "person";
      options.push_back({{"value", current}, {"text", current + (person ? "（不在名單上）" : "（本月沒有）")}, {"selected", true}});
    }
    out["options"] = options;
  }
  return out;
}

}  // namespace

Json ruleForm(const month::Month& D, const Json& rulesRec) {
  Json settings = Json::array();
  for (const auto& row : rules::RULE_DEFS()) {
    // A copy, because the fields added and the options marked below must not reach the shared
    // table.
    Json s = row;
    const std::string& key = row["key"].get_ref<const std::string&>();
    const Json& v = js::at(rulesRec, key);
    s["checked"] = js::truthy(v);
    s["value"] = js::textOf(v);
    if (row["type"] == "person") s["value"] = rules::settingPerson(rulesRec, key, D.persons);
    // An empty cutoff date stands for 1/25.
    const std::string current = row["type"] == "date" && s["value"] == "" ? "1/25" : s["value"].get<std::string>();
    // A person or date that the month lacks is shown as such, never as another choice.
    Json options = Json::array();
    // Set by add once an option equals the current value; the date branch then knows whether to
    // append the value as one the month lacks. The setting's own `value` stays as stored, even
    // when 1/25 stands in for an empty date.
    bool found = false;
    auto add = [&](const std::string& value, std::string text) {
      found = found || value == current;
      options.push_back({{"value", value}, {"text", std::move(text)}, {"selected", value == current}});
    };
    if (row["type"] == "person") {
      add("", "（無）");
      for (const auto& p : D.persons) add(p, p);
      s["options"] = options;
    } else if (row["type"] == "date") {
      for (const auto& d : D.dates) add(d, d);
      if (!found) add(current, current + "（本月沒有這一天）");
      s["options"] = options;
    } else if (row["type"] == "choice") {  // one of its options; the default when the record has none
      s["value"] = choiceOf(row, v);
      for (auto& o : s["options"]) o["selected"] = o["value"] == s["value"];
    }
    settings.push_back(s);
  }

  const Json defs = rules::CUSTOM_FIELD_DEFS(D);
  Json custom = Json::array();
  const Json& list = js::arrayAt(rulesRec, "custom");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& rule = list[i];
    const std::string type = js::textAt(rule, "type");
    const Json& entry = js::at(rules::CUSTOM_TYPES(), type);
    // `index` is the position that setCustomField expects. A rule of unknown type still gets a
    // card, titled by its raw type, so the user can see it and switch it off.
    Json card = {{"index", i}, {"name", entry.is_object() ? js::textAt(entry, "name") : type},
                 {"enabled", enabledOf(rule)}};
    Json fields = Json::array();
    const Json& params = js::objectAt(rule, "params");
    for (const auto& f : js::arrayAt(entry, "fields")) fields.push_back(fieldView(defs, js::textOf(f), params));
    card["fields"] = fields;
    custom.push_back(card);
  }
  return {{"settings", settings}, {"custom", custom}};
}

Json setRuleField(const Json& rulesRec, std::string_view key, const Json& raw) {
  // A record that is not an object is replaced by the defaults first, even when the key turns out
  // to be unknown.
  Json out = rulesRec.is_object() ? rulesRec : rules::defaultRules();
  const Json* def = ruleDef(key);
  if (!def) return {{"rules", out}, {"value", js::textOf(js::at(out, key))}};
  const std::string k(key);
  const std::string type = (*def)["type"];
  if (type == "check") {
    out[k] = js::truthy(raw);
    return {{"rules", out}, {"value", out[k]}};
  }
  if (type == "choice") {
    out[k] = choiceOf(*def, raw);
    return {{"rules", out}, {"value", out[k]}};
  }
  if (type == "date" || type == "person") {
    out[k] = js::trim(js::textOf(raw));
    return {{"rules", out}, {"value", out[k]}};
  }
  // A number: its leading integer, the default when there is none, then held to the bounds.
  double v = js::parseInt10(js::textOf(raw));
  // Must come before the clamp, which would let NaN through to the integer cast. With bounds 0 to
  // 10, "12.7" parses to 12 and is held to 10, while "abc" takes the default.
  if (std::isnan(v)) v = js::toNumber(js::at(rules::DEFAULT_RULES(), key));
  v = std::clamp(v, (*def)["min"].get<double>(), (*def)["max"].get<double>());
  out[k] = static_cast<std::int64_t>(v);
  return {{"rules", out}, {"value", js::numberToString(v)}};
}

Json setCustomField(const Json& rulesRec, std::int64_t index, std::string_view field, const Json& raw) {
  Json out = rulesRec;
  if (!out.is_object() || !out.contains("custom") || !out["custom"].is_array()) return out;
  Json& list = out["custom"];
  // The negative test comes first because the cast would turn -1 into a huge position.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size() || !list[index].is_object()) return out;
  Json& rule = list[index];
  // The enable flag sits on the rule itself, not among its params.
  if (field == "enabled") {
    rule["enabled"] = js::truthy(raw);
    return out;
  }
  if (!rule.contains("params") || !rule["params"].is_object()) rule["params"] = Json::object();
  Json& params = rule["params"];
  const std::string param = rules::customParamKey(field);
  // Only the field's type is needed here, not its options, so an empty month serves.
  const std::string kind = field == "hard" ? "check" : js::textAt(js::at(rules::CUSTOM_FIELD_DEFS(month::Month{}), field), "type");
  if (kind == "check") {
    params[param] = js::truthy(raw);
  } else if (kind == "number") {
    // A cleared input stores the empty string, never 0.
    std::string text = js::textOf(raw);
    double v = js::stringToNumber(text);
    // Text that is not a finite number is stored as empty too. Whole values become integers, so
    // "2.0" is stored as 2 and "2.5" stays fractional; the 9e15 limit lies below 2^53, where a
    // double still holds every integer exactly.
    if (js::trim(text).empty() || !std::isfinite(v))
      params[param] = "";
    else if (v == std::floor(v) && std::abs(v) < 9e15)
      params[param] = static_cast<std::int64_t>(v);
    else
      params[param] = v;
  } else if (!kind.empty()) {
    params[param] = js::textOf(raw);
  }
  return out;
}

}  // namespace tolvenry::views

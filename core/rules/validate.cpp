/*
 * Tests a Rules record against the same tables the editor uses and collects one message per
 * problem instead of stopping at the first. settingsProblems takes the built-in settings, then the
 * labour-law ones, then the custom rules, and skips null values throughout. The record itself is
 * never changed; the caller learns the outcome from whether the list is empty.
 */
#include "rules/validate.h"

#include <cmath>

#include "law/settings.h"
#include "rules/rules.h"

namespace tolvenry::rules {
namespace {

// The value as the file has it, shortened for the message.
std::string shown(const Json& v) {
  // The replace handler matters because dump throws on invalid UTF-8 by default, and a file's text
  // may contain it.
  std::string s = v.dump(-1, ' ', false, Json::error_handler_t::replace);
  // Cuts by whole characters, stepping over each by its lead byte, so no UTF-8 sequence is split.
  // A text of 30 ASCII letters is 32 long with its quotes; the opening quote and 19 letters
  // remain, followed by the ellipsis.
  if (js::utf16Length(s) > 24) {
    std::size_t cut = 0;
    for (std::size_t units = 0; cut < s.size() && units < 20; ++units) {
      unsigned char c = static_cast<unsigned char>(s[cut]);
      cut += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    }
    s = s.substr(0, cut) + "…";
  }
  return s;
}

// 3 and 3.0 both pass; 3.5 and the text "3" do not.
bool wholeNumber(const Json& v) {
  if (!v.is_number()) return false;
  double x = v.get<double>();
  return std::isfinite(x) && x == std::floor(x);
}

void checkSetting(const Json& def, const Json& v, std::vector<std::string>& out) {
  const std::string key = def["key"];
  const std::string name = key + "（" + def["name"].get<std::string>() + "）";
  const std::string type = def["type"];
  if (type == "check") {
    if (!v.is_boolean()) out.push_back(name + "需為 true 或 false，檔案中是 " + shown(v));
  } else if (type == "date") {
    if (!v.is_string()) out.push_back(name + "需為日期文字（例如 1/25），檔案中是 " + shown(v));
  } else if (type == "number") {
    const double lo = def["min"].get<double>(), hi = def["max"].get<double>();
    // wholeNumber must come first, since get<double> throws on a text or a list. For maxConsec,
    // with limits 1 and 7, both 0 and 8 are reported.
    if (!wholeNumber(v) || v.get<double>() < lo || v.get<double>() > hi)
      out.push_back(name + "需為 " + js::numberToString(lo) + " 到 " + js::numberToString(hi) + " 的整數，檔案中是 " +
                    shown(v));
  }
}

void checkCustom(const Json& list, std::vector<std::string>& out) {
  if (!list.is_array()) {
    out.push_back("custom（自訂規則）需為清單，檔案中是 " + shown(list));
    return;
  }
  const Json& types = CUSTOM_TYPES();
  // Only types and labels are read from the field table here, so no real month is needed.
  const Json defs = CUSTOM_FIELD_DEFS(month::Month{});
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& r = list[i];
    const std::string at = "自訂規則第 " + std::to_string(i + 1) + " 條";
    if (!r.is_object()) {
      out.push_back(at + "需為物件，檔案中是 " + shown(r));
      continue;
    }
    const Json& type = js::at(r, "type");
    // An unknown type ends the check of this rule, because its field list can only be found
    // through the type.
    if (!type.is_string() || !types.contains(type.get<std::string>())) {
      out.push_back(at + "的 type 不是已知的規則類型，檔案中是 " + shown(type));
      continue;
    }
    const std::string where = at + "（" + types[type.get<std::string>()]["name"].get<std::string>() + "）";
    const Json& enabled = js::at(r, "enabled");
    if (!enabled.is_null() && !enabled.is_boolean())
      out.push_back(where + "的 enabled 需為 true 或 false，檔案中是 " + shown(enabled));
    const Json& params = js::at(r, "params");
    if (params.is_null()) continue;
    if (!params.is_object()) {
      out.push_back(where + "的 params 需為物件，檔案中是 " + shown(params));
      continue;
    }
    for (const auto& fieldName : types[type.get<std::string>()]["fields"]) {
      const std::string field = fieldName;
      // The value is looked up under its saved key, and the message names that key too, as it is
      // what stands in the file.
      const std::string param = customParamKey(field);
      // Files of earlier versions may still carry the field's old name.
      const Json& v = js::absent(params, param) ? js::at(params, field) : params[param];
      if (v.is_null()) continue;
      const std::string kind = field == "hard" ? "check" : js::textAt(js::at(defs, field), "type");
      const std::string label = where + "的 " + param + "（" + js::textAt(js::at(defs, field), "label") + "）";
      // An empty text is accepted for a number. Select values are tested only for being text, not
      // for being on offer, since the options depend on the month.
      if (kind == "check" && !v.is_boolean())
        out.push_back(label + "需為 true 或 false，檔案中是 " + shown(v));
      else if (kind == "number" && !(v.is_number() && std::isfinite(v.get<double>())) && v != "")
        out.push_back(label + "需為數字，檔案中是 " + shown(v));
      else if ((kind == "text" || kind == "select") && !v.is_string())
        out.push_back(label + "需為文字，檔案中是 " + shown(v));
    }
  }
}

}  // namespace

std::vector<std::string> settingsProblems(const Json& rules) {
  std::vector<std::string> out;
  // Without an object there are no fields to look up, so this is the one message given.
  if (!rules.is_object()) {
    out.push_back("rules 需為規則物件，檔案中是 " + shown(rules));
    return out;
  }
  for (const auto& def : RULE_DEFS()) {
    const Json& v = js::at(rules, def["key"].get<std::string>());
    if (!v.is_null()) checkSetting(def, v, out);
  }
  // The labour-law settings: a value is right when reading it gives it back unchanged.
  const Json read = law::lawSettingsJson(law::readLawSettings(rules));
  // The walk goes over the keys the law settings write back, so other keys of the record are not
  // judged here.
  for (auto it = read.begin(); it != read.end(); ++it) {
    const Json& v = js::at(rules, it.key());
    if (!v.is_null() && v != it.value()) out.push_back(it.key() + " 不是可用的設定，檔案中是 " + shown(v));
  }
  const Json& custom = js::at(rules, "custom");
  if (!custom.is_null()) checkCustom(custom, out);
  return out;
}

}  // namespace tolvenry::rules

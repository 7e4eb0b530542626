/*
 * Holds the rule tables as JSON and builds complete Rules records from them. CUSTOM_TYPES names
 * the fields of each custom rule, fieldBase describes each field, and customParamKey tells under
 * which key its value is stored; newCustom combines the three. readRules lays a stored record over
 * the defaults and passes its custom list through mergeCustom, which renames old parameter keys
 * and adds missing default rules. activeCustom then picks the rules that are switched on. The
 * tables are parsed at first use and shared, so functions that change one work on a copy.
 */
#include "rules/rules.h"

#include <algorithm>

#include "month/month.h"

namespace tolvenry::rules {

// The two person settings have no default here. A record without them therefore still reaches
// settingPerson without the key and takes the legacy name; a default added here would change what
// such records mean.
const Json& DEFAULT_RULES() {
  static const Json v = Json::parse(R"J({
    "maxConsec": 4, "noLateEarly": true, "noSupportFrom25": true, "cutoffDate": "1/25",
    "vessaEarlyCap": 3, "vessaBlackRest": true, "balance": true
  })J");
  return v;
}

// The table also drives the check of settings files: checkSetting reads `min` and `max` of every
// "number" entry, so such an entry needs both.
const Json& RULE_DEFS() {
  static const Json v = Json::parse(R"J([
    {"key": "maxConsec", "type": "number", "min": 1, "max": 7, "name": "連續上班上限（天）",
     "desc": "每個人不能連續上班超過 N 天（整月一起計算）"},
    {"key": "noLateEarly", "type": "check", "name": "晚班後隔日不排早班",
     "desc": "前一天排晚班／晚支援／寒支援／寒晚，隔天不排早班（含寒早、連早）"},
    {"key": "noSupportFrom25", "type": "check", "name": "某日起不排支援班",
     "desc": "從下方「起始日」起，每日只排早班與晚班，不排支援早／寒支援"},
    {"key": "cutoffDate", "type": "date", "name": "不排支援的起始日",
     "desc": "資料中的日期，例如 1/25；換月份時改這裡"},
    {"key": "earlyPerson", "type": "person", "name": "早班上限的對象",
     "desc": "下一項的每週早班上限只管這位人員；她的早班盡量改排支援早，月底一週不必排到班"},
    {"key": "vessaEarlyCap", "type": "number", "min": 0, "max": 6, "name": "每週早班上限（天）",
     "desc": "上面這位人員每週（週一～週日）早班最多幾天，其餘盡量排支援早"},
    {"key": "blackRestPerson", "type": "person", "name": "黑休維持不排的對象",
     "desc": "下一項只管這位人員的黑休日"},
    {"key": "vessaBlackRest", "type": "check", "name": "黑休維持不排",
     "desc": "保留原表黑休（黑休日整天不可排）；取消勾選則黑休日恢復可排"},
    {"key": "balance", "type": "check", "name": "以時數平均為目標",
     "desc": "最小化全員總時數的最大差距；取消勾選則只求合法、不特別平衡"},
    {"key": "searchMode", "type": "choice", "name": "搜尋強度",
     "desc": "標準：一般的搜尋；加強：標準搜尋後再試著把沒排滿的班補上（較費時，結果不會更差）",
     "options": [{"value": "standard", "text": "標準"}, {"value": "strong", "text": "加強"}], "def": "standard"}
  ])J");
  return v;
}

// Each name under `fields` needs an entry in fieldBase, because newCustom reads that entry's
// `type` without testing for it.
const Json& CUSTOM_TYPES() {
  static const Json v = Json::parse(R"J({
    "weekShiftCap": {"name": "每週班別上限", "fields": ["person", "shift", "cap"]},
    "weekTotalCap": {"name": "每週總班數上限", "fields": ["person", "cap"]},
    "minShiftsRange": {"name": "區間最少班數", "fields": ["person", "from", "to", "min"]},
    "blockDates": {"name": "指定日期不可排", "fields": ["person", "dates"]},
    "allowDates": {"name": "指定日期可排", "fields": ["person", "dates", "shifts"]},
    "shiftOnly": {"name": "只排特定班別", "fields": ["person", "shifts"]},
    "noShiftFrom": {"name": "某日起不排班別", "fields": ["from", "shifts"]},
    "hoursRange": {"name": "時數上下限", "fields": ["person", "min", "max", "hard"]},
    "preferShift": {"name": "偏好班別（軟）", "fields": ["person", "shift", "weight"]},
    "sameShiftStreak": {"name": "同班別連續上限／錯開", "fields": ["personAny", "shiftAny", "maxStreak", "softAt", "weight"]},
    "longShiftStreak": {"name": "長班不連排（錯開長班）", "fields": ["personAny", "longShifts", "longCap", "softAt", "weight"]}
  })J");
  return v;
}

namespace {

// The field table without its month-dependent options.
const Json& fieldBase() {
  // `param` is the key a field is saved under when it differs from the field's name. Thus person
  // and personAny both end up in params.person and differ in the choices they offer, and
  // longShifts is saved as shifts.
  static const Json v = Json::parse(R"J({
    "person": {"label": "人員", "type": "select"},
    "shift": {"label": "班別", "type": "select"},
    "personAny": {"label": "人員", "type": "select", "param": "person"},
    "shiftAny": {"label": "班別", "type": "select", "param": "shift"},
    "maxStreak": {"label": "同班別連續上限(天)", "type": "number", "def": 3},
    "longCap": {"label": "長班連續上限(天)", "type": "number", "def": 2},
    "softAt": {"label": "開始錯開(天)", "type": "number", "def": 3},
    "cap": {"label": "上限", "type": "number", "def": 2},
    "min": {"label": "下限／最少", "type": "number", "def": 1},
    "max": {"label": "上限", "type": "number", "def": 100},
    "weight": {"label": "權重", "type": "number", "def": 10},
    "from": {"label": "起始日", "type": "select"},
    "to": {"label": "結束日", "type": "select"},
    "dates": {"label": "日期（逗號分隔）", "type": "text"},
    "shifts": {"label": "班別代碼（逗號分隔）", "type": "text"},
    "longShifts": {"label": "長班別（如 E,L）", "type": "text", "param": "shifts", "def": "E,L"},
    "hard": {"label": "視為硬限制", "type": "check"}
  })J");
  return v;
}

}  // namespace

// Works on a copy of the field table, so one month's options never leak into the next call. A
// default-constructed Month is acceptable too: checkCustom passes one to get just the types and
// labels.
Json CUSTOM_FIELD_DEFS(const month::Month& D) {
  Json defs = fieldBase();
  Json persons = D.persons, shiftKeys = D.shiftCodes, dates = D.dates;

  defs["person"]["options"] = persons;
  defs["shift"]["options"] = shiftKeys;
  // ALL stands first because newCustom takes the first option as the default, so a new streak rule
  // starts out covering everyone.
  Json anyPerson = Json::array({std::string(ALL)});
  for (const auto& p : persons) anyPerson.push_back(p);
  defs["personAny"]["options"] = anyPerson;
  defs["personAny"]["fmt"] = Json::object({{std::string(ALL), "所有人"}});
  // The shift choices of a streak rule are the four codes, shown by their regular label.
  Json anyShift = Json::array({std::string(ALL)});
  Json shiftFmt = Json::object({{std::string(ALL), "全部班別"}});
  for (auto code : month::SH_NAME) {
    // The label starts as the code, which is what the form shows if regularLabel does not replace
    // it.
    std::string c(code), label = c;
    anyShift.push_back(c);
    D.regularLabel(c, label);
    shiftFmt[c] = label;
  }
  defs["shiftAny"]["options"] = anyShift;
  defs["shiftAny"]["fmt"] = shiftFmt;
  defs["from"]["options"] = dates;
  defs["to"]["options"] = dates;
  return defs;
}

// mergeCustom looks for these rules by `type`, not by `id`, so each entry here needs a type of its
// own to be told apart.
const Json& DEFAULT_CUSTOM() {
  static const Json v = Json::parse(R"J([
    {"id": "def-same", "type": "sameShiftStreak", "enabled": true,
     "params": {"person": "__ALL__", "shift": "__ALL__", "maxStreak": 3, "softAt": 3, "weight": 30}},
    {"id": "def-long", "type": "longShiftStreak", "enabled": true,
     "params": {"person": "__ALL__", "shifts": "E,L", "longCap": 2, "softAt": 2, "weight": 30}}
  ])J");
  return v;
}

Json cloneCustom() { return DEFAULT_CUSTOM(); }

// Brings a saved list to the present shape: unreadable entries go, old parameter names are
// replaced, and default rules of missing types are appended. Saved rules keep their order, and
// anything but a list gives the defaults alone.
Json mergeCustom(const Json& saved) {
  Json out = Json::array();
  if (saved.is_array()) {
    for (const auto& entry : saved) {
      // Entries that are not rule objects cannot be read, edited or applied: they are dropped.
      if (!entry.is_object()) continue;
      // Without parameters there is nothing to rename, and the rule is kept as it is.
      if (!entry.contains("params")) {
        out.push_back(entry);
        continue;
      }
      Json rule = entry;
      Json params = entry["params"];
      if (params.is_object()) {
        static const std::pair<const char*, const char*> renames[] = {
            {"personAny", "person"}, {"shiftAny", "shift"}, {"longShifts", "shifts"}};
        for (auto [legacy, now] : renames) {
          // A value under the present name wins; the old one is moved only when that name is
          // absent. {"longShifts": "E,L"} becomes {"shifts": "E,L"}.
          if (!js::absent(params, legacy) && js::absent(params, now)) {
            params[now] = params[legacy];
            params.erase(legacy);
          }
        }
      }
      rule["params"] = params;
      out.push_back(rule);
    }
  }
  std::vector<std::string> types;
  for (const auto& r : out) types.push_back(js::textAt(r, "type"));
  // One saved rule of a type is enough to hold back the default, even when it is disabled.
  // Switching a default off therefore lasts, while a default removed from the list returns at the
  // next read.
  for (const auto& def : DEFAULT_CUSTOM()) {
    std::string t = def["type"];
    if (std::find(types.begin(), types.end(), t) == types.end()) out.push_back(def);
  }
  return out;
}

// "longShifts" gives "shifts"; "cap" has no `param` and gives "cap". A name outside the table also
// comes back unchanged.
std::string customParamKey(std::string_view field) {
  const Json& f = js::at(fieldBase(), field);
  if (!js::absent(f, "param")) return js::textAt(f, "param");
  return std::string(field);
}

// Defaults come from the field table and the month's options. For hoursRange that is the first
// person, min 1, max 100 and hard false; for minShiftsRange the dates span the whole month.
Json newCustom(std::string_view type, const month::Month& D, std::int64_t nowMs, int random) {
  Json defs = CUSTOM_FIELD_DEFS(D);
  const Json& fields = js::arrayAt(js::at(CUSTOM_TYPES(), type), "fields");
  Json params = Json::object();
  for (const auto& fj : fields) {
    std::string k = fj.get<std::string>();
    const Json& f = defs[k];
    std::string ftype = f["type"];
    std::string key = customParamKey(k);
    // The order of the branches matters: from and to are selects as well, and would both get the
    // first date if the general select branch came before theirs.
    if (ftype == "text") {
      params[key] = f.contains("def") ? f["def"] : Json("");
    } else if (k == "hard") {
      params[key] = false;
    } else if (k == "from" || k == "to") {
      params[key] = D.dates.empty() ? std::string() : k == "from" ? D.dates.front() : D.dates.back();
    } else if (ftype == "select") {
      const Json& opts = js::arrayAt(f, "options");
      // A month without persons or shift codes has no options to pick from, so the parameter is
      // left blank.
      params[key] = opts.empty() ? Json("") : opts.front();
    } else {
      params[key] = f.contains("def") ? f["def"] : Json(1);
    }
  }
  Json rule = Json::object();
  // The parts are joined without a separator: clock 1000 and random 42 give "c100042". Two rules
  // made in the same millisecond differ only by the random number.
  std::string id = "c";
  id.append(std::to_string(nowMs)).append(std::to_string(random));
  rule["id"] = id;
  rule["type"] = std::string(type);
  rule["enabled"] = true;
  rule["params"] = params;
  return rule;
}

// The pointers refer into `rules` itself, so the record must outlive the result and stay unchanged
// while it is used.
std::vector<const Json*> activeCustom(const Json& rules) {
  std::vector<const Json*> out;
  for (const auto& r : js::arrayAt(rules, "custom")) {
    if (!r.is_object()) continue;
    const Json& en = js::at(r, "enabled");
    // Only an exact false switches a rule off; a missing or non-boolean `enabled` counts as on.
    if (en.is_boolean() && !en.get<bool>()) continue;
    out.push_back(&r);
  }
  return out;
}

Json readRules(const Json& stored) {
  Json r = DEFAULT_RULES();
  if (stored.is_object())
    for (auto it = stored.begin(); it != stored.end(); ++it) r[it.key()] = *it;
  // This must follow the copy above, which also brings in the raw custom list; the merged list
  // takes its place.
  r["custom"] = mergeCustom(js::at(stored, "custom"));
  return r;
}

Json defaultRules() {
  Json r = DEFAULT_RULES();
  r["custom"] = cloneCustom();
  return r;
}

}  // namespace tolvenry::rules

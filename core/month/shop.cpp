/*
 * Applies one edit to a shop's records, and builds the demand table and the problem texts shown to
 * the user. shopEdit picks a handler by the edit's op; the handler changes and returns a copy, or
 * calls refuse, which hands back the input records with a field and a reason. A person's name or a
 * shift's code is a key in several places at once, so adding, renaming or removing one has to
 * touch each of them. demandEdit and demandTable both group days with rowOf and modeOf, so the
 * count shown for a row is the count a row edit changes.
 */
#include "month/shop.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "month/month.h"
#include "month/record.h"
#include "month/time_range.h"
#include "rules/persons.h"
#include "rules/rules.h"

namespace tolvenry::month {

namespace {

// The month's maps keyed by person name (eligibility has one such map per code).
constexpr const char* PERSON_MAPS[] = {"avail", "xpost", "blackRest", "staffRules", "personInfo"};
// Weekday rows of the demand table, Monday first, then the holidays.
constexpr const char* WEEK_ROWS[] = {"一", "二", "三", "四", "五", "六", "日"};
// A holiday belongs to this row whatever its weekday, so a Monday holiday counts here and not
// under Monday (see rowOf).
constexpr const char* HOLIDAY_ROW = "假";
constexpr int MAX_COUNT = 20;
constexpr double MAX_MONTH_HOURS = 744;  // every hour of a 31-day month

// Any code other than E, L or M gets the label for S; addShift has already turned away codes
// outside the four.
const char* defaultLabel(std::string_view code) {
  if (code == "E") return "早";
  if (code == "L") return "晚";
  if (code == "M") return "支援早";
  return "支援晚";
}

bool onRoster(const Json& D, const std::string& name) {
  const auto roster = personNames(D);
  return std::find(roster.begin(), roster.end(), name) != roster.end();
}

// Every per-person map of the month, eligibility's included.
std::vector<Json*> personMaps(Json& D) {
  // The pointers lead into D, so use them before D or elig gains or loses a key. Each key is
  // tested with contains first, because indexing a mutable object would insert a missing key as
  // null.
  std::vector<Json*> out;
  for (const char* key : PERSON_MAPS)
    if (D.contains(key) && D[key].is_object()) out.push_back(&D[key]);
  if (D.contains("elig") && D["elig"].is_object())
    for (auto& [code, byPerson] : D["elig"].items())
      if (byPerson.is_object()) out.push_back(&byPerson);
  return out;
}

// The records of the month's hand edits (`edits.cells`), each naming its person.
Json* handEdits(Json& D) {
  if (!D.contains("edits") || !D["edits"].is_object()) return nullptr;
  Json& cells = D["edits"]["cells"];
  return cells.is_array() ? &cells : nullptr;
}

// Renames a key in place, keeping its position among the object's keys.
void renameKey(Json& obj, const std::string& from, const std::string& to) {
  if (!obj.is_object() || !obj.contains(from)) return;
  // Rebuilds the object, since erasing and inserting would move the entry to the end: renaming B
  // to X in {A, B, C} gives {A, X, C}.
  Json out = Json::object();
  for (auto& [k, v] : obj.items()) out[k == from ? to : k] = v;
  obj = std::move(out);
}

// Returns the input records, not the handler's copy, so a handler may refuse after it has begun
// changing its copy, as personInfo does.
ShopEditResult refuse(const ShopRecords& in, std::string field, std::string reason) {
  ShopEditResult r;
  r.records = in;
  r.ok = false;
  r.field = std::move(field);
  r.reason = std::move(reason);
  return r;
}

std::string personOf(const Json& edit) { return js::textAt(edit, "person"); }

bool validCode(std::string_view c) { return SH(c) >= 0; }

// A day's demand as a count per code of the month's shift table.
std::vector<int> countsOf(const Month& D, int d, const std::vector<std::string>& codes) {
  // Needs d within the month, as demand is indexed unchecked. With codes E, L, S the list E, E, S
  // becomes 2, 0, 1; a code missing from the table is not counted.
  std::vector<int> out(codes.size(), 0);
  for (const auto& c : D.demand[d]) {
    auto it = std::find(codes.begin(), codes.end(), c);
    if (it != codes.end()) ++out[it - codes.begin()];
  }
  return out;
}

// The row of the demand table a day belongs to.
std::string rowOf(const Month& D, int d) { return D.isHoliday(d) ? std::string(HOLIDAY_ROW) : D.weekdayAt(d); }

// The most common count vector among the days (the first met wins a tie).
std::vector<int> modeOf(const std::vector<std::vector<int>>& vecs) {
  std::vector<int> best;
  int bestN = 0;
  for (const auto& v : vecs) {
    const int n = static_cast<int>(std::count(vecs.begin(), vecs.end(), v));
    // The strict comparison keeps the earlier vector on a tie: 2,1 followed by 1,1 gives 2,1. No
    // days at all gives an empty vector, which demandTable shows as zeros.
    if (n > bestN) {
      best = v;
      bestN = n;
    }
  }
  return best;
}

// Sets the count of one code in a day's demand list. The other codes keep their order (codes
// that are not in the shift table go); the code's copies go where it stood, or before the
// first code that follows it in the shift table.
void setCount(Json& D, int d, const std::string& code, int count) {
  Json& demand = D["demand"];
  if (!demand.is_object()) demand = Json::object();
  const std::string key = std::to_string(d);
  Json old = demand[key].is_array() ? demand[key] : Json::array();
  const auto codes = shiftCodes(D);
  const auto rank = [&](const std::string& c) {
    return static_cast<int>(std::find(codes.begin(), codes.end(), c) - codes.begin());
  };
  Json out = Json::array();
  std::size_t at = std::string::npos;
  for (const auto& c : old) {
    const std::string t = js::textOf(c);
    if (rank(t) == static_cast<int>(codes.size())) continue;  // a code the shop no longer has
    if (t == code) {
      // Counted in out rather than old, since dropped entries would shift the place.
      if (at == std::string::npos) at = out.size();
      continue;
    }
    out.push_back(c);
  }
  // With the table E, L, M, S and the list E, S, S, setting L to 2 finds no L, so its copies go
  // before the first S: E, L, L, S, S. A count of 0 just removes the code.
  if (at == std::string::npos) {
    at = out.size();
    for (std::size_t i = 0; i < out.size(); ++i)
      if (rank(js::textOf(out[i])) > rank(code)) {
        at = i;
        break;
      }
  }
  Json result = Json::array();
  // Goes one past the last entry so that at == out.size() still places the copies, at the end.
  for (std::size_t i = 0; i <= out.size(); ++i) {
    if (i == at)
      for (int k = 0; k < count; ++k) result.push_back(code);
    if (i < out.size()) result.push_back(out[i]);
  }
  demand[key] = std::move(result);
}

bool countFrom(const Json& v, int& out) {
  const double x = js::toNumber(v);
  // The finite test and the range come before the cast, so x fits an int; 2.5 fails the floor
  // test. On false, out is left as it was.
  if (!std::isfinite(x) || x != std::floor(x) || x < 0 || x > MAX_COUNT) return false;
  out = static_cast<int>(x);
  return true;
}

// --- the roster ---------------------------------------------------------------------------

ShopEditResult addPerson(const ShopRecords& in, const Json& edit) {
  const std::string name = js::trim(js::textAt(edit, "name"));
  if (auto why = nameProblem(in.data, name, ""); !why.empty()) return refuse(in, "name", why);
  ShopEditResult r;
  r.records = in;
  Json& D = r.records.data;
  if (!D["persons"].is_array()) D["persons"] = Json::array();
  D["persons"].push_back(name);
  // Until told otherwise, a new person may take every shift on every day.
  Json all = Json::array();
  // Day indexes start at 0, so 31 dates give 0 to 30. The same full list in avail is what lets
  // addShift make this person eligible for a later shift.
  for (std::size_t d = 0; d < js::arrayAt(D, "dates").size(); ++d) all.push_back(d);
  if (!D["elig"].is_object()) D["elig"] = Json::object();
  for (const auto& code : shiftCodes(D)) D["elig"][code][name] = all;
  for (const char* key : {"avail", "xpost", "blackRest"})
    if (!D[key].is_object()) D[key] = Json::object();
  D["avail"][name] = all;
  D["xpost"][name] = Json::array();
  D["blackRest"][name] = Json::array();
  r.message = "已新增「" + name + "」：每天每個班別都可排，請到下方設定休假與每週可上班別";
  return r;
}

ShopEditResult renamePerson(const ShopRecords& in, const Json& edit) {
  const std::string from = personOf(edit);
  const std::string to = js::trim(js::textAt(edit, "name"));
  if (!onRoster(in.data, from)) return refuse(in, "person", "名單上沒有「" + from + "」");
  if (to == from) return ShopEditResult{in, true, "", "", ""};
  if (auto why = nameProblem(in.data, to, from); !why.empty()) return refuse(in, "name", why);
  ShopEditResult r;
  r.records = in;
  Json& D = r.records.data;
  // The old roster, because the settings below are looked up under the old name, which D no longer
  // lists once persons is changed.
  const auto roster = personNames(in.data);
  for (auto& p : D["persons"])
    if (js::textOf(p) == from) p = to;
  for (Json* map : personMaps(D)) renameKey(*map, from, to);
  // Asks the input record, not D: without an e16Person key the special person comes from a default
  // name on the roster, which would no longer be found once renamed. Writing the key keeps the
  // shift with the same person.
  if (specialShiftPerson(in.data) == from) D["e16Person"] = to;
  if (Json* cells = handEdits(D))
    for (auto& c : *cells)
      if (c.is_object() && js::textAt(c, "person") == from) c["person"] = to;

  Json& rules = r.records.rules;
  if (rules.is_object()) {
    for (auto key : rules::PERSON_SETTINGS)
      if (rules::settingPerson(in.rules, key, roster) == from) rules[std::string(key)] = to;
    if (rules.contains("custom") && rules["custom"].is_array())
      for (auto& rule : rules["custom"])
        if (rule.is_object() && rule.contains("params") && rule["params"].is_object() &&
            js::textAt(rule["params"], "person") == from)
          rule["params"]["person"] = to;
  }
  if (r.records.aliases.is_object())
    for (auto& [chat, person] : r.records.aliases.items())
      if (js::textOf(person) == from) person = to;
  r.message = "已將「" + from + "」改名為「" + to + "」";
  return r;
}

ShopEditResult removePerson(const ShopRecords& in, const Json& edit) {
  const std::string who = personOf(edit);
  if (!onRoster(in.data, who)) return refuse(in, "person", "名單上沒有「" + who + "」");
  ShopEditResult r;
  r.records = in;
  Json& D = r.records.data;
  const auto roster = personNames(in.data);
  Json persons = Json::array();
  for (const auto& p : D["persons"])
    if (js::textOf(p) != who) persons.push_back(p);
  D["persons"] = persons;
  for (Json* map : personMaps(D)) map->erase(who);
  // Stored as an empty text rather than erased: a missing key would bring the default name back
  // into play, while an empty one means nobody.
  if (specialShiftPerson(in.data) == who) D["e16Person"] = "";
  if (Json* cells = handEdits(D)) {
    Json kept = Json::array();
    for (const auto& c : *cells)
      if (!(c.is_object() && js::textAt(c, "person") == who)) kept.push_back(c);
    *cells = kept;
  }

  std::vector<std::string> removed;
  Json& rules = r.records.rules;
  if (rules.is_object()) {
    for (auto key : rules::PERSON_SETTINGS)
      if (rules::settingPerson(in.rules, key, roster) == who) rules[std::string(key)] = "";
    if (rules.contains("custom") && rules["custom"].is_array()) {
      Json kept = Json::array();
      for (const auto& rule : rules["custom"]) {
        // A custom rule naming the person goes as a whole, unlike the settings above, which are
        // blanked. Its display name, or its raw type when the type is unknown, is kept for the
        // message.
        if (rule.is_object() && js::textAt(js::objectAt(rule, "params"), "person") == who) {
          const Json& type = js::at(rules::CUSTOM_TYPES(), js::textAt(rule, "type"));
          removed.push_back(type.is_object() ? js::textAt(type, "name") : js::textAt(rule, "type"));
          continue;
        }
        kept.push_back(rule);
      }
      rules["custom"] = kept;
    }
  }
  if (r.records.aliases.is_object()) {
    Json kept = Json::object();
    for (const auto& [chat, person] : r.records.aliases.items())
      if (js::textOf(person) != who) kept[chat] = person;
    r.records.aliases = kept;
  }
  r.message = "已移除「" + who + "」";
  if (!removed.empty()) r.message += "；一併刪除了 " + std::to_string(removed.size()) + " 條自訂規則：" + js::join(removed, "、");
  return r;
}

ShopEditResult movePerson(const ShopRecords& in, const Json& edit) {
  const std::string who = personOf(edit);
  auto roster = personNames(in.data);
  auto it = std::find(roster.begin(), roster.end(), who);
  if (it == roster.end()) return refuse(in, "person", "名單上沒有「" + who + "」");
  const double by = js::numberAt(edit, "by");
  // Signed, so that moving the first person up gives -1, which returns the records unchanged. The
  // index is used on persons directly, which relies on personNames giving one name per entry in
  // the same order.
  const long from = it - roster.begin();
  const long to = from + (by < 0 ? -1 : 1);
  ShopEditResult r;
  r.records = in;
  if (to < 0 || to >= static_cast<long>(roster.size())) return r;
  std::swap(r.records.data["persons"][from], r.records.data["persons"][to]);
  return r;
}

ShopEditResult personInfo(const ShopRecords& in, const Json& edit) {
  const std::string who = personOf(edit);
  if (!onRoster(in.data, who)) return refuse(in, "person", "名單上沒有「" + who + "」");
  const std::string field = js::textAt(edit, "field");
  const Json& value = js::at(edit, "value");
  ShopEditResult r;
  r.records = in;
  Json& D = r.records.data;
  if (!D["personInfo"].is_object()) D["personInfo"] = Json::object();
  Json& info = D["personInfo"][who];
  if (!info.is_object()) info = Json::object();
  if (field == "hours") {
    const std::string text = js::trim(js::textOf(value));
    // Blank erases the key, so having no agreed hours stays distinct from 0 hours, which is
    // stored.
    if (text.empty()) {
      info.erase("hours");
      return r;
    }
    const double h = js::stringToNumber(text);
    // Must come before the limits: NaN compares false with both of them and would be stored.
    if (!std::isfinite(h)) return refuse(in, "hours", "請填數字（每月約定時數），或留空");
    if (h < 0) return refuse(in, "hours", "時數不能是負的");
    if (h > MAX_MONTH_HOURS) return refuse(in, "hours", "一個月最多 744 小時");
    info["hours"] = h;
  } else if (field == "note") {
    info["note"] = js::textOf(value);
  } else {
    return refuse(in, field, "不明的欄位");
  }
  return r;
}

// --- shifts and demand --------------------------------------------------------------------

ShopEditResult shiftField(const ShopRecords& in, const Json& edit) {
  const std::string table = js::textAt(edit, "table");
  const std::string code = js::textAt(edit, "code");
  const std::string field = js::textAt(edit, "field");
  const bool sat = js::truthyAt(edit, "sat");
  if (table != "shifts" && table != "shiftsW" && table != "shiftsH") return refuse(in, field, "不明的班別表");
  // Also holds for shiftsW and shiftsH: their entries can be edited only for a code the regular
  // table has.
  if (!js::objectAt(in.data, "shifts").contains(code)) return refuse(in, field, "本店沒有這個班別");
  if (sat && (table != "shifts" || code != "S")) return refuse(in, field, "只有一般日的支援晚可設週六班別");
  const Json& value = js::at(edit, "value");
  Json stored;
  if (field == "label") {
    const std::string text = js::trim(js::textOf(value));
    // size() counts bytes: eight Chinese characters take three each in UTF-8, giving 24.
    if (text.size() > 24) return refuse(in, "label", "名稱太長（最多 8 個字）");
    if (text == "10-16") return refuse(in, "label", "「10-16」是特殊班的名稱，請換一個");
    stored = text;
  } else if (field == "time") {
    const std::string text = js::trim(js::textOf(value));
    if (auto why = timeProblem(text); !why.empty()) return refuse(in, "time", why);
    stored = text;
  } else if (field == "hours") {
    if (auto why = hoursProblem(value); !why.empty()) return refuse(in, "hours", why);
    stored = js::toNumber(value);
  } else {
    return refuse(in, field, "不明的欄位");
  }
  ShopEditResult r;
  r.records = in;
  Json& t = r.records.data[table];
  if (!t.is_object()) t = Json::object();
  // The Saturday variant is nested under the regular S entry. Indexing creates a missing entry as
  // null, which the next line turns into an object.
  Json& entry = sat ? t[code]["sat"] : t[code];
  if (!entry.is_object()) entry = Json::object();
  entry[field] = stored;
  return r;
}

// Removes a code's entry from the split-period or holiday table (the regular one applies again).
ShopEditResult clearShift(const ShopRecords& in, const Json& edit) {
  const std::string table = js::textAt(edit, "table");
  const std::string code = js::textAt(edit, "code");
  ShopEditResult r;
  r.records = in;
  Json& D = r.records.data;
  // Of the regular table only the Saturday variant can be cleared here; a regular entry goes
  // through removeShift, which also cleans eligibility and demand.
  if ((table == "shiftsW" || table == "shiftsH") && D[table].is_object()) D[table].erase(code);
  else if (table == "shifts" && js::truthyAt(edit, "sat") && D["shifts"][code].is_object()) D["shifts"][code].erase("sat");
  return r;
}

ShopEditResult addShift(const ShopRecords& in, const Json& edit) {
  const std::string code = js::textAt(edit, "code");
  if (!validCode(code)) return refuse(in, "code", "班別代碼只能是 E、L、M、S");
  if (js::objectAt(in.data, "shifts").contains(code)) return refuse(in, "code", "已經有這個班別");
  ShopEditResult r;
  r.records = in;
  Json& D = r.records.data;
  if (!D["shifts"].is_object()) D["shifts"] = Json::object();
  // Blank time and 0 hours stand until shiftField fills them in. A new key goes last, so the shift
  // also ranks last when setCount orders a day's demand.
  D["shifts"][code] = {{"label", defaultLabel(code)}, {"time", ""}, {"hours", 0}};
  if (!D["elig"].is_object()) D["elig"] = Json::object();
  // Whoever may work every day so far may take the new shift too.
  Json byPerson = Json::object();
  const std::size_t days = js::arrayAt(D, "dates").size();
  for (const auto& p : personNames(D)) {
    // With 31 dates, a person with 31 available days gets those days for the new shift, while one
    // with 30 gets an empty list.
    std::vector<int> avail = indexList(js::at(js::objectAt(D, "avail"), p));
    byPerson[p] = avail.size() == days ? Json(avail) : Json::array();
  }
  D["elig"][code] = byPerson;
  return r;
}

ShopEditResult removeShift(const ShopRecords& in, const Json& edit) {
  const std::string code = js::textAt(edit, "code");
  if (!js::objectAt(in.data, "shifts").contains(code)) return refuse(in, "code", "本店沒有這個班別");
  ShopEditResult r;
  r.records = in;
  Json& D = r.records.data;
  D["shifts"].erase(code);
  // readMonth collects codes from all three shift tables, so a leftover entry would keep the
  // removed code alive there.
  for (const char* t : {"shiftsW", "shiftsH", "elig"})
    if (D[t].is_object()) D[t].erase(code);
  if (D["demand"].is_object())
    for (auto& [day, list] : D["demand"].items()) {
      if (!list.is_array()) continue;
      Json kept = Json::array();
      for (const auto& c : list)
        if (js::textOf(c) != code) kept.push_back(c);
      list = kept;
    }
  return r;
}

ShopEditResult demandEdit(const ShopRecords& in, const Json& edit, bool wholeRow) {
  const std::string code = js::textAt(edit, "code");
  if (!js::objectAt(in.data, "shifts").contains(code)) return refuse(in, "count", "本店沒有這個班別");
  int count = 0;
  if (!countFrom(js::at(edit, "count"), count)) return refuse(in, "count", "人數必須是 0 到 20 的整數");
  ShopEditResult r;
  r.records = in;
  Json& D = r.records.data;
  const int n = static_cast<int>(js::arrayAt(D, "dates").size());
  if (!wholeRow) {
    double d = js::numberAt(edit, "day");
    // Written as a negated test so that NaN, for which the comparisons are false, is refused too.
    if (!(d >= 0 && d < n && d == std::floor(d))) return refuse(in, "day", "本月沒有這一天");
    setCount(D, static_cast<int>(d), code, count);
    return r;
  }
  // A weekday row: the days that follow the row change with it; the days with their own demand stay.
  const std::string row = js::textAt(edit, "row");
  // Read before any change, so the grouping and the mode come from the old demand; setCount alters
  // only the JSON.
  const Month before = readMonth(D);
  const auto& codes = before.shiftCodes;
  std::vector<int> days;
  std::vector<std::vector<int>> vecs;
  for (int d = 0; d < n; ++d)
    if (rowOf(before, d) == row) {
      days.push_back(d);
      vecs.push_back(countsOf(before, d, codes));
    }
  const auto mode = modeOf(vecs);
  // If four Mondays ask for 2, 2, 3, 2 of a code and agree on the rest, setting 4 gives 4, 4, 3,
  // 4. The whole vector is compared, so a day that differs in another code also keeps its demand.
  for (std::size_t i = 0; i < days.size(); ++i)
    if (vecs[i] == mode) setCount(D, days[i], code, count);
  return r;
}

ShopEditResult specialPerson(const ShopRecords& in, const Json& edit) {
  const std::string who = personOf(edit);
  if (!who.empty() && !onRoster(in.data, who)) return refuse(in, "person", "名單上沒有「" + who + "」");
  ShopEditResult r;
  r.records = in;
  r.records.data["e16Person"] = who;
  return r;
}

ShopEditResult specialDay(const ShopRecords& in, const Json& edit) {
  const int n = static_cast<int>(js::arrayAt(in.data, "dates").size());
  const double d = js::numberAt(edit, "day");
  if (!(d >= 0 && d < n && d == std::floor(d))) return refuse(in, "day", "本月沒有這一天");
  ShopEditResult r;
  r.records = in;
  std::vector<int> days = indexList(js::at(in.data, "e16"));
  // Toggles the day: with 3 and 10 stored, day 5 gives 3, 5, 10, and day 5 again takes it out.
  auto it = std::find(days.begin(), days.end(), static_cast<int>(d));
  if (it != days.end())
    days.erase(it);
  else {
    days.push_back(static_cast<int>(d));
    std::sort(days.begin(), days.end());
  }
  r.records.data["e16"] = days;
  return r;
}

}  // namespace

// An empty result means the name can be used. except is the name its owner already holds, so a
// rename does not clash with itself; addPerson passes an empty text, which excepts nobody.
std::string nameProblem(const Json& D, const std::string& name, const std::string& except) {
  if (name.empty()) return "名字不能空白";
  if (name == rules::ALL) return "這個名字保留給「所有人」，請換一個";
  if (name.size() > 60) return "名字太長";
  for (const auto& p : personNames(D))
    if (p == name && p != except) return "名單上已經有「" + name + "」";
  return "";
}

std::string timeProblem(const std::string& text) {
  if (text.empty()) return "";
  const auto r = parseTimeRange(text);
  if (!r) return "時段請寫成 開始-結束，例如 11:00-18:00";
  // When a range wraps, end counts on past midnight: 18:00-02:00 is 1080 to 1560. Equal times then
  // span a full day, 18:00-18:00 being 1080 to 2520, and need their own test because the noon rule
  // below would let them through.
  if (r->wraps && r->end - 1440 == r->start) return "結束時間和開始時間相同";
  // A shift that starts in the afternoon or later may run past midnight (18:00-02:00).
  if (r->wraps && r->start < 12 * 60) return "結束時間早於開始時間（只有中午以後開始的班可以跨過午夜）";
  return "";
}

std::string hoursProblem(const Json& value) {
  const std::string text = js::trim(js::textOf(value));
  // Tested on the text, because a blank converts to 0 under JavaScript's number rules and would
  // pass as 0 hours.
  if (text.empty()) return "請填時數";
  const double h = js::toNumber(value);
  if (!std::isfinite(h)) return "時數必須是數字";
  if (h < 0) return "時數不能是負的";
  if (h > 24) return "一個班最多 24 小時";
  return "";
}

ShopEditResult shopEdit(const ShopRecords& in, const Json& edit) {
  const std::string op = js::textAt(edit, "op");
  if (op == "shopName") {
    const std::string text = js::trim(js::textAt(edit, "text"));
    if (text.size() > 120) return refuse(in, "shop", "店名太長");
    ShopEditResult r;
    r.records = in;
    r.records.data["shop"] = text;
    return r;
  }
  if (op == "addPerson") return addPerson(in, edit);
  if (op == "renamePerson") return renamePerson(in, edit);
  if (op == "removePerson") return removePerson(in, edit);
  if (op == "movePerson") return movePerson(in, edit);
  if (op == "personInfo") return personInfo(in, edit);
  if (op == "shiftField") return shiftField(in, edit);
  if (op == "clearShift") return clearShift(in, edit);
  if (op == "addShift") return addShift(in, edit);
  if (op == "removeShift") return removeShift(in, edit);
  if (op == "demandRow") return demandEdit(in, edit, true);
  if (op == "demandDay") return demandEdit(in, edit, false);
  if (op == "specialPerson") return specialPerson(in, edit);
  if (op == "specialDay") return specialDay(in, edit);
  return refuse(in, "op", "不明的操作：" + op);
}

// Changes D in place, but only its per-person maps; hand edits and e16Person stay as they are.
// Returns each dropped name once, in the order first met.
std::vector<std::string> dropUnknownPersons(Json& D) {
  std::vector<std::string> dropped;
  const auto roster = personNames(D);
  auto known = [&](const std::string& k) { return std::find(roster.begin(), roster.end(), k) != roster.end(); };
  auto sweep = [&](Json& map) {
    // Names are collected first, because erasing while walking the map would invalidate the
    // iteration.
    std::vector<std::string> gone;
    for (const auto& [k, v] : map.items())
      if (!known(k)) gone.push_back(k);
    for (const auto& k : gone) {
      map.erase(k);
      if (std::find(dropped.begin(), dropped.end(), k) == dropped.end()) dropped.push_back(k);
    }
  };
  for (Json* map : personMaps(D)) sweep(*map);
  return dropped;
}

Json demandTable(const Month& D) {
  const auto& codes = D.shiftCodes;
  const int n = D.days();
  Json head = Json::array();
  for (const auto& c : codes) {
    std::string label = c;
    D.regularLabel(c, label);
    head.push_back({{"code", c}, {"label", label}});
  }
  // The rows are fixed, so all eight appear even when no day falls in one; a day whose weekday
  // text matches none of them shows in no row.
  std::vector<std::string> rowKeys(std::begin(WEEK_ROWS), std::end(WEEK_ROWS));
  rowKeys.push_back(HOLIDAY_ROW);
  Json rows = Json::array();
  Json overrides = Json::array();
  for (const auto& key : rowKeys) {
    std::vector<int> days;
    std::vector<std::vector<int>> vecs;
    for (int d = 0; d < n; ++d)
      if (rowOf(D, d) == key) {
        days.push_back(d);
        vecs.push_back(countsOf(D, d, codes));
      }
    const auto mode = modeOf(vecs);
    Json counts = Json::object();
    for (std::size_t i = 0; i < codes.size(); ++i) counts[codes[i]] = mode.empty() ? 0 : mode[i];
    rows.push_back({{"row", key}, {"title", key == HOLIDAY_ROW ? std::string("見紅日") : "週" + key},
                    {"days", days.size()}, {"counts", counts}});
    // With counts 2, 2, 3 for one code the row says 2, and the third day is listed as an override.
    for (std::size_t i = 0; i < days.size(); ++i) {
      if (vecs[i] == mode) continue;
      Json c = Json::object();
      for (std::size_t k = 0; k < codes.size(); ++k) c[codes[k]] = vecs[i][k];
      overrides.push_back({{"day", days[i]}, {"date", D.dateAt(days[i])}, {"row", key}, {"counts", c}});
    }
  }
  // Overrides were gathered row by row, so they come weekday by weekday until sorted into day
  // order.
  std::sort(overrides.begin(), overrides.end(),
            [](const Json& a, const Json& b) { return a["day"].get<int>() < b["day"].get<int>(); });
  return {{"codes", head}, {"rows", rows}, {"overrides", overrides}};
}

// Names the first thing missing, in the order people, shifts, dates; an empty text means all three
// are there.
std::string generationProblem(const Month& D) {
  if (D.persons.empty()) return "名單上還沒有人員：請先到「人員設定」的店鋪設定新增人員，再產生班表";
  if (D.shiftCodes.empty()) return "還沒有任何班別：請先到「人員設定」的店鋪設定新增班別，再產生班表";
  if (D.dates.empty()) return "這個月沒有日期：請先在上方選擇年份與月份";
  return "";
}

}  // namespace tolvenry::month

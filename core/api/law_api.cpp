/*
 * Checks a rota against the labour-law rules and reads or edits what each person carries over from
 * the month before. The operations that take a month go through checkedMonthInput, so they work on
 * the checked, normalised record and its typed reading together. That record is shared with later
 * calls and stays unchanged: an edit is made in a copy, read again by readCarry, and returned only
 * if it brings no new problem.
 */
#include "api/law.h"

#include <algorithm>
#include <cmath>

#include "api/guard.h"
#include "law/month.h"
#include "month/month.h"
#include "solver/model.h"

namespace tolvenry::api {

namespace {

Json options(std::initializer_list<std::pair<Json, const char*>> list) {
  Json out = Json::array();
  for (const auto& [v, t] : list) out.push_back({{"value", v}, {"text", t}});
  return out;
}

// Returns a reference into D, so writes through it change the record. A value of another type,
// such as a list, is replaced by an empty object first, because indexing a list by a person's name
// would throw.
Json& personEntry(Json& D, const char* key) {
  if (!D.contains(key) || !D[key].is_object()) D[key] = Json::object();
  return D[key];
}

}  // namespace

std::string lawCheck(const std::string& data, const std::string& rulesText, const std::string& assignText) {
  return guarded([&] {
    const auto in = checkedMonthInput(data);
    Json rules = parseArg(rulesText);
    const auto shared = sharedArg(assignText);
    const Json& rota = *shared;
    if (!rota.is_null() && !rota.is_array() && !rota.is_object())
      throw UserError("排班結果需為陣列（每個班次一個人員索引，未排為 -1）或產生結果");
    // The model comes first: rotaGrid needs it to turn any accepted form of the rota into the grid
    // that checkGrid examines.
    const auto M = solver::buildModel(in->month, rules);
    const auto c = law::checkGrid(rules, M, law::rotaGrid(rules, M, rota));
    return law::reportJson(c.report, c.settings, c.carry.message);
  });
}

std::string lawSettings(const std::string& rulesText) {
  return guarded([&] {
    Json o = law::lawSettingsJson(law::readLawSettings(parseArg(rulesText)));
    Json regimes = Json::array();
    for (const auto& r : law::REGIMES()) regimes.push_back({{"value", r.key}, {"text", r.name}});
    o["regimes"] = regimes;
    o["caps"] = options({{46, "46 小時（一般）"}, {54, "54 小時（經工會或勞資會議同意，每 3 個月 ≤ 138 小時）"}});
    // The list starts on Monday, yet the values count from Sunday as 0, so the position in the
    // list is not the value.
    o["weekdays"] = options({{1, "週一"}, {2, "週二"}, {3, "週三"}, {4, "週四"}, {5, "週五"}, {6, "週六"}, {0, "週日"}});
    return o;
  });
}

std::string carryView(const std::string& data) {
  return guarded([&] {
    const auto in = checkedMonthInput(data);
    const auto read = law::readCarry(*in->month);
    const auto& names = in->month->persons;
    Json persons = Json::array();
    bool any = false;
    for (std::size_t p = 0; p < names.size(); ++p) {
      // One index serves both lists, so readCarry must give its persons in roster order, one per
      // name.
      const law::Carry& c = read.persons[p];
      // For lastEnd 0 is a real value and only a negative one means none, hence the comparison;
      // for the other fields 0 means nothing carried. overtimeBefore counts here although no row
      // shows it.
      any = any || c.streak || c.late || c.lastEnd >= 0 || c.cycleDays || c.overtime || c.overtimeBefore;
      persons.push_back({{"name", names[p]},
                         {"streak", c.streak},
                         {"late", c.late},
                         {"lastEnd", law::clockText(c.lastEnd)},
                         {"cycleDays", c.cycleDays},
                         {"cycleWorked", c.cycleWorked},
                         {"overtime", law::lawNumber(c.overtime)}});
    }
    return Json{{"persons", persons}, {"message", read.message}, {"any", any}};
  });
}

std::string editCarry(const std::string& data, const std::string& nameText, const std::string& fieldText,
                      const std::string& valueText) {
  return guarded([&] {
    const auto in = checkedMonthInput(data);
    const Json& D = *in->record;
    const std::string name = js::textOf(parseArg(nameText));
    const std::string field = js::textOf(parseArg(fieldText));
    Json v = parseArg(valueText);
    const auto& names = in->month->persons;
    // An unknown name is refused before anything is written, so no carry-over entry is made for
    // someone outside the roster.
    if (std::find(names.begin(), names.end(), name) == names.end()) throw UserError("沒有這位人員：" + name);
    // Text from an input: empty clears the field, a number reads as one.
    const bool clear = v.is_null() || (v.is_string() && js::trim(v.get<std::string>()).empty());
    // lastEnd stays text. For the other fields "3" becomes the integer 3, "2.5" stays a fraction
    // and "abc" is refused. The 1e9 bound keeps the integer conversion in range.
    if (v.is_string() && field != "lastEnd" && !clear) {
      const double x = js::stringToNumber(v.get<std::string>());
      if (std::isnan(x)) throw UserError("請輸入數字：" + v.get<std::string>());
      v = x == std::floor(x) && std::fabs(x) < 1e9 ? Json(static_cast<std::int64_t>(x)) : Json(x);
    }
    // Only lastEnd or a blank entry can still be text at this point.
    if (v.is_string()) v = js::trim(v.get<std::string>());
    Json out = D;
    if (field == "streak") {
      // Clearing the streak stores 0, whereas clearing a preLaw field below removes its key.
      personEntry(out, "preStreak")[name] = clear ? Json(0) : v;
    } else if (field == "late") {
      // A cleared entry is null or empty text here, both falsy, so it is stored as false.
      personEntry(out, "preLate")[name] = js::truthy(v);
    } else if (field == "lastEnd" || field == "cycleDays" || field == "cycleWorked" || field == "overtime") {
      Json& law = personEntry(out, "preLaw");
      if (!law.contains(name) || !law[name].is_object()) law[name] = Json::object();
      if (clear) law[name].erase(field);
      else law[name][field] = v;
      // The worked days of the open cycle need its length.
      if (field == "cycleWorked" && !law[name].contains("cycleDays")) law[name]["cycleDays"] = 6;
    } else {
      throw UserError("不認得的延續欄位：" + field);
    }
    // Only what this edit refuses blocks it; refusals the record held before stay as they were.
    const auto before = law::readCarry(D).problems;
    // Problems are matched by equality against those found before the edit. Throwing discards the
    // local copy, so a refused edit leaves nothing behind.
    for (const auto& problem : law::readCarry(out).problems)
      if (std::find(before.begin(), before.end(), problem) == before.end()) throw UserError("無法存入：" + problem);
    return out;
  });
}

}  // namespace tolvenry::api

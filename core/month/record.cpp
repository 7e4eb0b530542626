/*
 * Reads a month's JSON record once into typed vectors and hash maps, and answers lookups from
 * those. readMonth does the whole conversion: per-person lists go through DayLists, shift facts
 * are worked out beforehand for each day, and holiday and winter flags are stored by day index. A
 * lookup that finds nothing answers with a shared empty value, a null pointer or a fallback rather
 * than failing. effectiveDemand is computed on each call instead, since it depends on the rules as
 * well as the month.
 */
#include "month/record.h"

#include <algorithm>

#include "month/month.h"
#include "rules/rules.h"

namespace tolvenry::month {

namespace {

// One shared empty list, so that of and eligDays can return a reference even when nothing was
// found.
const std::vector<int>& noDays() {
  static const std::vector<int> none;
  return none;
}

const std::string& noText() {
  static const std::string none;
  return none;
}

std::vector<std::string> texts(const Json& list) {
  std::vector<std::string> out;
  out.reserve(list.size());
  for (const auto& v : list) out.push_back(js::textOf(v));
  return out;
}

}  // namespace

// A byName that is no object leaves the lists empty. indexList also takes days written as text;
// numberDays_ gets a second, numbers-only list just for names whose list holds some text. For
// example ["3", 5] gives the days 3 and 5 but the number list 5, so has(name, 3) is true and
// hasNumber(name, 3) is false.
DayLists::DayLists(const Json& byName) {
  if (!byName.is_object()) return;
  for (auto it = byName.begin(); it != byName.end(); ++it) {
    names_.push_back(it.key());
    std::vector<int> days = indexList(*it);
    const Json& list = *it;
    if (list.is_array() && std::any_of(list.begin(), list.end(), [](const Json& v) { return v.is_string(); })) {
      std::vector<int> numbers;
      for (const Json& v : list)
        if (v.is_number()) {
          const std::vector<int> one = indexList(Json::array({v}));
          numbers.insert(numbers.end(), one.begin(), one.end());
        }
      numberDays_.emplace(it.key(), std::move(numbers));
    }
    days_.emplace(it.key(), std::move(days));
  }
}

const std::vector<int>& DayLists::of(const std::string& name) const {
  auto it = days_.find(name);
  return it == days_.end() ? noDays() : it->second;
}

bool DayLists::has(const std::string& name, int d) const {
  const auto& l = of(name);
  return std::find(l.begin(), l.end(), d) != l.end();
}

bool DayLists::hasNumber(const std::string& name, int d) const {
  auto it = numberDays_.find(name);
  // No separate list means the person's days held no text, so the ordinary list already comes from
  // numbers; an unknown name ends up false through of.
  if (it == numberDays_.end()) return has(name, d);
  return std::find(it->second.begin(), it->second.end(), d) != it->second.end();
}

const std::string& Month::dateAt(int d) const { return d >= 0 && d < days() ? dates[d] : noText(); }

const std::string& Month::weekdayAt(int d) const {
  return d >= 0 && static_cast<std::size_t>(d) < wd.size() ? wd[d] : noText();
}

int Month::dateIndex(std::string_view key) const {
  for (std::size_t i = 0; i < dates.size(); ++i)
    if (dates[i] == key) return static_cast<int>(i);
  return -1;
}

const ShiftFacts* Month::facts(std::string_view code, int d) const {
  auto it = factsByCode.find(code);
  if (it == factsByCode.end()) return nullptr;
  // Each vector has days() + 1 entries, the last standing for days outside the month. With 31
  // dates, d = 30 reads entry 30, while d = -1 and d = 31 both read entry 31.
  return &it->second[d >= 0 && d < days() ? d : days()];
}

std::string Month::shiftLabel(std::string_view code, int d) const {
  const ShiftFacts* f = facts(code, d);
  return f ? f->label : std::string(code);
}

std::string Month::shiftTime(std::string_view code, int d) const {
  const ShiftFacts* f = facts(code, d);
  return f ? f->time : std::string();
}

double Month::shiftHours(std::string_view code, int d) const {
  const ShiftFacts* f = facts(code, d);
  return f ? f->hours : 0;
}

bool Month::regularLabel(const std::string& code, std::string& out) const {
  auto it = regularLabels.find(code);
  if (it == regularLabels.end()) return false;
  out = it->second;
  return true;
}

const std::vector<int>& Month::eligDays(const std::string& code, const std::string& name) const {
  auto it = elig.find(code);
  return it == elig.end() ? noDays() : it->second.of(name);
}

const std::vector<std::string>& Month::warnings(const std::string& dateKey) const {
  static const std::vector<std::string> none;
  auto it = warnIndex.find(dateKey);
  return it == warnIndex.end() ? none : warnDates[it->second].second;
}

Month readMonth(const Json& D) {
  Month m;
  m.persons = texts(js::arrayAt(D, "persons"));
  m.dates = texts(js::arrayAt(D, "dates"));
  m.wd = texts(js::arrayAt(D, "wd"));
  m.shiftCodes = shiftCodes(D);
  // Taken after dates is filled, since days() is its size; the per-day vectors below are sized
  // from it.
  const int days = m.days();

  m.splitEnabled = js::truthyAt(D, "splitEnabled");
  m.splitDateAbsent = js::absent(D, "splitDate");
  m.splitDate = js::textAt(D, "splitDate");
  m.splitDateIsText = js::at(D, "splitDate").is_string();
  m.holiday.assign(days, 0);
  m.winter.assign(days, 0);
  for (int d = 0; d < days; ++d) {
    m.holiday[d] = isHolidayDay(d, D);
    m.winter[d] = isWinterDay(d, D);
  }

  // Each code of any table, as in force on each day and on a day outside the month.
  std::vector<std::string> codes;
  for (const char* table : {"shifts", "shiftsW", "shiftsH"}) {
    const Json& t = js::at(D, table);
    if (t.is_object())
      for (auto it = t.begin(); it != t.end(); ++it)
        if (std::find(codes.begin(), codes.end(), it.key()) == codes.end()) codes.push_back(it.key());
  }
  const Json& regularTable = js::objectAt(D, "shifts");
  for (const auto& code : codes) {
    std::vector<ShiftFacts> perDay;
    perDay.reserve(days + 1);
    // Runs one step past the last day: d == days lies outside the month and fills the extra entry
    // that facts falls back to.
    for (int d = 0; d <= days; ++d) perDay.push_back(shiftFacts(code, d, D));
    m.factsByCode.emplace(code, std::move(perDay));
    const Json& regular = js::at(regularTable, code);
    if (regular.is_object() && !js::absent(regular, "label")) m.regularLabels.emplace(code, js::textAt(regular, "label"));
  }

  const Json& demand = js::objectAt(D, "demand");
  m.demand.resize(days);
  for (int d = 0; d < days; ++d) {
    const Json& list = js::at(demand, std::to_string(d));
    if (list.is_array()) m.demand[d] = texts(list);
  }
  const Json& elig = js::objectAt(D, "elig");
  for (auto it = elig.begin(); it != elig.end(); ++it) m.elig.emplace(it.key(), DayLists(*it));
  m.avail = DayLists(js::at(D, "avail"));
  m.blackRest = DayLists(js::at(D, "blackRest"));
  m.xpost = DayLists(js::at(D, "xpost"));
  m.e16 = indexList(js::at(D, "e16"));
  m.specialShiftPerson = specialShiftPerson(D);
  const Json& warn = js::objectAt(D, "warnDates");
  for (auto it = warn.begin(); it != warn.end(); ++it) {
    std::vector<std::string> msgs;
    if (it->is_array()) msgs = texts(*it);
    // Stores the position about to be filled, so this must come before the emplace_back. A pointer
    // would not do, because warnDates may reallocate as it grows.
    m.warnIndex.emplace(it.key(), m.warnDates.size());
    m.warnDates.emplace_back(it.key(), std::move(msgs));
  }
  m.splitName = js::textAt(D, "splitName");
  m.shop = js::textAt(D, "shop");
  m.monthText = js::textAt(D, "month");
  m.shopGiven = !js::absent(D, "shop");
  m.monthGiven = !js::absent(D, "month");
  for (const char* key : {"preStreak", "preLate", "preLaw"})
    if (D.is_object() && D.contains(key)) m.carry[key] = D[key];
  return m;
}

std::vector<std::string> effectiveDemand(int d, const Month& D, const Json& rules) {
  // Starts from the stored list and only takes codes away, each removal dropping all copies and
  // keeping the order of the rest. A day outside the month starts empty.
  std::vector<std::string> out;
  if (d >= 0 && d < D.days()) out = D.demand[d];
  auto removeCode = [&](std::string_view code) { out.erase(std::remove(out.begin(), out.end(), code), out.end()); };
  if (D.isHoliday(d)) removeCode("M");
  if (!rules.is_object()) return out;
  if (js::truthyAt(rules, "noSupportFrom25")) {
    const std::string cut = js::absent(rules, "cutoffDate") ? "1/25" : js::textAt(rules, "cutoffDate");
    // With dates starting at 1/1, the default 1/25 is index 24, so days 24 and later lose S and M.
    // A cutoff that is no date of this month gives -1, and the setting then has no effect.
    const int ci = D.dateIndex(cut);
    if (ci >= 0 && d >= ci) {
      removeCode("S");
      removeCode("M");
    }
  }
  for (const Json* r : rules::activeCustom(rules)) {
    if (js::textAt(*r, "type") != "noShiftFrom") continue;
    const Json& params = js::objectAt(*r, "params");
    const int fi = D.dateIndex(js::textAt(params, "from"));
    if (fi >= 0 && d >= fi)
      for (const auto& code : splitList(js::at(params, "shifts"))) removeCode(code);
  }
  return out;
}

}  // namespace tolvenry::month

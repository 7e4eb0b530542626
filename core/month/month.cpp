/*
 * Fills the gaps in a month's JSON record and answers questions about its days, people and shifts.
 * normalizeData edits the record in place; the lookups after it only read, and give an empty or
 * neutral value for a day outside the record. Shift questions all go through inForce, which
 * chooses between the holiday, winter and regular tables. Holidays are matched by date text, while
 * the winter split compares dates as numbers.
 */
#include "month/month.h"

#include <algorithm>
#include <cmath>


namespace tolvenry::month {

using js::absent;
using js::at;

// lawDayCells stores SH_NAME[c] as code c, so the order of that table fixes the numbers.
int SH(std::string_view code) {
  for (int i = 0; i < 4; ++i)
    if (SH_NAME[i] == code) return i;
  return -1;
}

// Only missing or null values get a default; a value of the wrong type stays, which is why later
// steps test types again. Anything but an object is replaced by an empty one, so its content is
// lost.
Json& normalizeData(Json& o) {
  if (!o.is_object()) o = Json::object();
  auto setIfAbsent = [&](const char* key, Json value) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) o[key] = std::move(value);
  };
  setIfAbsent("persons", Json::array());
  setIfAbsent("dates", Json::array());
  {
    // One empty weekday per date, so `dates` must have its default before this step.
    auto it = o.find("wd");
    if (it == o.end() || it->is_null()) {
      Json wd = Json::array();
      std::size_t n = o["dates"].is_array() ? o["dates"].size() : 0;
      for (std::size_t i = 0; i < n; ++i) wd.push_back("");
      o["wd"] = std::move(wd);
    }
  }
  for (const char* k : {"shifts", "elig", "demand", "pre", "preStreak", "preLate", "avail", "xpost", "blackRest"})
    setIfAbsent(k, Json::object());
  setIfAbsent("e16", Json::array());
  setIfAbsent("warnDates", Json::object());
  setIfAbsent("holidays", Json::array());
  if (absent(o, "splitDate")) o["splitDate"] = "";
  if (absent(o, "splitName")) o["splitName"] = "寒假班";
  // A stored switch wins, even when it is off. Without one, the split is on exactly when a split
  // date is given, so this has to follow the `splitDate` default.
  if (o.contains("splitEnabled"))
    o["splitEnabled"] = js::truthy(o["splitEnabled"]);
  else
    o["splitEnabled"] = js::truthy(o["splitDate"]);
  setIfAbsent("staffRules", Json::object());
  setIfAbsent("shiftsW", nullptr);
  setIfAbsent("shiftsH", nullptr);
  if (!o.contains("shiftsW")) o["shiftsW"] = nullptr;
  if (!o.contains("shiftsH")) o["shiftsH"] = nullptr;
  if (absent(o, "shop")) o["shop"] = "";
  if (absent(o, "month")) o["month"] = "";

  // Step 9: every shift code gets an eligibility map with a list per person. A record whose
  // shifts or elig is not an object is left as it is (readers treat it as empty).
  Json& shifts = o["shifts"];
  // Both keys exist by now, so taking these references inserts nothing into the record.
  Json& elig = o["elig"];
  if (shifts.is_object() && elig.is_object()) {
    for (auto it = shifts.begin(); it != shifts.end(); ++it) {
      // Indexing creates a null entry for a code that has none, and the next line turns it into a
      // map.
      Json& e = elig[it.key()];
      if (e.is_null()) e = Json::object();
      if (!e.is_object()) continue;
      if (o["persons"].is_array())
        for (const auto& p : o["persons"]) {
          std::string name = js::toString(p);
          // Same pattern: a new name starts as null and becomes an empty list, while a list
          // already there is kept.
          Json& lst = e[name];
          if (lst.is_null()) lst = Json::array();
        }
    }
  }
  // Step 10: a demand list for every day index.
  Json& demand = o["demand"];
  if (demand.is_object() && o["dates"].is_array()) {
    std::size_t n = o["dates"].size();
    for (std::size_t i = 0; i < n; ++i) {
      // Keys are day indexes as text, "0" for the first date. Lists beyond the last date are left
      // alone.
      Json& l = demand[std::to_string(i)];
      if (l.is_null()) l = Json::array();
    }
  }
  return o;
}

bool hasRequiredKeys(const Json& o) {
  if (!o.is_object()) return false;
  for (const char* k : {"persons", "dates", "shifts", "elig", "demand"})
    if (!js::truthy(at(o, k))) return false;
  return at(o, "persons").is_array() && at(o, "dates").is_array() && at(o, "shifts").is_object() &&
         at(o, "elig").is_object() && at(o, "demand").is_object();
}

// Gives month * 100 + day, so "3/15" becomes 315 and dates of one year compare in order. Text
// without a slash, with an empty side or with anything but digits around the slash gives 0.
int dayNumOf(std::string_view s) {
  auto slash = s.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 >= s.size()) return 0;
  auto digits = [](std::string_view t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  std::string_view m = s.substr(0, slash), d = s.substr(slash + 1);
  // Six digits a side keep stoi and the sum inside an int: at most 999999 * 100 + 999999 =
  // 100999899.
  if (!digits(m) || !digits(d) || m.size() > 6 || d.size() > 6) return 0;
  return std::stoi(std::string(m)) * 100 + std::stoi(std::string(d));
}

int dayNumOfValue(const Json& v) { return dayNumOf(std::string_view(js::textOf(v))); }

std::string dateAt(const Json& D, int d) {
  const Json& dates = js::arrayAt(D, "dates");
  if (d < 0 || static_cast<std::size_t>(d) >= dates.size()) return "";
  return js::textOf(dates[d]);
}

std::string weekdayAt(const Json& D, int d) {
  const Json& wd = js::arrayAt(D, "wd");
  if (d < 0 || static_cast<std::size_t>(d) >= wd.size()) return "";
  return js::textOf(wd[d]);
}

std::vector<std::string> personNames(const Json& D) {
  std::vector<std::string> out;
  for (const auto& p : js::arrayAt(D, "persons")) out.push_back(js::textOf(p));
  return out;
}

// A missing `e16Person` falls back to a built-in name. Either name counts only if it is on the
// roster; otherwise the result is empty, meaning nobody.
std::string specialShiftPerson(const Json& D) {
  const Json& v = js::at(D, "e16Person");
  const std::string name = v.is_null() ? std::string("Oskel") : js::textOf(v);
  const auto roster = personNames(D);
  return std::find(roster.begin(), roster.end(), name) != roster.end() ? name : std::string();
}

std::vector<std::string> shiftCodes(const Json& D) {
  std::vector<std::string> out;
  for (auto it = js::objectAt(D, "shifts").begin(); it != js::objectAt(D, "shifts").end(); ++it) out.push_back(it.key());
  return out;
}

// The first match wins when a date appears twice. String dates are compared in place, others
// through their text.
int dateIndex(const Json& D, std::string_view key) {
  const Json& dates = js::arrayAt(D, "dates");
  for (std::size_t i = 0; i < dates.size(); ++i)
    if (dates[i].is_string() ? dates[i].get_ref<const std::string&>() == key : js::textOf(dates[i]) == key)
      return static_cast<int>(i);
  return -1;
}

std::vector<int> indexList(const Json& v) {
  std::vector<int> out;
  if (!v.is_array()) return out;
  for (const auto& e : v) {
    std::int64_t i;
    // The bounds make the cast to int exact. Negative indexes pass, and order and duplicates are
    // kept, so callers check the range themselves.
    if (js::asIndex(e, i) && i >= -(1LL << 30) && i < (1LL << 30)) out.push_back(static_cast<int>(i));
  }
  return out;
}

// The texts must be identical: a holiday "03/01" does not match the date "3/1".
bool isHolidayDay(int d, const Json& D) {
  const Json& dates = js::arrayAt(D, "dates");
  if (d < 0 || static_cast<std::size_t>(d) >= dates.size() || !dates[d].is_string()) return false;
  const std::string& ds = dates[d].get_ref<const std::string&>();
  for (const auto& h : js::arrayAt(D, "holidays"))
    if (h.is_string() && h.get_ref<const std::string&>() == ds) return true;
  return false;
}

bool isWinterDay(int d, const Json& D) {
  if (!js::truthyAt(D, "splitEnabled") || absent(D, "splitDate")) return false;
  const Json& dates = js::arrayAt(D, "dates");
  if (d < 0 || static_cast<std::size_t>(d) >= dates.size()) return false;
  // The split date itself is already winter: with "1/20" as 120, "1/19" (119) is regular and
  // "1/20" is not.
  return dayNumOfValue(dates[d]) >= dayNumOfValue(at(D, "splitDate"));
}

namespace {

// The entry in force for code sh on day d (null when no table has it) and, for S on a regular
// Saturday, the `sat` values that stand over the entry's own.
struct InForce {
  // Both pointers lead into the month record, so an InForce must not outlive it or be kept across
  // a change to it.
  const Json* entry = nullptr;
  const Json* sat = nullptr;
};

// Tries the holiday table, then winter, then regular, and a table without the code passes the day
// on. A holiday inside winter with no `shiftsH` entry therefore uses `shiftsW`, and failing that
// `shifts`.
InForce inForce(std::string_view sh, int d, const Json& D) {
  const std::string code(sh);
  auto entry = [&](const char* table) -> const Json* {
    const Json& t = at(D, table);
    if (!t.is_object()) return nullptr;
    auto it = t.find(code);
    if (it == t.end() || it->is_null()) return nullptr;
    return &*it;
  };
  if (isHolidayDay(d, D))
    if (const Json* e = entry("shiftsH")) return {e, nullptr};
  const bool winter = isWinterDay(d, D);
  if (winter)
    if (const Json* e = entry("shiftsW")) return {e, nullptr};
  InForce f{entry("shifts"), nullptr};
  // Saturday values apply over the regular table only. A Saturday holiday outside winter that
  // found no `shiftsH` entry also arrives here and takes them.
  if (code == "S" && !winter && weekdayAt(D, d) == "六" && f.entry && f.entry->is_object()) {
    const Json& sat = at(*f.entry, "sat");
    if (sat.is_object()) f.sat = &sat;
  }
  return f;
}

// A value of the ShiftDef in force (a static null when it has none).
const Json& valueOf(const InForce& f, const char* key) {
  // Presence decides, not content: a key set to null in `sat` still hides the entry's own value,
  // just as the merge in shiftDef does.
  if (f.sat && f.sat->contains(key)) return (*f.sat)[key];
  return f.entry ? at(*f.entry, key) : at(Json(), key);
}

}  // namespace

Json shiftDef(std::string_view sh, int d, const Json& D) {
  const InForce f = inForce(sh, d, D);
  // Works on a copy, so the overlay leaves the record unchanged; the copy still carries its `sat`
  // object.
  Json def = f.entry ? *f.entry : Json::object();
  if (f.sat)
    for (auto it = f.sat->begin(); it != f.sat->end(); ++it) def[it.key()] = *it;
  return def;
}

// Reads single values through valueOf instead of building the merged definition. An empty or
// missing label falls back to the code itself.
ShiftFacts shiftFacts(std::string_view sh, int d, const Json& D) {
  const InForce in = inForce(sh, d, D);
  ShiftFacts f;
  const Json& label = valueOf(in, "label");
  f.label = label.is_null() || (label.is_string() && label.get_ref<const std::string&>().empty()) ? std::string(sh)
                                                                                                 : js::textOf(label);
  f.time = js::textOf(valueOf(in, "time"));
  const Json& h = valueOf(in, "hours");
  const double v = h.is_null() ? 0 : js::toNumber(h);
  // Text that is no number, or an infinite value, counts as 0 hours, so sums over shifts stay
  // finite.
  f.hours = std::isfinite(v) ? v : 0;
  return f;
}

// Each of these three repeats the whole lookup; shiftFacts gives all the values from one.
std::string shiftLabel(std::string_view sh, int d, const Json& D) { return shiftFacts(sh, d, D).label; }
double shiftHours(std::string_view sh, int d, const Json& D) { return shiftFacts(sh, d, D).hours; }
std::string shiftTime(std::string_view sh, int d, const Json& D) { return shiftFacts(sh, d, D).time; }

std::vector<std::string> splitText(std::string_view s) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    // Empty pieces are dropped, so "A, B" gives "A" and "B": the comma flushes "A" and the space
    // finds nothing to add.
    if (!cur.empty()) out.push_back(cur);
    cur.clear();
  };
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
      flush();
      ++i;
    } else if (s.substr(i, 3) == "，") {
      flush();
      // The full-width comma is three bytes in UTF-8, so the index must pass all of them or stray
      // bytes would start the next piece.
      i += 3;
    } else if (s.substr(i, 3) == "\u3000" || s.substr(i, 2) == "\u00A0") {
      flush();
      // The ideographic space takes three bytes and the no-break space two.
      i += s.substr(i, 3) == "\u3000" ? 3 : 2;
    } else {
      // Other characters are copied byte by byte. In valid UTF-8 a separator cannot match from the
      // middle of a character, because its first byte is never a continuation byte.
      cur += s[i];
      ++i;
    }
  }
  flush();
  return out;
}

std::vector<std::string> splitList(const Json& v) { return splitText(js::textOf(v)); }

}  // namespace tolvenry::month

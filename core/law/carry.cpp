/*
 * Turns the carry-over fields of a month record into one Carry per roster person, and back again.
 * Both public readCarry overloads end in the same private reader, which goes person by person
 * through the three tables: a good value is stored, a bad one leaves the default standing and adds
 * a text to the problems, which are joined into one message at the end. writeCarry builds the same
 * three tables from Carry values, with clock times and rounded numbers in the form the reader
 * accepts.
 */
#include "law/carry.h"

#include <cmath>

#include "month/month.h"

namespace tolvenry::law {

// Takes one or two hour digits and, after a colon, exactly two minute digits; anything left over
// makes the text invalid. "24:00" gives 1440 and "7" gives 420, while "7:5", "123" and "48:01"
// give -1.
int parseClock(std::string_view t) {
  std::size_t i = 0;
  // Reads up to maxLen digits from i on and moves i past them; false when there is none.
  auto digits = [&](int maxLen, int& out) {
    const std::size_t b = i;
    out = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9' && i - b < static_cast<std::size_t>(maxLen))
      out = out * 10 + (t[i++] - '0');
    return i > b;
  };
  int h = 0, m = 0;
  if (!digits(2, h)) return -1;
  if (i < t.size() && t[i] == ':') {
    ++i;
    const std::size_t b = i;
    if (!digits(2, m) || i - b != 2 || m > 59) return -1;
  }
  if (i != t.size()) return -1;
  const int v = h * 60 + m;
  return v <= 48 * 60 ? v : -1;
}

// An integral result is stored as an integer, so that it is written as 14 and not 14.0; the 1e15
// bound keeps the cast in range. 7.456 becomes 7.46.
Json lawNumber(double x) {
  x = std::round(x * 100) / 100;
  if (x == std::floor(x) && std::fabs(x) < 1e15) return static_cast<std::int64_t>(x);
  return x;
}

// Only the minutes are padded: 485 gives "8:05".
std::string clockText(int minutes) {
  if (minutes < 0) return "";
  std::string mm = std::to_string(minutes % 60);
  if (mm.size() < 2) mm = "0" + mm;
  return std::to_string(minutes / 60) + ":" + mm;
}

namespace {

std::string shown(const Json& v) {
  // The replace handler keeps dump from throwing on invalid UTF-8, so that a broken value can
  // still be reported.
  std::string s = v.dump(-1, ' ', false, Json::error_handler_t::replace);
  return s.size() > 24 ? s.substr(0, 21) + "..." : s;
}

// Checks single values for readCarry. A refusal leaves `out` as it was, so the caller's default
// stands.
struct Reader {
  std::vector<std::string>& problems;
  void refuse(const std::string& who, const char* field, const Json& v) {
    problems.push_back(who + (who.empty() ? "" : " ") + field + "（" + shown(v) + "）");
  }
  // An integer in lo..hi.
  bool integer(const std::string& who, const char* field, const Json& v, int lo, int hi, int& out) {
    if (v.is_number() && std::isfinite(v.get<double>())) {
      const double x = v.get<double>();
      // The range test must come before the cast, which is undefined for a double outside int. 3.0
      // passes as 3; 2.5 is refused.
      if (x == std::floor(x) && x >= lo && x <= hi) {
        out = static_cast<int>(x);
        return true;
      }
    }
    refuse(who, field, v);
    return false;
  }
  bool number(const std::string& who, const char* field, const Json& v, double lo, double hi, double& out) {
    if (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= lo && v.get<double>() <= hi) {
      out = v.get<double>();
      return true;
    }
    refuse(who, field, v);
    return false;
  }
  // The per-person object of one of the three fields, or null when there is none to read.
  const Json* table(const Json& D, const char* key, const char* label) {
    // A null table is passed over silently; one of a wrong type is reported once, not once per
    // person.
    const Json& t = js::at(D, key);
    if (t.is_null()) return nullptr;
    if (!t.is_object()) {
      refuse("", label, t);
      return nullptr;
    }
    return &t;
  }
};

}  // namespace

namespace {

// The carry of each of the roster's persons from a record's three fields.
CarryRead readCarry(const std::vector<std::string>& persons, const Json& D) {
  CarryRead r;
  // Each person starts with the defaults, at the same index as in the roster, so a skipped or
  // refused field needs no further handling.
  r.persons.assign(persons.size(), Carry{});
  Reader rd{r.problems};
  const Json* streaks = rd.table(D, "preStreak", "上月連續上班");
  const Json* lates = rd.table(D, "preLate", "上月末日晚班");
  const Json* laws = rd.table(D, "preLaw", "上月工時資料");
  for (std::size_t p = 0; p < persons.size(); ++p) {
    const std::string& who = persons[p];
    Carry& c = r.persons[p];
    // contains comes first because operator[] on a const object requires the key to exist.
    if (streaks && streaks->contains(who) && !(*streaks)[who].is_null())
      rd.integer(who, "連續上班天數", (*streaks)[who], 0, MAX_CARRY_STREAK, c.streak);
    if (lates && lates->contains(who) && !(*lates)[who].is_null()) {
      const Json& v = (*lates)[who];
      if (v.is_boolean()) c.late = v.get<bool>();
      else rd.refuse(who, "末日晚班", v);
    }
    if (!laws || !laws->contains(who) || (*laws)[who].is_null()) continue;
    const Json& o = (*laws)[who];
    if (!o.is_object()) {
      rd.refuse(who, "上月工時資料", o);
      continue;
    }
    if (const Json& v = js::at(o, "lastEnd"); !v.is_null()) {
      // A value that is no string and a string that is no time both become -1 and are refused
      // together.
      const int m = v.is_string() ? parseClock(v.get<std::string>()) : -1;
      if (m >= 0) c.lastEnd = m;
      else rd.refuse(who, "末日下班時間", v);
    }
    if (const Json& v = js::at(o, "cycleDays"); !v.is_null()) {
      // Without a valid cycleDays the other two are not looked at. They are read into locals and
      // bounded by it: with 2 days, 3 days worked or 50 hours are refused and all three fields
      // stay 0.
      int days = 0;
      if (rd.integer(who, "末週期已過天數", v, 0, 6, days)) {
        int worked = 0;
        double hours = 0;
        const Json& w = js::at(o, "cycleWorked");
        const Json& h = js::at(o, "cycleHours");
        // The cycle counts only as a whole: its days, the days worked in them and their hours.
        const bool okW = w.is_null() || rd.integer(who, "末週期上班天數", w, 0, days, worked);
        const bool okH = h.is_null() || rd.number(who, "末週期正常工時", h, 0, days * 24.0, hours);
        if (okW && okH) {
          c.cycleDays = days;
          c.cycleWorked = worked;
          c.cycleHours = hours;
        }
      }
    }
    if (const Json& v = js::at(o, "overtime"); !v.is_null())
      rd.number(who, "上月加班時數", v, 0, MAX_CARRY_OVERTIME, c.overtime);
    if (const Json& v = js::at(o, "overtimeBefore"); !v.is_null())
      rd.number(who, "前月加班時數", v, 0, MAX_CARRY_OVERTIME, c.overtimeBefore);
  }
  if (!r.problems.empty()) r.message = "上月延續資料有誤，已視為沒有：" + js::join(r.problems, "、");
  return r;
}

}  // namespace

CarryRead readCarry(const Json& D) { return readCarry(month::personNames(D), D); }
CarryRead readCarry(const month::Month& D) { return readCarry(D.persons, D.carry); }

// Stops at the shorter of the two lists, so a person without a Carry gets no entry.
void writeCarry(Json& D, const std::vector<std::string>& persons, const std::vector<Carry>& carry) {
  Json streaks = Json::object(), lates = Json::object(), laws = Json::object();
  for (std::size_t p = 0; p < persons.size() && p < carry.size(); ++p) {
    const Carry& c = carry[p];
    streaks[persons[p]] = c.streak;
    lates[persons[p]] = c.late;
    Json o = Json::object();
    // An unknown end is left out, because clockText would give "", which readCarry refuses.
    if (c.lastEnd >= 0) o["lastEnd"] = clockText(c.lastEnd);
    o["cycleDays"] = c.cycleDays;
    o["cycleWorked"] = c.cycleWorked;
    o["cycleHours"] = lawNumber(c.cycleHours);
    o["overtime"] = lawNumber(c.overtime);
    o["overtimeBefore"] = lawNumber(c.overtimeBefore);
    laws[persons[p]] = o;
  }
  // The tables are replaced whole, so entries for names outside the roster do not survive.
  D["preStreak"] = streaks;
  D["preLate"] = lates;
  D["preLaw"] = laws;
}

}  // namespace tolvenry::law

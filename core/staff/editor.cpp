/*
 * Turns a month record into a view for editing staff rules and applies single edits back to it.
 * staffView settles which person is selected, then gathers days, split settings, labelled weekly
 * tables and that person's rule. staffEdit dispatches on the edit's op: month-wide settings return
 * early, the rest change one person's rule in place, through references into the record that small
 * helpers hand out. The month::Month passed along must have been read from the same record. Staff
 * edits with an unusable day, index, pattern, person or op throw std::invalid_argument.
 * staffResync replaces the whole rule table with inferred rules.
 */
#include "staff/editor.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>

#include "calendar/calendar.h"
#include "month/month.h"
#include "staff/staff.h"

namespace tolvenry::staff {

namespace {

constexpr const char* DEFAULT_SPLIT_NAME = "寒假班";

std::string splitNameOf(const Json& D) {
  return js::absent(D, "splitName") ? DEFAULT_SPLIT_NAME : js::textAt(D, "splitName");
}

int dayCount(const Json& D) { return static_cast<int>(js::arrayAt(D, "dates").size()); }

// The 11th date of the month (the last one in shorter months).
std::string eleventhDate(const Json& D) { return month::dateAt(D, std::min(10, dayCount(D) - 1)); }

Json sortedDays(const std::set<int>& s) {
  Json a = Json::array();
  for (int d : s) a.push_back(d);
  return a;
}

// The set drops repeated indexes and puts them in ascending order, which chosenNote and sortedDays
// rely on for their output.
std::set<int> daySet(const Json& v) {
  auto l = month::indexList(v);
  return {l.begin(), l.end()};
}

// Codes in the key order of `shifts`; codes the table lacks keep their order at the end.
Json inShiftOrder(const month::Month& D, const std::vector<std::string>& codes) {
  Json out = Json::array();
  for (const auto& c : D.shiftCodes)
    if (std::find(codes.begin(), codes.end(), c) != codes.end()) out.push_back(c);
  const auto& known = D.shiftCodes;
  for (const auto& c : codes)
    if (std::find(known.begin(), known.end(), c) == known.end() &&
        std::find(out.begin(), out.end(), Json(c)) == out.end())
      out.push_back(c);
  return out;
}

std::vector<std::string> textList(const Json& v) {
  std::vector<std::string> out;
  if (v.is_array())
    for (const auto& c : v) out.push_back(js::textOf(c));
  return out;
}

// The code is removed before it is added, so switching on a code that is already on makes no
// duplicate. With shift order E, M, L, S, switching M on in [S, E] gives [E, M, S].
Json toggledCode(const month::Month& D, const Json& list, const std::string& code, bool on) {
  auto codes = textList(list);
  codes.erase(std::remove(codes.begin(), codes.end(), code), codes.end());
  if (on) codes.push_back(code);
  return inShiftOrder(D, codes);
}

// Indexes outside the month are left out of both the list and the count.
std::string chosenNote(const month::Month& D, const Json& days) {
  std::vector<std::string> keys;
  for (int d : daySet(days))
    if (d >= 0 && d < D.days()) keys.push_back(D.dateAt(d));
  std::string list;
  for (std::size_t i = 0; i < keys.size(); ++i) list += (i ? "、" : "") + keys[i];
  return "已選 " + std::to_string(keys.size()) + " 天：" + (keys.empty() ? "無" : list);
}

// JavaScript's String.prototype.trim over the white space a text field can hold.
std::string trimmed(std::string s) {
  // Returns the byte length of the white space starting at i, or ending just before i when fromEnd
  // is set, and 0 if there is none. The wide characters take several bytes, so the callers move by
  // this length and never cut one in half.
  auto isSpaceAt = [&](std::size_t i, bool fromEnd) -> std::size_t {
    static constexpr std::string_view wide[] = {"\u00A0", "\u3000", "\uFEFF", "\u2028", "\u2029", "\u202F",
                                                "\u205F", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
                                                "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A"};
    std::string_view v(s);
    unsigned char c = static_cast<unsigned char>(fromEnd ? v[i - 1] : v[i]);
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    for (auto w : wide) {
      if (!fromEnd && v.substr(i, w.size()) == w) return w.size();
      if (fromEnd && i >= w.size() && v.substr(i - w.size(), w.size()) == w) return w.size();
    }
    return 0;
  };
  std::size_t b = 0, e = s.size();
  while (b < e)
    if (std::size_t k = isSpaceAt(b, false)) b += k; else break;
  // Stopping at b keeps a text of nothing but white space from being trimmed twice; it ends as an
  // empty string.
  while (e > b)
    if (std::size_t k = isSpaceAt(e, true)) e -= k; else break;
  return s.substr(b, e - b);
}

// Gives a reference into the rule for writing, and puts an empty object in place of a missing or
// malformed pattern.
Json& patternOf(Json& rule, const std::string& sec) {
  Json& pat = rule[sec];
  if (!pat.is_object()) pat = Json::object();
  return pat;
}

Json& specialsOf(Json& rule) {
  Json& sp = rule["specials"];
  if (!sp.is_array()) sp = Json::array();
  return sp;
}

// Specials are addressed by their position in the list; a missing, negative or too large index
// throws before anything is indexed.
std::size_t specialIndex(Json& rule, const Json& edit) {
  Json& sp = specialsOf(rule);
  std::int64_t i;
  if (!js::asIndex(js::at(edit, "index"), i) || i < 0 || static_cast<std::size_t>(i) >= sp.size())
    throw std::invalid_argument("no such special date");
  return static_cast<std::size_t>(i);
}

Json& specialAt(Json& rule, const Json& edit) {
  Json& sp = specialsOf(rule)[specialIndex(rule, edit)];
  if (!sp.is_object()) sp = Json::object();
  return sp;
}

// The upper bound makes the cast to int fit; toggleHoliday adds its own check against the month's
// length.
int dayOf(const Json& edit) {
  std::int64_t d;
  if (!js::asIndex(js::at(edit, "day"), d) || d < 0 || d >= (1LL << 30)) throw std::invalid_argument("bad day");
  return static_cast<int>(d);
}

// The text becomes a key of the rule, so letting just these two names through keeps an edit from
// overwriting the rule's other fields.
std::string secOf(const Json& edit) {
  std::string sec = js::textAt(edit, "sec");
  if (sec != "before" && sec != "after") throw std::invalid_argument("bad pattern");
  return sec;
}

// Without an effective split the one table edits both patterns alike, so that turning the
// split on later starts both periods from the edited week.
void setWeekday(const month::Month& D, Json& rule, const std::string& sec, const std::string& wd, const Json& list) {
  patternOf(rule, sec)[wd] = list;
  if (sec == "before" && staffSplitIndex(D) <= 0) patternOf(rule, "after")[wd] = list;
}

// A day being added to one list is taken out of the other, so it does not stand in both. With rest
// [3] and black [5], toggling 5 in rest gives rest [3, 5] and black []; toggling it again removes
// it from rest and leaves black alone.
void toggleDay(Json& rule, const char* key, const char* other, int d) {
  auto mine = daySet(js::at(rule, key));
  if (mine.erase(d) == 0) {
    mine.insert(d);
    auto theirs = daySet(js::at(rule, other));
    theirs.erase(d);
    rule[other] = sortedDays(theirs);
  }
  rule[key] = sortedDays(mine);
}

}  // namespace

// Parsed on the first call and shared afterwards; the entry with no shifts clears a weekday.
const Json& WEEK_QUICK() {
  static const Json q = Json::parse(R"([
    {"text": "早+晚", "shifts": ["E", "M", "L", "S"]},
    {"text": "只早", "shifts": ["E", "M"]},
    {"text": "只晚", "shifts": ["L", "S"]},
    {"text": "只支援", "shifts": ["M", "S"]},
    {"text": "X", "shifts": []}])");
  return q;
}

const Json& SPECIAL_QUICK() {
  static const Json q = Json::parse(R"([
    {"text": "只支援早", "shifts": ["M"]},
    {"text": "只能支援", "shifts": ["M", "S"]},
    {"text": "只早", "shifts": ["E", "M"]},
    {"text": "只晚", "shifts": ["L", "S"]}])");
  return q;
}

// A name that has left the roster falls back to the first person; an empty result means that the
// roster is empty.
std::string settleSelected(const month::Month& D, const std::string& selected) {
  const auto& persons = D.persons;
  if (persons.empty()) return "";
  if (!selected.empty() && std::find(persons.begin(), persons.end(), selected) != persons.end()) return selected;
  return persons.front();
}

Json staffView(Json& record, const std::string& selected, std::int64_t nowMs) {
  const month::Month D = month::readMonth(record);
  Json view = staffView(std::as_const(record), D, selected, nowMs);
  // The view is complete before getStaffRule gets the writable record; with nobody selected the
  // record is not handed over.
  if (const std::string& sel = view["selected"].get_ref<const std::string&>(); !sel.empty())
    getStaffRule(record, D, sel, nowMs);
  return view;
}

Json staffView(const Json& record, const month::Month& D, const std::string& selected, std::int64_t nowMs) {
  const int n = D.days();
  const int s = staffSplitIndex(D);
  const std::string name = splitNameOf(record);

  Json days = Json::array();
  for (int d = 0; d < n; ++d)
    days.push_back({{"date", D.dateAt(d)}, {"wd", D.weekdayAt(d)}, {"holiday", D.isHoliday(d)}});

  Json top = Json::object();
  // This follows the stored setting, while the number of tables below follows staffSplitIndex, so
  // the two are separate tests.
  const bool checked = D.splitEnabled && !D.splitDateAbsent;
  top["splitChecked"] = checked;
  top["splitName"] = name;
  top["splitDate"] = D.splitDate;
  if (checked) {
    // The hint names the last day before the split: a split at index 10 shows the date at index 9.
    // A split at index 0, or one with a negative index, shows the first date.
    const int si = D.dateIndex(D.splitDate);
    const std::string P = D.dateAt(si > 0 ? si - 1 : 0);
    top["hint"] = "分界前：" + P + "（含）前 ／ 分界後（" + name + "）：" + P + "（不含）後";
  } else {
    top["hint"] = "目前整月使用同一組每週班別";
  }

  Json view = Json::object();
  view["days"] = days;
  view["top"] = top;
  view["persons"] = Json::array();
  view["persons"] = D.persons;
  const std::string sel = settleSelected(D, selected);
  view["selected"] = sel;
  view["wdOrder"] = Json::array();
  for (auto w : WD_ORDER) view["wdOrder"].push_back(std::string(w));
  view["weekQuick"] = WEEK_QUICK();
  view["specialQuick"] = SPECIAL_QUICK();
  if (sel.empty()) {
    view["editor"] = nullptr;
    return view;
  }

  const Json rule = staffRuleOf(record, D, sel, nowMs);
  Json ed = Json::object();
  ed["rule"] = rule;
  ed["splitIndex"] = s;
  ed["restNote"] = chosenNote(D, js::at(rule, "rest"));
  ed["blackNote"] = chosenNote(D, js::at(rule, "black"));

  auto labelsOn = [&](int day) {
    Json l = Json::object();
    for (const char* c : {"E", "M", "L", "S"}) l[c] = D.shiftLabel(c, day);
    return l;
  };
  // A weekday's boxes are named from a day of that weekday within the table's period (a
  // regular day where there is one): Saturday's support-late shift is not Monday's.
  auto rowLabels = [&](int from, int to, int sample) {
    Json rows = Json::object();
    for (auto w : WD_ORDER) {
      // The first matching day is kept as a fallback and replaced by the first one that is no
      // holiday. With Mondays at 0 and 7 and a holiday on 0, pick ends as 7; if both are holidays
      // it stays 0. A weekday absent from the range uses sample.
      int pick = -1;
      for (int d = from; d < to; ++d) {
        if (D.weekdayAt(d) != w) continue;
        if (pick < 0) pick = d;
        if (!D.isHoliday(d)) {
          pick = d;
          break;
        }
      }
      rows[std::string(w)] = labelsOn(pick < 0 ? sample : pick);
    }
    return rows;
  };
  auto table = [&](const char* sec, std::string title, int sample, int from, int to) {
    // In a month without days the inner min gives -1, which max lifts to 0.
    sample = std::max(0, std::min(sample, n - 1));
    return Json{{"secKey", sec}, {"title", std::move(title)}, {"sampleDay", sample}, {"labels", labelsOn(sample)},
                {"rowLabels", rowLabels(from, to, sample)}};
  };
  Json tables = Json::array();
  // The ranges are half-open and meet at s. With s = 10 the first table covers 0 to 9, is titled
  // by the date at 9 and sampled at 8; the second starts at 10.
  if (s > 0) {
    const std::string P = D.dateAt(s - 1);
    tables.push_back(table("before", P + "（含）前", s > 1 ? s - 2 : 0, 0, s));
    tables.push_back(table("after", P + "（不含）後（" + name + "）", s, s, n));
  } else {
    tables.push_back(table("before", "每週一～日（整月）", 0, 0, n));
  }
  ed["tables"] = tables;

  Json codes = Json::array();
  for (const auto& c : D.shiftCodes) {
    // The label starts as the code itself, which stays if regularLabel writes nothing.
    std::string label = c;
    D.regularLabel(c, label);
    codes.push_back({{"code", c}, {"label", label}});
  }
  ed["codes"] = codes;
  view["editor"] = ed;
  return view;
}

void staffEdit(Json& D, const Json& edit, std::int64_t nowMs) { staffEdit(D, month::readMonth(D), edit, nowMs); }

void staffEdit(Json& D, const month::Month& M, const Json& edit, std::int64_t nowMs) {
  const std::string op = js::textAt(edit, "op");
  // Month-wide settings of the first card.
  if (op == "splitEnabled") {
    const bool on = js::truthyAt(edit, "on");
    D["splitEnabled"] = on;
    // A date already stored is kept, so switching the split off and on again brings back the same
    // split. The length test also keeps eleventhDate from computing index -1 in an empty month.
    if (on && js::absent(D, "splitDate") && dayCount(D) > 1) D["splitDate"] = eleventhDate(D);
    return;
  }
  if (op == "splitName") {
    std::string t = trimmed(js::textAt(edit, "text"));
    D["splitName"] = t.empty() ? DEFAULT_SPLIT_NAME : t;
    return;
  }
  if (op == "splitPreset") {
    D["splitName"] = js::textAt(edit, "name");
    D["splitEnabled"] = true;
    if (js::absent(D, "splitDate") && dayCount(D) > 1) D["splitDate"] = eleventhDate(D);
    return;
  }
  if (op == "splitDate") {
    D["splitDate"] = js::textAt(edit, "date");
    return;
  }
  if (op == "toggleHoliday") {
    const int d = dayOf(edit);
    if (d >= dayCount(D)) throw std::invalid_argument("bad day");
    std::set<std::string> hol;
    for (const auto& h : js::arrayAt(D, "holidays")) hol.insert(js::textOf(h));
    const std::string key = month::dateAt(D, d);
    if (!hol.erase(key)) hol.insert(key);
    Json out = Json::array();
    // Rebuilding from the month's dates gives day order and drops stored holidays that lie outside
    // the month.
    for (int i = 0; i < dayCount(D); ++i)
      if (hol.count(month::dateAt(D, i))) out.push_back(month::dateAt(D, i));
    D["holidays"] = out;
    return;
  }
  if (op == "autoHolidays") {
    const auto ym = calendar::parseRocYearMonth(js::at(D, "month"));
    Json out = Json::array();
    for (const auto& h : calendar::twHolidaysFor(ym.west, ym.month)) out.push_back(h);
    // The list is replaced as a whole, so holidays toggled by hand are not kept.
    D["holidays"] = out;
    return;
  }
  if (op == "clearHolidays") {
    D["holidays"] = Json::array();
    return;
  }

  // Edits of one person's rule.
  const std::string p = js::textAt(edit, "person");
  // These edits change the person's rule only: M, read before, still reads D.
  const auto& persons = M.persons;
  // This must come before getStaffRule, so that a name not on the roster throws before the
  // writable record is passed on.
  if (std::find(persons.begin(), persons.end(), p) == persons.end())
    throw std::invalid_argument("not on the roster");
  Json& rule = getStaffRule(D, M, p, nowMs);
  if (op == "toggleRest") {
    toggleDay(rule, "rest", "black", dayOf(edit));
  } else if (op == "toggleBlack") {
    toggleDay(rule, "black", "rest", dayOf(edit));
  } else if (op == "clearRest") {
    rule["rest"] = Json::array();
  } else if (op == "clearBlack") {
    rule["black"] = Json::array();
  } else if (op == "weekShift") {
    const std::string sec = secOf(edit), wd = js::textAt(edit, "wd");
    // The new list is built in full from the pattern named by sec before setWeekday stores it.
    // Without an effective split, an edit of before also replaces that weekday's list in after.
    setWeekday(M, rule, sec, wd, toggledCode(M, js::at(patternOf(rule, sec), wd), js::textAt(edit, "code"), js::truthyAt(edit, "on")));
  } else if (op == "weekSet") {
    // The given codes are stored in the order received, without the sorting that toggledCode does;
    // an absent or empty list leaves the weekday without shifts.
    Json list = Json::array();
    for (const auto& c : textList(js::at(edit, "shifts"))) list.push_back(c);
    setWeekday(M, rule, secOf(edit), js::textAt(edit, "wd"), list);
  } else if (op == "addSpecial") {
    // A new entry starts with M and no days. Later edits find it by its index, not by this id.
    specialsOf(rule).push_back({{"id", "sp_" + std::to_string(nowMs)}, {"shifts", Json::array({"M"})}, {"days", Json::array()}});
  } else if (op == "specialShift") {
    Json& sp = specialAt(rule, edit);
    sp["shifts"] = toggledCode(M, js::at(sp, "shifts"), js::textAt(edit, "code"), js::truthyAt(edit, "on"));
  } else if (op == "specialSet") {
    Json& sp = specialAt(rule, edit);
    Json list = Json::array();
    for (const auto& c : textList(js::at(edit, "shifts"))) list.push_back(c);
    sp["shifts"] = list;
  } else if (op == "specialDay") {
    Json& sp = specialAt(rule, edit);
    auto days = daySet(js::at(sp, "days"));
    const int d = dayOf(edit);
    if (!days.erase(d)) days.insert(d);
    sp["days"] = sortedDays(days);
  } else if (op == "deleteSpecial") {
    const std::size_t i = specialIndex(rule, edit);
    Json& sp = specialsOf(rule);
    // Entries after the deleted one move down by one, so indexes taken from an earlier view no
    // longer fit: after deleting 0, the old 1 is 0.
    sp.erase(sp.begin() + static_cast<std::ptrdiff_t>(i));
  } else {
    throw std::invalid_argument("unknown edit " + op);
  }
}

void staffResync(Json& D, std::int64_t nowMs) { staffResync(D, month::readMonth(D), nowMs); }

void staffResync(Json& D, const month::Month& M, std::int64_t nowMs) {
  // The new table is filled completely before it replaces the old one. Rules edited by hand are
  // overwritten, and entries for names outside M's roster disappear.
  Json fresh = Json::object();
  for (const auto& p : M.persons) fresh[p] = staffInferFromData(M, p, nowMs);
  D["staffRules"] = fresh;
}

}  // namespace tolvenry::staff

/*
 * Compiles a month and its rules into index-based tables, so that the search works on numbers
 * instead of names and records. Each buildModel overload ends in the one taking a shared pointer,
 * which first settles who may work which shift on which day in a temporary flag table. The day
 * lists, masks, closing-week availability and some custom rules are derived from those flags, so a
 * change to eligibility has to come before them. The law model is built last, from the finished
 * tables. modelSummary turns a model into JSON.
 */
#include "solver/model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "law/carry.h"
#include "month/month.h"
#include "rules/persons.h"
#include "rules/rules.h"

namespace tolvenry::solver {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Returns the first match, so a name listed twice resolves to its earlier index; callers test for
// -1 before using the result.
int indexOf(const std::vector<std::string>& list, const std::string& s) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == s) return static_cast<int>(i);
  return -1;
}

// The numeric value of a parameter, with a fallback for NaN.
double numOr(const Json& params, std::string_view key, double fallback) {
  double v = js::numberAt(params, key);
  // Only NaN is replaced: an explicit 0 stays 0, unlike in streakNum.
  return std::isnan(v) ? fallback : v;
}

// A streak default replaces 0, empty and unreadable values.
double streakNum(const Json& params, std::string_view key, double fallback) {
  double v = js::numberAt(params, key);
  return (std::isnan(v) || v == 0) ? fallback : v;
}

// Working eligibility while the model is built: per person, per shift key, per day a flag.
struct EligFlags {
  int days = 0, keys = 0;
  std::vector<std::uint8_t> f;
  // Unchecked index, so callers keep d within the month. With 4 keys and 30 days, person 1, key 2,
  // day 5 is flag (1 * 4 + 2) * 30 + 5 = 185.
  std::uint8_t& at(int p, int k, int d) { return f[(static_cast<std::size_t>(p) * keys + k) * days + d]; }
};

}  // namespace

// A day outside the month, or a code that is in neither label table, yields the code itself.
std::string SolverModel::labelOf(const std::string& sh, int d) const {
  int c = month::SH(sh);
  if (d < 0 || d >= DAYS) return sh;
  if (c >= 0) return labels[d * 4 + c];
  for (const auto& [code, perDay] : otherLabels)
    if (code == sh) return perDay[d];
  return sh;
}

std::string regularLabel(const SolverModel& M, const std::string& sh) {
  std::string label;
  return M.month->regularLabel(sh, label) ? label : sh;
}

SolverModel buildModel(const Json& D, const Json& rules) {
  return buildModel(std::make_shared<const month::Month>(month::readMonth(D)), rules);
}

SolverModel buildModel(const month::Month& D, const Json& rules) {
  return buildModel(std::make_shared<const month::Month>(D), rules);
}

SolverModel buildModel(std::shared_ptr<const month::Month> month, const Json& rulesIn) {
  // Static because rules below may refer to it for the whole call; with it every setting reads as
  // missing.
  static const Json kEmptyRules = Json::object();
  const Json& rules = rulesIn.is_object() ? rulesIn : kEmptyRules;
  SolverModel M;
  M.month = std::move(month);
  // D refers into the month the model now owns, since the parameter was moved from; the pointer
  // must not be null.
  const month::Month& D = *M.month;
  M.P = D.persons;
  M.n = static_cast<int>(M.P.size());
  M.DAYS = D.days();
  M.shiftKeys = D.shiftCodes;
  const int n = M.n, DAYS = M.DAYS, K = static_cast<int>(M.shiftKeys.size());
  const std::vector<std::string>& dateKeys = D.dates;
  M.dates = dateKeys;

  // 1. Eligibility sets.
  EligFlags E{DAYS, K, std::vector<std::uint8_t>(static_cast<std::size_t>(n) * K * DAYS, 0)};
  // Flags absorb repeated days, and reading them back in day order in step 4 gives sorted lists.
  for (int k = 0; k < K; ++k) {
    for (int p = 0; p < n; ++p)
      for (int d : D.eligDays(M.shiftKeys[k], M.P[p]))
        if (d >= 0 && d < DAYS) E.at(p, k, d) = 1;
  }
  auto keyIndex = [&](std::string_view code) { return indexOf(M.shiftKeys, std::string(code)); };

  // 2. Weeks: Monday to Sunday when the weekdays name a Monday, else blocks of seven days.
  const bool mondays = std::find(D.wd.begin(), D.wd.end(), "一") != D.wd.end();
  // The weeks cover the month without gaps. Without a Monday, 31 days give 0-6, 7-13, 14-20, 21-27
  // and 28-30; with the first Monday on day 3, the first week is 0-2.
  M.weekOfDay.assign(DAYS, 0);
  if (DAYS > 0) {
    int start = 0;
    // Starts at day 1 so that a Monday on day 0 does not cut off an empty week before it.
    for (int d = 1; d < DAYS; ++d) {
      bool cut = mondays ? D.weekdayAt(d) == "一" : d % 7 == 0;
      if (cut) {
        M.weeks.emplace_back(start, d - 1);
        start = d;
      }
    }
    M.weeks.emplace_back(start, DAYS - 1);
    for (std::size_t w = 0; w < M.weeks.size(); ++w)
      for (int d = M.weeks[w].first; d <= M.weeks[w].second; ++d) M.weekOfDay[d] = static_cast<int>(w);
  }

  M.specialShiftIdx = indexOf(M.P, D.specialShiftPerson);
  M.earlyPersonIdx = indexOf(M.P, rules::settingPerson(rules, rules::EARLY_PERSON, M.P));

  // 3. Black rest of the black-rest person (with the January fallback days of earlier records).
  M.blackRestIdx = indexOf(M.P, rules::settingPerson(rules, rules::BLACK_REST_PERSON, M.P));
  if (const int v = M.blackRestIdx; v >= 0) {
    std::vector<int> black = D.blackRest.of(M.P[v]);
    // The fixed dates apply only when the record lists no black-rest days for this person; those
    // not in this month are skipped.
    if (black.empty())
      for (const char* key : {"1/26", "1/27", "1/28", "1/29"}) {
        int d = indexOf(dateKeys, key);
        if (d >= 0) black.push_back(d);
      }
    const int e = keyIndex("E");
    for (int d : black) {
      if (d < 0 || d >= DAYS) continue;
      // With the setting off, these days gain the E shift and keep their other flags; with it on,
      // every shift is closed. The custom rules run afterwards, so an allowDates rule can reopen
      // such a day.
      if (!rules::blackRestOn(rules)) {
        if (e >= 0) E.at(v, e, d) = 1;
      } else {
        for (int k = 0; k < K; ++k) E.at(v, k, d) = 0;
      }
    }
  }

  // 4. Eligibility custom rules, in list order.
  const auto active = rules::activeCustom(rules);
  // Each rule overwrites the flags left by those before it, so the later one wins: blockDates
  // followed by allowDates for the same date leaves it open, the reverse order leaves it closed.
  for (const Json* r : active) {
    const std::string type = js::textAt(*r, "type");
    const Json& params = js::objectAt(*r, "params");
    if (type != "blockDates" && type != "allowDates" && type != "shiftOnly") continue;
    const int p = indexOf(M.P, js::textAt(params, "person"));
    if (p < 0) continue;
    if (type == "blockDates") {
      for (const auto& key : month::splitList(js::at(params, "dates"))) {
        int d = indexOf(dateKeys, key);
        if (d >= 0)
          for (int k = 0; k < K; ++k) E.at(p, k, d) = 0;
      }
    } else if (type == "allowDates") {
      std::vector<std::string> codes = month::splitList(js::at(params, "shifts"));
      // An allowDates rule without shifts opens every shift key of the month.
      if (codes.empty()) codes = M.shiftKeys;
      for (const auto& key : month::splitList(js::at(params, "dates"))) {
        int d = indexOf(dateKeys, key);
        if (d < 0) continue;
        for (const auto& code : codes) {
          int k = keyIndex(code);
          if (k >= 0) E.at(p, k, d) = 1;
        }
      }
    } else {
      // shiftOnly closes every shift not listed and opens none, so an empty list leaves the person
      // no eligible day.
      const auto keep = month::splitList(js::at(params, "shifts"));
      for (int k = 0; k < K; ++k)
        if (std::find(keep.begin(), keep.end(), M.shiftKeys[k]) == keep.end())
          for (int d = 0; d < DAYS; ++d) E.at(p, k, d) = 0;
    }
  }

  // The lists cover every shift key, while the mask has bits for the four numbered codes only.
  M.elig.assign(n, std::vector<std::vector<int>>(K));
  M.eligMask.assign(static_cast<std::size_t>(n) * DAYS, 0);
  for (int p = 0; p < n; ++p)
    for (int k = 0; k < K; ++k) {
      const int c = month::SH(M.shiftKeys[k]);
      for (int d = 0; d < DAYS; ++d)
        if (E.at(p, k, d)) {
          M.elig[p][k].push_back(d);
          // Bit c stands for code c: a person open for E (0) and M (2) on a day gets 1 + 4 = 5.
          if (c >= 0) M.eligMask[p * DAYS + d] |= static_cast<std::uint8_t>(1u << c);
        }
    }

  // 5. Slots, day by day in the order of the effective demand.
  for (int d = 0; d < DAYS; ++d)
    for (const auto& code : month::effectiveDemand(d, D, rules)) {
      // One slot per demanded entry, so a code demanded twice on a day becomes two separate slots.
      Slot s;
      s.d = d;
      s.sh = code;
      s.shCode = month::SH(code);
      s.isCore = s.shCode == kE || s.shCode == kL;
      M.slots.push_back(std::move(s));
    }

  // 6. Hours, labels and the 10-16 mask.
  M.hoursTable.assign(static_cast<std::size_t>(DAYS) * 4, 0.0f);
  M.labels.assign(static_cast<std::size_t>(DAYS) * 4, "");
  for (int d = 0; d < DAYS; ++d)
    for (int c = 0; c < 4; ++c) {
      M.hoursTable[d * 4 + c] = static_cast<float>(D.shiftHours(month::SH_NAME[c], d));
      M.labels[d * 4 + c] = D.shiftLabel(month::SH_NAME[c], d);
    }
  // Stores per-day labels for a code outside the four, once per code. It runs over the shift keys
  // and the slots because a demanded code may be missing from the keys.
  auto addOtherLabels = [&](const std::string& code) {
    if (month::SH(code) >= 0) return;
    for (const auto& [c, _] : M.otherLabels)
      if (c == code) return;
    std::vector<std::string> perDay;
    for (int d = 0; d < DAYS; ++d) perDay.push_back(D.shiftLabel(code, d));
    M.otherLabels.emplace_back(code, std::move(perDay));
  };
  for (const auto& k : M.shiftKeys) addOtherLabels(k);
  for (const auto& s : M.slots) addOtherLabels(s.sh);
  // The list is kept as recorded; only the mask drops days outside the month.
  M.e16 = D.e16;
  M.e16Mask.assign(DAYS, 0);
  for (int d : M.e16)
    if (d >= 0 && d < DAYS) M.e16Mask[d] = 1;

  // 7. Closing week.
  M.lastStart = std::max(0, DAYS - 7);
  // Read from the final flags, after black rest and the custom rules. Any shift key counts,
  // including one outside the four codes.
  M.availLastWeek.assign(n, 0);
  for (int p = 0; p < n; ++p)
    for (int k = 0; k < K && !M.availLastWeek[p]; ++k)
      for (int d = M.lastStart; d < DAYS; ++d)
        if (E.at(p, k, d)) {
          M.availLastWeek[p] = 1;
          break;
        }

  // 8. Compiled custom rules.
  M.weekShiftCap.assign(static_cast<std::size_t>(n) * 4, kNaN);
  M.weekTotalCap.assign(n, kNaN);
  // An empty name or ALL covers the whole roster; an unknown name covers nobody, and the streak
  // rule is then kept with an empty pList.
  auto coveredPersons = [&](const std::string& name) {
    std::vector<int> out;
    if (name.empty() || name == rules::ALL) {
      for (int p = 0; p < n; ++p) out.push_back(p);
    } else if (int p = indexOf(M.P, name); p >= 0) {
      out.push_back(p);
    }
    return out;
  };
  // A rule that cannot apply is left out by continue before the push at the end. The eligibility
  // types fall into the last branch, since step 4 has already applied them.
  for (const Json* r : active) {
    const std::string type = js::textAt(*r, "type");
    const Json& params = js::objectAt(*r, "params");
    CompiledRule c;
    c.id = js::textAt(*r, "id");
    c.type = type;
    c.pName = js::absent(params, "person") ? js::textAt(params, "personAny") : js::textAt(params, "person");
    const int p = indexOf(M.P, c.pName);
    c.p = p;
    if (type == "weekShiftCap") {
      c.sh = js::textAt(params, "shift");
      c.shCode = month::SH(c.sh);
      if (p < 0 || c.shCode < 0) continue;
      c.cap = numOr(params, "cap", 0);
      // A later rule for the same person and shift replaces this cap, while both rules stay in
      // compiledCustom.
      M.weekShiftCap[p * 4 + c.shCode] = c.cap;
    } else if (type == "weekTotalCap") {
      if (p < 0) continue;
      c.cap = numOr(params, "cap", 0);
      M.weekTotalCap[p] = c.cap;
    } else if (type == "minShiftsRange") {
      if (p < 0) continue;
      c.fromStr = js::textAt(params, "from");
      c.toStr = js::textAt(params, "to");
      c.from = indexOf(dateKeys, c.fromStr);
      c.to = indexOf(dateKeys, c.toStr);
      // Both ends must be dates of this month and in order; from equal to to is a valid one-day
      // range.
      if (c.from < 0 || c.to < 0 || c.to < c.from) continue;
      // The minimum is dropped when the person has no eligible day in the range, for instance
      // because blockDates closed all of it.
      bool any = false;
      for (int k = 0; k < K && !any; ++k)
        for (int d = c.from; d <= c.to; ++d)
          if (E.at(p, k, d)) {
            any = true;
            break;
          }
      if (!any) continue;
      c.min = numOr(params, "min", 0);
    } else if (type == "hoursRange") {
      if (p < 0) continue;
      // A missing bound becomes infinite, so a rule with only a maximum limits the hours from
      // above alone.
      c.lo = js::absent(params, "min") ? -kInf : js::numberAt(params, "min");
      c.hi = js::absent(params, "max") ? kInf : js::numberAt(params, "max");
      c.hard = js::truthyAt(params, "hard");
    } else if (type == "preferShift") {
      c.sh = js::textAt(params, "shift");
      c.shCode = month::SH(c.sh);
      if (p < 0 || c.shCode < 0) continue;
      c.weight = numOr(params, "weight", 0);
    } else if (type == "longShiftStreak") {
      // The single person is cleared because the streak rules take their coverage from pList.
      c.p = -1;
      c.pList = coveredPersons(c.pName);
      auto codes = month::splitList(js::absent(params, "shifts") ? js::at(params, "longShifts") : js::at(params, "shifts"));
      // Without listed shifts the mask flags E and L, giving {true, true, false, false}. Listed
      // codes outside the four flag nothing.
      if (codes.empty()) codes = {"E", "L"};
      for (const auto& code : codes)
        if (int sc = month::SH(code); sc >= 0) c.mask[sc] = true;
      // longCap is preferred over maxStreak when present, even if its value is 0 or unreadable;
      // that value then becomes 2.
      c.cap = streakNum(params, js::absent(params, "longCap") ? "maxStreak" : "longCap", 2);
      c.softAt = streakNum(params, "softAt", 2);
      c.weight = numOr(params, "weight", 0);
    } else if (type == "sameShiftStreak") {
      c.p = -1;
      c.pList = coveredPersons(c.pName);
      c.sh = js::absent(params, "shift") ? js::textAt(params, "shiftAny") : js::textAt(params, "shift");
      if (c.sh.empty() || c.sh == rules::ALL)
        c.sList = {0, 1, 2, 3};
      else if (int sc = month::SH(c.sh); sc >= 0)
        c.sList = {sc};
      c.cap = streakNum(params, "maxStreak", 3);
      c.softAt = streakNum(params, "softAt", 3);
      c.weight = numOr(params, "weight", 0);
    } else {
      continue;
    }
    M.compiledCustom.push_back(std::move(c));
  }

  M.rules.maxConsec = js::numberAt(rules, "maxConsec");
  M.rules.noLateEarly = js::truthyAt(rules, "noLateEarly");
  M.rules.earlyWeekCap = js::numberAt(rules, "vessaEarlyCap");
  M.rules.balance = js::truthyAt(rules, "balance");
  // The hours already worked stay 0: each month balances its own hours.
  M.pre.assign(n, 0.0);
  M.preStreak.assign(n, 0);
  M.preLate.assign(n, 0);
  const auto carry = law::readCarry(D);
  // Carry entries are matched to the roster by index; people beyond the end of the carry list keep
  // a streak of 0 and no late shift.
  for (int p = 0; p < n && p < static_cast<int>(carry.persons.size()); ++p) {
    M.preStreak[p] = carry.persons[p].streak;
    M.preLate[p] = carry.persons[p].late;
  }
  // Has to follow steps 2 and 6, which fill the special-shift index, the hours table and the 10-16
  // mask passed here.
  M.law = law::lawModelOf(D, rules, M.DAYS, M.hoursTable, M.specialShiftIdx, M.e16Mask);
  return M;
}

Json modelSummary(const SolverModel& M, int minPossibleUnfilled) {
  Json o = Json::object();
  o["P"] = M.P;
  o["n"] = M.n;
  o["DAYS"] = M.DAYS;
  o["shiftKeys"] = M.shiftKeys;
  Json slots = Json::array();
  for (const auto& s : M.slots) slots.push_back({{"d", s.d}, {"sh", s.sh}, {"shCode", s.shCode}, {"isCore", s.isCore}});
  o["slots"] = std::move(slots);
  Json weeks = Json::array();
  for (const auto& [a, b] : M.weeks) weeks.push_back(Json::array({a, b}));
  o["weeks"] = std::move(weeks);
  o["weekOfDay"] = M.weekOfDay;
  o["minPossibleUnfilled"] = minPossibleUnfilled;
  // The model indexes by person, then key; here the key comes first, so elig["E"][2] lists the
  // days person 2 may take E.
  Json elig = Json::object();
  for (std::size_t k = 0; k < M.shiftKeys.size(); ++k) {
    Json perPerson = Json::array();
    for (int p = 0; p < M.n; ++p) perPerson.push_back(M.elig[p][k]);
    elig[M.shiftKeys[k]] = std::move(perPerson);
  }
  o["elig"] = std::move(elig);
  o["e16"] = M.e16;
  // The two persons' keys keep the names the page and earlier files read.
  o["oskelIdx"] = M.specialShiftIdx;
  o["vessaIdx"] = M.earlyPersonIdx;
  o["lastStart"] = M.lastStart;
  o["availLastWeek"] = M.availLastWeek;
  Json compiled = Json::array();
  // Only rules that survived compilation appear, by id and type, so a rule dropped in step 8 is
  // absent here.
  for (const auto& c : M.compiledCustom) compiled.push_back({{"id", c.id}, {"type", c.type}});
  o["compiledCustom"] = std::move(compiled);
  return o;
}

}  // namespace tolvenry::solver

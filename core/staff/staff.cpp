/*
 * Converts between a month's day lists and each person's weekly rule, in both directions.
 * staffInferFromData reads the lists into rest days, black days, two weekday patterns and special
 * dates; applyStaffRuleToData expands a rule back into `avail`, `xpost`, `blackRest` and `elig`.
 * Between them, getStaffRule stores an inferred rule in D on first use, while staffRuleOf computes
 * the same result without writing. Both directions treat a day found in none of the lists as rest,
 * so a change to how one side encodes a day needs the matching change on the other.
 */
#include "staff/staff.h"

#include <algorithm>
#include <map>
#include <set>

#include "month/month.h"
#include "rules/persons.h"

namespace tolvenry::staff {

namespace {

using month::indexList;

std::set<int> indexSet(const std::vector<int>& l) { return {l.begin(), l.end()}; }
std::set<int> indexSet(const Json& v) { return indexSet(indexList(v)); }

// Codes of a list value as text, each once, in list order.
std::vector<std::string> codeList(const Json& v) {
  std::vector<std::string> out;
  if (!v.is_array()) return out;
  for (const auto& c : v) {
    std::string s = js::textOf(c);
    if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  }
  return out;
}

// The comparison key of a shift set, "" for an empty one. Order counts: inference builds its sets
// in shiftCodes order, so equal sets get equal keys.
std::string joined(const std::vector<std::string>& codes) {
  std::string k;
  for (std::size_t i = 0; i < codes.size(); ++i) k += (i ? "," : "") + codes[i];
  return k;
}

Json toJson(const std::vector<std::string>& codes) {
  Json a = Json::array();
  for (const auto& c : codes) a.push_back(c);
  return a;
}

Json toJson(const std::vector<int>& days) {
  Json a = Json::array();
  for (int d : days) a.push_back(d);
  return a;
}

// The pattern at a weekday; a weekday that is not in the pattern reads as empty.
std::vector<std::string> patternAt(const Json& rule, const char* key, const std::string& wd) {
  return codeList(js::at(js::objectAt(rule, key), wd));
}

}  // namespace

// Callers test for an index > 0, so a split on the first day (0) acts like no split and `before`
// covers the whole month.
int staffSplitIndex(const month::Month& D) {
  if (!D.splitEnabled || D.splitDateAbsent || !D.splitDateIsText) return -1;
  return D.dateIndex(D.splitDate);
}

Json staffInferFromData(const month::Month& D, const std::string& p, std::int64_t nowMs) {
  const auto& codes = D.shiftCodes;
  const int n = D.days();

  std::vector<std::set<int>> eligOf;
  for (const auto& c : codes) eligOf.push_back(indexSet(D.eligDays(c, p)));
  const auto black = indexSet(D.blackRest.of(p));
  const auto xpost = indexSet(D.xpost.of(p));
  const auto avail = indexSet(D.avail.of(p));

  std::vector<std::vector<std::string>> sets(n);
  std::vector<char> isRest(n, 0), isBlack(n, 0);
  std::vector<int> rest, blackDays;
  for (int d = 0; d < n; ++d) {
    for (std::size_t k = 0; k < codes.size(); ++k)
      if (eligOf[k].count(d)) sets[d].push_back(codes[k]);
    // Black is tested first, so a day that is also in `avail`, as applyStaffRuleToData writes it,
    // still counts as black. Rest is what remains: no shifts and in neither `xpost` nor `avail`.
    if (black.count(d)) {
      isBlack[d] = 1;
      blackDays.push_back(d);
    } else if (sets[d].empty() && !xpost.count(d) && !avail.count(d)) {
      isRest[d] = 1;
      rest.push_back(d);
    }
  }

  const int s = staffSplitIndex(D);
  auto patternOf = [&](int from, int to) {
    Json pat = Json::object();
    for (auto w : WD_ORDER) {
      // Count each set, remembering where it first occurs: the highest count wins, the
      // earliest first occurrence breaks ties.
      std::map<std::string, std::pair<int, int>> count;  // key -> (count, first day)
      for (int d = from; d < to; ++d) {
        // Rest and black days have no vote in the pattern. A day in `xpost` or `avail` without
        // shifts does, under the key "", so an empty set can win a weekday.
        if (isRest[d] || isBlack[d] || D.weekdayAt(d) != w) continue;
        auto [it, fresh] = count.try_emplace(joined(sets[d]), 0, d);
        it->second.first++;
        (void)fresh;
      }
      std::string best;
      int bestCount = 0, bestFirst = 0;
      std::vector<std::string> bestSet;
      for (const auto& [key, cf] : count) {
        // The map runs in key order, not day order, hence the explicit tie-break. With "E" twice
        // from day 8 and "M" twice from day 1, "E" is met first, then "M" replaces it because 1 <
        // 8.
        if (cf.first > bestCount || (cf.first == bestCount && cf.second < bestFirst)) {
          best = key;
          bestCount = cf.first;
          bestFirst = cf.second;
        }
      }
      // The codes come from the winning set's first day, so the key never has to be split again. A
      // weekday with no voting day keeps an empty list.
      if (bestCount > 0) bestSet = sets[bestFirst];
      pat[std::string(w)] = toJson(bestSet);
    }
    return pat;
  };
  Json before, after;
  if (s > 0) {
    before = patternOf(0, s);
    after = patternOf(s, n);
  } else {
    before = patternOf(0, n);
    after = before;
  }

  // Special dates: days whose shifts differ from the pattern in force, grouped by shift set in
  // the order of each group's earliest day.
  std::vector<std::pair<std::string, std::vector<int>>> groups;
  for (int d = 0; d < n; ++d) {
    if (isRest[d] || isBlack[d] || sets[d].empty()) continue;
    const Json& pat = (s > 0 && d >= s) ? after : before;
    const std::string key = joined(sets[d]);
    // A holiday can land here by itself: applying a rule drops "M" on holidays, so under a pattern
    // of M and E the day holds only E and is inferred as a special date.
    if (key == joined(codeList(js::at(pat, D.weekdayAt(d))))) continue;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
    if (it == groups.end())
      groups.emplace_back(key, std::vector<int>{d});
    else
      it->second.push_back(d);
  }
  Json specials = Json::array();
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const int first = groups[i].second.front();
    // The group number keeps ids apart within one rule, since all its groups share the same time
    // stamp.
    specials.push_back({{"id", "sp" + std::to_string(i) + "_" + std::to_string(nowMs)},
                        {"shifts", toJson(sets[first])},
                        {"days", toJson(groups[i].second)}});
  }

  Json rule = Json::object();
  rule["rest"] = toJson(rest);
  rule["black"] = toJson(blackDays);
  rule["before"] = before;
  rule["after"] = after;
  rule["specials"] = specials;
  return rule;
}

namespace {

// Whether D holds a rule for p.
bool hasRule(const Json& D, const std::string& p) {
  const Json& rules = js::at(D, "staffRules");
  if (!rules.is_object()) return false;
  auto it = rules.find(p);
  return it != rules.end() && !it->is_null();
}

}  // namespace

Json staffRuleOf(const Json& D, const month::Month& M, const std::string& p, std::int64_t nowMs) {
  if (!hasRule(D, p)) return staffInferFromData(M, p, nowMs);
  const Json& r = js::at(js::at(D, "staffRules"), p);
  return r.is_object() ? r : Json::object();
}

bool holdsStaffRule(const Json& D, const std::string& p) {
  return hasRule(D, p) && js::at(js::at(D, "staffRules"), p).is_object();
}

// The reference points into D, so changes made through it change the stored rule.
Json& getStaffRule(Json& D, const month::Month& M, const std::string& p, std::int64_t nowMs) {
  if (!D.is_object()) D = Json::object();
  // Null here means that p already has a rule; an inferred rule is always an object.
  Json inferred = hasRule(D, p) ? Json() : staffInferFromData(M, p, nowMs);
  Json& rules = D["staffRules"];
  if (!rules.is_object()) rules = Json::object();
  if (!inferred.is_null()) rules[p] = std::move(inferred);
  Json& r = rules[p];
  if (!r.is_object()) r = Json::object();  // a broken entry from a file reads as an empty rule
  return r;
}

Json& getStaffRule(Json& D, const std::string& p, std::int64_t nowMs) {
  // M is read only for inference, so an empty month will do when the rule exists and D need not be
  // parsed.
  return hasRule(D, p) ? getStaffRule(D, month::Month{}, p, nowMs) : getStaffRule(D, month::readMonth(D), p, nowMs);
}

void applyStaffRuleToData(Json& D, const std::string& p, const Json& settings, std::int64_t nowMs) {
  applyStaffRuleToData(D, month::readMonth(D), p, settings, nowMs);
}

void applyStaffRuleToData(Json& D, const month::Month& M, const std::string& p, const Json& settings, std::int64_t nowMs) {
  // This may also add the inferred rule to D.staffRules when p has none.
  const Json rule = getStaffRule(D, M, p, nowMs);
  const auto& codes = M.shiftCodes;
  const int n = M.days();
  const int s = staffSplitIndex(M);

  std::map<int, std::vector<std::string>> special;
  for (const auto& sp : js::arrayAt(rule, "specials")) {
    const auto shifts = codeList(js::at(sp, "shifts"));
    // When two special entries name the same day, the later one wins.
    for (int d : indexList(js::at(sp, "days"))) special[d] = shifts;
  }
  const auto rest = indexSet(js::at(rule, "rest"));
  const auto black = indexSet(js::at(rule, "black"));
  const bool keepBlackFree = rules::keepsBlackRestFree(settings, M.persons, p);

  std::vector<int> avail, xpost, blackRest;
  std::map<std::string, std::vector<int>> elig;
  for (int d = 0; d < n; ++d) {
    // Rest beats special dates and black days: the day enters no list, which is how inference
    // recognises it again.
    if (rest.count(d)) continue;
    std::vector<std::string> allowed;
    if (auto it = special.find(d); it != special.end()) {
      allowed = it->second;
    } else {
      allowed = patternAt(rule, (s > 0 && d >= s) ? "after" : "before", M.weekdayAt(d));
      // A black day whose pattern is empty opens to every code of the month. A special date with
      // no shifts does not get this fallback.
      if (black.count(d) && allowed.empty()) allowed = codes;
    }
    // Runs after the allowed codes are settled, so it also covers special dates. A day left with
    // nothing becomes `xpost`, unless it is black.
    if (M.isHoliday(d)) allowed.erase(std::remove(allowed.begin(), allowed.end(), "M"), allowed.end());
    const bool isBlack = black.count(d) > 0;
    if (isBlack) {
      avail.push_back(d);
      blackRest.push_back(d);
      // The day stays in `avail` and `blackRest`, but no `elig` list gets it.
      if (keepBlackFree) continue;
    } else if (allowed.empty()) {
      xpost.push_back(d);
      continue;
    } else {
      avail.push_back(d);
    }
    for (const auto& c : allowed) elig[c].push_back(d);
  }

  auto personMap = [&](const char* field) -> Json& {
    Json& m = D[field];
    if (!m.is_object()) m = Json::object();
    return m;
  };
  personMap("avail")[p] = toJson(avail);
  personMap("xpost")[p] = toJson(xpost);
  personMap("blackRest")[p] = toJson(blackRest);
  Json& eligAll = personMap("elig");
  for (const auto& c : codes) {
    Json& byPerson = eligAll[c];
    if (!byPerson.is_object()) byPerson = Json::object();
    // Each code of the month is written, with an empty list when no day allows it, so p's earlier
    // days do not linger. Codes that a rule names but the month lacks are not written.
    byPerson[p] = toJson(elig[c]);
  }
}

}  // namespace tolvenry::staff

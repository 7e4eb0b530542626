/*
 * Checks a month's shifts against the rules of the chosen regime and turns the result into JSON.
 * checkLaw cuts the month into 7-day cycles, then takes each person in turn: the walk functions
 * find breaches of the consecutive-day, days-off, rest and daily rules and hand them to callbacks,
 * while overtime, holiday work and the next month's carry-over are worked out in place. Violations
 * go into one shared list, and the rules refer to them by index. The rule statuses are built last,
 * once these index lists are complete; reportJson follows the indexes to give each rule its texts.
 */
#include "law/check.h"

#include <algorithm>
#include <cmath>

#include "month/time_range.h"

namespace tolvenry::law {

namespace {

// Rounds for the texts only; the values stored in the violations stay unrounded.
std::string num(double x) { return js::numberToString(std::round(x * 100) / 100); }


std::string ref(std::string_view article) { return "勞基法" + std::string(article); }

}  // namespace

// On failure start and end keep the values they had.
bool parseSpan(std::string_view t, int& start, int& end) {
  const auto r = month::parseTimeRange(t);
  if (!r) return false;
  start = r->start;
  end = r->end;
  return true;
}

// Returns cycles that cover days 0 to D-1 without gaps, in order; an empty month has none. A
// single unknown weekday is enough to switch the whole month to plain blocks: 30 days then start
// at 0, 7, 14, 21 and 28, the last block holding 2 days.
std::vector<Cycle> cyclesOf(const std::vector<int>& weekday, int D, int cycleStart) {
  std::vector<Cycle> out;
  if (D == 0) return out;
  bool weekdays = static_cast<int>(weekday.size()) >= D;
  for (int d = 0; weekdays && d < D; ++d) weekdays = weekday[d] >= 0;
  if (!weekdays) {
    for (int f = 0; f < D; f += 7) out.push_back({f, std::min(D, f + 7) - 1, 0});
    return out;
  }
  int first = 0;
  // A cycle also closes after 7 days when the weekdays do not reach cycleStart by then, so none
  // grows longer.
  for (int d = 1; d < D; ++d)
    if (weekday[d] == cycleStart || d - first == 7) {
      out.push_back({first, d - 1, 0});
      first = d;
    }
  out.push_back({first, D - 1, 0});
  // Days of the first cycle that lie in the previous month. With cycleStart 1 and a month that
  // begins on weekday 3 it is (3 - 1 + 7) % 7 = 2, and the 5 days up to the next weekday 1
  // complete the 7.
  out.front().before = (weekday[0] - cycleStart + 7) % 7;
  return out;
}

// Needs a regime in the settings and a row in cells for each person. A row may be shorter than the
// month and carry shorter than the roster: the absent days count as no shift, the absent
// carry-over as the defaults.
LawReport checkLaw(const LawMonth& m, const LawSettings& s) {
  const Regime& R = *s.regime;
  const int n = static_cast<int>(m.persons.size());
  const int D = static_cast<int>(m.dates.size());
  const auto cycles = cyclesOf(m.weekday, D, s.cycleStart);
  const int nc = static_cast<int>(cycles.size());
  LawReport r;
  r.overtime.assign(n, 0);
  r.holidayHours.assign(n, 0);
  r.next.assign(n, Carry{});

  // For each rule, in the order of LAW_RULES, the indexes of its violations in r.violations.
  std::vector<std::vector<int>> byRule(LAW_RULES().size());
  // The key must be in the table: an unknown one would be filed under the first rule.
  auto ruleIndex = [](std::string_view key) {
    for (std::size_t i = 0; i < LAW_RULES().size(); ++i)
      if (LAW_RULES()[i].key == key) return i;
    return std::size_t{0};
  };
  auto add = [&](std::string_view rule, std::string article, const std::string& person, std::string from,
                 std::string to, double value, double limit, std::string text) {
    // The index is taken before the push, when the list's size is the position the new violation
    // will get.
    byRule[ruleIndex(rule)].push_back(static_cast<int>(r.violations.size()));
    r.violations.push_back({std::string(rule), std::move(article), person, std::move(from), std::move(to), value,
                            limit, std::move(text)});
  };
  auto date = [&](int d) { return d >= 0 && d < D ? m.dates[d] : std::string(); };

  for (int p = 0; p < n; ++p) {
    const std::string& who = m.persons[p];
    const std::vector<LawCell>& row = m.cells[p];
    const Carry c = p < static_cast<int>(m.carry.size()) ? m.carry[p] : Carry{};
    auto worked = [&](int d) { return d >= 0 && d < D && d < static_cast<int>(row.size()) && row[d].code >= 0; };
    static const LawCell none;
    // Returns a reference, so days beyond the row need an object that outlives the call: the
    // static empty cell, with code -1 and 0 hours. Unlike worked, it does not accept a negative
    // day.
    auto cell = [&](int d) -> const LawCell& { return d < static_cast<int>(row.size()) ? row[d] : none; };
    const bool carryCycle = carriesCycle(cycles, c);

    // Consecutive working days, the carried streak first.
    r.next[p].streak = std::min(
        walkConsecutive(D, cell, c, R.maxConsecutive,
                        [&](int start, int last, int run, int carried) {
                          // The carried days are named only for a run that starts on day 0, as a
                          // later run does not reach back into the previous month.
                          add(R_CONSECUTIVE, std::string(R.consecutiveArticle), who, date(start), date(last), run,
                              R.maxConsecutive,
                              who + " " + date(start) + "–" + date(last) + " 連續上班 " + std::to_string(run) + " 天（" +
                                  (carried > 0 && start == 0 ? "含上月 " + std::to_string(carried) + " 天；" : "") +
                                  ref(R.consecutiveArticle) + "：最多 " + std::to_string(R.maxConsecutive) + " 天）");
                        }),
        MAX_CARRY_STREAK);

    // Days off in each span of cycles.
    walkDaysOff(cycles, cell, c, R, [&](const OffFinding& f) {
      // The finding gives positions only: its span in the regime's table and its first and last
      // cycle, c0 and c1. The wording and the dates are looked up here.
      const OffSpan& span = R.off[f.span];
      std::string rule = span.cycles == 1 ? "每 7 日" : "每 " + std::to_string(span.cycles) + " 週";
      if (f.span == 0 && R.key == "standard") rule += "應有例假 1 日、休息日 1 日";
      else if (f.span == 0) rule += "至少例假 " + std::to_string(span.minOff) + " 日";
      else rule += "至少休息 " + std::to_string(span.minOff) + " 日";
      std::string note;
      if (f.before > 0) note += "含上月 " + std::to_string(f.before) + " 日；";
      // For a span covered in part, the limit reported is the reduced share in f.required, not the
      // span's minOff, and the note explains the difference.
      if (f.share)
        note += "本月涵蓋 " + std::to_string(f.known) + " 日，依比例至少 " + std::to_string(f.required) + " 日；";
      const std::string from = date(cycles[f.c0].first), to = date(cycles[f.c1].last);
      add(R_DAYS_OFF, std::string(R.article), who, from, to, f.off, f.required,
          who + " " + from + "–" + to + " 休息 " + std::to_string(f.off) + " 天（" + note + ref(R.article) + "：" +
              rule + "）");
    });

    // Rest between the end of one shift and the start of the next.
    walkRest(D, cell, c, [&](int d, int rest) {
      // Before day 0 there is no date key of this month to name, so the text stands for the last
      // day of the previous one. Rest is counted in minutes and reported in hours: 570 gives 9.5.
      const std::string from = d > 0 ? date(d - 1) : std::string("上月底");
      add(R_REST, std::string(lawRule(R_REST).article), who, from, date(d), rest / 60.0, MIN_REST_MINUTES / 60.0,
          who + " " + from + "→" + date(d) + " 班距 " + num(rest / 60.0) + " 小時（" + ref(lawRule(R_REST).article) +
              "：至少 11 小時）");
    });

    // Hours of a day.
    walkDaily(D, cell, [&](int d, double hours) {
      add(R_DAILY, std::string(lawRule(R_DAILY).article), who, date(d), date(d), hours, MAX_DAY_HOURS,
          who + " " + date(d) + " 一日工作 " + num(hours) + " 小時（" + ref(lawRule(R_DAILY).article) +
              "：最多 12 小時）");
    });

    // Overtime: beyond the day's normal hours, the cycle's and (flexible regimes) the period's.
    double overtime = 0;
    // Normal hours of each cycle after its weekly excess is taken off, so that the period's sum
    // below does not count an hour as overtime twice.
    std::vector<double> weekNormal(nc, 0);
    for (int i = 0; i < nc; ++i) {
      // The carried hours fill up the first cycle: with a weekly limit of 40, 16 carried hours and
      // four days of 8 make 48, so 8 are overtime of this month.
      double normal = i == 0 && carryCycle ? c.cycleHours : 0;
      for (int d = cycles[i].first; d <= cycles[i].last; ++d) {
        if (!worked(d)) continue;
        const double h = cell(d).hours;
        // Each day is split at the daily limit. With limits of 8 and 40, six days of 9 hours give
        // 6 hours of daily overtime and 48 normal hours, of which 8 more are weekly overtime: 14
        // in all.
        normal += std::min(h, R.dailyNormal);
        overtime += std::max(0.0, h - R.dailyNormal);
      }
      // A weeklyNormal of 0 means that the regime has no weekly limit.
      const double weekly = R.weeklyNormal > 0 ? std::max(0.0, normal - R.weeklyNormal) : 0;
      overtime += weekly;
      weekNormal[i] = normal - weekly;
    }
    if (R.periodCycles > 1)
      for (int c0 = 0; c0 < nc; c0 += R.periodCycles) {
        const int c1 = std::min(nc, c0 + R.periodCycles) - 1;
        // Counts the days whose hours are known, the carried ones included. With periodCycles 2 it
        // must reach 14; a cut-off period adds no overtime of its own.
        int known = c0 == 0 && carryCycle ? c.cycleDays : 0;
        double normal = 0;
        for (int i = c0; i <= c1; ++i) {
          known += cycles[i].last - cycles[i].first + 1;
          normal += weekNormal[i];
        }
        // Only a whole period has a bound on its normal hours.
        if (known >= 7 * R.periodCycles) overtime += std::max(0.0, normal - R.periodNormal);
      }
    r.overtime[p] = overtime;
    // Reaching the cap exactly is allowed; only more is a violation.
    if (overtime > s.overtimeCap)
      add(R_OVERTIME, "第 32 條第 2 項", who, date(0), date(D - 1), overtime, s.overtimeCap,
          who + " 本月加班 " + num(overtime) + " 小時（勞基法第 32 條第 2 項：每月最多 " + num(s.overtimeCap) + " 小時）");
    // The three-month limit applies only under the consent cap. It adds the two carried months to
    // this one and can give a second violation beside the monthly one.
    if (s.overtimeCap == OVERTIME_MONTH_CONSENT) {
      const double quarter = overtime + c.overtime + c.overtimeBefore;
      if (quarter > OVERTIME_QUARTER_CONSENT)
        add(R_OVERTIME, "第 32 條第 2 項", who, date(0), date(D - 1), quarter, OVERTIME_QUARTER_CONSENT,
            who + " 近 3 個月加班 " + num(quarter) + " 小時（勞基法第 32 條第 2 項：每 3 個月最多 138 小時）");
    }

    // Work on national holidays: allowed with consent and double pay; listed, not refused.
    HolidayWork hw{who, {}, 0, ""};
    for (int d = 0; d < D; ++d)
      if (worked(d) && d < static_cast<int>(m.holiday.size()) && m.holiday[d]) {
        hw.dates.push_back(date(d));
        hw.hours += cell(d).hours;
      }
    // Set for each person, 0 included, whereas r.holidays receives only those who worked on a
    // holiday and so does not follow the roster's indexes.
    r.holidayHours[p] = hw.hours;
    if (!hw.dates.empty()) {
      hw.text = who + " 國定假日上班 " + js::join(hw.dates, "、") + "，共 " + num(hw.hours) + " 小時（" +
                ref(lawRule(R_HOLIDAY).article) + "：需經本人同意，工資加倍發給）";
      r.holidays.push_back(std::move(hw));
    }

    // What the next month carries over.
    Carry& next = r.next[p];
    // After a day off at the month's end, late and lastEnd keep their defaults, false and -1.
    // Codes 1 and 3 are the late and support-late shifts. The streak was already set above.
    if (D > 0 && worked(D - 1)) {
      next.late = cell(D - 1).code == 1 || cell(D - 1).code == 3;
      next.lastEnd = cell(D - 1).end;
    }
    // A cycle stays open only if the day after the month's last does not begin a new one: with
    // cycleStart 1, a month ending on weekday 0 hands over no cycle.
    if (nc > 0 && !m.weekday.empty() && m.weekday[D - 1] >= 0 && (m.weekday[D - 1] + 1) % 7 != s.cycleStart) {
      const Cycle& lastCycle = cycles.back();
      const int len = lastCycle.last - lastCycle.first + 1 + lastCycle.before;
      if (len < 7 && lastCycle.before == 0) {
        next.cycleDays = len;
        for (int d = lastCycle.first; d <= lastCycle.last; ++d) next.cycleWorked += worked(d);
        // Taken after the weekly excess was removed, so hours already counted as overtime are not
        // charged again next month.
        next.cycleHours = weekNormal.back();
      }
    }
    // Held to the limit that readCarry accepts; a larger value would be refused there and read as
    // none. The streak is capped for the same reason.
    next.overtime = std::min(overtime, MAX_CARRY_OVERTIME);
    // Last month's overtime moves one place back, and the month before it drops out of the
    // three-month sum.
    next.overtimeBefore = c.overtime;
  }

  const bool flexible = R.key != "standard";
  for (std::size_t i = 0; i < LAW_RULES().size(); ++i) {
    const LawRule& rule = LAW_RULES()[i];
    // Starts from the table's general wording; the branches below replace it where the title or
    // article depends on the regime or the cap.
    RuleStatus st{std::string(rule.key), std::string(rule.title), std::string(rule.article), false, byRule[i]};
    if (rule.key == R_DAYS_OFF) {
      st.article = R.article;
      if (flexible) st.title = std::string(R.name) + "休假";
    } else if (rule.key == R_CONSECUTIVE) {
      st.title = "連續上班 ≤ " + std::to_string(R.maxConsecutive) + " 天";
      st.article = R.consecutiveArticle;
    } else if (rule.key == R_OVERTIME) {
      st.title = "每月加班 ≤ " + num(s.overtimeCap) + " 小時" +
                 (s.overtimeCap == OVERTIME_MONTH_CONSENT ? "、每 3 個月 ≤ 138 小時" : "");
    }
    // Overtime and holiday work are reported but not marked as enforced, whatever the settings
    // say.
    st.enforced = s.enforce && (rule.key == R_DAYS_OFF || rule.key == R_CONSECUTIVE || rule.key == R_REST ||
                                rule.key == R_DAILY);
    r.rules.push_back(std::move(st));
  }
  return r;
}

// The article stays without the name of the act here, while reportJson puts it in front for the
// check list.
Json violationJson(const LawViolation& v) {
  Json o = Json::object();
  o["rule"] = v.rule;
  o["article"] = v.article;
  o["person"] = v.person;
  o["from"] = v.from;
  o["to"] = v.to;
  o["value"] = lawNumber(v.value);
  o["limit"] = lawNumber(v.limit);
  o["text"] = v.text;
  return o;
}

Json reportJson(const LawReport& r, const LawSettings& s, const std::string& carryMessage) {
  Json o = Json::object();
  o["settings"] = lawSettingsJson(s);
  o["regime"] = std::string(s.regime->name);
  o["version"] = std::string(ACT_VERSION);
  Json rules = Json::array();
  for (const auto& st : r.rules) {
    Json j = Json::object();
    j["key"] = st.key;
    j["title"] = st.title;
    j["article"] = "勞基法" + st.article;
    j["enforced"] = st.enforced;
    j["info"] = lawRule(st.key).info;
    Json texts = Json::array();
    // Holiday work is not recorded as a violation, so its texts come from r.holidays, and the rule
    // counts as ok even when there are some.
    if (st.key == R_HOLIDAY)
      for (const auto& h : r.holidays) texts.push_back(h.text);
    else
      for (int i : st.violations) texts.push_back(r.violations[i].text);
    j["ok"] = st.key == R_HOLIDAY || st.violations.empty();
    j["texts"] = texts;
    rules.push_back(std::move(j));
  }
  o["rules"] = std::move(rules);
  Json list = Json::array();
  for (const auto& v : r.violations) list.push_back(violationJson(v));
  o["violations"] = std::move(list);
  Json hol = Json::array();
  for (const auto& h : r.holidays) {
    Json j = Json::object();
    j["person"] = h.person;
    j["dates"] = h.dates;
    j["hours"] = lawNumber(h.hours);
    j["text"] = h.text;
    hol.push_back(std::move(j));
  }
  o["holidays"] = std::move(hol);
  // Both arrays follow the roster, with an entry for each person even when it is 0.
  Json ot = Json::array(), hh = Json::array();
  for (double x : r.overtime) ot.push_back(lawNumber(x));
  for (double x : r.holidayHours) hh.push_back(lawNumber(x));
  o["overtime"] = std::move(ot);
  o["holidayHours"] = std::move(hh);
  o["carryMessage"] = carryMessage;
  return o;
}

}  // namespace tolvenry::law

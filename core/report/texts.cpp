/*
 * Composes the month's explanatory texts: the rota note, the rules note, the legend for the
 * special shift and the scope list. monthTexts gathers them into one record. The rota note and the
 * scope list share periodsOf, which splits the month into holidays, regular days and the split
 * period and picks a sample day for each. Labels, times and hours are then read from that sample
 * day, so the wording follows the month's own shift tables.
 */
#include "report/texts.h"

#include <string>
#include <vector>

#include "month/month.h"
#include "month/shop.h"
#include "report/days.h"
#include "rules/persons.h"

namespace tolvenry::report {

namespace {

const std::string DASH = "\xE2\x80\x93";  // en dash

int dayCount(const month::Month& D) { return static_cast<int>(D.dates.size()); }

// Both ends are included, and a single day shows as one date without a dash.
std::string range(const month::Month& D, int a, int b) {
  return a == b ? D.dateAt(a) : D.dateAt(a) + DASH + D.dateAt(b);
}

// The runs of consecutive days that pass the test, as "1/1–1/3", joined by "、".
template <class Pred>
std::string runs(const month::Month& D, Pred in) {
  std::vector<std::string> out;
  const int n = dayCount(D);
  for (int d = 0; d < n; ++d) {
    if (!in(d)) continue;
    int e = d;
    while (e + 1 < n && in(e + 1)) ++e;
    out.push_back(range(D, d, e));
    // Moving d to the end of the run lets the outer loop carry on behind it. In a month starting
    // on 1/1, passing indexes 0, 1, 2 and 9 give "1/1–1/3、1/10".
    d = e;
  }
  return js::join(out, "、");
}

// The codes of the shift table a kind of day uses (holidays never ask for M).
std::vector<std::string> codesFor(const month::Month& D, bool holiday) {
  std::vector<std::string> out;
  for (const auto& c : D.shiftCodes)
    if (!(holiday && c == "M")) out.push_back(c);
  return out;
}

std::string labels(const month::Month& D, int d, bool holiday) {
  std::vector<std::string> out;
  for (const auto& c : codesFor(D, holiday)) out.push_back(D.shiftLabel(c, d));
  return js::join(out, "／");
}

std::string hoursText(double h) { return js::numberToString(h) + "h"; }

// "早 11:00-18:00（7h）／晚 …" for day d.
std::string details(const month::Month& D, int d, bool holiday) {
  // The time is left out when the table has none, while the hours are always shown.
  std::vector<std::string> out;
  for (const auto& c : codesFor(D, holiday)) {
    std::string t = D.shiftLabel(c, d);
    const std::string time = D.shiftTime(c, d);
    if (!time.empty()) t += " " + time;
    t += "（" + hoursText(D.shiftHours(c, d)) + "）";
    out.push_back(t);
  }
  return js::join(out, "／");
}

// The first day of a kind, or -1.
template <class Pred>
int firstDay(const month::Month& D, Pred in) {
  for (int d = 0; d < dayCount(D); ++d)
    if (in(d)) return d;
  return -1;
}

// Day indexes of the kinds of day, with -1 for a kind the month does not have. Test for that
// before using one as a day.
struct Periods {
  int n = 0;
  int firstHoliday = -1;
  int firstWinter = -1;   // the first day of the split period
  int lastRegular = -1;   // the last day before it (the month's last day without one)
  int sampleRegular = -1; // a regular day that is not a holiday, for its labels
  int sampleWinter = -1;
};

Periods periodsOf(const month::Month& D) {
  Periods p;
  p.n = dayCount(D);
  p.firstHoliday = firstDay(D, [&](int d) { return D.isHoliday(d); });
  p.firstWinter = firstDay(D, [&](int d) { return D.isWinter(d); });
  // With 31 days and a split at index 24 this is 23; without a split it is 30. A split at index 0
  // gives -1, which drops the regular part from the texts.
  p.lastRegular = p.firstWinter < 0 ? p.n - 1 : p.firstWinter - 1;
  // The samples avoid holidays because those have their own shift table and would give the wrong
  // labels for the period.
  p.sampleRegular = firstDay(D, [&](int d) { return !D.isWinter(d) && !D.isHoliday(d); });
  p.sampleWinter = firstDay(D, [&](int d) { return D.isWinter(d) && !D.isHoliday(d); });
  return p;
}

std::string splitName(const month::Month& D) { return D.splitName; }

std::string rotaNote(const month::Month& D) {
  const Periods p = periodsOf(D);
  // An empty month has to stop here, since the range below would ask for the dates of day 0 and
  // day -1.
  if (p.n == 0) return "";
  std::vector<std::string> parts;
  if (p.firstHoliday >= 0)
    parts.push_back(runs(D, [&](int d) { return D.isHoliday(d); }) + " 為國曆見紅班（" +
                    labels(D, p.firstHoliday, true) + "）");
  // Both tests are needed: a regular period made up of holidays alone has a last day but no sample
  // to take labels from.
  if (p.lastRegular >= 0 && p.sampleRegular >= 0)
    parts.push_back(range(D, 0, p.lastRegular) + " 一般班（" + labels(D, p.sampleRegular, false) + "）");
  if (p.firstWinter >= 0 && p.sampleWinter >= 0)
    parts.push_back((p.firstWinter == 0 ? "整月" : D.dateAt(p.firstWinter) + " 起") + splitName(D) + "（" +
                    labels(D, p.sampleWinter, false) + "）");
  std::string out = "整月（" + range(D, 0, p.n - 1) + "）一起排。";
  if (!D.shiftCodes.empty() && !parts.empty()) out += "班別依日期自動套用：" + js::join(parts, "、") + "。";
  return out;
}

std::string rulesNote(const month::Month& D, const Json& rules) {
  std::vector<std::string> hard = {"連續上限", "晚班後不接早班"};
  std::vector<std::string> soft = {"時數平均", "晚班後隔日接支援早"};
  const std::string cut = cutoffDateOf(rules);
  // The cutoff is listed under the same conditions that make supportAfterCutoff count: the setting
  // is on and the date falls in this month.
  if (js::truthyAt(rules, "noSupportFrom25") && D.dateIndex(cut) >= 0) hard.push_back(cut + " 起不排支援班");
  // The name is empty when the setting points to nobody on the month's roster, and both
  // early-shift entries are then left out.
  const std::string early = rules::settingPerson(rules, rules::EARLY_PERSON, D.persons);
  if (!early.empty()) {
    hard.push_back(early + "每週早班上限");
    soft.push_back(early + "盡量排支援早");
  }
  std::string out = "規則是「硬性」與「軟性」混合：" + js::join(hard, "、") + "為硬性；" + js::join(soft, "、") + "為優化目標。";
  if (dayCount(D) > 0) out += "所有規則都是整月（" + range(D, 0, dayCount(D) - 1) + "）一起計算。";
  return out;
}

// Needs a number in counts for each code listed. Counts of 2, 0 and 1 for 早, 支援早 and 晚 read
// "早2＋晚1"; all zeros read "不排班".
std::string countsText(const Json& counts, const Json& codes) {
  std::vector<std::string> out;
  for (const auto& c : codes) {
    const int k = js::at(counts, c["code"].get<std::string>()).get<int>();
    if (k > 0) out.push_back(c["label"].get<std::string>() + std::to_string(k));
  }
  return out.empty() ? std::string("不排班") : js::join(out, "＋");
}

std::string demandText(const month::Month& D) {
  const Json t = month::demandTable(D);
  std::vector<std::string> parts;
  const Json& rows = t["rows"];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Rows for weekdays that do not occur as such in the month are left out, and the merge below
    // also stops at them.
    if (rows[i]["days"] == 0) continue;
    // Weekdays next to each other that ask for the same go together ("週一～週五").
    std::size_t j = i;
    const bool holidayRow = rows[i]["row"] == "假";
    // The holiday row is never merged, even with equal counts, because it is not a weekday and
    // would make a false range.
    while (!holidayRow && j + 1 < rows.size() && rows[j + 1]["row"] != "假" && rows[j + 1]["days"] != 0 &&
           rows[j + 1]["counts"] == rows[i]["counts"])
      ++j;
    std::string name = rows[i]["title"].get<std::string>();
    if (j > i) name += "～" + rows[j]["title"].get<std::string>();
    parts.push_back(name + " " + countsText(rows[i]["counts"], t["codes"]));
    // Skips the rows just merged: five equal rows from index 0 leave j at 4, and the loop goes on
    // at 5.
    i = j;
  }
  std::vector<std::string> own;
  for (const auto& o : t["overrides"]) own.push_back(o["date"].get<std::string>() + " " + countsText(o["counts"], t["codes"]));
  std::string out = js::join(parts, "；");
  if (!own.empty()) out += "；另有與星期不同的日子：" + js::join(own, "、");
  return out + "。";
}

// Each entry is a lead and its text. Where a lead is given the text begins with "：", so the two
// read on as one sentence when shown together.
Json scope(const month::Month& D) {
  Json out = Json::array();
  const auto persons = D.persons;
  out.push_back({{"lead", ""}, {"text", persons.empty() ? std::string("排班對象：尚未設定人員（請到「人員設定」的店鋪設定新增）。")
                                                        : "排班對象：" + js::join(persons, "、") + "。"}});
  out.push_back({{"lead", ""},
                 {"text", "可排日與班別依原表「排班方式」與「週可排班人員」欄；空白＝可排未排、黑休＝可休可排、紅休與 X＝不可排。"
                          "也可在「截圖匯入」上傳 LINE 排班留言截圖，自動抓出每個人的休、黑休、只能支援日與每週可排班別"
                          "（早＝所有早班別、晚＝所有晚班別；只寫「支援早」＝只排支援類），再套用重新排班。"}});
  const Periods p = periodsOf(D);
  std::vector<std::string> periods;
  if (p.firstHoliday >= 0)
    periods.push_back(runs(D, [&](int d) { return D.isHoliday(d); }) + " 國曆見紅 → " + details(D, p.firstHoliday, true));
  if (p.lastRegular >= 0 && p.sampleRegular >= 0) {
    std::string t = range(D, 0, p.lastRegular) + " 一般日 → " + details(D, p.sampleRegular, false);
    // Saturdays in the split period and on holidays are passed over, as they do not use the
    // regular table's Saturday shift.
    const int sat = firstDay(D, [&](int d) {
      return !D.isWinter(d) && !D.isHoliday(d) && D.weekdayAt(d) == "六";
    });
    // The Saturday remark appears only if its S label differs from that of the regular sample day;
    // a different time alone does not bring it in.
    if (sat >= 0 && D.shiftLabel("S", sat) != D.shiftLabel("S", p.sampleRegular))
      t += "（週六為" + D.shiftLabel("S", sat) + " " + D.shiftTime("S", sat) + "，" +
           hoursText(D.shiftHours("S", sat)) + "）";
    periods.push_back(t);
  }
  if (p.firstWinter >= 0 && p.sampleWinter >= 0)
    periods.push_back((p.firstWinter == 0 ? "整月" : D.dateAt(p.firstWinter) + " 起") + splitName(D) + " → " +
                      details(D, p.sampleWinter, false));
  // An empty month, or one without a usable sample day, gets no heading with nothing behind it.
  if (!periods.empty())
    out.push_back({{"lead", "班別規則（整月一起排，只是不同日期用不同班別名稱）"}, {"text", "：" + js::join(periods, "；") + "。"}});
  if (!D.shiftCodes.empty() && p.n > 0) out.push_back({{"lead", "每日需求"}, {"text", "：" + demandText(D)}});
  const std::string split = splitName(D);
  // The split date is added to the field list only when the month has one, while the split name is
  // shown either way.
  const std::string splitDate = D.splitDate;
  out.push_back({{"lead", "資料範本欄位"},
                 {"text", "：shop / month / dates / wd / persons / shifts（一般班班別：代碼、名稱、時段、時數，S 可加 sat 為週六班別）/ shiftsW（" +
                              split + (splitDate.empty() ? std::string() : "，" + splitDate + " 起") +
                              "）/ shiftsH（見紅日班，holidays 日期）/ splitDate（" + split +
                              "起始日）/ holidays（見紅日期）/ elig（每人在各日期可排的班別）/ demand（每日各班別需求代碼陣列）/ "
                              "avail、xpost、blackRest（可排、X、黑休）/ e16 與 e16Person（特殊班日期與人員）/ personInfo（每人約定時數與備註）。"
                              "換月時改這些欄位即可。"}});
  return out;
}

}  // namespace

Json monthTexts(const month::Month& D, const Json& rules) {
  // Without a special-shift person the legend is an empty string, but the key is still present in
  // the record.
  const std::string special = D.specialShiftPerson;
  return {{"rotaNote", rotaNote(D)},
          {"rulesNote", rulesNote(D, rules)},
          {"legendSpecial", special.empty() ? std::string() : "10" + DASH + "16（" + special + "特殊班）"},
          {"scope", scope(D)}};
}

}  // namespace tolvenry::report

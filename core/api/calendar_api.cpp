/*
 * Turns the JSON texts of the calendar operations into calls on the calendar, law and solver code
 * and builds their JSON results. Every operation runs inside guarded, so a UserError thrown by an
 * argument check leaves as an error record. The operations share no state here: each reads the
 * month anew from its data argument. Switching months is the longest path: it works on a copy of
 * the record, and reads the old rota's end before writing anything into the new month.
 */
#include "api/calendar.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include "api/guard.h"
#include "calendar/calendar.h"
#include "law/month.h"
#include "solver/model.h"
#include "month/month.h"

namespace tolvenry::api {

namespace {

// A whole number given as a JSON number or numeric text.
long long integerArg(const std::string& text, const char* what) {
  double v = js::toNumber(parseArg(text));
  // Finiteness is tested first, and the 1e9 bound keeps the cast below in range and later sums
  // such as year plus offset from overflowing. 2027 passes; 2027.5 throws with the caller's
  // message.
  if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 1e9) throw UserError(std::string(what));
  return static_cast<long long>(v);
}

std::int64_t nowOf(const std::string& clock) {
  double now = js::numberAt(parseArg(clock), "nowMs");
  // A time that is not finite becomes 0 instead of an error, since casting NaN or infinity to an
  // integer is undefined.
  return std::isfinite(now) ? static_cast<std::int64_t>(now) : 0;
}

Json ymJson(const calendar::RocYearMonth& ym) {
  return {{"roc", ym.roc}, {"west", ym.west}, {"month", ym.month}};
}

}  // namespace

std::string parseRocYearMonth(const std::string& text) {
  return guarded([&] { return ymJson(calendar::parseRocYearMonth(parseArg(text))); });
}

std::string twHolidaysFor(const std::string& westYear, const std::string& monthArgText) {
  return guarded([&] {
    // Starts as an array so that a month without holidays gives [] rather than null.
    Json out = Json::array();
    for (const auto& h : calendar::twHolidaysFor(integerArg(westYear, "年份不正確"), integerArg(monthArgText, "月份不正確")))
      out.push_back(h);
    return out;
  });
}

std::string headerView(const std::string& data) {
  return guarded([&] {
    const month::Month& D = *monthRecordInput(data)->month;
    const auto ym = calendar::parseRocYearMonthText(D.monthText);
    Json v = ymJson(ym);
    const std::string& shop = D.shop;
    v["shopLabel"] = shop.empty() ? "" : "\u00B7 " + shop;
    v["title"] = "Tolvenry \u00B7 " + shop + " " + D.monthText;
    const auto& dates = D.dates;
    // Taken from the first and last stored entries, so it relies on the list's order: 1/1 to 1/31
    // gives （1/1–1/31）.
    const std::string range = dates.empty() ? "" : "（" + dates.front() + "\u2013" + dates.back() + "）";
    if (dates.empty())
      v["schedTitle"] = nullptr;
    else
      v["schedTitle"] = std::to_string(ym.month) + "月班表" + range;
    // The heading of a printed rota: the shop and the month, on the wall without the header.
    v["printTitle"] = (shop.empty() ? "" : shop + " ") + D.monthText + "班表" + range;
    return v;
  });
}

std::string yearMonthOptions(const std::string& data) {
  return guarded([&] {
    const auto ym = calendar::parseRocYearMonthText(monthRecordInput(data)->month->monthText);
    Json v = ymJson(ym);
    Json years = Json::array(), months = Json::array();
    // The usual range, widened to hold the current month's year when a month can be switched
    // to it (a loaded month of another year shows no entry).
    const bool held = ym.roc >= calendar::FIRST_ROC_YEAR && ym.roc <= calendar::LAST_ROC_YEAR;
    // Year 116 leaves the list at 114 to 120; a held year 123 stretches it to 123.
    const long long from = held ? std::min(114LL, ym.roc) : 114, to = held ? std::max(120LL, ym.roc) : 120;
    for (long long y = from; y <= to && years.size() < 400; ++y)
      years.push_back({{"value", y}, {"text", std::to_string(y) + "年 (" + std::to_string(y + calendar::ROC_OFFSET) + ")"}});
    for (int m = 1; m <= 12; ++m) months.push_back({{"value", m}, {"text", std::to_string(m) + "月"}});
    v["years"] = years;
    v["months"] = months;
    return v;
  });
}

std::string monthSwitchPrompt(const std::string& data, const std::string& roc, const std::string& mon) {
  return guarded([&] {
    const auto cur = calendar::parseRocYearMonthText(monthRecordInput(data)->month->monthText);
    const long long y = integerArg(roc, "年份不正確"), m = integerArg(mon, "月份不正確");
    Json v = Json::object();
    v["same"] = y == cur.roc && m == cur.month;
    v["text"] = "確定切換至 民國 " + std::to_string(y) + " 年 " + std::to_string(m) + " 月（" +
                std::to_string(y + calendar::ROC_OFFSET) + "/" + std::to_string(m) + "）？\n" +
                "系統會自動依台灣日曆產生該月日期、星期與見紅日，並沿用各人員每週班別設定（本月休假與特殊日會清空）。";
    return v;
  });
}

std::string switchYearMonth(const std::string& data, const std::string& roc, const std::string& mon,
                            const std::string& rulesText, const std::string& clock, const std::string& rota) {
  return guarded([&] {
    const auto in = monthRecordInput(data);
    // A copy, because the switch edits the record in place; a failure part way leaves the caller's
    // month as it was.
    Json D = *in->record;
    const long long y = integerArg(roc, "年份不正確"), m = integerArg(mon, "月份不正確");
    const Json rules = parseArg(rulesText);
    const Json assign = parseArg(rota);
    // The end of this month's rota carries over into the month that follows it.
    std::optional<std::vector<law::Carry>> carry;
    // Must be read before the switch replaces the month text in D.
    const auto cur = calendar::parseRocYearMonth(js::at(D, "month"));
    // December is followed by January of the next year: from 116/12 only 117/1 counts, from 116/3
    // only 116/4.
    const bool next = cur.month == 12 ? (y == cur.roc + 1 && m == 1) : (y == cur.roc && m == cur.month + 1);
    if (next && !assign.is_null() && month::hasRequiredKeys(D)) {
      const auto old = checkedMonthInput(data);
      const auto M = solver::buildModel(old->month, rules);
      // The carry comes from checking the old rota against the old month's model, so it does not
      // depend on the edits made to D below.
      carry = law::checkGrid(rules, M, law::rotaGrid(rules, M, assign)).report.next;
    }
    try {
      calendar::switchYearMonth(D, y, m, rules, nowOf(clock));
    } catch (const std::invalid_argument&) {
      throw UserError("無法切換至民國 " + std::to_string(y) + " 年 " + std::to_string(m) + " 月（民國年需為 " +
                      std::to_string(calendar::FIRST_ROC_YEAR) + "–" + std::to_string(calendar::LAST_ROC_YEAR) +
                      "，月份需為 1–12）");
    }
    // Carry-over describes the days before one month only: another month starts without it.
    if (carry) {
      // Written after the switch, so the values land in the new month's record.
      law::writeCarry(D, month::personNames(D), *carry);
    } else if (!assign.is_null()) {
      // Also reached when the target does follow but the old record lacks required keys, as no
      // carry was computed then.
      for (const char* k : {"preStreak", "preLate", "preLaw"}) D[k] = Json::object();
    }
    Json out = Json::object();
    out["monthText"] = D["month"];
    out["holidayCount"] = D["holidays"].size();
    // Moved last: the month text and holiday count above are still read from D.
    out["data"] = std::move(D);
    return out;
  });
}

}  // namespace tolvenry::api

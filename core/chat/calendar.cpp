/*
 * Builds a month's day calendar from a parsed message by a fixed precedence: a rest date wins over
 * a support-only date, which wins over the weekday patterns. The date lists become key sets for
 * lookup, and the cutoff becomes a day serial so that each day can be placed before or after it.
 * Black-rest defaults and the handling of unstated days apply only where the patterns are
 * consulted, while doubts about a date can be added to any day.
 */
#include "chat/calendar.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "chat/dates.h"
#include "chat/records.h"

namespace tolvenry::chat {

namespace {

std::unordered_set<std::string> keysOf(const Json& list) {
  std::unordered_set<std::string> keys;
  for (const Json& r : list) keys.insert(dateKey(r));
  return keys;
}

Json listOr(const Json& opts, const char* key, Json fallback) {
  const Json& v = js::at(opts, key);
  // Only null brings the fallback; a value that is neither null nor an array gives an empty list.
  return v.is_null() ? fallback : (v.is_array() ? v : Json::array());
}

}  // namespace

Json buildPerDate(const Json& b, const Json& opts) { return buildPerDate(b, opts, Unstated::X); }

Json buildPerDate(const Json& b, const Json& opts, Unstated unstated) {
  ParseOptions o = readOptions(opts);
  Json allShifts = listOr(opts, "allShifts", Json{"E", "L", "M", "S"});
  Json supportSet = listOr(opts, "supportSet", Json{"M", "S"});
  auto rest = keysOf(js::arrayAt(b, "rest"));
  auto black = keysOf(js::arrayAt(b, "black"));
  auto support = keysOf(js::arrayAt(b, "onlySupport"));
  // Why a date read from a doubtful line may be wrong, by date key.
  std::unordered_map<std::string, std::string> doubtful;
  // emplace keeps the first reason when a date is listed more than once.
  for (const Json& r : js::arrayAt(b, "unsureDates")) doubtful.emplace(dateKey(r), js::textAt(r, "why"));
  const Json& patterns = js::objectAt(b, "patterns");

  // The cutoff is placed in the import year and counted from the first of its month.
  bool sections = js::truthyAt(b, "hasSections") && js::truthyAt(b, "cutoff");
  bool cutValid = false;
  std::int64_t cutSerial = 0;
  if (sections) {
    const Json& cut = js::at(b, "cutoff");
    double m = js::numberAt(cut, "m"), d = js::numberAt(cut, "d");
    // Checked before the casts, because converting a NaN or a value too large for int64 is
    // undefined. The limits also keep the serial arithmetic far from overflow.
    if (std::isfinite(m) && std::isfinite(d) && std::fabs(m) < 1e6 && std::fabs(d) < 1e9) {
      cutValid = true;
      cutSerial = daySerial(o.year, static_cast<std::int64_t>(std::trunc(m)), static_cast<std::int64_t>(std::trunc(d)));
    }
  }

  Json out = Json::object();
  const std::string prefix = std::to_string(o.month) + "/";
  int last = daysInMonth(o.year, o.month);
  for (int d = 1; d <= last; ++d) {
    std::string key = prefix + std::to_string(d);
    std::int64_t serial = daySerial(o.year, o.month, d);
    std::string wd = std::to_string(weekdayOf(serial));
    Json cell = Json::object();
    cell["type"] = "x";
    cell["shifts"] = Json::array();
    cell["black"] = black.count(key) > 0;
    cell["note"] = "";
    if (rest.count(key)) {
      cell["type"] = "rest";
      // A date in both lists is a plain rest day.
      cell["black"] = false;
    } else if (support.count(key)) {
      cell["type"] = "ok";
      cell["shifts"] = supportSet;
    } else {
      const Json* pat = nullptr;
      if (sections) {
        // An unreadable cutoff compares false, as an invalid date would: every day is "after".
        const char* period = (cutValid && serial <= cutSerial) ? "before" : "after";
        const Json& p = js::at(js::objectAt(patterns, period), wd);
        if (js::truthy(p)) pat = &p;
      }
      // The "all" row is used only when the day's own period has none; the two are not merged.
      if (!pat) {
        const Json& p = js::at(js::objectAt(patterns, "all"), wd);
        if (js::truthy(p)) pat = &p;
      }
      if (pat) {
        cell["shifts"] = js::arrayAt(*pat, "allowed");
        cell["note"] = js::textAt(*pat, "note");
        if (!js::absent(*pat, "unsure")) cell["unsure"] = js::textAt(*pat, "unsure");
      }
      if (!cell["shifts"].empty()) cell["type"] = "ok";
      // A black-rest day counts as available and gets every shift if its pattern names none. As
      // this branch comes first, such a day is not marked unstated or turned into "keep".
      if (cell["black"].get<bool>()) {
        cell["type"] = "ok";
        if (cell["shifts"].empty()) cell["shifts"] = allShifts;
      } else if (!pat && unstated == Unstated::Mark) {
        cell["unstated"] = true;
      } else if (!pat && unstated == Unstated::Keep) {
        cell["type"] = "keep";
        cell["unsure"] = notShownReason;
      }
    }
    // A reason already set by the pattern or by the "keep" case stays; the date's own doubt only
    // fills a gap.
    if (auto it = doubtful.find(key); it != doubtful.end() && js::absent(cell, "unsure")) cell["unsure"] = it->second;
    out[std::to_string(d)] = std::move(cell);
  }
  return out;
}

}  // namespace tolvenry::chat

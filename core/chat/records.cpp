/*
 * Converts between the page's JSON and the parser's C++ records: readOptions brings the options
 * in, and toJson sends a finished MessageBlock out. An unusable month, year or cutoff leaves the
 * default already set in ParseOptions. On the way out the small parts are built first, from date
 * references to lists, notes and weekday patterns, and then placed in one object.
 */
#include "chat/records.h"

#include <cmath>

#include "chat/rows.h"

namespace tolvenry::chat {

namespace {

// A whole number from a record field, or nullopt when it is not a usable one.
std::optional<std::int64_t> wholeNumber(const Json& v) {
  double x = js::toNumber(v);
  // This check must come before the cast, because converting NaN, infinity or a value beyond the
  // int64 range is undefined. The fraction is cut towards zero, so 7.9 gives 7, and 0.5 gives 0,
  // which readOptions treats as no month or year.
  if (!std::isfinite(x) || std::fabs(x) > 1e6) return std::nullopt;
  return static_cast<std::int64_t>(std::trunc(x));
}

}  // namespace

ParseOptions readOptions(const Json& opts) {
  ParseOptions o;
  if (auto m = wholeNumber(js::at(opts, "month")); m && *m != 0) o.month = static_cast<int>(*m);
  if (auto y = wholeNumber(js::at(opts, "year")); y && *y != 0) o.year = *y;
  const Json& cut = js::at(opts, "cutoff");
  if (cut.is_object()) {
    auto m = wholeNumber(js::at(cut, "m"));
    auto d = wholeNumber(js::at(cut, "d"));
    if (m && d) o.cutoff = DateRef{static_cast<int>(*m), static_cast<int>(*d)};
  }
  const Json& map = js::at(opts, "shiftMap");
  if (map.is_null())
    o.shiftMap = DEFAULT_SHIFT_MAP();
  else if (map.is_object())
    o.shiftMap = map;
  else
    o.shiftMap = Json::object();  // a map that is no map allows nothing
  return o;
}

Json toJson(const DateRef& r) { return Json{{"m", r.m}, {"d", r.d}}; }

Json toJson(const std::vector<DateRef>& list) {
  Json a = Json::array();
  for (const auto& r : list) a.push_back(toJson(r));
  return a;
}

Json toJson(const MessageBlock& b) {
  Json notes = Json::array();
  for (const auto& n : b.notes) notes.push_back(Json{{"dates", toJson(n.dates)}, {"text", n.text}});
  Json patterns = Json::object();
  for (Period p : {Period::All, Period::Before, Period::After}) {
    Json week = Json::object();
    const WeekMap& w = b.patterns[static_cast<int>(p)];
    // Only weekdays that have a row get a key, "0" to "6"; a period without rows still appears as
    // an empty object.
    for (int wd = 0; wd < 7; ++wd)
      if (w[wd]) {
        // This p hides the period p inside the if block alone; periodName below the loop sees the
        // period again.
        Json p = Json{{"allowed", w[wd]->allowed}, {"note", w[wd]->note}};
        if (!w[wd]->unsure.empty()) p["unsure"] = w[wd]->unsure;
        week[std::to_string(wd)] = std::move(p);
      }
    patterns[periodName(p)] = week;
  }
  Json j = Json::object();
  j["idx"] = b.idx;
  j["name"] = b.name;
  j["corrected"] = b.corrected;
  j["rest"] = toJson(b.rest);
  j["black"] = toJson(b.black);
  j["onlySupport"] = toJson(b.onlySupport);
  j["notes"] = notes;
  j["cutoff"] = b.cutoff ? toJson(*b.cutoff) : Json(nullptr);
  j["hasSections"] = b.hasSections;
  j["patterns"] = patterns;
  j["rows"] = b.rows;
  j["score"] = b.score;
  if (!b.unsureDates.empty()) {
    Json list = Json::array();
    for (const auto& u : b.unsureDates) {
      Json r = toJson(u.date);
      r["why"] = u.why;
      list.push_back(std::move(r));
    }
    j["unsureDates"] = std::move(list);
  }
  return j;
}

std::string dateKey(const Json& ref) {
  return js::toString(js::at(ref, "m")) + "/" + js::toString(js::at(ref, "d"));
}

}  // namespace tolvenry::chat

#include "report/days.h"

#include <algorithm>

#include "month/month.h"

namespace tolvenry::report {

std::vector<bool> dayFlags(const Json& D, std::string_view field, const std::string& name, int days) {
  std::vector<bool> out(days > 0 ? days : 0, false);
  for (int d : month::indexList(js::at(js::objectAt(D, field), name)))
    if (d >= 0 && d < days) out[d] = true;
  return out;
}

namespace {
bool listed(const Json& D, std::string_view field, const std::string& name, int d) {
  const auto list = month::indexList(js::at(js::objectAt(D, field), name));
  return std::find(list.begin(), list.end(), d) != list.end();
}
}  // namespace

Mark restMark(const Json& D, const std::string& name, int d) {
  if (listed(D, "blackRest", name, d)) return Mark::BlackRest;
  if (listed(D, "xpost", name, d)) return Mark::X;
  if (listed(D, "avail", name, d)) return Mark::Available;
  return Mark::Rest;
}

std::vector<std::string> warnMessages(const Json& D, const std::string& dateKey) {
  std::vector<std::string> out;
  const Json& list = js::at(js::objectAt(D, "warnDates"), dateKey);
  if (list.is_array())
    for (const auto& m : list) out.push_back(js::textOf(m));
  return out;
}

std::string cutoffDateOf(const Json& rules) {
  return js::absent(rules, "cutoffDate") ? "1/25" : js::textAt(rules, "cutoffDate");
}

}  // namespace tolvenry::report

/*
 * Settles the rest mark and the support cutoff date in one place for the views that show them.
 */
#include "report/days.h"

namespace tolvenry::report {

Mark restMark(const month::Month& D, const std::string& name, int d) {
  // The order is the precedence: a day in both blackRest and avail reads as BlackRest.
  if (D.blackRest.has(name, d)) return Mark::BlackRest;
  if (D.xpost.has(name, d)) return Mark::X;
  if (D.avail.has(name, d)) return Mark::Available;
  return Mark::Rest;
}

std::string cutoffDateOf(const Json& rules) {
  return js::absent(rules, "cutoffDate") ? "1/25" : js::textAt(rules, "cutoffDate");
}

}  // namespace tolvenry::report

/*
 * Builds the schedule view, day detail, warning banner, month texts and CSV export for callers
 * that speak only JSON text. Arguments are parsed inside the guarded lambda, so a parse error is
 * raised within that wrapper too, and the result is left to the report functions. The schedule
 * view and the day detail get their day cells from one shared reader, which keeps the two in step.
 */
#include "api/report.h"

#include "api/guard.h"
#include "report/csv.h"
#include "report/detail.h"
#include "report/texts.h"
#include "report/view.h"
#include "solver/warnings.h"

namespace tolvenry::api {

namespace {
// The day details read the same day cells as the warning check.
report::CellFn cellsOf(const month::Month& D, const Json& rules) {
  // D and rules are captured by reference, so the function must not outlive them; both callers
  // keep them as locals until the report is built.
  return [&D, &rules](const std::string& name, int d) { return solver::dayCellJson(solver::dataCell(D, rules, name, d)); };
}
}  // namespace

std::string scheduleView(const std::string& data, const std::string& rulesText, const std::string& last,
                         const std::string& sel) {
  return guarded([&] {
    const auto in = monthInput(data);
    const Json rules = parseArg(rulesText);
    const month::Month& D = *in->month;
    return report::scheduleView(D, rules, *sharedArg(last), parseArg(sel), cellsOf(D, rules));
  });
}

std::string dayDetail(const std::string& data, const std::string& rulesText, const std::string& last,
                      const std::string& day) {
  return guarded([&] {
    const auto in = monthInput(data);
    const Json rules = parseArg(rulesText);
    const month::Month& D = *in->month;
    std::int64_t d;
    const int n = D.days();
    // In a 30-day month 0 to 29 pass; 30 or -1 gives JSON null instead of an error.
    if (!js::asIndex(parseArg(day), d) || d < 0 || d >= n) return Json();
    return report::dayDetail(D, rules, *sharedArg(last), static_cast<int>(d), cellsOf(D, rules));
  });
}

std::string warnBanner(const std::string& data) {
  return guarded([&] { return report::warnBannerView(*monthInput(data)->month); });
}

std::string monthTexts(const std::string& data, const std::string& rules) {
  return guarded([&] {
    return report::monthTexts(*monthRecordInput(data)->month, parseArg(rules));
  });
}

std::string csvExport(const std::string& data, const std::string& last) {
  return guarded([&] { return report::csvExport(*monthInput(data)->month, parseArg(last)); });
}

}  // namespace tolvenry::api

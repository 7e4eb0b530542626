/*
 * Writes two tables into one CSV text: days against people, then a blank line and each person's
 * total hours with a count per shift label. Both tables draw on one grid of plain cell texts,
 * filled first from the result's labels and then from the month's rest marks. Escaping happens
 * last, as texts enter a row, so the counts compare plain labels.
 */
#include "report/csv.h"

#include <algorithm>
#include <vector>

#include "month/month.h"
#include "report/days.h"
#include "report/labels.h"
#include "report/outcome.h"

namespace tolvenry::report {

namespace {

// A plain comparison also copes with UTF-8 bytes, which can be negative as char and are then not
// valid arguments for std::isdigit.
bool digit(char c) { return c >= '0' && c <= '9'; }

// One or two digits, "-", one or two digits, optionally ":" and two digits.
bool isRangeText(std::string_view t) {
  std::size_t i = 0;
  // Moves the shared position i past at most hi digits and tells whether there were at least lo.
  // "100-12" fails because the third digit stands where "-" is expected.
  auto digits = [&](std::size_t lo, std::size_t hi) {
    std::size_t k = 0;
    while (i < t.size() && k < hi && digit(t[i])) ++i, ++k;
    return k >= lo;
  };
  if (!digits(1, 2) || i >= t.size() || t[i++] != '-' || !digits(1, 2)) return false;
  if (i == t.size()) return true;
  return t[i++] == ':' && digits(2, 2) && i == t.size();
}

// The text in double quotes, inner quotes doubled; `lead` goes first inside the quotes.
std::string enclosed(std::string_view t, std::string_view lead = "") {
  std::string out = "\"";
  out += lead;
  for (char c : t) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// Every kind of rest reads "休"; an available day without a shift stays empty.
std::string restText(Mark m) {
  static const std::string rest = "休", x = "X", none;
  return m == Mark::X ? x : m == Mark::Available ? none : rest;
}

std::string line(const std::vector<std::string>& cells) { return join(cells, ","); }

}  // namespace

std::string csvCell(std::string_view t) {
  if (isRangeText(t)) {
    // The formula ="10-16" as a quoted cell: "=""10-16"""
    std::string formula = "=\"";
    formula += t;
    formula += '"';
    return enclosed(formula);
  }
  // Tested before the plain quoting, because such a text may also hold a comma or quote: "-3,5"
  // must get its apostrophe as well as the quotes.
  if (!t.empty() && (t[0] == '=' || t[0] == '+' || t[0] == '-' || t[0] == '@' || t[0] == '\t' || t[0] == '\r'))
    return enclosed(t, "'");
  if (t.find_first_of("\",\r\n") != std::string_view::npos) return enclosed(t);
  return std::string(t);
}

std::string fileStem(const month::Month& D) { return D.shop + D.monthText + "_班表"; }

Json csvExport(const month::Month& D, const Json& last) {
  if (!last.is_object()) return Json();
  const int n = static_cast<int>(D.dates.size());
  // readOutcome pads labels to n days for each person, so labels[p][d] needs no bounds test below.
  const Outcome o = readOutcome(last, n);
  const std::string shop = D.shop;
  const std::string monthText = D.monthText;

  // The rota cell of each person and day: the label, else the kind of rest.
  std::vector<std::vector<std::string>> cells(o.P.size(), std::vector<std::string>(n));
  for (std::size_t p = 0; p < o.P.size(); ++p)
    for (int d = 0; d < n; ++d) {
      if (!o.labels[p][d].empty()) {
        cells[p][d] = o.labels[p][d];
        continue;
      }
      // The kind of rest comes from the month as it is now, not from the stored result.
      cells[p][d] = restText(restMark(D, o.P[p], d));
    }

  std::vector<std::string> lines;
  lines.push_back(csvCell(shop + " " + monthText + " 班表（平衡版）"));
  std::vector<std::string> head = {csvCell("日期"), csvCell("星期")};
  for (const auto& p : o.P) head.push_back(csvCell(p));
  lines.push_back(line(head));
  for (int d = 0; d < n; ++d) {
    std::vector<std::string> row = {csvCell(D.dateAt(d)), csvCell(D.weekdayAt(d))};
    for (std::size_t p = 0; p < o.P.size(); ++p) row.push_back(csvCell(cells[p][d]));
    lines.push_back(line(row));
  }
  lines.emplace_back();

  const auto labels = allShiftLabels(D, o.labels);
  std::vector<std::string> sumHead = {csvCell("姓名"), csvCell("總時數")};
  for (const auto& l : labels) sumHead.push_back(csvCell(l));
  lines.push_back(line(sumHead));
  for (std::size_t p = 0; p < o.P.size(); ++p) {
    // The total skips csvCell so that it stays a number, even with a leading minus sign.
    std::vector<std::string> row = {csvCell(o.P[p]), js::toFixed(o.totals[p], 1)};
    // Exact matches are counted in the unescaped cells; csvCell would have turned "10-16" into a
    // formula that no longer equals its label.
    for (const auto& l : labels)
      row.push_back(std::to_string(std::count(cells[p].begin(), cells[p].end(), l)));
    lines.push_back(line(row));
  }
  return {{"name", fileStem(D) + ".csv"}, {"text", join(lines, "\r\n")}};
}

}  // namespace tolvenry::report

/*
 * Reads a generated result once into the form the publishing code shares: shifts per day in the
 * shop's code order, and the slots left without a person. readRota must run first, since dayGroups
 * and missingText only regroup what it stored and rely on its sorting. The rest makes the heading
 * and file names.
 */
#include "publish/rota.h"

#include <algorithm>
#include <map>

#include "month/month.h"

namespace tolvenry::publish {

namespace {

// The code of a shown label on day d when the result's code grid says nothing: the code
// whose label that day is this label.
std::string codeOfLabel(const month::Month& D, const std::vector<std::string>& codes, const std::string& label, int d) {
  // Codes are tried in the shop's order, so the first wins when two share a label. An empty answer
  // sorts last in readRota.
  for (const auto& c : codes)
    if (D.shiftLabel(c, d) == label) return c;
  return "";
}

}  // namespace

Rota readRota(const month::Month& D, const Json& last) {
  Rota r;
  r.days = static_cast<int>(D.dates.size());
  r.o = report::readOutcome(last, r.days);
  r.byDay.assign(r.days, {});
  const auto codes = D.shiftCodes;
  auto rank = [&](const std::string& code) {
    auto it = std::find(codes.begin(), codes.end(), code);
    return static_cast<int>(it - codes.begin());  // unknown codes go last
  };
  for (int d = 0; d < r.days; ++d) {
    auto& day = r.byDay[d];
    for (std::size_t p = 0; p < r.o.P.size(); ++p) {
      const std::string& label = r.o.labels[p][d];
      if (label.empty()) continue;
      const int c = r.o.codes[p][d];
      // A negative entry in the code grid means no code is recorded, so the label has to identify
      // it.
      std::string code = c >= 0 ? std::string(month::SH_NAME[c]) : codeOfLabel(D, codes, label, d);
      day.push_back({static_cast<int>(p), d, std::move(code), label});
    }
    // The sort is stable, so people with the same code stay in roster order.
    std::stable_sort(day.begin(), day.end(), [&](const Shift& a, const Shift& b) { return rank(a.code) < rank(b.code); });
  }

  // Unfilled slots: the model's slots whose assignment holds no person.
  const Json& slots = js::arrayAt(js::objectAt(last, "model"), "slots");
  const Json& assign = js::arrayAt(js::objectAt(last, "best"), "assign");
  std::vector<std::pair<int, std::string>> empty;  // day, code
  // Slot k and assignment k belong together; a length mismatch ends the pairing at the shorter
  // list.
  for (std::size_t k = 0; k < slots.size() && k < assign.size(); ++k) {
    std::int64_t p, d;
    // A negative person index marks an empty slot. An entry that is not an index at all is
    // skipped, not counted as missing.
    if (!js::asIndex(assign[k], p) || p >= 0) continue;
    if (!js::asIndex(js::at(slots[k], "d"), d) || d < 0 || d >= r.days) continue;
    empty.emplace_back(static_cast<int>(d), js::textAt(slots[k], "sh"));
  }
  std::stable_sort(empty.begin(), empty.end(), [&](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : rank(a.second) < rank(b.second);
  });
  for (const auto& [d, code] : empty) r.missing.push_back({d, D.shiftLabel(code, d)});
  return r;
}

std::vector<Group> dayGroups(const Rota& r, int d) {
  std::vector<Group> out;
  if (d < 0 || d >= r.days) return out;
  for (const Shift& s : r.byDay[d]) {
    // Grouping goes by label, not code, so a shift with its own label gets its own group even when
    // it shares a code with others.
    auto it = std::find_if(out.begin(), out.end(), [&](const Group& g) { return g.label == s.label; });
    if (it == out.end()) it = out.insert(out.end(), Group{s.label, {}});
    it->names.push_back(r.o.P[s.person]);
  }
  return out;
}

std::string missingText(const month::Month& D, const Rota& r) {
  if (r.missing.empty()) return "";
  // Equal slots of one day are counted: "晚×2".
  std::vector<std::string> items;
  for (std::size_t i = 0; i < r.missing.size();) {
    // Counts a run of neighbours, which works because readRota sorted the slots by day and code.
    // Two 晚 slots and one 早 slot on 7/1 give "7/1 早、7/1 晚×2" when 早 comes first in the code order.
    std::size_t j = i;
    while (j < r.missing.size() && r.missing[j].d == r.missing[i].d && r.missing[j].label == r.missing[i].label) ++j;
    std::string item = D.dateAt(r.missing[i].d) + " " + r.missing[i].label;
    if (j - i > 1) item += "×" + std::to_string(j - i);
    items.push_back(std::move(item));
    i = j;
  }
  return "尚缺：" + js::join(items, "、");
}

std::string fileSafe(std::string_view name) {
  std::string out;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Testing single bytes is enough in UTF-8: bytes of multi-byte characters are 0x80 or above
    // and match nothing here, so Chinese names pass unchanged.
    const bool bad = u < 0x20 || u == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    out += bad ? '_' : c;
  }
  return out;
}

std::string heading(const month::Month& D) {
  std::vector<std::string> parts;
  if (D.shopGiven) parts.push_back(D.shop);
  if (D.monthGiven) parts.push_back(D.monthText);
  parts.emplace_back("班表");
  return js::join(parts, " ");
}

}  // namespace tolvenry::publish

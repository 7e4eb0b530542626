/*
 * Works out each previewed day cell of a roster person from the adopted messages, the month data
 * and the hand edits. gridCols groups the messages by person and merges them; baseCell picks a day
 * from the merged calendar and attaches reasons for doubt; cellOf puts a hand edit in front of
 * that. editCell goes the other way and turns a user action into a new overrides map, using the
 * same key as cellOf. Cells built here carry type, shifts, black and note, which later code reads
 * without checking.
 */
#include "import/preview.h"

#include <algorithm>

#include "month/month.h"

namespace tolvenry::import {

namespace {

Json emptyCell(const char* type) {
  return Json{{"type", type}, {"shifts", Json::array()}, {"black", false}, {"note", ""}};
}

// A calendar cell as the preview uses it: exactly the four fields, with safe types.
Json copyCell(const Json& c) {
  Json out = emptyCell("x");
  out["type"] = js::textAt(c, "type");
  for (const auto& s : js::arrayAt(c, "shifts")) out["shifts"].push_back(js::textOf(s));
  out["black"] = js::truthyAt(c, "black");
  out["note"] = js::textAt(c, "note");
  return out;
}

// The person's day as the month data has it now, read back from its lists.
Json dataDayCell(const month::Month& D, const std::string& person, int d) {
  // The lists have an order of precedence: a day in both xpost and avail reads as x, and a day in
  // neither reads as a rest.
  if (D.xpost.hasNumber(person, d)) return emptyCell("x");
  if (!D.avail.hasNumber(person, d)) return emptyCell("rest");
  Json cell = emptyCell("ok");
  for (const auto& c : D.shiftCodes) {
    auto it = D.elig.find(c);
    if (it != D.elig.end() && it->second.hasNumber(person, d)) cell["shifts"].push_back(c);
  }
  cell["black"] = D.blackRest.hasNumber(person, d);
  return cell;
}

// Shift order is ignored by sorting copies, and the note is left out, so two messages agree when
// they differ only in wording.
bool sameCell(const Json& a, const Json& b) {
  auto sorted = [](const Json& list) {
    std::vector<std::string> v;
    for (const auto& s : js::arrayAt(list, "shifts")) v.push_back(js::textOf(s));
    std::sort(v.begin(), v.end());
    return v;
  };
  return js::textAt(a, "type") == js::textAt(b, "type") && js::truthyAt(a, "black") == js::truthyAt(b, "black") &&
         sorted(a) == sorted(b);
}

// Whether a fragment's own calendar speaks of the day.
bool speaksOf(const Json& cell) {
  return cell.is_object() && !js::truthyAt(cell, "unstated") && js::textAt(cell, "type") != "keep";
}

std::vector<std::string> doubts(const Column& col, const Json& cell, const std::string& day) {
  std::vector<std::string> why;
  if (!js::absent(cell, "unsure")) why.push_back(js::textAt(cell, "unsure"));
  const Json* said = nullptr;
  bool disagree = false, unnamed = false;
  for (const auto& b : col.fragments) {
    const Json& c = js::at(js::objectAt(b, "perDate"), day);
    if (!speaksOf(c)) continue;
    if (js::textAt(b, "name").empty()) unnamed = true;
    // Comparing with the first speaking fragment is enough: if two later ones differ from each
    // other, at least one of them differs from the first.
    if (said && !sameCell(*said, c)) disagree = true;
    if (!said) said = &c;
  }
  if (disagree) why.push_back("同一人的幾則留言對這天說法不同");
  if (unnamed) why.push_back("這則留言沒辨識到名字，人員是手動對應的");
  return why;
}

// The day number of a date key: the number after the slash (0 when there is none).
int dayNumberOf(const std::string& key) {
  const auto slash = key.find('/');
  if (slash == std::string::npos || slash + 1 >= key.size()) return 0;
  int n = 0;
  for (std::size_t i = slash + 1; i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return 0;
    n = n * 10 + (key[i] - '0');
    // Stops long digit strings before the int could overflow.
    if (n > 1000) return 0;
  }
  return n;
}

}  // namespace

std::string overrideKey(const std::string& person, int d) { return person + "|" + std::to_string(d); }

std::vector<Column> gridCols(const month::Month& D, const Json& imp, MergeFn merge) {
  std::vector<Column> cols;
  const Json& blocks = js::arrayAt(imp, "blocks");
  for (const auto& p : D.persons) {
    Json list = Json::array();
    for (const auto& b : blocks)
      if (b.is_object() && js::truthyAt(b, "adopt") && js::textAt(b, "person") == p) list.push_back(b);
    if (list.empty()) continue;
    Column c;
    c.person = p;
    c.count = static_cast<int>(list.size());
    // A lone message is used as it is; merge runs for two or more. The list has to be read here,
    // before it is moved into fragments.
    c.merged = list.size() == 1 ? list[0] : merge(list, js::at(imp, "opts"));
    c.fragments = std::move(list);
    cols.push_back(std::move(c));
  }
  return cols;
}

const Column* columnOf(const std::vector<Column>& cols, const std::string& person) {
  for (const auto& c : cols)
    if (c.person == person) return &c;
  return nullptr;
}

std::optional<Json> baseCell(const std::vector<Column>& cols, const month::Month& D, const std::string& person, int d) {
  const Column* col = columnOf(cols, person);
  if (!col) return std::nullopt;
  // The calendar is keyed by plain day number, so a date of "3/05" looks up "5".
  const std::string day = std::to_string(dayNumberOf(D.dateAt(d)));
  const Json& cell = js::at(js::objectAt(col->merged, "perDate"), day);
  // A day the calendar lacks returns before the doubts are gathered, so it is not marked unsure.
  if (!cell.is_object()) return emptyCell("x");
  Json out = js::textAt(cell, "type") == "keep" ? dataDayCell(D, person, d) : copyCell(cell);
  std::string joinedWhy;
  // The doubts come from the calendar's cell, not from out, because copyCell drops its "unsure"
  // field.
  for (const auto& w : doubts(*col, cell, day)) joinedWhy += (joinedWhy.empty() ? "" : "；") + w;
  if (!joinedWhy.empty()) out["unsure"] = joinedWhy;
  return out;
}

std::optional<Json> cellOf(const std::vector<Column>& cols, const month::Month& D, const Json& imp, const std::string& person,
                           int d) {
  // The edit is looked up before the column, so it counts even for a person who has none.
  const Json& edit = js::at(js::objectAt(imp, "overrides"), overrideKey(person, d));
  if (edit.is_object()) return copyCell(edit);
  return baseCell(cols, D, person, d);
}

std::string shiftText(const Json& shifts, int d, const month::Month& D) {
  const auto& codes = D.shiftCodes;
  if (!shifts.is_array()) return "";
  if (shifts.size() >= codes.size()) return "早+晚";
  std::string out;
  for (const auto& s : shifts) {
    if (!out.empty()) out += "·";
    out += D.shiftLabel(js::textOf(s), d);
  }
  return out;
}

Json editCell(const std::vector<Column>& cols, const month::Month& D, const Json& imp, const Json& edit) {
  Json overrides = js::objectAt(imp, "overrides");
  const std::string person = js::textAt(edit, "person");
  std::int64_t d = -1;
  if (!js::asIndex(js::at(edit, "d"), d) || d < 0) return overrides;
  const std::string key = overrideKey(person, static_cast<int>(d));
  const std::string action = js::textAt(edit, "action");
  if (action == "reset") {
    // With the edit gone, cellOf shows the base cell again.
    overrides.erase(key);
    return overrides;
  }
  const auto base = baseCell(cols, D, person, static_cast<int>(d));
  Json cell = emptyCell("x");
  cell["note"] = "手動調整";
  // The black flag comes from the base cell, not from an earlier edit, so repeated edits of a day
  // cannot lose it.
  cell["black"] = base ? (*base)["black"].get<bool>() : false;
  if (action == "rest") {
    cell["type"] = "rest";
  } else if (action == "shifts") {
    // The ticked codes in the month's shift order; none ticked is an X day.
    const Json& ticked = js::arrayAt(edit, "shifts");
    for (const auto& c : D.shiftCodes)
      for (const auto& t : ticked)
        if (js::textOf(t) == c) {
          cell["shifts"].push_back(c);
          break;
        }
    if (!cell["shifts"].empty()) cell["type"] = "ok";
  } else if (action != "x") {
    // An unknown action leaves an earlier edit in place.
    return overrides;
  }
  overrides[key] = cell;
  return overrides;
}

}  // namespace tolvenry::import

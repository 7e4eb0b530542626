#include "import/preview.h"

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

// The day number of a date key: the number after the slash (0 when there is none).
int dayNumberOf(const std::string& key) {
  const auto slash = key.find('/');
  if (slash == std::string::npos || slash + 1 >= key.size()) return 0;
  int n = 0;
  for (std::size_t i = slash + 1; i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return 0;
    n = n * 10 + (key[i] - '0');
    if (n > 1000) return 0;
  }
  return n;
}

}  // namespace

std::string overrideKey(const std::string& person, int d) { return person + "|" + std::to_string(d); }

std::vector<Column> gridCols(const Json& D, const Json& imp, MergeFn merge) {
  std::vector<Column> cols;
  const Json& blocks = js::arrayAt(imp, "blocks");
  for (const auto& p : month::personNames(D)) {
    Json list = Json::array();
    for (const auto& b : blocks)
      if (b.is_object() && js::truthyAt(b, "adopt") && js::textAt(b, "person") == p) list.push_back(b);
    if (list.empty()) continue;
    Column c;
    c.person = p;
    c.count = static_cast<int>(list.size());
    c.merged = list.size() == 1 ? list[0] : merge(list, js::at(imp, "opts"));
    cols.push_back(std::move(c));
  }
  return cols;
}

const Column* columnOf(const std::vector<Column>& cols, const std::string& person) {
  for (const auto& c : cols)
    if (c.person == person) return &c;
  return nullptr;
}

std::optional<Json> baseCell(const std::vector<Column>& cols, const Json& D, const std::string& person, int d) {
  const Column* col = columnOf(cols, person);
  if (!col) return std::nullopt;
  const int day = dayNumberOf(month::dateAt(D, d));
  const Json& cell = js::at(js::objectAt(col->merged, "perDate"), std::to_string(day));
  if (!cell.is_object()) return emptyCell("x");
  return copyCell(cell);
}

std::optional<Json> cellOf(const std::vector<Column>& cols, const Json& D, const Json& imp, const std::string& person,
                           int d) {
  const Json& edit = js::at(js::objectAt(imp, "overrides"), overrideKey(person, d));
  if (edit.is_object()) return copyCell(edit);
  return baseCell(cols, D, person, d);
}

std::string shiftText(const Json& shifts, int d, const Json& D) {
  const auto codes = month::shiftCodes(D);
  if (!shifts.is_array()) return "";
  if (shifts.size() >= codes.size()) return "早+晚";
  std::string out;
  for (const auto& s : shifts) {
    if (!out.empty()) out += "·";
    out += month::shiftLabel(js::textOf(s), d, D);
  }
  return out;
}

Json editCell(const std::vector<Column>& cols, const Json& D, const Json& imp, const Json& edit) {
  Json overrides = js::objectAt(imp, "overrides");
  const std::string person = js::textAt(edit, "person");
  std::int64_t d = -1;
  if (!js::asIndex(js::at(edit, "d"), d) || d < 0) return overrides;
  const std::string key = overrideKey(person, static_cast<int>(d));
  const std::string action = js::textAt(edit, "action");
  if (action == "reset") {
    overrides.erase(key);
    return overrides;
  }
  const auto base = baseCell(cols, D, person, static_cast<int>(d));
  Json cell = emptyCell("x");
  cell["note"] = "手動調整";
  cell["black"] = base ? (*base)["black"].get<bool>() : false;
  if (action == "rest") {
    cell["type"] = "rest";
  } else if (action == "shifts") {
    // The ticked codes in the month's shift order; none ticked is an X day.
    const Json& ticked = js::arrayAt(edit, "shifts");
    for (const auto& c : month::shiftCodes(D))
      for (const auto& t : ticked)
        if (js::textOf(t) == c) {
          cell["shifts"].push_back(c);
          break;
        }
    if (!cell["shifts"].empty()) cell["type"] = "ok";
  } else if (action != "x") {
    return overrides;
  }
  overrides[key] = cell;
  return overrides;
}

}  // namespace tolvenry::import

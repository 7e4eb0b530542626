/*
 * Turns the preview columns into the records the page draws and, on apply, into a new month
 * record. previewView walks the days by columns, takes each cell from cellOf, styles it with
 * describe and then adds the warnings and the cell editor. applyImport reads its cells through the
 * same cellOf, so hand edits and kept days are written just as they were previewed. The columns
 * must belong to the same month and import record as the other arguments, since cells are looked
 * up in them by person and day.
 */
#include "import/view.h"

#include "month/month.h"
#include "rules/persons.h"

namespace tolvenry::import {

namespace {

std::string joined(const std::vector<std::string>& parts, const std::string& sep, std::size_t limit = SIZE_MAX) {
  std::string out;
  for (std::size_t i = 0; i < parts.size() && i < limit; ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

std::vector<std::string> texts(const Json& list) {
  std::vector<std::string> out;
  if (list.is_array())
    for (const auto& v : list) out.push_back(js::textOf(v));
  return out;
}

bool holds(const Json& list, const std::string& code) {
  if (!list.is_array()) return false;
  for (const auto& v : list)
    if (js::textOf(v) == code) return true;
  return false;
}

// The class and text of one preview cell.
void describe(const Json& cell, int d, const month::Month& D, Json& out) {
  // Type, black, shifts and note are read unchecked; cells from cellOf have all four. Rest is
  // tested first, so a black flag on a rest day does not show.
  const std::string type = cell["type"].get<std::string>();
  const bool black = cell["black"].get<bool>();
  if (type == "rest") {
    out["cls"] = "ig-rest";
    out["text"] = "休";
  } else if (type == "ok") {
    out["cls"] = black ? "ig-black" : "ig-ok";
    out["text"] = (black ? std::string("黑休 ") : std::string()) + shiftText(cell["shifts"], d, D);
  } else if (black) {
    out["cls"] = "ig-black";
    out["text"] = "黑休";
  } else {
    out["cls"] = "ig-x";
    out["text"] = "X";
  }
  out["note"] = cell["note"];
  if (cell.contains("unsure")) {
    out["cls"] = out["cls"].get<std::string>() + " ig-unsure";
    out["unsure"] = cell["unsure"];
  }
}

Json editorOf(const month::Month& D, const Json& imp, const std::vector<Column>& cols) {
  const Json& sel = js::at(imp, "sel");
  std::int64_t d = -1;
  if (!sel.is_object() || !js::asIndex(js::at(sel, "d"), d) || d < 0) return nullptr;
  const std::string person = js::textAt(sel, "p");
  const int day = static_cast<int>(d);
  if (day >= D.days()) return nullptr;
  const auto cell = cellOf(cols, D, imp, person, day);
  if (!cell) return nullptr;
  Json ed = {{"date", D.dateAt(day)}, {"wd", D.weekdayAt(day)}, {"person", person},
             {"d", day}, {"type", (*cell)["type"]}, {"codes", Json::array()},
             {"unsure", cell->contains("unsure") ? (*cell)["unsure"] : Json("")}};
  const bool ok = (*cell)["type"] == "ok";
  for (const auto& c : D.shiftCodes) {
    // A box is ticked only on an ok day, even if a cell of another type lists shifts.
    ed["codes"].push_back({{"code", c}, {"label", D.shiftLabel(c, day)}, {"on", ok && holds((*cell)["shifts"], c)}});
  }
  return ed;
}

}  // namespace

// One entry per message: a date "3/5" with two messages gives two lines, both starting with "3/5
// ".
Json warningsList(const Json& warnMap) {
  Json out = Json::array();
  if (!warnMap.is_object()) return out;
  for (const auto& [date, msgs] : warnMap.items())
    for (const auto& m : texts(msgs)) out.push_back(date + " " + m);
  return out;
}

Json previewView(const month::Month& D, const Json& imp, const std::vector<Column>& cols, const Json& warnMap) {
  const auto& persons = D.persons;
  const int n = D.days();
  Json v = Json::object();
  v["range"] = "（" + D.dateAt(0) + "–" + D.dateAt(n - 1) + "，只套用這段日期）";
  v["cols"] = Json::array();
  for (const auto& c : cols) v["cols"].push_back({{"person", c.person}, {"count", c.count}});
  v["rows"] = Json::array();
  v["warnings"] = Json::array();
  v["applyNote"] = nullptr;
  v["confirm"] = "";
  v["notImported"] = "";
  v["editor"] = nullptr;
  v["unsureCount"] = 0;
  v["unsureNote"] = "";
  // Every key the view can have is set by now, so the page gets the full shape even without
  // columns.
  if (cols.empty()) return v;

  const Json& sel = js::at(imp, "sel");
  const std::string selPerson = sel.is_object() ? js::textAt(sel, "p") : std::string();
  // Stays -1 without a selection, which matches no day.
  std::int64_t selDay = -1;
  if (sel.is_object()) js::asIndex(js::at(sel, "d"), selDay);

  int unsure = 0;
  for (int d = 0; d < n; ++d) {
    const std::string& date = D.dateAt(d);
    const bool holiday = D.isHoliday(d);
    // The conditional makes a temporary, so the messages are copied out by texts within this
    // statement; a reference into it would dangle afterwards.
    const auto warns = texts(js::at(warnMap.is_object() ? warnMap : Json::object(), date));
    std::vector<std::string> tip;
    if (holiday) tip.push_back("國曆見紅（連假）");
    if (!warns.empty()) tip.push_back(joined(warns, "；"));
    Json row = {{"date", date}, {"wd", D.weekdayAt(d)}, {"holiday", holiday}, {"warned", !warns.empty()},
                {"tip", joined(tip, "｜")}, {"cells", Json::array()}};
    for (const auto& c : cols) {
      // Has a value here, because c is itself one of the columns searched.
      const auto cell = cellOf(cols, D, imp, c.person, d);
      Json out = {{"person", c.person}, {"d", d}, {"sel", c.person == selPerson && selDay == d}};
      describe(*cell, d, D, out);
      // Counts cells, not days: a date unsure for two persons adds two.
      if (out.contains("unsure")) ++unsure;
      row["cells"].push_back(out);
    }
    v["rows"].push_back(row);
  }

  v["unsureCount"] = unsure;
  if (unsure) v["unsureNote"] = "有 " + std::to_string(unsure) + " 格不確定（虛線框，滑過或點格子看原因），請先核對再套用";

  std::vector<std::string> missing;
  for (const auto& p : persons)
    if (!columnOf(cols, p)) missing.push_back(p);
  if (!missing.empty()) v["notImported"] = "未列出的 " + joined(missing, "、") + " 這次沒有匯入留言，沿用原本的可排時間。";

  const Json list = warningsList(warnMap);
  const auto warnings = texts(list);
  v["warnings"] = list;
  const std::string count = std::to_string(warnings.size());
  if (warnings.empty()) {
    v["applyNote"] = {{"text", "每日各班別都有人可排 ✓"}, {"ok", true}};
  } else {
    // With five warnings the note shows four and then the total of five; the question below lists
    // up to six and adds an ellipsis line from the seventh on.
    std::string note = "注意：" + joined(warnings, "；", 4);
    if (warnings.size() > 4) note += " 等 " + count + " 項";
    note += "（套用後可能排不滿）";
    v["applyNote"] = {{"text", note}, {"ok", false}};
    std::string q = "預覽檢查發現 " + count + " 項人力不足：\n" + joined(warnings, "\n", 6);
    if (warnings.size() > 6) q += "\n…";
    q += "\n\n仍要套用並嘗試排班嗎？（可先點格子手動開放某些人的班別）";
    v["confirm"] = q;
  }
  v["editor"] = editorOf(D, imp, cols);
  return v;
}

// Replaces all day lists of the persons with a column, drops their staffRules entry and leaves the
// entries of the others as they are.
Json applyImport(const Json& D, const month::Month& M, const Json& rules, const Json& imp, const std::vector<Column>& cols,
                 const Json& warnMap) {
  Json data = D;
  const auto& codes = M.shiftCodes;
  const int n = M.days();
  // A missing or mistyped section becomes an empty object, since indexing an array by name would
  // throw.
  for (const char* key : {"avail", "xpost", "blackRest", "elig", "staffRules"})
    if (!data[key].is_object()) data[key] = Json::object();
  Json persons = Json::array();
  for (const auto& col : cols) {
    const std::string& p = col.person;
    persons.push_back(p);
    Json avail = Json::array(), xpost = Json::array(), black = Json::array();
    std::vector<Json> elig(codes.size(), Json::array());
    for (int d = 0; d < n; ++d) {
      const auto cell = cellOf(cols, M, imp, p, d);
      if (!cell) continue;
      // A rest day enters no list, which is how dataDayCell recognises it when reading the month
      // back.
      const std::string type = (*cell)["type"].get<std::string>();
      if (type == "x") {
        xpost.push_back(d);
      } else if (type == "ok") {
        avail.push_back(d);
        const bool isBlack = (*cell)["black"].get<bool>();
        // The day stays in both avail and blackRest; the check below only skips its eligibility.
        if (isBlack) black.push_back(d);
        // Black-rest days kept free stay without eligibility; the solver decides them from the list.
        if (isBlack && rules::keepsBlackRestFree(rules, M.persons, p)) continue;
        for (std::size_t i = 0; i < codes.size(); ++i)
          if (holds((*cell)["shifts"], codes[i])) elig[i].push_back(d);
      }
    }
    data["avail"][p] = avail;
    data["xpost"][p] = xpost;
    data["blackRest"][p] = black;
    // Clears the person under every stored code, including codes the month does not list, so no
    // old eligibility lingers. It must run before the loop below, which fills the lists again.
    for (auto& [code, lists] : data["elig"].items())
      if (lists.is_object()) lists[p] = Json::array();
    for (std::size_t i = 0; i < codes.size(); ++i) {
      if (!data["elig"][codes[i]].is_object()) data["elig"][codes[i]] = Json::object();
      data["elig"][codes[i]][p] = elig[i];
    }
    data["staffRules"].erase(p);
  }
  // Replaces the old warnings rather than adding to them.
  data["warnDates"] = warnMap.is_object() ? warnMap : Json::object();
  std::vector<std::string> names = texts(persons);
  return {{"data", data},
          {"persons", persons},
          {"toast", "已套用 " + std::to_string(names.size()) + " 人的可排時間並重新排班（" + joined(names, "、") + "）"}};
}

}  // namespace tolvenry::import

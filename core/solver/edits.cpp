/*
 * Turns a generated rota plus the manager's cell records into the rota shown on screen, and writes
 * those records back after a change. An EditBase is prepared first, because it holds the compiled
 * model, the generation decoded to a code grid, and the two stamps that go into a record. Cell
 * records pass through one validating reader, are laid over a copy of that grid, and the grid is
 * then turned into a slot assignment that the evaluator can score. Restoring a rota runs the other
 * way, from the stored text to a grid, an assignment and a result.
 */
#include "solver/edits.h"

#include <algorithm>
#include <stdexcept>

#include "month/month.h"
#include "solver/generation.h"
#include "solver/search.h"
#include "solver/warnings.h"

namespace tolvenry::solver {

namespace {

constexpr std::size_t kShownDrops = 5;  // the message names this many dropped entries, then counts

// Linear search that returns the first match, so of two equal names in a roster only the first can
// be reached.
int indexOf(const std::vector<std::string>& list, const std::string& s) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == s) return static_cast<int>(i);
  return -1;
}

// How the messages name a list of cell records.
std::string listName(CellList kind) {
  switch (kind) {
    case CellList::Pins: return "鎖定清單";
    case CellList::Rota: return "排班";
    // Leaves the switch for the shared return below, which also covers a value outside the enum.
    case CellList::Edits: break;
  }
  return "手動調整";
}

std::string dropMessage(CellList kind, const std::vector<std::string>& why) {
  if (why.empty()) return "";
  std::string out = listName(kind) + "有 " + std::to_string(why.size()) + " 筆無法使用，已略過：";
  // Seven reasons give the count 7, the first five joined by "；", and then "…"; exactly five give
  // no ellipsis.
  for (std::size_t i = 0; i < why.size() && i < kShownDrops; ++i) out += (i ? "；" : "") + why[i];
  if (why.size() > kShownDrops) out += "…";
  return out;
}

// The code number of a shift the month's table holds, or -2 when it names none of them.
int tableCode(const SolverModel& M, const Json& v) {
  // The two negatives differ: -1 is a valid day off and -2 a rejected value, so callers test for <
  // -1 and not < 0.
  if (v.is_null()) return -1;
  // get_ref throws on a value of another type, so this test has to come first.
  if (!v.is_string()) return -2;
  const std::string& code = v.get_ref<const std::string&>();
  const int c = month::SH(code);
  return c >= 0 && indexOf(M.shiftKeys, code) >= 0 ? c : -2;
}

const Json& editsOf(const Json& D) { return js::at(D, "edits"); }

// Row-major lookup without a bounds check: with 30 days, person 2 on day 4 is entry 64. Callers
// must have checked p and d.
int at(const CodeGrid& g, const SolverModel& M, int p, int d) { return g[static_cast<std::size_t>(p) * M.DAYS + d]; }

std::string cellLabel(const SolverModel& M, int p, int d, int c) {
  if (c < 0) return "休";
  // cellEditor gives this same case 6 hours, so the two conditions have to change together.
  if (c == kE && p == M.specialShiftIdx && M.e16Mask[d]) return "10-16";
  return M.labelOf(std::string(month::SH_NAME[c]), d);
}

Json codeJson(int c) { return c < 0 ? Json() : Json(std::string(month::SH_NAME[c])); }

// The rota as the manager sees it: the generated grid with the edits laid over it.
struct Shown {
  EditList edits;
  CodeGrid grid;
};

// No record is normal and gives no message, while a record of the wrong type gives a message and
// no cells.
EditList readEditsRecord(const Json& e, const SolverModel& M) {
  if (e.is_null()) return {};
  if (!e.is_object()) return {{}, "手動調整的紀錄格式不符，已略過"};
  return readCells(js::at(e, "cells"), M, CellList::Edits);
}

Shown shownOf(const EditBase& b, const Json& edits) {
  // Copies the generated grid, so the base stays as it was and can serve further edits.
  Shown s{readEditsRecord(edits, b.M), b.generated};
  applyCells(s.grid, b.M, s.edits.cells);
  return s;
}

// The stamps are parameters because callers differ: editedResult passes on the stored pair, while
// editCell and editsAfterGeneration stamp the base's own.
Json recordOf(const SolverModel& M, const std::vector<CellEdit>& cells, const std::string& basis,
              const std::string& inputs) {
  if (cells.empty()) return Json();
  Json list = Json::array();
  for (const auto& e : cells) list.push_back(cellRecord(M, e));
  return {{"cells", std::move(list)}, {"basis", basis}, {"inputs", inputs}};
}

// FNV-1a, 64 bits, as hexadecimal text.
std::string fingerprint(const std::string& text) {
  std::uint64_t h = 1469598103934665603ULL;
  // The unsigned char matters: a negative char would sign-extend and alter the high bits for
  // non-ASCII text. Saved records hold the result, so changing this arithmetic makes their
  // `inputs` stop matching.
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ULL;
  static const char* hex = "0123456789abcdef";
  std::string out(16, '0');
  // Fills from the right, lowest four bits last, so small values keep their leading zeros and the
  // text is 16 characters long.
  for (int i = 15; i >= 0; --i, h >>= 4) out[i] = hex[h & 15];
  return out;
}

}  // namespace

// Cells that come out have p and d inside the model, a code from the shift table or -1, and no
// second cell for the same person and day. Later code indexes by them unchecked, so a new way to
// accept a record must keep this.
EditList readCells(const Json& list, const SolverModel& M, CellList kind) {
  EditList out;
  std::vector<std::string> why;
  if (!list.is_array()) {
    if (!list.is_null()) out.dropped = listName(kind) + "的紀錄格式不符（需為清單），已略過";
    return out;
  }
  for (const auto& r : list) {
    // A missing `shift` is refused here because null means a day off; it also guards the
    // r["shift"] reads below, which need the key to exist.
    if (!r.is_object() || !r.contains("shift")) {
      why.emplace_back("格式不符");
      continue;
    }
    const std::string name = js::textAt(r, "person"), date = js::textAt(r, "date");
    CellEdit e;
    e.p = indexOf(M.P, name);
    e.d = indexOf(M.dates, date);
    e.code = tableCode(M, r["shift"]);
    e.pin = kind == CellList::Pins || js::truthyAt(r, "pin");
    // Only the first failed test is reported. Duplicates are sought among accepted cells, so if
    // the first of two records for one cell has an unknown shift, the second is still used.
    if (e.p < 0) {
      why.push_back("沒有這位人員「" + name + "」");
    } else if (e.d < 0) {
      why.push_back("日期「" + date + "」不在本月");
    } else if (e.code < -1) {
      why.push_back(name + " " + date + " 的班別「" + js::textOf(r["shift"]) + "」不在班別表");
    } else if (std::any_of(out.cells.begin(), out.cells.end(), [&](const CellEdit& x) { return x.p == e.p && x.d == e.d; })) {
      why.push_back(name + " " + date + (kind == CellList::Pins ? " 鎖定了兩次，只用第一筆" : " 重複（只用第一筆）"));
    } else {
      out.cells.push_back(e);
    }
  }
  out.dropped = dropMessage(kind, why);
  return out;
}

EditList readMonthEdits(const Json& D, const SolverModel& M) { return readEditsRecord(editsOf(D), M); }

// Writes the form readCells reads. It indexes the roster and dates directly, so e must come from
// checked input.
Json cellRecord(const SolverModel& M, const CellEdit& e) {
  return {{"person", M.P[e.p]}, {"date", M.dates[e.d]}, {"shift", codeJson(e.code)}, {"pin", e.pin}};
}

CodeGrid gridOfResult(const SolverModel& M, const Json& last) {
  CodeGrid g(static_cast<std::size_t>(M.n) * M.DAYS, -1);
  const Json& P = js::arrayAt(js::objectAt(last, "model"), "P");
  const Json& rows = js::arrayAt(js::objectAt(last, "best"), "grid");
  for (std::size_t q = 0; q < P.size() && q < rows.size(); ++q) {
    // Rows are matched by name, not position: with a result roster A, B and a model roster B, A,
    // row 0 lands in model row 1. People who have left the roster are skipped.
    const int p = indexOf(M.P, js::textOf(P[q]));
    if (p < 0 || !rows[q].is_array()) continue;
    for (int d = 0; d < M.DAYS && static_cast<std::size_t>(d) < rows[q].size(); ++d) {
      std::int64_t c;
      // Anything but a code from 0 to 3 leaves the cell at -1.
      if (js::asIndex(rows[q][d], c) && c >= 0 && c <= 3) g[static_cast<std::size_t>(p) * M.DAYS + d] = static_cast<std::int8_t>(c);
    }
  }
  return g;
}

// One character per day, "." for a day off, with "|" between rows: two people and 30 days give 61
// characters. restoredGeneration reads this back, so each shift name's first character must be
// distinct and enough for month::SH to recognise it.
std::string basisOf(const SolverModel& M, const CodeGrid& g) {
  std::string s;
  for (int p = 0; p < M.n; ++p) {
    if (p) s += '|';
    for (int d = 0; d < M.DAYS; ++d) {
      const int c = at(g, M, p, d);
      s += c < 0 ? '.' : month::SH_NAME[c][0];
    }
  }
  return s;
}

// Cells outside the grid are skipped, a code of -1 clears the cell, and a later cell overwrites an
// earlier one.
void applyCells(CodeGrid& g, const SolverModel& M, const std::vector<CellEdit>& cells) {
  for (const auto& e : cells)
    if (e.p >= 0 && e.p < M.n && e.d >= 0 && e.d < M.DAYS) g[static_cast<std::size_t>(e.p) * M.DAYS + e.d] = static_cast<std::int8_t>(e.code);
}

std::vector<int> assignmentOfGrid(SolverModel& M, const CodeGrid& g) {
  std::vector<int> assign(M.slots.size(), -1);
  // Marks cells already matched, so a person with one shift cannot fill two slots of the same code
  // on that day.
  std::vector<std::uint8_t> placed(g.size(), 0);
  for (std::size_t k = 0; k < M.slots.size(); ++k) {
    const Slot& s = M.slots[k];
    // A slot without a code or with a day outside the month stays unassigned.
    if (s.shCode < 0 || s.d < 0 || s.d >= M.DAYS) continue;
    for (int p = 0; p < M.n; ++p) {
      const std::size_t i = static_cast<std::size_t>(p) * M.DAYS + s.d;
      if (!placed[i] && g[i] == s.shCode) {
        placed[i] = 1;
        assign[k] = p;
        break;
      }
    }
  }
  // With two slots of a code and holders 1, 4 and 6, the loop above seats 1 and 4, and 6 gets a
  // new slot here. Appending waits until that loop is done, since growing the vector would
  // invalidate its slot reference.
  for (int d = 0; d < M.DAYS; ++d)
    for (int p = 0; p < M.n; ++p) {
      const std::size_t i = static_cast<std::size_t>(p) * M.DAYS + d;
      if (g[i] < 0 || placed[i]) continue;
      Slot s;
      s.d = d;
      s.shCode = g[i];
      s.sh = std::string(month::SH_NAME[s.shCode]);
      // Both vectors grow together, so assign keeps one entry per slot of the changed model.
      M.slots.push_back(std::move(s));
      assign.push_back(p);
    }
  return assign;
}

EditBase editBase(const Json& D, const Json& rules, const Json& gen) {
  return editBase(std::make_shared<const month::Month>(month::readMonth(D)), std::make_shared<const Json>(D), rules, gen);
}

EditBase editBase(std::shared_ptr<const month::Month> month, std::shared_ptr<const Json> D, const Json& rules,
                  const Json& gen) {
  EditBase b;
  b.D = std::move(D);
  b.rules = rules;
  b.gen = gen;
  // The order counts: decoding the generation needs the model's roster, and the basis needs the
  // decoded grid. Both pointer parameters are moved from, so later steps read b.
  b.M = buildModel(std::move(month), b.rules);
  b.generated = gridOfResult(b.M, b.gen);
  b.basis = basisOf(b.M, b.generated);
  b.inputs = inputsOf(*b.D, b.rules);
  return b;
}

Json editedResult(const Json& D, const Json& rules, const Json& gen) {
  if (!gen.is_object()) return gen;
  return editedResult(editBase(D, rules, gen), editsOf(D));
}

Json editedResult(const EditBase& b, const Json& edits) {
  const Json& gen = b.gen;
  if (!gen.is_object()) return gen;
  const Shown shown = shownOf(b, edits);
  const EditList& list = shown.edits;
  // Dropped records or a pin message still take the full path even with no cells left, as the
  // message has to reach the user.
  if (list.cells.empty() && list.dropped.empty() && js::at(gen, "pinMessage").is_null()) return gen;
  std::vector<std::string> notes;
  if (!js::at(gen, "pinMessage").is_null()) notes.push_back(js::textAt(gen, "pinMessage"));
  if (!list.dropped.empty()) notes.push_back(list.dropped);
  const std::string stored = js::textAt(edits, "basis");
  const std::string storedInputs = js::textAt(edits, "inputs");
  // The change is noted only when both fingerprints are there to compare, and the edits are
  // applied either way.
  if (!list.cells.empty() && !storedInputs.empty() && !js::absent(gen, "inputs") &&
      js::textAt(gen, "inputs") != storedInputs)
    notes.push_back("可排時間或規則在手動調整之後有變動，班表已依新的資料重新產生；" + std::to_string(list.cells.size()) +
                    " 個手動調整仍套用在新班表上，請再確認");

  Json marks = Json::array();
  int pins = 0;
  for (const auto& e : list.cells) {
    pins += e.pin;
    const auto need = demandOfDay(b.M, e.d);
    // The grid already holds all the edits, so each is judged with the others in place. A day off
    // has no demand entry, and the branch keeps -1 from indexing need.
    const auto breaks = e.code < 0 ? std::vector<std::string>{}
                                   : placementBreaks(b.M, b.rules, shown.grid, e.p, e.d, e.code, need[e.code]);
    marks.push_back({{"p", e.p}, {"d", e.d}, {"pin", e.pin}, {"breaks", breaks}});
  }
  // assignmentOfGrid may append slots, so it works on a copy. Everything that reads s.assign
  // afterwards must use wide, because b.M may have fewer slots.
  SolverModel wide = b.M;
  ScoredAssignment s;
  s.assign = assignmentOfGrid(wide, shown.grid);
  s.eval = evalAssign(s.assign, wide, true);
  Json out = gen;
  out["best"] = scoredJson(s, wide.DAYS);
  out["grid"] = gridToLabels(wide, s.assign);
  Json message = Json();
  if (!notes.empty()) {
    std::string m;
    for (std::size_t i = 0; i < notes.size(); ++i) m += (i ? "。" : "") + notes[i];
    message = m;
  }
  // The stamps travel as a pair: whether `basis` is stored decides both, so a stored basis is
  // never joined to the base's fingerprint.
  out["edits"] = {{"marks", std::move(marks)}, {"count", list.cells.size()}, {"pins", pins},
                  {"message", std::move(message)}, {"record", recordOf(b.M, list.cells, stored.empty() ? b.basis : stored,
                                     stored.empty() ? b.inputs : storedInputs)}};
  return out;
}

Json editCell(const Json& D, const Json& rules, const Json& gen, const std::string& person, int d, const Json& choice) {
  return editCell(editBase(D, rules, gen), editsOf(D), person, d, choice);
}

Json editCell(const EditBase& b, const Json& edits, const std::string& person, int d, const Json& choice) {
  const int p = indexOf(b.M.P, person);
  if (p < 0 || d < 0 || d >= b.M.DAYS) throw std::invalid_argument("沒有這一格：" + person + " 第 " + std::to_string(d + 1) + " 天");
  auto cells = readEditsRecord(edits, b.M).cells;
  auto it = std::find_if(cells.begin(), cells.end(), [&](const CellEdit& e) { return e.p == p && e.d == d; });
  // An untouched cell starts from its generated code, so a bare pin choice pins the generated
  // shift. The copy is taken before erase invalidates the iterator.
  CellEdit e = it != cells.end() ? *it : CellEdit{p, d, at(b.generated, b.M, p, d), false};
  if (it != cells.end()) cells.erase(it);
  bool keep = true;
  // One choice is applied per call, with `clear` ahead of `shift` and `shift` ahead of `pin`.
  // Setting a shift leaves an existing pin in place.
  if (js::truthyAt(choice, "clear")) {
    keep = false;
  } else if (choice.is_object() && choice.contains("shift")) {
    const int c = tableCode(b.M, choice["shift"]);
    if (c < -1) throw std::invalid_argument("班別表沒有這個班別：" + js::textOf(choice["shift"]));
    e.code = c;
  } else if (choice.is_object() && choice.contains("pin")) {
    e.pin = js::truthyAt(choice, "pin");
  } else {
    throw std::invalid_argument("調整需為 {\"shift\": 班別} 、{\"pin\": true/false} 或 {\"clear\": true}");
  }
  // If E was generated, changing to L is kept, going back to E unpinned removes the record, and E
  // pinned is kept.
  if (keep && (e.pin || e.code != at(b.generated, b.M, p, d))) cells.push_back(e);
  return recordOf(b.M, cells, b.basis, b.inputs);
}

Json cellEditor(const Json& D, const Json& rules, const Json& gen, const std::string& person, int d) {
  return cellEditor(editBase(D, rules, gen), editsOf(D), person, d);
}

Json cellEditor(const EditBase& b, const Json& edits, const std::string& person, int d) {
  const SolverModel& M = b.M;
  const month::Month& D = *M.month;
  const int p = indexOf(M.P, person);
  if (p < 0 || d < 0 || d >= M.DAYS) throw std::invalid_argument("沒有這一格：" + person + " 第 " + std::to_string(d + 1) + " 天");
  const Shown shown = shownOf(b, edits);
  const auto& cells = shown.edits.cells;
  const auto it = std::find_if(cells.begin(), cells.end(), [&](const CellEdit& e) { return e.p == p && e.d == d; });
  const int now = at(shown.grid, M, p, d), generated = at(b.generated, M, p, d);
  const auto need = demandOfDay(M, d);
  Json options = Json::array();
  for (const auto& key : M.shiftKeys) {
    const int c = month::SH(key);
    if (c < 0 || D.shiftLabel(key, d).empty()) continue;
    // Each option starts from a fresh copy of the shown grid, so its broken rules do not depend on
    // the options tried before it.
    CodeGrid trial = shown.grid;
    trial[static_cast<std::size_t>(p) * M.DAYS + d] = static_cast<std::int8_t>(c);
    const double hours = (c == kE && p == M.specialShiftIdx && M.e16Mask[d]) ? 6.0 : M.hoursTable[d * 4 + c];
    options.push_back({{"shift", key}, {"label", cellLabel(M, p, d, c)}, {"time", D.shiftTime(key, d)},
                       {"hours", js::numberToString(hours)}, {"current", now == c},
                       {"breaks", placementBreaks(M, b.rules, trial, p, d, c, need[c])}});
  }
  std::vector<std::string> offBreaks;
  if (now >= 0) {
    // The count includes this person. With a need of 2, two holders would leave one and give the
    // warning, while three holders give none.
    int holding = 0;
    for (int q = 0; q < M.n; ++q) holding += at(shown.grid, M, q, d) == now;
    if (holding <= need[now]) offBreaks.push_back("當天" + cellLabel(M, p, d, now) + "會少 1 人");
  }
  options.push_back({{"shift", nullptr}, {"label", "休"}, {"time", ""}, {"hours", "0"}, {"current", now < 0},
                     {"breaks", offBreaks}});
  return {{"person", person}, {"p", p}, {"d", d}, {"date", M.dates[d]}, {"wd", D.weekdayAt(d)},
          {"edited", it != cells.end()}, {"pinned", it != cells.end() && it->pin},
          {"generated", cellLabel(M, p, d, generated)}, {"options", std::move(options)}};
}

Json editsAfterGeneration(const Json& D, const Json& rules, const Json& gen) {
  return editsAfterGeneration(editBase(D, rules, gen), editsOf(D));
}

// The base must be built from the new generation, since its basis and inputs are what the
// surviving pins are stamped with.
Json editsAfterGeneration(const EditBase& b, const Json& edits) {
  std::vector<CellEdit> pins;
  for (const auto& e : readEditsRecord(edits, b.M).cells)
    if (e.pin) pins.push_back(e);
  return recordOf(b.M, pins, b.basis, b.inputs);
}

std::string inputsOf(const Json& D, const Json& rules) {
  // Invalid UTF-8 is replaced, where the default handler would throw.
  auto dump = [](const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); };
  // The month's text without its edits and warnings, written field by field as its dump
  // would write it (the record is not copied for it).
  std::string month;
  if (D.is_object()) {
    month = "{";
    for (auto it = D.begin(); it != D.end(); ++it) {
      // If the edits counted, storing one would change the fingerprint that the same record
      // carries.
      if (it.key() == "edits" || it.key() == "warnDates") continue;
      // Tests what has been written and not the position, so a skipped first field leaves no stray
      // comma.
      if (month.size() > 1) month += ',';
      month += dump(Json(it.key())) + ':' + dump(*it);
    }
    month += '}';
  } else {
    month = dump(D);
  }
  // Compact dumps escape line breaks inside strings, so the newline marks a clear boundary between
  // month and rules.
  return fingerprint(month + "\n" + dump(rules));
}

Json restoredGeneration(const Json& D, const Json& rules) {
  const Json& e = editsOf(D);
  const std::string basis = js::textAt(e, "basis");
  // These cheap tests come before the model is compiled.
  if (basis.empty() || js::textAt(e, "inputs") != inputsOf(D, rules)) return Json();
  SolverModel M = buildModel(D, rules);
  // The basis holds one row of DAYS codes per person, rows joined by "|".
  if (basis.size() != static_cast<std::size_t>(M.n) * (M.DAYS + 1) - (M.n > 0)) return Json();
  CodeGrid g(static_cast<std::size_t>(M.n) * M.DAYS, -1);
  for (int p = 0; p < M.n; ++p)
    for (int d = 0; d < M.DAYS; ++d) {
      // The stride is DAYS + 1 to step over the separator: with 30 days, person 1 starts at
      // character 31. This relies on month::SH giving a negative number for ".".
      const int c = month::SH(std::string_view(&basis[static_cast<std::size_t>(p) * (M.DAYS + 1) + d], 1));
      g[static_cast<std::size_t>(p) * M.DAYS + d] = static_cast<std::int8_t>(c);
    }
  // Taken before assignmentOfGrid can append, so that a differing slot count below reveals surplus
  // holders.
  const SolverModel base = M;
  ScoredAssignment s;
  s.assign = assignmentOfGrid(M, g);
  // A rota that no longer fits the demand (a slot more than the day asks for) is no basis.
  if (M.slots.size() != base.slots.size()) return Json();
  s.eval = evalAssign(s.assign, M, true);
  Json warn = computeWarnMap(*M.month, rules);
  markUnfilledDates(warn, M, s.assign);
  Json last = Json::object();
  last["model"] = modelSummary(M, minPossibleUnfilled(M));
  last["best"] = scoredJson(s, M.DAYS);
  last["grid"] = gridToLabels(M, s.assign);
  // No search ran, so time and evaluations are zero.
  last["ms"] = 0;
  last["evaluations"] = 0;
  // Carries the matching fingerprint along, so editedResult does not report changed inputs for a
  // restored rota.
  last["inputs"] = js::textAt(e, "inputs");
  return {{"warnDates", std::move(warn)}, {"last", std::move(last)}};
}

}  // namespace tolvenry::solver

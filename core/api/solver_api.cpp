#include "api/solver.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "api/guard.h"
#include "month/month.h"
#include "month/shop.h"
#include "solver/edits.h"
#include "solver/evaluate.h"
#include "solver/explain.h"
#include "solver/generation.h"
#include "solver/limits.h"
#include "solver/search.h"
#include "solver/warnings.h"

namespace tolvenry::api {

namespace {

double steadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The month the engine searches, refused when it is far larger than a month.
Json schedulableMonthArg(const std::string& data) {
  Json D = checkedMonthArg(data);
  if (auto why = solver::tooLargeToSchedule(D)) throw UserError(*why);
  return D;
}

// A day index argument.
int dayArg(const std::string& text) {
  std::int64_t d;
  if (!js::asIndex(parseArg(text), d) || d < 0 || d >= (1 << 30)) throw UserError("日期索引需為非負整數");
  return static_cast<int>(d);
}

// The edit operations report a cell or choice that does not fit the month with a message.
template <class F>
Json userFacing(F&& f) {
  try {
    return f();
  } catch (const std::invalid_argument& e) {
    throw UserError(e.what());
  }
}

Json effortJson(const solver::SolveOptions& o) {
  return {{"seeds", o.seeds}, {"iters", o.iters}, {"search", o.strong ? "strong" : "standard"},
          {"improvements", solver::improvementRuns(o)}};
}

}  // namespace

std::string generate(const std::string& data, const std::string& rulesText) {
  return guarded([&] {
    Json D = schedulableMonthArg(data);
    Json rules = parseArg(rulesText);
    // A month with nobody or nothing to schedule gets the reason instead of a search.
    if (auto why = month::generationProblem(D); !why.empty())
      return Json{{"warnDates", Json::object()}, {"last", nullptr}, {"problem", why}};
    return solver::generate(D, rules, solver::searchEffort(rules), steadyMs);
  });
}

std::string solve(const std::string& data, const std::string& rulesText, const std::string& options) {
  return guarded([&] {
    Json D = schedulableMonthArg(data);
    Json rules = parseArg(rulesText);
    Json opt = parseArg(options);
    if (!opt.is_null() && !opt.is_object()) throw UserError("求解選項需為物件：{\"seeds\": N, \"iters\": N}");
    auto effort = opt.is_null() ? solver::searchEffort(rules) : solver::readSolveOptions(opt);
    const Json& pins = js::at(opt, "pins");
    if (!pins.is_null() && !pins.is_array()) throw UserError("鎖定需為清單，每筆 {\"person\", \"date\", \"shift\"}");
    return solver::generate(D, rules, effort, steadyMs, pins);
  });
}

std::string searchPart(const std::string& data, const std::string& rulesText, const std::string& request) {
  return guarded([&] {
    Json D = checkedMonthArg(data);
    Json rules = parseArg(rulesText);
    Json req = parseArg(request);
    return userFacing([&] { return solver::searchPart(D, rules, req); });
  });
}

std::string generateFrom(const std::string& data, const std::string& rulesText, const std::string& parts) {
  return guarded([&] {
    Json D = checkedMonthArg(data);
    Json rules = parseArg(rulesText);
    Json p = parseArg(parts);
    return userFacing([&] { return solver::generateFrom(D, rules, p, steadyMs); });
  });
}

std::string searchEffort(const std::string& rulesText) {
  return guarded([&] { return effortJson(solver::searchEffort(parseArg(rulesText))); });
}

std::string evaluate(const std::string& data, const std::string& rulesText, const std::string& assignText) {
  return guarded([&] {
    const auto in = checkedMonthInput(data);
    Json rules = parseArg(rulesText);
    Json a = parseArg(assignText);
    if (a.is_object() && a.contains("assign")) a = a["assign"];
    if (!a.is_array())
      throw UserError("排班結果需為陣列：每個班次一個人員索引（未排為 -1），或每格一筆 {\"person\", \"date\", \"shift\"}");
    const auto M = solver::buildModel(in->month, rules);
    auto wide = M;
    solver::ScoredAssignment s;
    std::string dropped;
    if (!a.empty() && a[0].is_object()) {
      // A rota given cell by cell: every cell not named is a day off.
      auto cells = solver::readCells(a, M, false);
      dropped = cells.dropped;
      solver::CodeGrid g(static_cast<std::size_t>(M.n) * M.DAYS, -1);
      solver::applyCells(g, M, cells.cells);
      s.assign = solver::assignmentOfGrid(wide, g);
    } else {
      s.assign = assignArg(a, M.slots.size());
    }
    s.eval = solver::evalAssign(s.assign, wide, true);
    Json out = solver::scoredJson(s, M.DAYS);
    out["persons"] = M.P;
    out["labels"] = solver::gridToLabels(wide, s.assign);
    out["unfilledWhy"] = solver::unfilledWhy(M, rules, solver::codeGrid(wide, s.assign));
    if (!dropped.empty()) out["dropped"] = dropped;
    return out;
  });
}

std::string editedResult(const std::string& data, const std::string& rulesText, const std::string& gen) {
  return guarded([&] { return solver::editedResult(checkedMonthArg(data), parseArg(rulesText), parseArg(gen)); });
}

std::string editCell(const std::string& data, const std::string& rulesText, const std::string& gen,
                     const std::string& person, const std::string& dayIndex, const std::string& choice) {
  return guarded([&] {
    Json D = checkedMonthArg(data);
    const Json rules = parseArg(rulesText), g = parseArg(gen);
    Json edits = userFacing([&] {
      return solver::editCell(D, rules, g, js::textOf(parseArg(person)), dayArg(dayIndex), parseArg(choice));
    });
    // The page shows the edited rota at once: it comes with the new edits, parsed once.
    if (edits.is_null()) D.erase("edits");
    else D["edits"] = edits;
    Json shown = solver::editedResult(D, rules, g);
    return Json{{"edits", std::move(edits)}, {"shown", std::move(shown)}};
  });
}

std::string cellEditor(const std::string& data, const std::string& rulesText, const std::string& gen,
                       const std::string& person, const std::string& dayIndex) {
  return guarded([&] {
    Json D = checkedMonthArg(data);
    return userFacing([&] {
      return solver::cellEditor(D, parseArg(rulesText), parseArg(gen), js::textOf(parseArg(person)), dayArg(dayIndex));
    });
  });
}

std::string editsAfterGeneration(const std::string& data, const std::string& rulesText, const std::string& gen) {
  return guarded([&] { return solver::editsAfterGeneration(checkedMonthArg(data), parseArg(rulesText), parseArg(gen)); });
}

std::string restoredGeneration(const std::string& data, const std::string& rulesText) {
  return guarded([&] { return solver::restoredGeneration(schedulableMonthArg(data), parseArg(rulesText)); });
}

std::string unfilledWhy(const std::string& data, const std::string& rulesText, const std::string& last) {
  return guarded([&] {
    const auto in = checkedMonthInput(data);
    Json rules = parseArg(rulesText);
    const auto M = solver::buildModel(in->month, rules);
    return solver::unfilledWhy(M, rules, solver::gridOfResult(M, *sharedArg(last)));
  });
}

std::string computeWarnMap(const std::string& data, const std::string& rulesText) {
  return guarded([&] { return solver::computeWarnMap(*checkedMonthInput(data)->month, parseArg(rulesText)); });
}

std::string dataCell(const std::string& data, const std::string& rulesText, const std::string& personName,
                     const std::string& dayIndex) {
  return guarded([&] {
    const auto in = checkedMonthInput(data);
    Json rules = parseArg(rulesText);
    Json name = parseArg(personName);
    std::int64_t d;
    if (!js::asIndex(parseArg(dayIndex), d) || d < 0 || d >= (1 << 30)) throw UserError("日期索引需為非負整數");
    return solver::dayCellJson(solver::dataCell(*in->month, rules, js::textOf(name), static_cast<int>(d)));
  });
}

}  // namespace tolvenry::api

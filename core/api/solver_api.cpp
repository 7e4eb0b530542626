/*
 * Runs the scheduling engine for callers that pass JSON text: searching for a rota, scoring a
 * given one, laying hand edits over a generated one and explaining gaps. Most calls are stateless:
 * they parse the month and rules, build what they need and return JSON. The exception is the pair
 * rotaEdit and rotaEditChoices, which share one compiled rota under a lock so that repeated edits
 * need not compile it again. Their first call must carry the records; later ones may name only the
 * key.
 */
#include "api/solver.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "api/guard.h"
#include "law/check.h"
#include "law/month.h"
#include "month/month.h"
#include "month/shop.h"
#include "solver/edits.h"
#include "solver/evaluate.h"
#include "solver/explain.h"
#include "solver/generation.h"
#include "solver/limits.h"
#include "solver/search.h"
#include "solver/warnings.h"
#include "report/view.h"

namespace tolvenry::api {

namespace {

// Milliseconds on a clock that never runs backwards, so the difference of two readings holds even
// if the system time is changed; a single reading is not a date.
double steadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The month the engine searches, refused when it is far larger than a month.
std::shared_ptr<const MonthInput> schedulableMonthInput(const std::string& data) {
  auto in = checkedMonthInput(data);
  // The returned value, when there is one, is the reason shown to the user. Checking here keeps an
  // oversized month from reaching the search.
  if (auto why = solver::tooLargeToSchedule(*in->month)) throw UserError(*why);
  return in;
}

// A day index.
int dayOf(const Json& v) {
  std::int64_t d;
  // The upper bound keeps the cast to int in range: 1073741823 passes, 1073741824 is refused. The
  // length of the month is not checked here.
  if (!js::asIndex(v, d) || d < 0 || d >= (1 << 30)) throw UserError("日期索引需為非負整數");
  return static_cast<int>(d);
}

int dayArg(const std::string& text) { return dayOf(parseArg(text)); }

// The edit operations report a cell or choice that does not fit the month with a message.
template <class F>
Json userFacing(F&& f) {
  // Only std::invalid_argument is turned into a UserError; exceptions of unrelated types pass
  // through unchanged.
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

// A month argument's edits and what they are laid over: the base compiled from the month (read
// once, shared with the calls before) and the month's `edits` record.
struct MonthEdits {
  solver::EditBase base;
  Json edits;
};

MonthEdits monthEdits(const std::string& data, const Json& rules, const Json& gen) {
  const auto in = checkedMonthInput(data);
  // The edits are copied out of the record, so they stay usable after `in` is gone.
  return {solver::editBase(in->month, in->record, rules, gen), js::at(*in->record, "edits")};
}

// The rota being edited, kept between calls (rotaEdit): the month as given, for the schedule
// view, and the records compiled for the edits.
struct EditSession {
  std::string key;
  std::shared_ptr<const MonthInput> month;
  solver::EditBase base;
};

// Guards `session`. Callers must hold it for their whole operation, not just the lookup, because
// editSession returns a pointer into the session that another call could replace.
std::mutex sessionLock;
// Holds one rota at most: storing key "b" drops "a", and a later call for "a" without data is
// answered as stale.
std::unique_ptr<EditSession> session;

// The session stored under `key`, stored first from the records when they are given; null when
// they are not and `key` names no stored session. Called under sessionLock.
const EditSession* editSession(const std::string& key, const std::string& data, const std::string& rulesText,
                               const std::string& gen) {
  // A JSON null as data means "use the stored records"; rules and gen are not even parsed then.
  if (parseArg(data).is_null()) return session && session->key == key ? session.get() : nullptr;
  // Dropped before the new records are compiled: if that throws, no session is left, and a later
  // call without data is told it is stale rather than shown an older rota.
  session.reset();
  auto s = std::make_unique<EditSession>();
  s->key = key;
  // Only the base is kept. The month's own edits are let go, because both session calls receive
  // the edits as an argument.
  s->base = monthEdits(data, parseArg(rulesText), parseArg(gen)).base;
  // The view's month comes from monthInput, as it does for scheduleView in the report operations,
  // while the base above was compiled from checkedMonthInput.
  s->month = monthInput(data);
  // Stored only once complete, so a half-filled session can never be found under a key.
  session = std::move(s);
  return session.get();
}

const Json STALE = {{"stale", true}};

}  // namespace

std::string generate(const std::string& data, const std::string& rulesText) {
  return guarded([&] {
    const auto in = schedulableMonthInput(data);
    Json rules = parseArg(rulesText);
    // A month with nobody or nothing to schedule gets the reason instead of a search.
    if (auto why = month::generationProblem(*in->month); !why.empty())
      return Json{{"warnDates", Json::object()}, {"last", nullptr}, {"problem", why}};
    // The effort follows from the rules alone; solve is the variant that lets the caller choose
    // it.
    return solver::generate(in->month, *in->record, rules, solver::searchEffort(rules), steadyMs);
  });
}

std::string solve(const std::string& data, const std::string& rulesText, const std::string& options) {
  return guarded([&] {
    const auto in = schedulableMonthInput(data);
    Json rules = parseArg(rulesText);
    Json opt = parseArg(options);
    if (!opt.is_null() && !opt.is_object()) throw UserError("求解選項需為物件：{\"seeds\": N, \"iters\": N}");
    // Only null options take the effort from the rules. An object goes to readSolveOptions even if
    // it holds nothing but pins, so its effort then comes from the defaults there.
    auto effort = opt.is_null() ? solver::searchEffort(rules) : solver::readSolveOptions(opt);
    // May refer into opt, so opt has to live until the generation returns.
    const Json& pins = js::at(opt, "pins");
    if (!pins.is_null() && !pins.is_array()) throw UserError("鎖定需為清單，每筆 {\"person\", \"date\", \"shift\"}");
    return solver::generate(in->month, *in->record, rules, effort, steadyMs, pins);
  });
}

std::string searchPart(const std::string& data, const std::string& rulesText, const std::string& request) {
  return guarded([&] {
    const auto in = checkedMonthInput(data);
    Json rules = parseArg(rulesText);
    Json req = parseArg(request);
    // A request that does not fit the month is reported to the user through userFacing, as in the
    // edit operations.
    return userFacing([&] { return solver::searchPart(in->month, *in->record, rules, req); });
  });
}

std::string generateFrom(const std::string& data, const std::string& rulesText, const std::string& parts) {
  return guarded([&] {
    const auto in = checkedMonthInput(data);
    Json rules = parseArg(rulesText);
    Json p = parseArg(parts);
    return userFacing([&] { return solver::generateFrom(in->month, *in->record, rules, p, steadyMs); });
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
    // Unwraps a result object. An object without "assign" stays an object and is refused by the
    // next check.
    if (a.is_object() && a.contains("assign")) a = a["assign"];
    if (!a.is_array())
      throw UserError("排班結果需為陣列：每個班次一個人員索引（未排為 -1），或每格一筆 {\"person\", \"date\", \"shift\"}");
    const auto M = solver::buildModel(in->month, rules);
    // The cell form hands this copy to assignmentOfGrid as a modifiable model. Later steps that
    // read s.assign must use the same copy, since its slot positions belong to that model; M stays
    // as built.
    auto wide = M;
    solver::ScoredAssignment s;
    std::string dropped;
    // The first element decides the form of the whole list. An empty list is taken as the index
    // form and handed to assignArg with the slot count.
    if (!a.empty() && a[0].is_object()) {
      // A rota given cell by cell: every cell not named is a day off.
      auto cells = solver::readCells(a, M, solver::CellList::Rota);
      dropped = cells.dropped;
      // One entry for each person and day, -1 meaning off: 12 persons over 30 days give 360
      // entries. The cast comes first so that the product is computed as size_t.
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
    // The grid is rebuilt from the assignment rather than taken from the input, so both input
    // forms are explained in the same way.
    out["unfilledWhy"] = solver::unfilledWhy(M, rules, solver::codeGrid(wide, s.assign));
    // The field is absent, not empty, when no record was left out.
    if (!dropped.empty()) out["dropped"] = dropped;
    return out;
  });
}

std::string editedResult(const std::string& data, const std::string& rulesText, const std::string& gen) {
  return guarded([&] {
    const Json g = parseArg(gen);
    // With no generation to lay edits over, the value (null, for example) goes back as given and
    // the month is not read.
    if (!g.is_object()) return g;
    const MonthEdits m = monthEdits(data, parseArg(rulesText), g);
    return solver::editedResult(m.base, m.edits);
  });
}

std::string editCell(const std::string& data, const std::string& rulesText, const std::string& gen,
                     const std::string& person, const std::string& dayIndex, const std::string& choice) {
  return guarded([&] {
    const MonthEdits m = monthEdits(data, parseArg(rulesText), parseArg(gen));
    Json edits = userFacing([&] {
      return solver::editCell(m.base, m.edits, js::textOf(parseArg(person)), dayArg(dayIndex), parseArg(choice));
    });
    // The page shows the edited rota at once: it comes with the new edits.
    Json shown = solver::editedResult(m.base, edits);
    // Moving has to come last, because the shown rota above is computed from the edits.
    return Json{{"edits", std::move(edits)}, {"shown", std::move(shown)}};
  });
}

std::string cellEditor(const std::string& data, const std::string& rulesText, const std::string& gen,
                       const std::string& person, const std::string& dayIndex) {
  return guarded([&] {
    const MonthEdits m = monthEdits(data, parseArg(rulesText), parseArg(gen));
    return userFacing([&] { return solver::cellEditor(m.base, m.edits, js::textOf(parseArg(person)), dayArg(dayIndex)); });
  });
}

// Works in a fixed order: the change goes into the edits, the edits give the shown rota, and the
// view and the law check are made from that rota. The new edits are not kept in the session, so
// the caller must send the returned ones with its next call or the change is lost.
std::string rotaEdit(const std::string& key, const std::string& data, const std::string& rulesText, const std::string& gen,
                     const std::string& editsText, const std::string& change, const std::string& sel) {
  return guarded([&] {
    std::lock_guard<std::mutex> hold(sessionLock);
    const EditSession* s = editSession(key, data, rulesText, gen);
    if (!s) return STALE;
    const solver::EditBase& b = s->base;
    Json edits = parseArg(editsText);
    const Json c = parseArg(change);
    if (!c.is_null()) {
      if (!c.is_object()) throw UserError("調整需為 {\"person\", \"d\", \"choice\"}");
      edits = userFacing([&] {
        // The day is already a parsed value inside the change record, so it goes to dayOf; dayArg
        // is for arguments that are JSON text themselves.
        return solver::editCell(b, edits, js::textAt(c, "person"), dayOf(js::at(c, "d")), js::at(c, "choice"));
      });
    }
    Json shown = solver::editedResult(b, edits);
    const month::Month& D = *s->month->month;
    // The cells use the rules held by the base, so a call that passes only the key draws with the
    // rules of the stored rota, whatever its rules argument says.
    Json view = report::scheduleView(D, b.rules, shown, parseArg(sel), [&](const std::string& name, int d) {
      return solver::dayCellJson(solver::dataCell(D, b.rules, name, d));
    });
    Json law = Json();
    // Without a present view and a best rota there is nothing to check, and law stays null.
    if (js::truthyAt(view, "present") && js::truthyAt(shown, "best")) {
      const auto check = law::checkGrid(b.rules, b.M, law::rotaGrid(b.rules, b.M, shown));
      law = law::reportJson(check.report, check.settings, check.carry.message);
    }
    // The law report is put into the view before the view is moved into the result.
    view["law"] = std::move(law);
    return Json{{"edits", std::move(edits)}, {"shown", std::move(shown)}, {"view", std::move(view)}};
  });
}

std::string rotaEditChoices(const std::string& key, const std::string& data, const std::string& rulesText,
                            const std::string& gen, const std::string& edits, const std::string& person,
                            const std::string& dayIndex) {
  return guarded([&] {
    std::lock_guard<std::mutex> hold(sessionLock);
    const EditSession* s = editSession(key, data, rulesText, gen);
    if (!s) return STALE;
    // Reads the stored base only; the choices are worked out for the edits passed in, and the
    // session stays as it was.
    return userFacing([&] {
      return solver::cellEditor(s->base, parseArg(edits), js::textOf(parseArg(person)), dayArg(dayIndex));
    });
  });
}

std::string editsAfterGeneration(const std::string& data, const std::string& rulesText, const std::string& gen) {
  return guarded([&] {
    const MonthEdits m = monthEdits(data, parseArg(rulesText), parseArg(gen));
    return solver::editsAfterGeneration(m.base, m.edits);
  });
}

std::string restoredGeneration(const std::string& data, const std::string& rulesText) {
  // The temporary month input lives to the end of the full expression, so the reference to its
  // record holds for the whole call.
  return guarded([&] { return solver::restoredGeneration(*schedulableMonthInput(data)->record, parseArg(rulesText)); });
}

std::string unfilledWhy(const std::string& data, const std::string& rulesText, const std::string& last) {
  return guarded([&] {
    const auto in = checkedMonthInput(data);
    Json rules = parseArg(rulesText);
    const auto M = solver::buildModel(in->month, rules);
    // The result is read against a model built from this month and these rules, so `last` should
    // come from the same two for the reasons to fit.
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
    // The same range as dayOf. A day past the end of the month is not refused here but passed on
    // to solver::dataCell.
    if (!js::asIndex(parseArg(dayIndex), d) || d < 0 || d >= (1 << 30)) throw UserError("日期索引需為非負整數");
    return solver::dayCellJson(solver::dataCell(*in->month, rules, js::textOf(name), static_cast<int>(d)));
  });
}

}  // namespace tolvenry::api

/*
 * Builds staffing messages per date from a month's demand and from what each person can work.
 * computeWarnMap feeds dataCell's answers into warnMapCore, which compares demand with candidates
 * without looking at any rota; markUnfilledDates merges in the slots an assignment left at -1. The
 * map itself is the shared state: a date gets a key once it has a message, and the merge restores
 * day order at its end.
 */
#include "solver/warnings.h"

#include <algorithm>

#include "rules/persons.h"

namespace tolvenry::solver {

namespace {

bool holds(const std::vector<int>& days, int d) { return std::find(days.begin(), days.end(), d) != days.end(); }

// The map with its keys in the order of the month's dates (keys of other dates after them).
Json inDayOrder(const Json& warn, const std::vector<std::string>& dates) {
  Json out = Json::object();
  for (const auto& key : dates)
    if (warn.contains(key) && !out.contains(key)) out[key] = warn[key];
  for (auto it = warn.begin(); it != warn.end(); ++it)
    if (!out.contains(it.key())) out[it.key()] = it.value();
  return out;
}

}  // namespace

Json dayCellJson(const DayCell& c) {
  Json o = {{"type", c.type}, {"shifts", c.shifts}, {"black", c.black}};
  if (!c.note.empty()) o["note"] = c.note;
  return o;
}

DayCell dataCell(const month::Month& D, const Json& rules, const std::string& name, int d) {
  const bool black = D.blackRest.has(name, d);
  const bool blackRestPerson = !name.empty() && rules::settingPerson(rules, rules::BLACK_REST_PERSON, D.persons) == name;
  // With the setting on, this person's black rest wins over eligibility: the cell leaves here as x
  // with no shifts, before the lists are read.
  if (black && blackRestPerson && rules::blackRestOn(rules)) return DayCell{std::string(1, 'x'), {}, true, {}};
  DayCell cell;
  cell.black = black;
  const auto& codes = D.shiftCodes;
  for (const auto& code : codes)
    if (holds(D.eligDays(code, name), d)) cell.shifts.push_back(code);
  // With the setting off, the same person's black day is offered E in first place, if the month
  // has that code and the person lacks it. The cell then holds a shift and so becomes ok below.
  if (cell.black && blackRestPerson && !rules::blackRestOn(rules) && std::find(codes.begin(), codes.end(), "E") != codes.end() &&
      std::find(cell.shifts.begin(), cell.shifts.end(), "E") == cell.shifts.end()) {
    std::vector<std::string> withEarly{std::string("E")};
    withEarly.insert(withEarly.end(), cell.shifts.begin(), cell.shifts.end());
    cell.shifts = std::move(withEarly);
  }
  const bool avail = D.avail.has(name, d);
  // avail alone makes the cell ok even without shifts; warnMapCore still skips such a cell because
  // it also asks for a shift.
  cell.type = std::string((!cell.shifts.empty() || avail) ? "ok" : "x");
  return cell;
}

Json warnMapCore(const month::Month& D, const Json& rules, const CellFn& getCell) {
  Json warn = Json::object();
  const auto& persons = D.persons;
  const int DAYS = D.days();
  for (int d = 0; d < DAYS; ++d) {
    const auto demand = month::effectiveDemand(d, D, rules);
    if (demand.empty()) continue;
    std::vector<std::pair<std::string, int>> need;  // in order of first appearance
    for (const auto& code : demand) {
      auto it = std::find_if(need.begin(), need.end(), [&](const auto& x) { return x.first == code; });
      if (it == need.end())
        need.emplace_back(code, 1);
      else
        ++it->second;
    }
    // A person counts once in available but in cand for each needed code they can work. With
    // demand E and L and one person able to do both, cand is 1 and 1, so just the day total, 1
    // against 2, shows the shortage.
    std::vector<int> cand(need.size(), 0);
    int available = 0;
    for (const auto& name : persons) {
      std::optional<DayCell> cell = getCell(name, d);
      if (!cell || cell->type != "ok" || cell->shifts.empty()) continue;
      ++available;
      for (const auto& code : cell->shifts)
        for (std::size_t i = 0; i < need.size(); ++i)
          if (need[i].first == code) ++cand[i];
    }
    Json list = Json::array();
    for (std::size_t i = 0; i < need.size(); ++i)
      if (cand[i] < need[i].second)
        list.push_back(D.shiftLabel(need[i].first, d) + " 需 " + std::to_string(need[i].second) +
                       " 人、可排 " + std::to_string(cand[i]) + " 人");
    if (available == 0)
      list.push_back("當天沒有任何可排人員");
    else if (available < static_cast<int>(demand.size()))
      list.push_back("需 " + std::to_string(demand.size()) + " 個班次、只有 " + std::to_string(available) + " 人可排");
    if (!list.empty()) {
      const std::string& key = D.dateAt(d);
      Json& target = warn[key];
      if (!target.is_array()) target = Json::array();
      for (auto& m : list) target.push_back(std::move(m));
    }
  }
  return warn;
}

Json computeWarnMap(const month::Month& D, const Json& rules) {
  return warnMapCore(D, rules, [&](const std::string& name, int d) { return std::optional<DayCell>(dataCell(D, rules, name, d)); });
}

void markUnfilledDates(Json& warn, const SolverModel& M, const std::vector<int>& assign) {
  if (!warn.is_object()) warn = Json::object();
  for (std::size_t k = 0; k < M.slots.size(); ++k) {
    // Slots past the end of assign count as unfilled, the same as -1.
    if (k < assign.size() && assign[k] != -1) continue;
    const Slot& s = M.slots[k];
    if (s.d < 0 || s.d >= M.DAYS) continue;
    const std::string label = M.labelOf(s.sh, s.d);
    const std::string message = label + " 當天排不出來（缺人或規則限制）";
    const std::string& key = M.dates[s.d];
    // Each message contains its label, so two unfilled slots with one label on the same date give
    // one message.
    bool known = false;
    if (warn.contains(key) && warn[key].is_array())
      for (const auto& m : warn[key])
        if (m.is_string() && (m.get_ref<const std::string&>().find(label) != std::string::npos ||
                              m.get_ref<const std::string&>() == message))
          known = true;
    if (known) continue;
    Json& list = warn[key];
    if (!list.is_array()) list = Json::array();
    list.push_back(message);
  }
  warn = inDayOrder(warn, M.dates);
}

}  // namespace tolvenry::solver

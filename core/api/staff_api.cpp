/*
 * Reads and changes the weekly rules of the staff through JSON text. Operations that change the
 * month share one pattern: copy the record, let the staff code alter the copy in place next to the
 * compiled month, and return the copy. No state is kept here, so the caller must store the
 * returned data before its next call. The view is different in that it sends back only the one
 * field that changed.
 */
#include "api/staff.h"

#include <cmath>
#include <stdexcept>

#include "api/guard.h"
#include "month/month.h"
#include "staff/editor.h"
#include "staff/staff.h"

namespace tolvenry::api {

namespace {

std::int64_t nowOf(const std::string& clock) {
  double now = js::numberAt(parseArg(clock), "nowMs");
  // NaN and infinity cannot be cast to an integer, so they give 0; a fraction is cut off, 1500.9
  // becoming 1500.
  return std::isfinite(now) ? static_cast<std::int64_t>(now) : 0;
}

std::string personArg(const std::string& text) {
  Json p = parseArg(text);
  // Only a JSON string is accepted: 5 or null is refused instead of being turned into text, as
  // applyStaffRules does with the entries of its list.
  if (!p.is_string()) throw UserError("請指定人員");
  return p.get<std::string>();
}

}  // namespace

std::string staffSplitIndex(const std::string& data) {
  return guarded([&] { return Json(staff::staffSplitIndex(*monthRecordInput(data)->month)); });
}

std::string staffInferFromData(const std::string& data, const std::string& person, const std::string& clock) {
  return guarded([&] { return staff::staffInferFromData(*monthRecordInput(data)->month, personArg(person), nowOf(clock)); });
}

std::string getStaffRule(const std::string& data, const std::string& person, const std::string& clock) {
  return guarded([&] {
    const auto in = monthRecordInput(data);
    Json D = *in->record;
    // Writes the rule into D as well as returning it, so D may be moved only after this call.
    Json rule = staff::getStaffRule(D, *in->month, personArg(person), nowOf(clock));
    return Json{{"data", std::move(D)}, {"rule", std::move(rule)}};
  });
}

std::string applyStaffRuleToData(const std::string& data, const std::string& person, const std::string& rules,
                                 const std::string& clock) {
  return guarded([&] {
    const auto in = monthRecordInput(data);
    Json D = *in->record;
    staff::applyStaffRuleToData(D, *in->month, personArg(person), parseArg(rules), nowOf(clock));
    return D;
  });
}

std::string applyStaffRules(const std::string& data, const std::string& persons, const std::string& rules,
                            const std::string& clock) {
  return guarded([&] {
    const auto in = monthRecordInput(data);
    const month::Month& M = *in->month;
    Json D = *in->record;
    Json who = parseArg(persons);
    std::vector<std::string> names;
    // Null stands for the whole roster, whereas an empty list names nobody and gives the data back
    // unchanged.
    if (who.is_null()) {
      names = M.persons;
    } else if (who.is_array()) {
      for (const auto& p : who) names.push_back(js::textOf(p));
    } else {
      throw UserError("請指定人員");
    }
    const Json settings = parseArg(rules);
    // Settings and time are read once, so everyone in the loop gets the same ones.
    const std::int64_t now = nowOf(clock);
    // Changes build up in D from person to person, while M stays the month as it was given. An
    // error for one person ends the call, and the work done on D is dropped with it.
    for (const auto& p : names) staff::applyStaffRuleToData(D, M, p, settings, now);
    return D;
  });
}

std::string staffResync(const std::string& data, const std::string& clock) {
  return guarded([&] {
    const auto in = monthRecordInput(data);
    Json D = *in->record;
    staff::staffResync(D, *in->month, nowOf(clock));
    return D;
  });
}

std::string staffView(const std::string& data, const std::string& selected, const std::string& clock) {
  return guarded([&] {
    const auto in = monthRecordInput(data);
    const std::int64_t now = nowOf(clock);
    Json view = staff::staffView(*in->record, *in->month, js::textOf(parseArg(selected)), now);
    // The field the rules are kept in comes back only when showing the person stored their
    // rule in it (the rest of the month, which may be large, stays as it is).
    Json set = Json();
    // A reference into view, so it must not be used after view is moved below. get_ref also
    // requires the field to be a string.
    const std::string& sel = view["selected"].get_ref<const std::string&>();
    // An empty name means nobody is shown, so there is no rule to store and set stays null.
    if (!sel.empty() && !staff::holdsStaffRule(*in->record, sel)) {
      set = Json::object();
      // Starts from the rules already stored: the caller replaces the whole field, so leaving
      // these out would lose the rules of the other persons.
      if (in->record->contains("staffRules")) set["staffRules"] = (*in->record)["staffRules"];
      // Called for what it writes: `set` takes the place of the full record and receives the shown
      // person's rule. Its return value is not needed.
      staff::getStaffRule(set, *in->month, sel, now);
    }
    return Json{{"set", std::move(set)}, {"view", std::move(view)}};
  });
}

std::string staffEdit(const std::string& data, const std::string& edit, const std::string& clock) {
  return guarded([&] {
    const auto in = monthRecordInput(data);
    Json D = *in->record;
    // The edit works on the copy D, so one that fails halfway leaves nothing behind; its reason
    // goes to the user after a fixed lead-in.
    try {
      staff::staffEdit(D, *in->month, parseArg(edit), nowOf(clock));
    } catch (const std::invalid_argument& e) {
      throw UserError(std::string("無法修改人員設定：") + e.what());
    }
    return D;
  });
}

}  // namespace tolvenry::api

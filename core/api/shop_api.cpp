/*
 * Shows and edits the shop's master data: roster, shift tables and demand. The view is read from
 * two forms of the same month, the raw record for texts and tables and the compiled month for
 * roster, codes and demand. The edit and the clean-up work on records parsed afresh from the text
 * and send the changed ones back, so nothing is kept between calls.
 */
#include "api/shop.h"

#include "api/guard.h"
#include "month/month.h"
#include "month/shop.h"

namespace tolvenry::api {

namespace {

// One row of a shift table as the card shows it: the day table's own entry, or the regular
// entry it falls back to (`inherited`).
Json shiftRow(const Json& D, const std::string& table, const std::string& code, bool sat) {
  const Json& own = js::at(js::at(D, table), code);
  const Json& regular = js::at(js::objectAt(D, "shifts"), code);
  // A `sat` row reads the object nested in the regular entry, so the table argument has no effect
  // on it.
  const Json& def = sat ? js::at(regular, "sat") : own;
  // Anything but an object counts as no entry of its own. For the plain row of "shifts", own and
  // regular are the same entry, so the flag is then true only when the regular entry itself is no
  // object.
  const bool inherited = !def.is_object();
  const Json& shown = inherited ? regular : def;
  Json hours = js::at(shown, "hours");
  return {{"code", code}, {"sat", sat}, {"inherited", inherited},
          {"label", js::textAt(shown, "label")}, {"time", js::textAt(shown, "time")},
          {"hours", hours.is_null() ? Json("") : Json(js::textOf(hours))}};
}

}  // namespace

std::string shopView(const std::string& data, const std::string& rulesText) {
  return guarded([&] {
    const auto in = monthRecordInput(data);
    const Json& D = *in->record;
    const month::Month& M = *in->month;
    (void)rulesText;
    Json persons = Json::array();
    const Json& info = js::objectAt(D, "personInfo");
    // The roster decides the rows and their order, so a personInfo entry for a name outside it
    // does not appear.
    for (const auto& p : M.persons) {
      const Json& i = js::at(info, p);
      persons.push_back({{"name", p}, {"hours", js::textOf(js::at(i, "hours"))}, {"note", js::textAt(i, "note")}});
    }
    const auto& codes = M.shiftCodes;
    Json tables = Json::array();
    const std::pair<const char*, const char*> titles[] = {
        {"shifts", "一般日"}, {"shiftsW", "特殊時段（分界起）"}, {"shiftsH", "國曆見紅日"}};
    for (auto [table, title] : titles) {
      Json rows = Json::array();
      for (const auto& c : codes) {
        rows.push_back(shiftRow(D, table, c, false));
        // Only code S of the regular table gets a second row, right after its first: codes E and S
        // give E, S and S with sat true. The std::string is needed because comparing two char
        // pointers would compare addresses, not text.
        if (std::string(table) == "shifts" && c == "S") rows.push_back(shiftRow(D, table, c, true));
      }
      tables.push_back({{"table", table}, {"title", title}, {"rows", rows}});
    }
    Json free = Json::array();
    // Collects the codes the month does not use, in the order of SH_NAME.
    for (auto c : month::SH_NAME)
      if (std::find(codes.begin(), codes.end(), std::string(c)) == codes.end()) free.push_back(std::string(c));
    return Json{{"shop", js::textAt(D, "shop")}, {"persons", persons}, {"codes", codes}, {"freeCodes", free},
                {"tables", tables}, {"demand", month::demandTable(M)},
                {"special", {{"person", M.specialShiftPerson}, {"days", M.e16}}}};
  });
}

std::string shopEdit(const std::string& data, const std::string& rules, const std::string& aliases,
                     const std::string& edit) {
  return guarded([&] {
    month::ShopRecords in{monthArg(data), parseArg(rules), parseArg(aliases)};
    const Json e = parseArg(edit);
    if (!e.is_object()) throw UserError("編輯需為物件");
    // The edit gets records parsed from the text, so after a refusal the caller's own copies still
    // hold and only the field and reason go back.
    auto r = month::shopEdit(in, e);
    if (!r.ok) return Json{{"ok", false}, {"field", r.field}, {"reason", r.reason}};
    return Json{{"ok", true}, {"data", std::move(r.records.data)}, {"rules", std::move(r.records.rules)},
                {"aliases", std::move(r.records.aliases)}, {"message", r.message}};
  });
}

std::string dropUnknownPersons(const std::string& data) {
  return guarded([&] {
    Json D = monthArg(data);
    // D is cleaned in place, so this must run before D is moved into the result.
    const auto dropped = month::dropUnknownPersons(D);
    if (dropped.empty()) return Json{{"data", nullptr}, {"dropped", Json::array()}, {"message", ""}};
    const std::string message = "資料中有不在人員名單上的名字，相關的可排日與設定已移除：" + js::join(dropped, "、");
    return Json{{"data", std::move(D)}, {"dropped", dropped}, {"message", message}};
  });
}

}  // namespace tolvenry::api

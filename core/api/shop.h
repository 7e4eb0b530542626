// The shop card's operations: the shop's name, roster, shift types and daily demand, and the
// load-time clean-up of entries that name nobody on the roster (core/month/shop.h).
//
// Shapes (JSON in, JSON out):
//   shopView(data, rules)               -> {"shop", "persons": [{name, hours, note}], "codes": [code],
//                                           "tables": [{table, title, rows: [{code, sat, label, time,
//                                           hours, inherited}]}], "demand": demandTable,
//                                           "special": {person, days}}
//   shopEdit(data, rules, aliases, edit) -> {"ok": true, "data", "rules", "aliases", "message"} or
//                                           {"ok": false, "field", "reason"}; aliases may be null
//   dropUnknownPersons(data)            -> {"data", "dropped": [name], "message"}; a clean month
//                                          gives data null and message "" (the month stands)
#pragma once

#include <string>

namespace tolvenry::api {

std::string shopView(const std::string& data, const std::string& rules);
std::string shopEdit(const std::string& data, const std::string& rules, const std::string& aliases,
                     const std::string& edit);
std::string dropUnknownPersons(const std::string& data);

}  // namespace tolvenry::api

/*
 * Parses the string arguments of the view and rule-edit calls and hands them to the views
 * functions. Parsing and the call both happen inside the guarded lambda, so a failure in either is
 * raised within guarded.
 */
#include "api/api.h"
#include "api/guard.h"
#include "views/avail.h"
#include "views/ruleform.h"

namespace tolvenry::api {

std::string availView(const std::string& data, const std::string& rules) {
  return guarded([&] { return views::availView(*monthInput(data)->month, parseArg(rules)); });
}

std::string ruleForm(const std::string& data, const std::string& rules) {
  return guarded([&] { return views::ruleForm(*monthInput(data)->month, parseArg(rules)); });
}

std::string setRuleField(const std::string& rules, const std::string& edit) {
  return guarded([&] {
    Json e = parseArg(edit);
    return views::setRuleField(parseArg(rules), js::textAt(e, "key"), js::at(e, "value"));
  });
}

std::string setCustomField(const std::string& rules, const std::string& edit) {
  return guarded([&] {
    Json e = parseArg(edit);
    std::int64_t index = -1;
    // An index that asIndex rejects goes on as -1, which is no list position.
    if (!js::asIndex(js::at(e, "index"), index)) index = -1;
    return views::setCustomField(parseArg(rules), index, js::textAt(e, "field"), js::at(e, "value"));
  });
}

}  // namespace tolvenry::api

#include "api/api.h"
#include "api/guard.h"
#include "month/month.h"
#include "rules/rules.h"

namespace tolvenry::api {

std::string checkMonth(const std::string& data) {
  return guarded([&] {
    return Json{{"ok", month::hasRequiredKeys(parseArg(data))}, {"message", std::string(month::FORMAT_MESSAGE)}};
  });
}

std::string readSettingsFile(const std::string& file) {
  return guarded([&] {
    Json f = parseArg(file);
    if (!js::truthyAt(f, "rules")) return Json{{"ok", false}, {"message", "這不是規則設定檔"}};
    return Json{{"ok", true}, {"rules", rules::readRules(f["rules"])}};
  });
}

}  // namespace tolvenry::api

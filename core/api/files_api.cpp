/*
 * Decides whether a chosen file or a stored record may be loaded. The operations run inside
 * guarded, so malformed text comes back as an error record, while a file that parses but is
 * refused is an ordinary result with ok false. Wrong names and wrong settings are gathered first
 * and then joined by listed into a single message.
 */
#include <algorithm>

#include "api/api.h"
#include "api/guard.h"
#include "month/month.h"
#include "rules/rules.h"
#include "rules/validate.h"

namespace tolvenry::api {
namespace {

// One message for every wrong field; a file with very many stops the list after a few.
std::string listed(std::string_view head, const std::vector<std::string>& problems) {
  // With 11 problems the first 8 are spelled out and the tail counts the other 3; with 8 or fewer
  // there is no tail.
  constexpr std::size_t kShown = 8;
  std::vector<std::string> parts(problems.begin(), problems.begin() + std::min(problems.size(), kShown));
  std::string s = std::string(head) + js::join(parts, "；");
  if (problems.size() > kShown) s += "；另有 " + std::to_string(problems.size() - kShown) + " 項";
  return s + "。";
}

// A roster name is a non-empty text: anything else cannot be shown, matched or edited.
std::vector<std::string> nameProblems(const Json& D) {
  std::vector<std::string> out;
  const Json& persons = js::at(D, "persons");
  if (!persons.is_array()) return out;
  for (std::size_t i = 0; i < persons.size(); ++i) {
    const Json& p = persons[i];
    // The dumped value is cut at 40 bytes, which can split a multi-byte character; resultText
    // serialises with the replace handler, so the message still becomes valid JSON.
    if (!p.is_string() || js::trim(p.get<std::string>()).empty())
      out.push_back("persons 第 " + std::to_string(i + 1) + " 位的名字需為非空白的文字，檔案中是 " +
                    p.dump(-1, ' ', false, Json::error_handler_t::replace).substr(0, 40));
  }
  return out;
}

}  // namespace

std::string parseFile(const std::string& text) {
  return guarded([&] {
    // Two readings are needed: the argument is itself a JSON string, and its content is the file.
    // The argument "[1]" in quotes first gives the text [1], then a list of one number.
    Json t = parseArg(text);
    if (!t.is_string()) throw UserError("JSON 格式錯誤：檔案內容需為文字");
    return parseArg(t.get_ref<const std::string&>());
  });
}

std::string checkMonth(const std::string& data) {
  return guarded([&] {
    // The format message is filled in on success too, so ok must be looked at first.
    return Json{{"ok", month::hasRequiredKeys(*sharedArg(data))}, {"message", std::string(month::FORMAT_MESSAGE)}};
  });
}

std::string checkDataFile(const std::string& data) {
  return guarded([&] {
    const auto shared = sharedArg(data);
    const Json& D = *shared;
    if (!month::hasRequiredKeys(D)) return Json{{"ok", false}, {"message", std::string(month::FORMAT_MESSAGE)}};
    auto problems = nameProblems(D);
    if (!problems.empty()) return Json{{"ok", false}, {"message", listed("資料檔有誤，沒有載入：", problems)}};
    return Json{{"ok", true}, {"message", ""}};
  });
}

std::string readSettingsFile(const std::string& file) {
  return guarded([&] {
    Json f = parseArg(file);
    if (!js::truthyAt(f, "rules")) return Json{{"ok", false}, {"message", "這不是規則設定檔"}};
    auto problems = rules::settingsProblems(f["rules"]);
    if (!problems.empty()) return Json{{"ok", false}, {"message", listed("規則設定檔有誤，沒有載入：", problems)}};
    return Json{{"ok", true}, {"rules", rules::readRules(f["rules"])}};
  });
}

}  // namespace tolvenry::api

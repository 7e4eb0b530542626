#include "api/guard.h"

#include "month/month.h"

namespace tolvenry::api {

Json parseArg(std::string_view text) {
  if (js::nestingDepth(text) > js::MAX_DEPTH)
    throw UserError("JSON 格式錯誤：資料的巢狀層數超過上限 " + std::to_string(js::MAX_DEPTH) + " 層");
  try {
    return js::parseRemembered(text);
  } catch (const Json::parse_error& e) {
    throw UserError(std::string("JSON 格式錯誤：") + e.what());
  }
}

Json monthArg(std::string_view text) {
  Json D = parseArg(text);
  if (!D.is_object()) throw UserError(std::string(month::FORMAT_MESSAGE));
  return D;
}

Json checkedMonthArg(std::string_view text) {
  Json D = parseArg(text);
  if (!month::hasRequiredKeys(D)) throw UserError(std::string(month::FORMAT_MESSAGE));
  month::normalizeData(D);
  return D;
}

std::vector<int> assignArg(const Json& a, std::size_t slots) {
  if (!a.is_array()) throw UserError("排班結果需為陣列（每個班次一個人員索引，未排為 -1）");
  std::vector<int> assign;
  for (const auto& v : a) {
    std::int64_t i;
    assign.push_back(js::asIndex(v, i) && i >= 0 && i < (1 << 30) ? static_cast<int>(i) : -1);
  }
  assign.resize(slots, -1);
  return assign;
}

}  // namespace tolvenry::api

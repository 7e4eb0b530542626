#include "api/guard.h"

namespace tolvenry::api {

Json parseArg(std::string_view text) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    throw UserError(std::string("JSON 格式錯誤：") + e.what());
  }
}

}  // namespace tolvenry::api

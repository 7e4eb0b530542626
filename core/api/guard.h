// The facade's boundary: every operation takes and returns JSON text, and nothing throws
// across it. A failure comes back as an error record {"error": "<message>"}.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "js/js.h"
#include "month/record.h"

namespace tolvenry::api {

// A failure whose message is meant for the user as it stands.
struct UserError : std::exception {
  std::string message;
  explicit UserError(std::string m) : message(std::move(m)) {}
  const char* what() const noexcept override { return message.c_str(); }
};

inline std::string errorRecord(std::string_view message) {
  Json e = Json::object();
  e["error"] = std::string(message);
  return e.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Every argument read below may be a handle of a text kept in the core (keepText), a short
// text the page passes in place of the kept one: a month of many notes is hundreds of
// kilobytes, and copying it into the core for each call cost more than most calls. A handle
// stays valid until dropped and is never reused; an unknown handle reads as the (malformed)
// text it is.
bool isHandle(std::string_view arg);

// Parses one JSON argument; a malformed text, or one nested deeper than js::MAX_DEPTH, becomes
// "JSON 格式錯誤：" and the reason. A long text (the month, mostly) is the caller's own copy of
// what sharedArg keeps of it.
Json parseArg(std::string_view text);
// The same, shared: the last few texts parsed are kept, so that the calls of one redraw, which
// pass the same month and the same rota to one operation after another, parse each once.
std::shared_ptr<const Json> sharedArg(std::string_view text);

// A month record argument: a JSON object; anything else is refused with the format message.
Json monthArg(std::string_view text);
// A month record as the engine reads it: the required keys checked, then normalised.
Json checkedMonthArg(std::string_view text);

// A month argument read once: the record (as stored, or checked and normalised) and its typed
// reading, kept for the following calls on the same text.
struct MonthInput {
  std::shared_ptr<const Json> record;
  std::shared_ptr<const month::Month> month;
};
std::shared_ptr<const MonthInput> monthInput(std::string_view text);         // as parseArg
std::shared_ptr<const MonthInput> monthRecordInput(std::string_view text);   // as monthArg
std::shared_ptr<const MonthInput> checkedMonthInput(std::string_view text);  // as checkedMonthArg

// A rota argument: a list holding, per slot, a person index or -1 (anything else reads as -1).
// The list is fitted to `slots` entries.
std::vector<int> assignArg(const Json& a, std::size_t slots);

// The text of a result. The latest long one is kept with its value, for keepResult.
std::string resultText(Json&& result);

// Runs f (returning Json) and serialises its result, turning every exception into an error record.
template <class F>
std::string guarded(F&& f) {
  try {
    return resultText(f());
  } catch (const UserError& e) {
    return errorRecord(e.message);
  } catch (const std::exception& e) {
    return errorRecord(std::string("內部錯誤：") + e.what());
  } catch (...) {
    return errorRecord("內部錯誤");
  }
}

}  // namespace tolvenry::api

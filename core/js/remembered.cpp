#include <functional>
#include <list>
#include <memory>
#include <mutex>

#include "js/js.h"

namespace tolvenry::js {

namespace {

// The texts kept: at most this many, and no more than this many bytes of text between them
// (the value read from a text can take many times its size).
constexpr std::size_t kKeep = 3;
constexpr std::size_t kKeepBytes = 3u << 20;

struct Kept {
  std::string text;
  std::size_t hash;
  std::shared_ptr<const Json> value;
};

std::mutex keptLock;
std::list<Kept> kept;  // the latest used first

// The entry for this text, moved to the front; null when the text is not kept.
Kept* lookUp(std::string_view text, std::size_t hash) {
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->hash != hash || it->text != text) continue;
    kept.splice(kept.begin(), kept, it);
    return &kept.front();
  }
  return nullptr;
}

void keep(std::string_view text, std::size_t hash) {
  kept.push_front(Kept{std::string(text), hash, nullptr});
  std::size_t bytes = 0, n = 0;
  for (auto it = kept.begin(); it != kept.end();) {
    bytes += it->text.size();
    if (++n > kKeep || (n > 1 && bytes > kKeepBytes))
      it = kept.erase(it);
    else
      ++it;
  }
}

}  // namespace

// In the page a long text is nearly always the month, which comes again with the next call:
// its value is kept from the first reading. Natively a text is mostly read once (a data file
// given to the command-line tool), so a text seen for the first time is only noted (keeping its
// value costs a copy that a single reading never earns back) and kept from its second reading.
#ifdef __EMSCRIPTEN__
constexpr bool kKeepFromFirst = true;
#else
constexpr bool kKeepFromFirst = false;
#endif

Json parseRemembered(std::string_view text) {
  if (text.size() < REMEMBER_FROM) return Json::parse(text.begin(), text.end());
  const std::size_t hash = std::hash<std::string_view>{}(text);
  std::shared_ptr<const Json> value;
  bool seen = false;
  {
    std::lock_guard lock(keptLock);
    if (Kept* k = lookUp(text, hash)) {
      value = k->value;
      seen = true;
    } else {
      keep(text, hash);
    }
  }
  if (value) return *value;
  Json parsed = Json::parse(text.begin(), text.end());
  if (seen || kKeepFromFirst) {
    value = std::make_shared<const Json>(parsed);
    std::lock_guard lock(keptLock);
    if (Kept* k = lookUp(text, hash)) k->value = std::move(value);
  }
  return parsed;
}

}  // namespace tolvenry::js

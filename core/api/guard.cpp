#include "api/guard.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "month/month.h"

namespace tolvenry::api {

namespace {

// The last few texts with what was made of them, the latest first.
template <class T>
struct Recent {
  static constexpr std::size_t kKept = 4;
  std::vector<std::pair<std::string, std::shared_ptr<const T>>> entries;

  template <class Make>
  std::shared_ptr<const T> get(std::string_view text, Make&& make) {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].first == text) {
        std::rotate(entries.begin(), entries.begin() + i, entries.begin() + i + 1);
        return entries.front().second;
      }
    std::shared_ptr<const T> made = make();
    if (entries.size() == kKept) entries.pop_back();
    entries.emplace(entries.begin(), std::string(text), made);
    return made;
  }
};

Json parseText(std::string_view text) {
  if (js::nestingDepth(text) > js::MAX_DEPTH)
    throw UserError("JSON 格式錯誤：資料的巢狀層數超過上限 " + std::to_string(js::MAX_DEPTH) + " 層");
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    throw UserError(std::string("JSON 格式錯誤：") + e.what());
  }
}

// From this length on a text is worth keeping: the page passes the same month (hundreds of
// kilobytes for a month of many notes) to nearly every call, and reading it each time cost
// more than the calls did. Shorter texts are simply read again.
constexpr std::size_t kShareFrom = 16 * 1024;

}  // namespace

namespace {

// The texts kept by keepText, by number. A handle is kMark and the number in decimal,
// optionally followed by kMark and a JSON object of fields that stand in place of the kept
// record's fields of the same names (the fields the page has set anew since).
constexpr char kMark = '\x01';

struct Kept {
  std::uint64_t next = 1;
  std::unordered_map<std::uint64_t, std::string> texts;
};

Kept& kept() {
  thread_local Kept k;
  return k;
}

struct Handle {
  std::uint64_t number = 0;    // 0: not a handle
  std::string_view base;       // the handle without its fields
  std::string_view fields;     // the fields' JSON text, or empty
};

Handle handleOf(std::string_view arg) {
  Handle h;
  if (arg.size() < 2 || arg[0] != kMark) return h;
  std::size_t i = 1;
  std::uint64_t n = 0;
  for (; i < arg.size() && i <= 20 && arg[i] >= '0' && arg[i] <= '9'; ++i) n = n * 10 + static_cast<std::uint64_t>(arg[i] - '0');
  if (i == 1 || (i < arg.size() && arg[i] != kMark)) return h;
  h.number = n;
  h.base = arg.substr(0, i);
  if (i < arg.size()) h.fields = arg.substr(i + 1);
  return h;
}

const std::string* keptText(std::uint64_t n) {
  const auto& texts = kept().texts;
  const auto it = texts.find(n);
  return it == texts.end() ? nullptr : &it->second;
}

// A dropped handle is refused as the malformed text it is, also where what was read from it is
// still kept.
void refuseDropped(std::string_view text) {
  if (const Handle h = handleOf(text); h.number && !keptText(h.number)) parseText(text);
}

}  // namespace

std::string keepText(const std::string& text) {
  Kept& k = kept();
  const std::uint64_t n = k.next++;
  k.texts.emplace(n, text);
  return kMark + std::to_string(n);
}

void dropText(const std::string& handle) {
  if (const Handle h = handleOf(handle); h.number) kept().texts.erase(h.number);
}

bool isHandle(std::string_view arg) {
  const Handle h = handleOf(arg);
  return h.number && keptText(h.number);
}

namespace {

Recent<Json>& sharedRecent() {
  thread_local Recent<Json> recent;
  return recent;
}

struct LastResult {
  std::string text;
  std::shared_ptr<const Json> value;
};

LastResult& lastResult() {
  thread_local LastResult last;
  return last;
}

}  // namespace

std::string resultText(Json&& result) {
  std::string text = result.dump(-1, ' ', false, Json::error_handler_t::replace);
  LastResult& last = lastResult();
  if (text.size() >= kShareFrom) {
    last.value = std::make_shared<const Json>(std::move(result));
    last.text = text;
  } else if (last.value) {
    last = LastResult{};
  }
  return text;
}

std::string keepResult() {
  LastResult& last = lastResult();
  if (!last.value) return "";
  const std::string handle = keepText(last.text);
  sharedRecent().get(handle, [&] { return last.value; });
  last = LastResult{};
  return handle;
}

// A handle is never given to another text, so what is read from one is kept under the handle.
// A handle with fields reads its kept record (kept too) and sets the fields in it.
std::shared_ptr<const Json> sharedArg(std::string_view text) {
  Recent<Json>& recent = sharedRecent();
  const Handle h = handleOf(text);
  const std::string* base = h.number ? keptText(h.number) : nullptr;
  refuseDropped(text);
  return recent.get(text, [&] {
    if (!base) return std::make_shared<const Json>(parseText(text));
    if (h.fields.empty()) return std::make_shared<const Json>(parseText(*base));
    Json fields = parseText(h.fields);
    Json D = *sharedArg(h.base);
    if (!fields.is_object() || !D.is_object()) throw UserError("JSON 格式錯誤：欄位需為物件");
    for (auto& [k, v] : fields.items()) D[k] = std::move(v);
    return std::make_shared<const Json>(std::move(D));
  });
}

// A long text read before is copied from what was kept of it, not read again. In the page a
// long text is nearly always the month, which comes again with the next call, so it is kept
// from its first reading. Natively it is mostly read once (a data file given to the
// command-line tool): keeping it would cost a copy that one reading never earns back, so it is
// kept from its second reading.
Json parseArg(std::string_view text) {
  if (isHandle(text)) return *sharedArg(text);
  if (text.size() < kShareFrom) return parseText(text);
#ifndef __EMSCRIPTEN__
  thread_local std::size_t lastReadOnce = 0;
  const std::size_t hash = std::hash<std::string_view>{}(text);
  if (hash != lastReadOnce) {
    lastReadOnce = hash;
    return parseText(text);
  }
#endif
  return *sharedArg(text);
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

namespace {

std::shared_ptr<const MonthInput> inputOf(std::shared_ptr<const Json> record) {
  auto in = std::make_shared<MonthInput>();
  in->month = std::make_shared<const month::Month>(month::readMonth(*record));
  in->record = std::move(record);
  return in;
}

}  // namespace

std::shared_ptr<const MonthInput> monthInput(std::string_view text) {
  refuseDropped(text);
  thread_local Recent<MonthInput> recent;
  return recent.get(text, [&] { return inputOf(sharedArg(text)); });
}

std::shared_ptr<const MonthInput> monthRecordInput(std::string_view text) {
  auto in = monthInput(text);
  if (!in->record->is_object()) throw UserError(std::string(month::FORMAT_MESSAGE));
  return in;
}

std::shared_ptr<const MonthInput> checkedMonthInput(std::string_view text) {
  refuseDropped(text);
  thread_local Recent<MonthInput> recent;
  return recent.get(text, [&] {
    Json D = *sharedArg(text);
    if (!month::hasRequiredKeys(D)) throw UserError(std::string(month::FORMAT_MESSAGE));
    return inputOf(std::make_shared<const Json>(std::move(month::normalizeData(D))));
  });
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

#include "api/guard.h"

#include <algorithm>

#include "month/month.h"

namespace tolvenry::api {

Json parseArg(std::string_view text) {
  if (js::nestingDepth(text) > js::MAX_DEPTH)
    throw UserError("JSON 格式錯誤：資料的巢狀層數超過上限 " + std::to_string(js::MAX_DEPTH) + " 層");
  try {
    return Json::parse(text.begin(), text.end());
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
  return month::normalizeData(D);
}

namespace {

// The last few texts with what was made of them, the latest first.
template <class T>
struct Recent {
  static constexpr std::size_t kKept = 3;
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

std::shared_ptr<const MonthInput> inputOf(std::shared_ptr<const Json> record) {
  auto in = std::make_shared<MonthInput>();
  in->month = std::make_shared<const month::Month>(month::readMonth(*record));
  in->record = std::move(record);
  return in;
}

}  // namespace

std::shared_ptr<const Json> sharedArg(std::string_view text) {
  thread_local Recent<Json> recent;
  return recent.get(text, [&] { return std::make_shared<const Json>(parseArg(text)); });
}

std::shared_ptr<const MonthInput> monthInput(std::string_view text) {
  thread_local Recent<MonthInput> recent;
  return recent.get(text, [&] { return inputOf(sharedArg(text)); });
}

std::shared_ptr<const MonthInput> monthRecordInput(std::string_view text) {
  auto in = monthInput(text);
  if (!in->record->is_object()) throw UserError(std::string(month::FORMAT_MESSAGE));
  return in;
}

std::shared_ptr<const MonthInput> checkedMonthInput(std::string_view text) {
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

#include "api/guard.h"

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

// The last text read in one way, with its reading.
struct LastRead {
  std::string text;
  std::shared_ptr<const MonthInput> input;
};

template <class Read>
std::shared_ptr<const MonthInput> cachedRead(LastRead& last, std::string_view text, Read&& read) {
  if (last.input && last.text == text) return last.input;
  auto in = std::make_shared<MonthInput>();
  in->record = read(text);
  in->month = std::make_shared<const month::Month>(month::readMonth(in->record));
  last.text.assign(text);
  last.input = in;
  return in;
}

}  // namespace

std::shared_ptr<const MonthInput> monthInput(std::string_view text) {
  thread_local LastRead last;
  return cachedRead(last, text, parseArg);
}

std::shared_ptr<const MonthInput> monthRecordInput(std::string_view text) {
  auto in = monthInput(text);
  if (!in->record.is_object()) throw UserError(std::string(month::FORMAT_MESSAGE));
  return in;
}

std::shared_ptr<const MonthInput> checkedMonthInput(std::string_view text) {
  thread_local LastRead last;
  return cachedRead(last, text, checkedMonthArg);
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

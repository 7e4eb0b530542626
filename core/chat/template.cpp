/*
 * Writes the form as plain text: a title, instructions, the rest lines, then seven weekday rows,
 * or fourteen under two cutoff headings when the month has a split date.
 */
#include "chat/template.h"

#include <cmath>

#include "chat/text.h"

namespace tolvenry::chat {

namespace {

// The range is checked on the double, before the cast, so NaN and huge values take the fallback
// and a fraction is cut: 10.7 gives 10, while 12.5 against a limit of 12 falls back.
int intOr(const Json& v, int fallback, int lo, int hi) {
  const double x = js::toNumber(v);
  if (!std::isfinite(x) || x < lo || x > hi) return fallback;
  return static_cast<int>(x);
}

void week(std::string& out, const char* early, const char* late) {
  for (const char* wd : {"一", "二", "三", "四", "五", "六", "日"})
    out += std::string(wd) + "）O" + early + " O" + late + "\n";
}

}  // namespace

std::string impTemplateText(const Json& imp, const month::Month& data) {
  const int month = intOr(js::at(imp, "month"), 1, 1, 12);
  const Json& cut = js::at(imp, "cutoff");
  const std::string cutoff = std::to_string(intOr(js::at(cut, "m"), month, 1, 12)) + "/" +
                             std::to_string(intOr(js::at(cut, "d"), 10, 1, 31));
  const bool split = !trim(decode(data.splitDate)).empty();
  std::string out = std::to_string(month) + "月班表調查\n";
  out += "請複製下面的格式回覆，把 O 改成 X 就是不能上；只能支援的日子寫成「🎈：日期（只能支援）」。\n\n";
  out += "休：\n黑休：\n";
  if (split) {
    out += cutoff + "(含)前:\n";
    week(out, "早", "晚");
    out += cutoff + "(不含)後:\n";
    week(out, "寒早", "寒晚");
  } else {
    week(out, "早", "晚");
  }
  return out;
}

}  // namespace tolvenry::chat

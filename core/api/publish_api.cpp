/*
 * Reads the page's options, checks them and hands the month with the latest result to the
 * publishing code. The month goes through monthRecordInput, which refuses anything but an object.
 */
#include "api/publish.h"

#include <cmath>
#include <stdexcept>

#include "api/guard.h"
#include "publish/ics.h"
#include "publish/line_text.h"
#include "publish/picture.h"

namespace tolvenry::api {

std::string lineText(const std::string& data, const std::string& last, const std::string& options) {
  return guarded([&] {
    const Json o = parseArg(options);
    const std::string layout = js::absent(o, "layout") ? "day" : js::textAt(o, "layout");
    if (layout != "day" && layout != "person") throw UserError("文字格式需為 day 或 person：" + layout);
    std::size_t limit = publish::LINE_LIMIT;
    if (!js::absent(o, "limit")) {
      const double v = js::numberAt(o, "limit");
      // The range is checked before the cast, since converting NaN or an out-of-range double to an
      // integer is undefined. 0.5 is refused, and 5000.7 becomes 5000.
      if (!std::isfinite(v) || v < 1 || v > 1e7) throw UserError("每段字數上限不正確");
      limit = static_cast<std::size_t>(v);
    }
    // guarded would label an invalid_argument as an internal error, so it is rethrown as a
    // UserError with its message unchanged. A UserError thrown inside the block is not an
    // invalid_argument and passes straight through.
    try {
      return publish::lineText(*monthRecordInput(data)->month, parseArg(last),
                               layout == "day" ? publish::Layout::ByDay : publish::Layout::ByPerson, limit);
    } catch (const std::invalid_argument& e) {
      throw UserError(e.what());
    }
  });
}

std::string calendarFiles(const std::string& data, const std::string& last, const std::string& options) {
  return guarded([&] {
    const Json o = parseArg(options);
    // Left empty, this stands for everyone on the roster.
    std::optional<std::string> person;
    if (!js::absent(o, "person")) person = js::textAt(o, "person");
    const double now = js::numberAt(o, "nowMs");
    try {
      // A clock that is not a finite number is passed as 0, because casting NaN would be
      // undefined.
      return publish::calendarFiles(*monthRecordInput(data)->month, parseArg(last), person,
                                    std::isfinite(now) ? static_cast<std::int64_t>(now) : 0);
    } catch (const std::invalid_argument& e) {
      throw UserError(e.what());
    }
  });
}

std::string pictureView(const std::string& data, const std::string& last) {
  return guarded([&] { return publish::pictureView(*monthRecordInput(data)->month, parseArg(last)); });
}

}  // namespace tolvenry::api

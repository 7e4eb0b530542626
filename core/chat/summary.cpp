/*
 * Builds a one-line text for a message record by collecting labelled pieces in a fixed order and
 * joining them with ideographic spaces; the weekly row count is in every result, so the text is
 * never empty.
 */
#include "chat/summary.h"

#include "chat/records.h"

namespace tolvenry::chat {

namespace {

std::string dateList(const Json& list) {
  std::string s;
  for (const Json& r : list) {
    if (!s.empty()) s += "、";
    s += dateKey(r);
  }
  return s;
}

}  // namespace

std::string summarize(const Json& b) {
  std::vector<std::string> parts;
  if (!js::arrayAt(b, "rest").empty()) parts.push_back("休：" + dateList(js::arrayAt(b, "rest")));
  if (!js::arrayAt(b, "black").empty()) parts.push_back("黑休：" + dateList(js::arrayAt(b, "black")));
  if (!js::arrayAt(b, "onlySupport").empty()) parts.push_back("只能支援：" + dateList(js::arrayAt(b, "onlySupport")));
  const Json& patterns = js::objectAt(b, "patterns");
  // Two row counts need both the section flag and a cutoff; a record with just one of them shows
  // the single count of its "all" rows.
  if (js::truthyAt(b, "hasSections") && js::truthyAt(b, "cutoff")) {
    parts.push_back("分界：" + dateKey(js::at(b, "cutoff")) + "（前 " + std::to_string(js::objectAt(patterns, "before").size()) +
                    " 列／後 " + std::to_string(js::objectAt(patterns, "after").size()) + " 列）");
  } else {
    parts.push_back("每週 " + std::to_string(js::objectAt(patterns, "all").size()) + " 列");
  }
  for (const Json& n : js::arrayAt(b, "notes")) parts.push_back("備註：" + js::textAt(n, "text"));
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += "\u3000";
    out += parts[i];
  }
  return out;
}

}  // namespace tolvenry::chat

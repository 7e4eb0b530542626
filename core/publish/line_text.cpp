/*
 * Writes the rota as a list of lines first and cuts that list into messages second. lineText
 * drives both steps: lineTextLines reads the result through readRota and puts one line per day or
 * person between the heading and the unfilled slots, then splitMessages packs those lines. The two
 * share one agreement, that the first line is the heading, because the splitter takes it off and
 * puts a numbered copy on top of each part.
 */
#include "publish/line_text.h"

#include <stdexcept>

#include "month/month.h"
#include "publish/rota.h"

namespace tolvenry::publish {

namespace {

// Shifts follow the order of dayGroups, giving a line such as "7/1（二）早 A、B／晚 C". A day without
// shifts still gets its line.
std::string dayLine(const month::Month& D, const Rota& r, int d) {
  std::string line = D.dateAt(d) + "（" + D.weekdayAt(d) + "）";
  if (D.isHoliday(d)) line += "【國定假日】";
  std::vector<std::string> groups;
  for (const auto& g : dayGroups(r, d)) groups.push_back(g.label + " " + js::join(g.names, "、"));
  line += groups.empty() ? "無人排班" : js::join(groups, "／");
  return line;
}

// The hours come from the result's own totals and are not added up from the labels listed here.
std::string personLine(const month::Month& D, const Rota& r, std::size_t p) {
  std::vector<std::string> items;
  for (int d = 0; d < r.days; ++d)
    if (!r.o.labels[p][d].empty()) items.push_back(D.dateAt(d) + " " + r.o.labels[p][d]);
  const std::string total = "共 " + js::toFixed(r.o.totals[p], 1) + " 小時";
  if (items.empty()) return r.o.P[p] + "：本月無班，" + total;
  return r.o.P[p] + "：" + js::join(items, "、") + "，" + total;
}

// Byte length of the longest prefix of `s` within `units` UTF-16 code units, cut between
// characters.
std::size_t prefixBytes(std::string_view s, std::size_t units) {
  std::size_t i = 0, used = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the character's length. A four-byte character is a surrogate pair in
    // UTF-16 and costs two units: with 2 units allowed, "a" and an emoji stop after 1 byte, since
    // 1 + 2 is over.
    const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    const std::size_t w = len == 4 ? 2 : 1;
    if (used + w > units) break;
    used += w;
    i += std::min(len, s.size() - i);
  }
  return i;
}

std::string numbered(const std::string& head, std::size_t k, std::size_t n) {
  return head + "（" + std::to_string(k) + "/" + std::to_string(n) + "）";
}

}  // namespace

std::vector<std::string> lineTextLines(const month::Month& D, const Json& last, Layout layout) {
  const Rota r = readRota(D, last);
  std::vector<std::string> lines = {heading(D)};
  if (layout == Layout::ByDay)
    for (int d = 0; d < r.days; ++d) lines.push_back(dayLine(D, r, d));
  else
    for (std::size_t p = 0; p < r.o.P.size(); ++p) lines.push_back(personLine(D, r, p));
  const std::string missing = missingText(D, r);
  if (!missing.empty()) {
    lines.emplace_back();
    lines.push_back(missing);
  }
  return lines;
}

std::vector<std::string> splitMessages(const std::vector<std::string>& lines, std::size_t limit) {
  std::string whole = js::join(lines, "\n");
  if (js::utf16Length(whole) <= limit) return {whole};
  const std::string head = lines.empty() ? std::string() : lines[0];
  // The numbering's width depends on the number of parts: pack again until it is stable.
  for (std::size_t guess = 2;;) {
    // Any part number up to guess is at most this wide. A heading of 12 units with guess 2 takes
    // 12 + 5 for "（2/2）" + 1 = 18, which leaves 4982 of 5000.
    const std::size_t headUnits = js::utf16Length(numbered(head, guess, guess)) + 1;  // and its line end
    if (headUnits >= limit) throw std::invalid_argument("每段字數上限太小");
    const std::size_t room = limit - headUnits;
    std::vector<std::string> bodies;
    std::string body;
    std::size_t used = 0;
    auto flush = [&] {
      if (!body.empty()) bodies.push_back(body);
      body.clear();
      used = 0;
    };
    for (std::size_t i = 1; i < lines.size(); ++i) {
      std::string_view rest = lines[i];
      const std::size_t units = js::utf16Length(rest);
      const std::size_t need = units + (body.empty() ? 0 : 1);
      if (used + need <= room) {
        // A blank line that would open a part leaves the body empty, so it disappears there.
        if (!body.empty()) body += '\n';
        body += rest;
        used += need;
        continue;
      }
      flush();
      if (units <= room) {
        body = std::string(rest);
        used = units;
        continue;
      }
      // Each piece becomes a message of its own; the next line starts a new body even when the
      // last piece is short.
      while (!rest.empty()) {  // a line longer than a whole message
        const std::size_t cut = std::max<std::size_t>(1, prefixBytes(rest, room));
        bodies.emplace_back(rest.substr(0, cut));
        rest.remove_prefix(std::min(cut, rest.size()));
      }
    }
    flush();
    // More digits than guessed would push parts over the limit. Twelve parts from guess 2 are
    // packed again with 12; the digit count rises with each retry, so the loop ends.
    if (std::to_string(bodies.size()).size() > std::to_string(guess).size()) {
      guess = bodies.size();
      continue;
    }
    std::vector<std::string> parts;
    for (std::size_t k = 0; k < bodies.size(); ++k) parts.push_back(numbered(head, k + 1, bodies.size()) + "\n" + bodies[k]);
    return parts;
  }
}

Json lineText(const month::Month& D, const Json& last, Layout layout, std::size_t limit) {
  if (!last.is_object()) return Json();
  const auto lines = lineTextLines(D, last, layout);
  Json out = Json::object();
  out["layout"] = layout == Layout::ByDay ? "day" : "person";
  out["text"] = js::join(lines, "\n");
  out["parts"] = splitMessages(lines, limit);
  return out;
}

}  // namespace tolvenry::publish

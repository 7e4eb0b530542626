/*
 * Recognises and repairs two misread line forms: a support-only line whose marker became a weekday
 * character, and a weekday row whose 寒 became another ideograph.
 */
#include "chat/misread.h"

namespace tolvenry::chat {

namespace {

bool shiftChar(char32_t c) { return c == U'早' || c == U'晚' || c == U'支' || c == U'援' || c == U'寒' || c == U'班'; }
bool markLike(char32_t c) {
  return c == U'O' || c == U'X' || c == U'0' || c == U'o' || c == U'Q' || c == U'〇' || c == U'。' || c == U'｡';
}
bool xMark(char32_t c) { return c == U'X'; }

}  // namespace

bool misreadMarkerLine(U32View c, std::size_t body) {
  if (body < 2 || c[body - 1] != U':') return false;
  std::size_t m = digitRun(c, body);
  // For "二:1/12(只能支援)" body is 2, so one digit, the slash and a further digit are found from
  // there.
  if (m < 1 || m > 2 || body + m >= c.size() || c[body + m] != U'/' || !digitRun(c, body + m + 1)) return false;
  U32View rest = c.substr(body);
  return (contains(rest, U"只能支援") || contains(rest, U"可支援")) && !contains(rest, U"早") && !contains(rest, U"晚");
}

int restoreHanWords(U32& body) {
  int restored = 0;
  U32 out;
  out.reserve(body.size());
  for (std::size_t i = 0; i < body.size();) {
    std::size_t j = i;
    while (j < body.size() && markLike(body[j])) ++j;
    // Both neighbours are needed: "O塞晚" becomes "O寒晚", while "O寒晚" is copied unchanged because 寒
    // is itself a shift character.
    if (j > i && j + 1 < body.size() && isIdeograph(body[j]) && !shiftChar(body[j]) &&
        (body[j + 1] == U'早' || body[j + 1] == U'晚')) {
      bool no = false;
      // One X anywhere in the run decides for X, so "OX塞早" becomes "X寒早"; otherwise the run
      // shrinks to a single O.
      for (std::size_t k = i; k < j; ++k) no = no || xMark(body[k]);
      out.push_back(no ? U'X' : U'O');
      out.push_back(U'寒');
      out.push_back(body[j + 1]);
      i = j + 2;
      ++restored;
      continue;
    }
    if (j > i) {
      out.append(body, i, j - i);
      i = j;
      continue;
    }
    out.push_back(body[i++]);
  }
  body = std::move(out);
  return restored;
}

}  // namespace tolvenry::chat

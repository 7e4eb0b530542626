#include "chat/lines.h"

#include <vector>

namespace tolvenry::chat {

U32 cleanLine(U32View s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == U'>' || s[i] == U'»' || s[i] == U'›' || s[i] == U'〉' || s[i] == U'|')) ++i;
  U32 out;
  out.reserve(s.size() - i);
  for (; i < s.size(); ++i) {
    char32_t c = s[i];
    if (isSpace(c)) continue;
    switch (c) {
      case U'（': c = U'('; break;
      case U'）': c = U')'; break;
      case U'：': c = U':'; break;
      case U'，': c = U','; break;
      case 0x2013: case 0x2014: case 0x2212: case U'~': case U'～': c = U'-'; break;
      default: break;
    }
    out.push_back(c);
  }
  return out;
}

namespace {

// "HH:MM" from i to the end: one or two digits, ":", exactly two digits.
bool clockToEnd(U32View c, std::size_t i) {
  std::size_t h = digitRun(c, i);
  if (h < 1 || h > 2) return false;
  std::size_t k = i + h;
  return k < c.size() && c[k] == U':' && digitRun(c, k + 1) == 2 && k + 3 == c.size();
}

}  // namespace

bool isTimestamp(U32View c) {
  if (clockToEnd(c, 0)) return true;
  std::size_t n = digitRun(c, 0);
  return n >= 1 && startsWith(c, U"天前的", n) && clockToEnd(c, n + 3);
}

bool isUiNoise(U32View c) {
  static const U32View labels[] = {U"回應", U"說些什麼吧", U"讚", U"回覆", U"輸入訊息", U"傳送", U"訊息", U"回覆此留言"};
  for (auto l : labels)
    if (c == l) return true;
  return startsWith(c, U"留言") && digitRun(c, 2) == c.size() - 2;
}

std::size_t trailingNoiseStart(U32View s) {
  const std::size_t n = s.size();
  auto mark = [](char32_t c) { return c == U'2' || c == U'@' || c == U'0' || c == U'O'; };
  auto icon = [](char32_t c) { return c == U'©' || c == U'☺' || c == U'@'; };
  // ok[n - i]: the text from i to the end is a sequence of noise tokens (the empty end counts).
  std::vector<char> ok(1, 1);
  std::size_t best = n;      // leftmost position found so far from which the end is noise
  std::size_t nonSpace = n;  // first non-white-space position at or after i
  auto okAt = [&](std::size_t j) { return ok[n - j] != 0; };
  for (std::size_t i = n; i-- > 0;) {
    if (!isSpace(s[i])) nonSpace = i;
    // Tokens are at most two characters long apart from the white space before an icon, so
    // once a non-space character lies three places before the best start nothing further
    // left can reach it.
    if (i + 3 <= best && !isSpace(s[i])) break;
    bool here = false;
    if (s[i] == U'G' && i + 1 < n && mark(s[i + 1]) && okAt(i + 2)) here = true;
    if (!here && (s[i] == U'(' || s[i] == U'（')) here = okAt(i + 1) || (i + 1 < n && mark(s[i + 1]) && okAt(i + 2));
    if (!here && nonSpace < n && icon(s[nonSpace]) && okAt(nonSpace + 1)) here = true;
    ok.push_back(here);
    if (here) best = i;
  }
  return best;
}

U32 stripTrailingNoise(U32View s) { return trim(s.substr(0, trailingNoiseStart(s))); }

U32 stripParens(U32View s) {
  // A ")" closes the nearest "(" still open before it, so a nested remark such as
  // "(3點(牙醫))" goes as a whole; the stack holds where each open "(" sits in the output.
  U32 a;
  a.reserve(s.size());
  std::vector<std::size_t> open;
  for (char32_t c : s) {
    if (c == U'(') {
      open.push_back(a.size());
    } else if (c == U')' && !open.empty()) {
      a.resize(open.back());
      open.pop_back();
      a.push_back(U' ');
      continue;
    }
    a.push_back(c);
  }
  // The unclosed "(" must reach the end of the text without crossing a line break.
  std::size_t from = 0;
  for (std::size_t k = a.size(); k-- > 0;)
    if (isLineTerminator(a[k])) {
      from = k + 1;
      break;
    }
  std::size_t cut = a.find(U'(', from);
  if (cut != U32::npos) {
    a.resize(cut);
    a.push_back(U' ');
  }
  return a;
}

}  // namespace tolvenry::chat

/*
 * Turns the body of a weekday row into shift tokens and remarks, and those into a list of allowed
 * shift codes. parseRowBody first separates the bracketed remarks, then normalises the marks,
 * restores misread words and scans for tokens from left to right. computeAllowed folds each
 * token's word to a map key and applies its codes in token order, so the order of the tokens
 * affects the result.
 */
#include "chat/rows.h"

#include <algorithm>

#include "chat/misread.h"

namespace tolvenry::chat {

// Holds the same pairs as WORD_ALIAS, so change both together. The result may view the caller's
// text and must not outlive it.
U32View foldWord(U32View w) {
  if (w == U"早班") return U"早";
  if (w == U"晚班") return U"晚";
  if (w == U"寒早支援") return U"寒早";
  if (w == U"寒晚支援") return U"寒晚";
  return w;
}

Json WORD_ALIAS() {
  return Json{{"早班", "早"}, {"晚班", "晚"}, {"寒早支援", "寒早"}, {"寒晚支援", "寒晚"}};
}

const Json& DEFAULT_SHIFT_MAP() {
  static const Json map = Json{{"早", {"E", "M"}}, {"晚", {"L", "S"}}, {"支援早", {"M", "S"}},
                               {"支援晚", {"S"}},   {"寒早", {"E"}},   {"寒晚", {"L"}}};
  return map;
}

Json CN_WD() {
  return Json{{"一", 1}, {"二", 2}, {"三", 3}, {"四", 4}, {"五", 5}, {"六", 6}, {"日", 0}, {"天", 0}};
}

// Keeps the same numbers as CN_WD in a separate table; a change to one needs the other.
int weekdayNumber(char32_t c) {
  switch (c) {
    case U'一': return 1;
    case U'二': return 2;
    case U'三': return 3;
    case U'四': return 4;
    case U'五': return 5;
    case U'六': return 6;
    case U'日': case U'天': return 0;
    default: return -1;
  }
}

std::size_t shiftWordAt(U32View s, std::size_t i, U32View* word) {
  for (U32View w : SHIFT_WORDS)
    if (startsWith(s, w, i)) {
      if (word) *word = w;
      return w.size();
    }
  return 0;
}

namespace {

bool xMark(char32_t c) { return c == U'x' || c == U'X' || c == U'×' || c == U'✕' || c == U'✗' || c == U'╳'; }
bool circleLike(char32_t c) {
  return c == U'0' || c == U'O' || c == U'o' || c == U'Q' || c == U'〇' || c == U'。' || c == U'｡';
}
bool quoteMark(char32_t c) {
  return c == U'“' || c == U'”' || c == U'"' || c == U'\'' || c == U'‘' || c == U'’' || c == U'`';
}

}  // namespace

U32 normalizeTokens(U32View s) {
  U32 a(s);
  for (auto& c : a)
    if (xMark(c)) c = U'X';
  U32 b;
  b.reserve(a.size());
  for (std::size_t i = 0; i < a.size();) {
    if (!circleLike(a[i])) {
      b.push_back(a[i++]);
      continue;
    }
    std::size_t j = i;
    while (j < a.size() && circleLike(a[j])) ++j;
    // Only a run directly before the first character of a shift word becomes a mark: "0。早" gives
    // "O早". Elsewhere the run is copied unchanged, so the zero in a number such as "10" survives.
    if (j < a.size() && (a[j] == U'早' || a[j] == U'晚' || a[j] == U'支' || a[j] == U'寒'))
      b.push_back(U'O');
    else
      b.append(a, i, j - i);
    i = j;
  }
  U32 out;
  out.reserve(b.size());
  for (char32_t c : b)
    if (!quoteMark(c) && c != U'「' && c != U'」') out.push_back(c);
  return out;
}

namespace {

// A remark that is really a misread circle in front of a shift word, such as "(0支援晚".
bool misreadCircle(U32View t) {
  // For "0支援晚" the probe is "O支援晚", and a shift word is found after the mark. A remark that starts
  // with a bare shift word, such as "晚", passes too.
  std::size_t i = 0;
  U32 probe;
  while (i < t.size() && (t[i] == U'0' || t[i] == U'O' || t[i] == U'o' || t[i] == U'Q' || t[i] == U'〇')) ++i;
  if (i > 0) probe.push_back(U'O');
  probe.append(t.substr(i));
  std::size_t p = (!probe.empty() && (probe[0] == U'O' || probe[0] == U'X')) ? 1 : 0;
  return shiftWordAt(probe, p) > 0;
}

}  // namespace

RowParse parseRowBody(U32View body) {
  RowParse r;
  U32 s;
  s.reserve(body.size());
  for (std::size_t i = 0; i < body.size();) {
    if (body[i] != U'(') {
      s.push_back(body[i++]);
      continue;
    }
    std::size_t k = i + 1;
    while (k < body.size() && body[k] != U'(' && body[k] != U')') ++k;
    // The outer "(" is kept as plain text and the scan goes on to the inner one: "(3(可支援)" leaves
    // "(3" in the row and yields the remark "可支援". A "(" that is never closed takes the rest of
    // the body.
    if (k < body.size() && body[k] == U'(') {  // not a group: another one opens inside
      s.push_back(body[i++]);
      continue;
    }
    U32View inner = body.substr(i + 1, k - i - 1);
    U32 t;
    for (char32_t c : inner)
      if (c != U'。' && c != U'.' && !quoteMark(c)) t.push_back(c);
    if (misreadCircle(t)) {
      s += t;
    } else {
      r.notes.emplace_back(inner);
      s.push_back(U' ');
    }
    i = k < body.size() ? k + 1 : k;
  }
  s = normalizeTokens(s);
  r.restored = restoreHanWords(s);
  for (std::size_t i = 0; i < s.size();) {
    U32View w;
    if ((s[i] == U'O' || s[i] == U'X') && shiftWordAt(s, i + 1, &w)) {
      r.tokens.push_back({s[i], U32(w)});
      i += 1 + w.size();
    } else if (shiftWordAt(s, i, &w)) {
      // A shift word without a mark counts as a yes; characters that start no token are skipped.
      r.tokens.push_back({U'O', U32(w)});
      i += w.size();
    } else {
      ++i;
    }
  }
  for (std::size_t k = 0; k < r.notes.size(); ++k) {
    if (k) r.noteText += U"／";
    r.noteText += r.notes[k];
  }
  r.allowSupport = contains(r.noteText, U"只能支援") || contains(r.noteText, U"可支援");
  return r;
}

std::vector<std::string> mapCodes(const Json& shiftMap, U32View word) {
  std::vector<std::string> out;
  const Json& v = js::at(shiftMap, encode(word));
  if (!v.is_array()) return out;
  for (const Json& c : v) out.push_back(c.is_string() ? c.get<std::string>() : js::toString(c));
  return out;
}

// An X removes only codes that earlier tokens added. With the default map, "O早 O晚 X支援早" builds E,
// M, L, S and then loses M and S, leaving E, L. A code added twice keeps its first place.
std::vector<std::string> computeAllowed(const RowParse& p, const Json& shiftMap) {
  std::vector<std::string> set;
  auto add = [&](const std::string& c) {
    if (std::find(set.begin(), set.end(), c) == set.end()) set.push_back(c);
  };
  for (const auto& t : p.tokens) {
    for (const auto& c : mapCodes(shiftMap, foldWord(t.word))) {
      if (t.state == U'O')
        add(c);
      else
        set.erase(std::remove(set.begin(), set.end(), c), set.end());
    }
  }
  // Support codes go in after all tokens, so no X can remove them: "X早 X晚(可支援)" ends as M, S under
  // the default map.
  if (p.allowSupport) {
    for (const auto& c : mapCodes(shiftMap, U"支援早")) add(c);
    for (const auto& c : mapCodes(shiftMap, U"支援晚")) add(c);
  }
  return set;
}

Json toJson(const RowParse& p) {
  Json tokens = Json::array();
  for (const auto& t : p.tokens) tokens.push_back(Json{{"state", t.state == U'O' ? "O" : "X"}, {"word", encode(t.word)}});
  Json notes = Json::array();
  for (const auto& n : p.notes) notes.push_back(encode(n));
  return Json{{"tokens", tokens}, {"notes", notes}, {"noteText", encode(p.noteText)}, {"allowSupport", p.allowSupport}};
}

// Takes noteText and allowSupport as stored instead of deriving them from the notes. The restored
// count is not in the JSON form and stays 0, and a state other than "X" reads as O.
RowParse rowParseFromJson(const Json& j) {
  RowParse p;
  for (const Json& t : js::arrayAt(j, "tokens")) {
    U32 word = decode(js::textAt(t, "word"));
    p.tokens.push_back({js::textAt(t, "state") == "X" ? U'X' : U'O', word});
  }
  for (const Json& n : js::arrayAt(j, "notes")) p.notes.push_back(decode(js::textOf(n)));
  p.noteText = decode(js::textAt(j, "noteText"));
  p.allowSupport = js::truthyAt(j, "allowSupport");
  return p;
}

}  // namespace tolvenry::chat

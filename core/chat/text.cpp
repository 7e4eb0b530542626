/*
 * Converts between UTF-8 bytes and code points and supplies small scanning helpers for the decoded
 * form. Text enters through decode, which accepts any input, is trimmed, searched and measured as
 * code points, and leaves through encode. Positions are code point indexes; only u16len counts in
 * UTF-16 units.
 */
#include "chat/text.h"

namespace tolvenry::chat {

U32 decode(std::string_view s) {
  U32 out;
  out.reserve(s.size());
  std::size_t i = 0, n = s.size();
  // Tests the bound first, so a sequence cut off by the end of the input is not read past it.
  auto cont = [&](std::size_t k) { return k < n && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0xFFFD;
    // The defaults stand for a byte that starts no valid sequence: one U+FFFD and a step of a
    // single byte, so a good character right after it is still read. E2 82 at the end of the input
    // gives two U+FFFD.
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) {
      cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF && cont(i + 1) && cont(i + 2)) {
      char32_t v = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
      // The floor rejects overlong forms: E0 80 80 gives 0 and ends up as three U+FFFD.
      if (v >= 0x800) {  // encoded surrogates are kept as the lone code units the page would hold
        cp = v;
        len = 3;
      }
    } else if (c >= 0xF0 && c <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      char32_t v = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
      if (v >= 0x10000 && v <= 0x10FFFF) {
        cp = v;
        len = 4;
      }
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

std::string encode(U32View s) {
  std::string out;
  out.reserve(s.size() * 3);
  for (char32_t c : s) {
    // A lone surrogate that decode kept therefore does not survive the round trip.
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;  // never emit invalid UTF-8
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::size_t u16len(U32View s) {
  std::size_t n = 0;
  for (char32_t c : s) n += u16units(c);
  return n;
}

bool isSpace(char32_t c) {
  switch (c) {
    case U'\t': case U'\n': case U'\v': case U'\f': case U'\r': case U' ':
    case 0x00A0: case 0x1680: case 0x202F: case 0x205F: case 0x3000:
    case 0x2028: case 0x2029: case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

U32 trim(U32View s) {
  std::size_t b = 0, e = s.size();
  while (b < e && isSpace(s[b])) ++b;
  while (e > b && isSpace(s[e - 1])) --e;
  return U32(s.substr(b, e - b));
}

bool startsWith(U32View s, U32View prefix, std::size_t at) {
  // The position is compared first because the unsigned subtraction would wrap for one past the
  // end.
  return at <= s.size() && s.size() - at >= prefix.size() && s.compare(at, prefix.size(), prefix) == 0;
}

bool contains(U32View s, U32View part) { return s.find(part) != U32View::npos; }

bool hasDigit(U32View s) {
  for (char32_t c : s)
    if (isDigit(c)) return true;
  return false;
}

std::size_t digitRun(U32View s, std::size_t i) {
  std::size_t k = i;
  while (k < s.size() && isDigit(s[k])) ++k;
  return k - i;
}

// The caller passes a run already measured, as by digitRun: neither bounds nor characters are
// checked, and nine digits are the most that surely fit an int.
int digitsValue(U32View s, std::size_t i, std::size_t n) {
  int v = 0;
  for (std::size_t k = 0; k < n; ++k) v = v * 10 + static_cast<int>(s[i + k] - U'0');
  return v;
}

}  // namespace tolvenry::chat

// Text as the chat parser scans it: code points, with lengths counted the way the page's
// JavaScript counts them (UTF-16 code units), and the character classes the reading rules use.
//
// Recognised text is noisy and may hold anything, so decoding never fails: a byte that is not
// part of valid UTF-8 reads as U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvenry::chat {

using U32 = std::u32string;
using U32View = std::u32string_view;

U32 decode(std::string_view utf8);
std::string encode(U32View s);

inline std::size_t u16units(char32_t c) { return c > 0xFFFF ? 2 : 1; }
std::size_t u16len(U32View s);

// ASCII digits only: full-width digits never read as numbers.
inline bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
inline bool isLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
inline bool isIdeograph(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }
inline bool isWordChar(char32_t c) { return isLetter(c) || isDigit(c) || c == U'_'; }
// Tab, line feed, vertical tab, form feed, carriage return, the space separators (Zs),
// U+2028, U+2029 and U+FEFF: the white space of the page's text handling.
bool isSpace(char32_t c);
// Line terminators (what "." in a pattern does not cross).
inline bool isLineTerminator(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029; }

U32 trim(U32View s);
bool startsWith(U32View s, U32View prefix, std::size_t at = 0);
bool contains(U32View s, U32View part);
bool hasDigit(U32View s);
// Number of ASCII digits starting at i.
std::size_t digitRun(U32View s, std::size_t i);
// Value of the ASCII digits s[i, i+n).
int digitsValue(U32View s, std::size_t i, std::size_t n);

}  // namespace tolvenry::chat

// Weekday rows: "一）X早 O晚", "二）X早 X晚 O支援晚", "四）X早 X晚(可支援)". A row's body is
// read as shift tokens, each a shift word marked O (yes) or X (no), plus its remarks; the
// tokens then act on an ordered set of shift codes through the word-to-shift map.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "chat/text.h"
#include "js/js.h"

namespace tolvenry::chat {

// The ten shift words, longest form first where one word begins another.
inline const std::array<U32View, 10> SHIFT_WORDS = {U"寒早支援", U"寒晚支援", U"支援早", U"支援晚", U"寒早",
                                                    U"寒晚",     U"早班",     U"晚班",   U"早",     U"晚"};
// Folds 早班/晚班/寒早支援/寒晚支援 onto the message words of the shift map.
U32View foldWord(U32View word);
// WORD_ALIAS as a record.
Json WORD_ALIAS();
// The default word-to-shift map, in its key order.
const Json& DEFAULT_SHIFT_MAP();
// CN_WD as a record: weekday character to number, 0 = Sunday.
Json CN_WD();
// The weekday number of a weekday character, or -1.
int weekdayNumber(char32_t c);

// Length of the shift word at i, or 0 (tried in SHIFT_WORDS order).
std::size_t shiftWordAt(U32View s, std::size_t i, U32View* word = nullptr);

struct ShiftToken {
  char32_t state;  // 'O' or 'X'
  U32 word;
};

struct RowParse {
  std::vector<ShiftToken> tokens;
  std::vector<U32> notes;
  U32 noteText;
  bool allowSupport = false;
  int restored = 0;  // shift words restored from a tolerated misreading (chat/misread.h)
};

// Folds the ways recognition writes the marks: the X family to "X", a run of circle-like
// characters before a shift word to one "O", and drops quotation marks and corner brackets.
U32 normalizeTokens(U32View s);
RowParse parseRowBody(U32View body);
// The allowed shift codes of a row under a word-to-shift map (JSON object of arrays).
std::vector<std::string> computeAllowed(const RowParse& p, const Json& shiftMap);
// The codes of one message word in a map (none when the map lacks it).
std::vector<std::string> mapCodes(const Json& shiftMap, U32View word);

Json toJson(const RowParse& p);
RowParse rowParseFromJson(const Json& j);

}  // namespace tolvenry::chat

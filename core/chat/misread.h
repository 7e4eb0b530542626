// The recogniser's habitual misreadings that the parser tolerates. Each entry is applied only
// at a place where the line would otherwise not read at all (or would read the opposite of
// what is written), so a correctly recognised text reads exactly as without the table.
//
//   where                 read as            taken as   why it is safe
//   section header        (不合)             (不含)      "合" alone is already read as 含; 不合 is no header word
//   section header        朋 / 后            前 / 後     only directly after the header's (含)/(不含)
//   weekday row start     入 / 曰            六 / 日     only when a separator and shift words follow
//   weekday row body      mark, one stray    寒早/寒晚   O/X and then a character that is no shift word, right
//                         ideograph, 早/晚               before 早/晚: how the thin strokes of 寒 come out
//   date list             丶                 、          the ideographic comma's usual misreading
//   support-only line     a weekday char     the marker  "二:1/12、1/13(只能支援)": no row starts with a date, and
//                         for the emoji                  the line has no shift word
//
// Readings that rest on a tolerated misreading of a weekday row or a marker are uncertain: the
// row's pattern carries the reason (`misreadReason`), the marker line's dates are listed in
// the message's `unsureDates`, and the import marks their days for checking.
// The header readings are not marked: the header's fixed form leaves no other reading.
#pragma once

#include "chat/text.h"

namespace tolvenry::chat {

inline constexpr const char* misreadReason = "辨識可能有誤（寒早／寒晚、星期字或記號是推斷的）";
inline constexpr const char* lowConfidenceReason = "這一行的辨識信心低";
inline constexpr const char* overlapReason = "重疊的截圖對這一行辨識不一致";

// 不合 at i, the misreading of 不含.
inline bool misreadExclusive(U32View c, std::size_t i) { return startsWith(c, U"不合", i); }

// 前 or 後 for a header's last character, with their misreadings; 0 when it is neither.
inline char32_t beforeAfterChar(char32_t c) {
  if (c == U'前' || c == U'朋') return U'前';
  if (c == U'後' || c == U'后') return U'後';
  return 0;
}

// The weekday number of a misread weekday character (入 for 六, 曰 for 日), or -1.
inline int misreadWeekday(char32_t c) {
  if (c == U'入') return 6;
  if (c == U'曰') return 0;
  return -1;
}

inline bool dateListComma(char32_t c) { return c == U'、' || c == U'丶'; }

// A support-only line whose marker was read as a weekday character: at `body` (after the
// character and its separator ":") a month/day pair, then a support remark, and no 早 or 晚.
bool misreadMarkerLine(U32View c, std::size_t body);

// In a weekday row body whose marks are already normalised (O, X): every O or X (or a run of
// misread circles) followed by one ideograph that belongs to no shift word and then 早 or 晚
// becomes the mark, 寒 and the shift character. Returns how many were restored.
int restoreHanWords(U32& body);

}  // namespace tolvenry::chat

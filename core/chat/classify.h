// What kind of line a cleaned chat line is: the start of a rest, black-rest or correction
// line, a section header ("1/10(含)前"), a weekday row, a dated special line, or nothing.
#pragma once

#include <cstdint>
#include <optional>

#include "chat/dates.h"
#include "chat/text.h"

namespace tolvenry::chat {

enum class Kind { None, Rest, Black, Correct, Section, Row, Special };
enum class Period { All = 0, Before = 1, After = 2 };

struct Section {
  Period period = Period::Before;
  DateRef cutoff;
};

struct LineClass {
  Kind kind = Kind::None;
  int wd = -1;    // Row
  U32 body;       // Row
  Section section;  // Section
  bool misread = false;  // read through a tolerated misreading (chat/misread.h)
};

// The stored cutoff is the last day of the period "before": D(含)前 and D(不含)後 give D,
// D(不含)前 and D(含)後 the day before D.
Section sectionInfo(DateRef cut, bool inclusive, bool after, std::int64_t year);

// `cutoff` is the import panel's cutoff, used by headers written without a date.
LineClass classify(U32View c, const std::optional<DateRef>& cutoff, std::int64_t year);

}  // namespace tolvenry::chat

/*
 * Finds the kind of a cleaned chat line by trying patterns in a fixed order and returning at the
 * first that fits, so the order of the tests is their precedence. Opening words come first, then
 * section headers, weekday rows and the looser signs of a dated special line. For a header, the
 * two flags read from its tail are combined with a date into a period and its cutoff. A line that
 * fits nothing keeps Kind::None.
 */
#include "chat/classify.h"

#include "chat/misread.h"
#include "chat/rows.h"

namespace tolvenry::chat {

Section sectionInfo(DateRef cut, bool inclusive, bool after, std::int64_t year) {
  Section s;
  s.period = after ? Period::After : Period::Before;
  // The date stays when the flags differ: 1/10(含)前 is inclusive and not after, so the cutoff is
  // 1/10. With 1/10(含)後 both are true, and it becomes 1/9.
  s.cutoff = (inclusive != after) ? cut : dayBefore(cut.m, cut.d, year);
  return s;
}

namespace {

// At i: an optional "(", 含 / 合 (its usual misreading) / 不含, an optional ")", then 前 or 後.
bool headerTail(U32View c, std::size_t i, bool& inclusive, bool& after) {
  if (i < c.size() && c[i] == U'(') ++i;
  if (i < c.size() && (c[i] == U'含' || c[i] == U'合')) {
    inclusive = true;
    ++i;
  } else if (startsWith(c, U"不含", i) || misreadExclusive(c, i)) {
    inclusive = false;
    i += 2;
  } else {
    return false;
  }
  if (i < c.size() && c[i] == U')') ++i;
  const char32_t side = i < c.size() ? beforeAfterChar(c[i]) : 0;
  if (!side) return false;
  after = side == U'後';
  return true;
}

// One or two digits exactly (a third digit would break the pattern that follows).
std::size_t shortNumber(U32View c, std::size_t i) {
  std::size_t n = digitRun(c, i);
  return (n == 1 || n == 2) ? n : 0;
}

bool isMarker(U32View c) {
  return startsWith(c, U"🎈") || startsWith(c, U"🔴") || startsWith(c, U"📍") || startsWith(c, U"⭐");
}

// At most two UTF-16 units of symbols (no word character, no ideograph), then ":" and a digit.
bool symbolColonDigit(U32View c) {
  std::size_t units = 0;
  for (std::size_t p = 0; p < c.size(); ++p) {
    // Tested before the symbol count, so ":5" matches with no symbol in front.
    if (c[p] == U':' && p + 1 < c.size() && isDigit(c[p + 1])) return true;
    if (isWordChar(c[p]) || isIdeograph(c[p])) return false;
    // An emoji outside the basic plane takes two units and so uses up the whole allowance.
    units += u16units(c[p]);
    if (units > 2) return false;
  }
  return false;
}

}  // namespace

LineClass classify(U32View c, const std::optional<DateRef>& cutoff, std::int64_t year) {
  LineClass r;
  if (startsWith(c, U"休")) {
    r.kind = Kind::Rest;
    return r;
  }
  if (startsWith(c, U"嘿咻") || startsWith(c, U"黑休")) {
    r.kind = Kind::Black;
    return r;
  }
  if (startsWith(c, U"更正")) {
    r.kind = Kind::Correct;
    return r;
  }
  bool inclusive = false, after = false;
  // In "1/10(含)前" a is 1 and b is 2, so the tail is read from index 1 + 1 + 2 = 4, the opening
  // parenthesis.
  if (std::size_t a = shortNumber(c, 0); a && a < c.size() && c[a] == U'/') {
    if (std::size_t b = shortNumber(c, a + 1); b && headerTail(c, a + 1 + b, inclusive, after)) {
      r.kind = Kind::Section;
      r.section = sectionInfo({digitsValue(c, 0, a), digitsValue(c, a + 1, b)}, inclusive, after, year);
      return r;
    }
  }
  // headerTail sets both flags before it returns true, so values left by a failed dated try above
  // do not reach sectionInfo.
  if (cutoff && headerTail(c, 0, inclusive, after)) {
    r.kind = Kind::Section;
    r.section = sectionInfo(*cutoff, inclusive, after, year);
    return r;
  }
  if (!c.empty() && weekdayNumber(c[0]) >= 0) {
    std::size_t i = 1;
    if (i < c.size() && (c[i] == U')' || c[i] == U'.' || c[i] == U'、' || c[i] == U':')) ++i;
    U32View body = c.substr(i);
    if (misreadMarkerLine(c, i)) {
      r.kind = Kind::Special;
      r.misread = true;
      return r;
    }
    // A weekday character alone does not make a row; without one of these words the line goes on
    // to the later tests.
    if (contains(body, U"早") || contains(body, U"晚") || contains(body, U"支援") || contains(body, U"寒")) {
      r.kind = Kind::Row;
      r.wd = weekdayNumber(c[0]);
      r.body = U32(body);
      return r;
    }
  }
  // A misread weekday character counts only with a separator and a shift word behind it.
  if (c.size() > 2 && misreadWeekday(c[0]) >= 0 && (c[1] == U')' || c[1] == U'、' || c[1] == U'丶' || c[1] == U':')) {
    U32View body = c.substr(2);
    if (contains(body, U"早") || contains(body, U"晚")) {
      r.kind = Kind::Row;
      r.wd = misreadWeekday(c[0]);
      r.body = U32(body);
      r.misread = true;
      return r;
    }
  }
  if (isMarker(c) || symbolColonDigit(c)) {
    r.kind = Kind::Special;
    return r;
  }
  if (std::size_t a = shortNumber(c, 0)) {
    // A digit must follow the separator, as in "26-29" or "1/3". A dated header such as "3/5(含)後"
    // has already returned as a section.
    if (a < c.size() && (c[a] == U'/' || c[a] == U'-' || c[a] == U'到' || c[a] == U'至') && a + 1 < c.size() &&
        isDigit(c[a + 1])) {
      r.kind = Kind::Special;
      return r;
    }
  }
  // Here the digit may stand anywhere in the line; without one the line stays Kind::None.
  if ((contains(c, U"只能支援") || contains(c, U"可支援")) && hasDigit(c)) r.kind = Kind::Special;
  return r;
}

}  // namespace tolvenry::chat

#include "chat/parse.h"

#include "chat/lines.h"
#include "chat/misread.h"
#include "chat/rows.h"

namespace tolvenry::chat {

void BlockItem::append(U32View more) {
  std::size_t base = text.size();
  text.append(more);
  // A ")" closes the nearest "(" still open, as the remark stripping reads them, so a nested
  // remark left open ("(3點(牙醫)") is open from its outer "(".
  for (std::size_t k = 0; k < more.size(); ++k) {
    if (more[k] == U'(') {
      if (openDepth++ == 0) openParen = base + k;
    } else if (more[k] == U')' && openDepth > 0 && --openDepth == 0) {
      openParen = U32::npos;
    }
  }
}

void BlockItem::dropUnclosedRemark() {
  if (openParen == U32::npos) return;
  text.resize(openParen);
  openParen = U32::npos;
  openDepth = 0;
}

void BlockItem::dropTrailingNoise() {
  // Item texts come from cleaned lines and hold no white space, so only the end changes.
  std::size_t cut = trailingNoiseStart(text);
  // The remark still open before the noise: the noise's own brackets no longer count (the
  // noise holds no ")" and lies inside that remark when one is open before it).
  for (std::size_t k = cut; k < text.size(); ++k) {
    if (text[k] == U'(') --openDepth;
    else if (text[k] == U')') ++openDepth;
  }
  if (openDepth <= 0) {
    openDepth = 0;
    openParen = U32::npos;
  }
  text.resize(cut);
}

namespace {

bool continuesDates(U32View cc) {
  bool digit = false;
  for (char32_t c : cc) {
    if (isDigit(c))
      digit = true;
    else if (c != U'/' && !dateListComma(c) && c != U',' && c != U'.' && c != U'-')
      return false;
  }
  return digit;
}

bool hasMonthDayPair(U32View c) {
  for (std::size_t i = 0; i + 2 < c.size(); ++i)
    if (isDigit(c[i]) && c[i + 1] == U'/' && isDigit(c[i + 2])) return true;
  return false;
}

bool datedKind(Kind k) { return k == Kind::Rest || k == Kind::Black || k == Kind::Special; }

bool avatarFragment(char32_t c) {
  return c == U'較' || c == U'讓' || c == U'說' || c == U'人' || c == U'玉' || c == U'汪';
}

U32 nameCandidate(U32View c) {
  U32 kept;
  for (char32_t ch : c)
    if (isLetter(ch) || isIdeograph(ch)) kept.push_back(ch);
  std::size_t i = 0;
  while (i < kept.size() && avatarFragment(kept[i])) ++i;
  return kept.substr(i);
}

// Splits at line feeds, trims each line and drops the empty ones.
std::vector<U32> splitLines(U32View text) {
  std::vector<U32> lines;
  std::size_t b = 0;
  while (b <= text.size()) {
    std::size_t e = text.find(U'\n', b);
    if (e == U32View::npos) e = text.size();
    U32 line = trim(text.substr(b, e - b));
    if (!line.empty()) lines.push_back(std::move(line));
    b = e + 1;
  }
  return lines;
}

// "12月18日下午5:40": the time line under the post's author.
bool isPostTime(U32View c) {
  std::size_t i = digitRun(c, 0);
  if (!i || i > 2 || i >= c.size() || c[i] != U'月') return false;
  std::size_t n = digitRun(c, ++i);
  if (!n || n > 2 || i + n >= c.size() || c[i + n] != U'日') return false;
  i += n + 1;
  for (U32View part : {U32View(U"上午"), U32View(U"下午"), U32View(U"晚上"), U32View(U"早上"), U32View(U"中午")})
    if (startsWith(c, part, i)) {
      i += part.size();
      break;
    }
  std::size_t h = digitRun(c, i);
  return h >= 1 && h <= 2 && i + h < c.size() && c[i + h] == U':' && digitRun(c, i + h + 1) == 2 && i + h + 3 == c.size();
}

// Where the comments begin when the "留言 N" header is lost: after the post's read count
// ("已讀 7"), or, when the post's time line is there, after the bare number left of the
// header; otherwise at the first line.
std::size_t postEnd(const std::vector<U32>& cleaned) {
  for (std::size_t i = 0; i < cleaned.size(); ++i)
    if (contains(cleaned[i], U"已讀")) return i + 1;
  for (std::size_t i = 0; i < cleaned.size(); ++i) {
    if (!isPostTime(cleaned[i])) continue;
    for (std::size_t k = i + 1; k < cleaned.size(); ++k)
      if (!cleaned[k].empty() && digitRun(cleaned[k], 0) == cleaned[k].size()) return k + 1;
    break;
  }
  return 0;
}

}  // namespace

std::vector<MessageDraft> buildMessages(U32View text, const ParseOptions& opts) {
  std::vector<U32> cleaned;
  for (const U32& line : splitLines(text)) cleaned.push_back(cleanLine(line));

  // Everything above the comment-count header (status bar, the post) is skipped.
  std::size_t start = 0;
  for (std::size_t i = 0; i < cleaned.size(); ++i)
    if (contains(cleaned[i], U"留言")) {
      start = i + 1;
      break;
    }
  if (!start) start = postEnd(cleaned);

  std::vector<MessageDraft> msgs;
  bool open = false;
  U32 pending;
  for (std::size_t li = start; li < cleaned.size(); ++li) {
    const U32& c = cleaned[li];
    if (c.empty()) continue;
    if (isTimestamp(c)) {
      if (open) msgs.back().closed = true;
      open = false;
      pending.clear();
      continue;
    }
    if (isUiNoise(c)) continue;
    BlockItem* last = (open && !msgs.back().items.empty()) ? &msgs.back().items.back() : nullptr;
    U32 cc = stripTrailingNoise(c);

    // A date list wrapped onto the next screen line, or ending in icon noise, is rejoined.
    if (last && datedKind(last->kind) && continuesDates(cc)) {
      last->dropUnclosedRemark();
      last->dropTrailingNoise();
      last->append(U"、");
      last->append(cc);
      continue;
    }

    LineClass k = classify(c, opts.cutoff, opts.year);
    if (k.kind == Kind::None) {
      if (open) {
        if (last && (last->kind == Kind::Rest || last->kind == Kind::Black) && hasMonthDayPair(c) &&
            !contains(c, U"支援") && !contains(c, U"缺人手") && !contains(c, U"再排") && !contains(c, U"寒假")) {
          last->dropTrailingNoise();
          last->append(U"、");
          last->append(cc);
        } else if (last && last->kind == Kind::Special) {
          last->append(c);  // a remark split by a line wrap ("只能支" / "援)")
        }
      } else {
        U32 name = nameCandidate(c);
        if (!name.empty() && u16len(name) <= 12 && pending.empty()) pending = std::move(name);
      }
      continue;
    }

    if ((k.kind == Kind::Rest || k.kind == Kind::Correct) && open && !msgs.back().items.empty()) {
      msgs.back().closed = true;
      open = false;
    }
    if (!open) {
      msgs.push_back(MessageDraft{pending, false, {}, li, false});
      pending.clear();
      open = true;
    }
    if (k.kind == Kind::Correct) {
      msgs.back().corrected = true;
      continue;
    }
    BlockItem item;
    item.kind = k.kind;
    item.wd = k.wd;
    item.body = std::move(k.body);
    item.section = k.section;
    item.misread = k.misread;
    item.line = li;
    item.append(c);
    msgs.back().items.push_back(std::move(item));
  }
  return msgs;
}

namespace {

// The dates of a rest or black line once its leading word and its remarks are removed.
std::vector<DateRef> datesAfter(U32View text, std::size_t prefix, int month) {
  return extractDates(stripParens(text.substr(prefix)), month);
}

std::size_t restPrefix(U32View t) {
  std::size_t p = 1;  // 休
  if (p < t.size() && (t[p] == U'假' || t[p] == U'息')) ++p;
  if (p < t.size() && t[p] == U':') ++p;
  return p;
}

std::size_t blackPrefix(U32View t) {
  std::size_t p = 2;  // 嘿咻 or 黑休
  if (p < t.size() && t[p] == U'日') ++p;
  if (p < t.size() && t[p] == U':') ++p;
  return p;
}

// A leading marker: at most two UTF-16 units, none a word character, an ideograph or a colon,
// followed by a colon.
std::size_t markerPrefix(U32View t) {
  std::size_t units = 0, p = 0;
  while (p < t.size() && t[p] != U':' && !isWordChar(t[p]) && !isIdeograph(t[p]) && units + u16units(t[p]) <= 2)
    units += u16units(t[p++]);
  return (p < t.size() && t[p] == U':') ? p + 1 : 0;
}

U32 remarkOf(U32View t) {
  std::size_t open = t.find(U'(');
  if (open == U32View::npos) return {};
  std::size_t close = t.find(U')', open + 1);
  return U32(t.substr(open + 1, (close == U32View::npos ? t.size() : close) - open - 1));
}

bool supportRemark(U32View s) { return contains(s, U"只能支援") || contains(s, U"可支援"); }
bool shortHandedRemark(U32View s) { return contains(s, U"缺人手") || contains(s, U"再排") || contains(s, U"黑休"); }

}  // namespace

MessageBlock finalizeBlock(const MessageDraft& m, int idx, const ParseOptions& opts) {
  MessageBlock b;
  b.idx = idx;
  b.name = encode(m.name);
  b.corrected = m.corrected;
  b.firstLine = m.firstLine;
  b.closed = m.closed;
  DateSet rest(b.rest), black(b.black), support(b.onlySupport);
  Period period = Period::All;
  for (const BlockItem& it : m.items) {
    const bool lowConfidence = it.line < opts.doubtfulLines.size() && opts.doubtfulLines[it.line];
    const bool disputed = it.line < opts.disputedLines.size() && opts.disputedLines[it.line];
    const char* doubt = it.misread ? misreadReason : disputed ? overlapReason : lowConfidence ? lowConfidenceReason : "";
    auto doubtful = [&](const std::vector<DateRef>& dates) {
      if (*doubt)
        for (const auto& d : dates) b.unsureDates.push_back({d, doubt});
    };
    switch (it.kind) {
      case Kind::Rest: {
        auto dates = datesAfter(it.text, restPrefix(it.text), opts.month);
        for (const auto& d : dates) rest.add(d);
        doubtful(dates);
        break;
      }
      case Kind::Black: {
        auto dates = datesAfter(it.text, blackPrefix(it.text), opts.month);
        for (const auto& d : dates) black.add(d);
        doubtful(dates);
        break;
      }
      case Kind::Section:
        b.cutoff = it.section.cutoff;
        b.hasSections = true;
        period = it.section.period;
        break;
      case Kind::Row: {
        RowParse p = parseRowBody(it.body);
        if (p.tokens.empty() && !p.allowSupport) break;
        b.patterns[static_cast<int>(period)][it.wd] =
            WeekdayPattern{computeAllowed(p, opts.shiftMap), encode(p.noteText), p.restored ? misreadReason : doubt, it.line};
        ++b.rows;
        break;
      }
      case Kind::Special: {
        U32 remark = remarkOf(it.text);
        auto dates = datesAfter(it.text, markerPrefix(it.text), opts.month);
        if (supportRemark(remark)) {
          for (const auto& d : dates) support.add(d);
          doubtful(dates);
        } else if (!dates.empty()) {
          b.notes.push_back(DateNote{dates, encode(it.text)});
          if (shortHandedRemark(remark) || shortHandedRemark(it.text))
            for (const auto& d : dates) black.add(d);
        }
        break;
      }
      default:
        break;
    }
  }
  b.score = 5 * b.rows + static_cast<int>(b.rest.size()) + (b.hasSections ? 3 : 0) + (b.corrected ? 2 : 0);
  return b;
}

std::vector<MessageBlock> parseText(U32View text, const ParseOptions& opts) {
  std::vector<MessageBlock> out;
  auto drafts = buildMessages(text, opts);
  out.reserve(drafts.size());
  for (std::size_t i = 0; i < drafts.size(); ++i) out.push_back(finalizeBlock(drafts[i], static_cast<int>(i), opts));
  return out;
}

}  // namespace tolvenry::chat

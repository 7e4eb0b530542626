// Chat text to messages: one MessageBlock per comment of a recognised LINE comment thread.
//
// Reading runs line by line over a small builder (no message open / a message open), then
// each message's items are finalised into dates and weekday patterns. No input fails: lines
// that fit no rule are ignored or become name candidates.
#pragma once

#include <vector>

#include "chat/classify.h"
#include "chat/records.h"
#include "chat/text.h"

namespace tolvenry::chat {

// One classified line of a message being built (its text grows by continuation lines).
struct BlockItem {
  Kind kind = Kind::None;
  U32 text;
  int wd = -1;  // Row
  U32 body;     // Row
  Section section;
  bool misread = false;  // classified through a tolerated misreading
  std::size_t line = 0;  // index of its first line among the text's non-empty lines

  // Where the remark still open at the end of text starts (its outermost unclosed "(", npos
  // when none) and how many "(" are open there; kept up to date as the text grows so that
  // long continuations stay linear.
  std::size_t openParen = U32::npos;
  int openDepth = 0;
  void append(U32View more);
  void dropUnclosedRemark();
  void dropTrailingNoise();
};

struct MessageDraft {
  U32 name;
  bool corrected = false;
  std::vector<BlockItem> items;
  std::size_t firstLine = 0;  // index of its first line among the text's non-empty lines
  bool closed = false;        // a timestamp or the next message followed it
};

std::vector<MessageDraft> buildMessages(U32View text, const ParseOptions& opts);
MessageBlock finalizeBlock(const MessageDraft& m, int idx, const ParseOptions& opts);
std::vector<MessageBlock> parseText(U32View text, const ParseOptions& opts);

}  // namespace tolvenry::chat

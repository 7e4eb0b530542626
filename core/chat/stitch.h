// Joining the recognised texts of one comment thread's screenshots into one text.
//
// Consecutive screenshots of a thread overlap: the bottom lines of one are the top lines of
// the next, each recognised with its own small errors. Their lines are aligned (a semi-global
// sequence alignment in which a line equals another when their cleaned forms are equal or
// nearly so), and the thread is read as one text: no line twice, and a comment cut by the
// screen edge keeps the name shown above it in the earlier screenshot. Screenshots may come
// in any order; one that lies wholly inside another (uploaded twice) adds nothing. Texts that
// overlap no other stay threads of their own.
#pragma once

#include <vector>

#include "chat/text.h"

namespace tolvenry::chat {

struct JoinedLine {
  U32 text;                      // the line as recognised (trimmed)
  std::size_t shot = 0;          // index of the screenshot it was taken from
  std::vector<U32> alternatives;  // differing readings of the same line in other screenshots
  bool doubtful = false;          // the recogniser was unsure of it in every screenshot showing it
  std::size_t edge = 0;           // lines between it and the nearer edge of its screenshot
};

struct Thread {
  std::vector<JoinedLine> lines;
  std::vector<std::size_t> shots;  // the screenshots joined into it, in list order
};

// One thread per group of overlapping texts, ordered by their first screenshot in the list.
// `doubtful[s]`, when given, lists lines of text s that the recogniser was unsure of (compared
// in their cleaned form).
std::vector<Thread> stitchShots(const std::vector<U32>& texts, const std::vector<std::vector<U32>>& doubtful = {});

// The text of a thread: its lines joined by line feeds.
U32 threadText(const Thread& t);

// Whether two recognised lines are readings of the same screen line.
bool sameLine(U32View a, U32View b);

}  // namespace tolvenry::chat

// Line-level reading of recognised chat text: cleaning, the chat's timestamps and interface
// labels, the reaction-icon noise at line ends, and parenthesised remarks.
#pragma once

#include "chat/text.h"

namespace tolvenry::chat {

// Drops a leading quote marker run, deletes all white space, and folds full-width
// parentheses, colon and comma and the dash family to their ASCII forms.
U32 cleanLine(U32View s);

// "N天前的HH:MM" or "HH:MM" (on a cleaned line).
bool isTimestamp(U32View c);
// The thread's own labels and buttons ("留言 3", "回覆", ...).
bool isUiNoise(U32View c);

// Removes the longest end made of reaction-icon noise tokens, then trims white space.
U32 stripTrailingNoise(U32View s);
// Length of s once the trailing noise is removed (before trimming).
std::size_t trailingNoiseStart(U32View s);

// Replaces each closed "(...)" group, nested groups included, by one space, then a "(" left
// left unclosed on the last line, with everything after it, by a space.
U32 stripParens(U32View s);

}  // namespace tolvenry::chat

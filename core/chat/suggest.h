// Proposes the roster name for a chat name: exact match, then containment (the longer roster
// name preferred), then the share of a longest common subsequence.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvenry::chat {

// Longest common subsequence of two texts, over UTF-16 code units as the page counts them.
std::size_t lcsLen(std::u16string_view a, std::u16string_view b);
std::size_t lcsLen(std::string_view a, std::string_view b);

// The chat name without white space and without avatar fragments read in front of it.
std::u16string suggestionKey(std::string_view name);
// The best roster name, or "" when none scores.
std::string suggestPerson(std::string_view name, const std::vector<std::string>& persons);

// The roster name that a chat name surely stands for, or "" when none does: the import
// assigns a person on its own only on such a match and otherwise leaves the message for the
// user (showing suggestPerson's guess). Letters are compared without case, with the
// recogniser's l/I confusion folded; a match is the same name or a common subsequence of at
// least two characters covering at least half of the longer name, and no other roster name
// may match nearly as well.
std::string confidentPerson(std::string_view name, const std::vector<std::string>& persons);

std::u16string toU16(std::string_view utf8);

}  // namespace tolvenry::chat

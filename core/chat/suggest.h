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

std::u16string toU16(std::string_view utf8);

}  // namespace tolvenry::chat

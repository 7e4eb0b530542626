// The rota as text for a LINE message, by day or by person, split into numbered parts when
// it is longer than one message may be.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "js/js.h"
#include "month/record.h"

namespace tolvenry::publish {

// A LINE message holds at most 5,000 characters (counted here in UTF-16 code units, so an
// emoji counts two, which is never less than LINE counts).
inline constexpr std::size_t LINE_LIMIT = 5000;

enum class Layout { ByDay, ByPerson };

// The whole text: the heading, one line per day (or per person), then the unfilled slots.
std::vector<std::string> lineTextLines(const month::Month& D, const Json& last, Layout layout);

// Lines packed into messages of at most `limit` code units. One message is the lines as
// they are; several each begin with the heading numbered "（k/n）", and a line too long for
// any message is cut between characters. `limit` must leave room for the heading.
std::vector<std::string> splitMessages(const std::vector<std::string>& lines, std::size_t limit);

// {"layout": "day"|"person", "text": whole text, "parts": [messages]}; null when nothing
// has been generated.
Json lineText(const month::Month& D, const Json& last, Layout layout, std::size_t limit = LINE_LIMIT);

}  // namespace tolvenry::publish

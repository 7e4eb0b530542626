// Calendar files (iCalendar, RFC 5545) of the rota: one file per person, one event per
// shift, at the times the day's shift table gives, in Taipei time.
//
// Every event's UID is made of the date and the shop and person (not the shift), so a
// calendar that imports a corrected rota replaces that day's event instead of adding a
// second one; SEQUENCE grows with the time of the export for calendars that compare it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "js/js.h"
#include "month/record.h"

namespace tolvenry::publish {

// A TEXT value escaped: backslash, semicolon, comma and line ends.
std::string icsEscape(std::string_view text);
// One content line folded to at most 75 octets per line (never inside a character), CRLF.
std::string icsFold(std::string_view line);

// {"files": [{"person", "name", "text", "events"}]}: for `person`, or for everyone on the
// roster when it is nullopt; null when nothing has been generated. `nowMs` stamps the
// events. Throws std::invalid_argument for a person who is not on the roster.
Json calendarFiles(const month::Month& D, const Json& last, const std::optional<std::string>& person, std::int64_t nowMs);

}  // namespace tolvenry::publish

// Sending the rota to the staff: LINE texts, calendar files and the phone picture's view.
// Each call takes the current month and the latest generation result (`last`, null before
// the first one, when the answer is null too).
#pragma once

#include <string>

namespace tolvenry::api {

// options {"layout": "day"|"person", "limit": message length (default 5000)} ->
// {"layout", "text", "parts"}.
std::string lineText(const std::string& data, const std::string& last, const std::string& options);
// options {"person": a roster name, or null for everyone; "nowMs": the clock} ->
// {"files": [{"person", "name", "text", "events"}]}.
std::string calendarFiles(const std::string& data, const std::string& last, const std::string& options);
// The rows, classes and legend the page draws the picture from.
std::string pictureView(const std::string& data, const std::string& last);

}  // namespace tolvenry::api

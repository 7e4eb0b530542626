// The load-time checks of the data file, the settings file and their local-storage copies.
#pragma once

#include <string>

namespace tolvenry::api {

// {"ok": bool, "message": the format message} for a parsed month record.
std::string checkMonth(const std::string& data);
// A parsed settings file: {"ok": true, "rules": the Rules record read over the defaults}, or
// {"ok": false, "message": ...} when it holds no usable `rules`.
std::string readSettingsFile(const std::string& file);

}  // namespace tolvenry::api

// The load-time checks of the data file, the settings file and their local-storage copies.
#pragma once

#include <string>

namespace tolvenry::api {

// The text of a chosen file (a JSON string) read as JSON: the value, or the error record
// "JSON 格式錯誤：..." when it is malformed or nested too deeply.
std::string parseFile(const std::string& text);
// {"ok": bool, "message": the format message} for a parsed month record (the stored copy).
std::string checkMonth(const std::string& data);
// {"ok": bool, "message": ...} for a data file: the required keys, then every roster name a
// non-empty text (each wrong one named).
std::string checkDataFile(const std::string& data);
// A parsed settings file: {"ok": true, "rules": the Rules record read over the defaults}, or
// {"ok": false, "message": ...} when it holds no usable `rules` or any field of it is wrong
// (every wrong field named; nothing of a refused file is taken).
std::string readSettingsFile(const std::string& file);

}  // namespace tolvenry::api

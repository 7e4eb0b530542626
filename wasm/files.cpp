// The load-time checks of the data and settings files.
#include <emscripten/bind.h>

#include "api/api.h"

EMSCRIPTEN_BINDINGS(tolvenry_files) {
  emscripten::function("parseFile", &tolvenry::api::parseFile);
  emscripten::function("checkMonth", &tolvenry::api::checkMonth);
  emscripten::function("checkDataFile", &tolvenry::api::checkDataFile);
  emscripten::function("readSettingsFile", &tolvenry::api::readSettingsFile);
}

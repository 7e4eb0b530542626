// The load-time checks of the data and settings files.
#include <emscripten/bind.h>

#include "api/api.h"

EMSCRIPTEN_BINDINGS(tolvenry_files) {
  emscripten::function("checkMonth", &tolvenry::api::checkMonth);
  emscripten::function("readSettingsFile", &tolvenry::api::readSettingsFile);
}

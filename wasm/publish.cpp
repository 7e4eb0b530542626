// LINE texts, calendar files and the picture's view of the facade.
#include <emscripten/bind.h>

#include "api/api.h"

EMSCRIPTEN_BINDINGS(tolvenry_publish) {
  emscripten::function("lineText", &tolvenry::api::lineText);
  emscripten::function("calendarFiles", &tolvenry::api::calendarFiles);
  emscripten::function("pictureView", &tolvenry::api::pictureView);
}

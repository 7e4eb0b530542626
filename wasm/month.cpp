// Month data operations of the facade.
#include <emscripten/bind.h>

#include "api/api.h"

// Makes the month record calls reachable from JavaScript once the module has initialised.
EMSCRIPTEN_BINDINGS(tolvenry_month) {
  emscripten::function("rawSeedMonth", &tolvenry::api::rawSeedMonth);
  emscripten::function("seedMonth", &tolvenry::api::seedMonth);
  // The fuzz entry requires a normalised month to come back unchanged when normalised again; a
  // failure is an object holding only an error string.
  emscripten::function("normalizeMonth", &tolvenry::api::normalizeMonth);
  emscripten::function("monthDays", &tolvenry::api::monthDays);
  emscripten::function("keepText", &tolvenry::api::keepText);
  emscripten::function("dropText", &tolvenry::api::dropText);
  emscripten::function("keepResult", &tolvenry::api::keepResult);
}

// Screenshot import operations of the facade: preview, hand edits, apply.
#include <emscripten/bind.h>

#include "api/api.h"

EMSCRIPTEN_BINDINGS(tolvenry_import) {
  emscripten::function("importView", &tolvenry::api::importView);
  emscripten::function("importEditCell", &tolvenry::api::importEditCell);
  emscripten::function("importApply", &tolvenry::api::importApply);
}

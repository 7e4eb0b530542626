// The shop card's operations of the facade.
#include <emscripten/bind.h>

#include "api/api.h"

EMSCRIPTEN_BINDINGS(tolvenry_shop) {
  emscripten::function("shopView", &tolvenry::api::shopView);
  emscripten::function("shopEdit", &tolvenry::api::shopEdit);
  emscripten::function("dropUnknownPersons", &tolvenry::api::dropUnknownPersons);
}

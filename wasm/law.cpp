// Labour-law operations of the facade.
#include <emscripten/bind.h>

#include "api/api.h"

// Registers the labour-law calls at module start-up. The pointer types fix the argument counts,
// and Embind throws when JavaScript passes a different number.
EMSCRIPTEN_BINDINGS(tolvenry_law) {
  emscripten::function("lawCheck", &tolvenry::api::lawCheck);
  emscripten::function("lawSettings", &tolvenry::api::lawSettings);
  emscripten::function("carryView", &tolvenry::api::carryView);
  emscripten::function("editCarry", &tolvenry::api::editCarry);
}

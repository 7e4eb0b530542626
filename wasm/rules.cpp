// Rules operations of the facade.
#include <emscripten/bind.h>

#include "api/api.h"

// Hands the rules record calls to Embind at module start-up.
EMSCRIPTEN_BINDINGS(tolvenry_rules) {
  emscripten::function("defaultRules", &tolvenry::api::defaultRules);
  // The result is either an error record or an object whose custom is an array, so test for error
  // before reading custom.
  emscripten::function("readRules", &tolvenry::api::readRules);
  emscripten::function("mergeCustom", &tolvenry::api::mergeCustom);
  emscripten::function("ruleCatalogue", &tolvenry::api::ruleCatalogue);
  emscripten::function("newCustom", &tolvenry::api::newCustom);
}

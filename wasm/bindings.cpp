// Exports the facade, and nothing else, to JavaScript. Every function takes and returns
// JSON text; the engine bridge on the page does the stringify/parse.
#include <emscripten/bind.h>

#include "api/api.h"

EMSCRIPTEN_BINDINGS(tolvenry_month) {
  emscripten::function("rawSeedMonth", &tolvenry::api::rawSeedMonth);
  emscripten::function("seedMonth", &tolvenry::api::seedMonth);
  emscripten::function("normalizeMonth", &tolvenry::api::normalizeMonth);
  emscripten::function("monthDays", &tolvenry::api::monthDays);
}

EMSCRIPTEN_BINDINGS(tolvenry_rules) {
  emscripten::function("defaultRules", &tolvenry::api::defaultRules);
  emscripten::function("readRules", &tolvenry::api::readRules);
  emscripten::function("mergeCustom", &tolvenry::api::mergeCustom);
  emscripten::function("ruleCatalogue", &tolvenry::api::ruleCatalogue);
  emscripten::function("newCustom", &tolvenry::api::newCustom);
}

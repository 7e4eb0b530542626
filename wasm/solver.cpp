// Scheduling engine operations of the facade.
#include <emscripten/bind.h>

#include "api/api.h"

EMSCRIPTEN_BINDINGS(tolvenry_solver) {
  emscripten::function("generate", &tolvenry::api::generate);
  emscripten::function("solve", &tolvenry::api::solve);
  emscripten::function("searchEffort", &tolvenry::api::searchEffort);
  emscripten::function("searchPart", &tolvenry::api::searchPart);
  emscripten::function("generateFrom", &tolvenry::api::generateFrom);
  emscripten::function("evaluate", &tolvenry::api::evaluate);
  emscripten::function("computeWarnMap", &tolvenry::api::computeWarnMap);
  emscripten::function("dataCell", &tolvenry::api::dataCell);
}

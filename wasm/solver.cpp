// Scheduling engine operations of the facade.
#include <emscripten/bind.h>

#include "api/api.h"

// Registers the scheduling engine calls at start-up. They are plain registrations with no async
// policy, so a long search holds the JavaScript thread that called it until the C++ function
// returns.
EMSCRIPTEN_BINDINGS(tolvenry_solver) {
  emscripten::function("generate", &tolvenry::api::generate);
  emscripten::function("solve", &tolvenry::api::solve);
  emscripten::function("searchEffort", &tolvenry::api::searchEffort);
  emscripten::function("searchPart", &tolvenry::api::searchPart);
  emscripten::function("generateFrom", &tolvenry::api::generateFrom);
  emscripten::function("evaluate", &tolvenry::api::evaluate);
  // The compiler checks the pointer but not the string: a misspelt name still builds and shows up
  // only as undefined on the module object. When renaming the C++ function, keep the string so
  // that existing callers go on working.
  emscripten::function("editedResult", &tolvenry::api::editedResult);
  emscripten::function("editCell", &tolvenry::api::editCell);
  emscripten::function("cellEditor", &tolvenry::api::cellEditor);
  emscripten::function("rotaEdit", &tolvenry::api::rotaEdit);
  emscripten::function("rotaEditChoices", &tolvenry::api::rotaEditChoices);
  emscripten::function("editsAfterGeneration", &tolvenry::api::editsAfterGeneration);
  emscripten::function("restoredGeneration", &tolvenry::api::restoredGeneration);
  emscripten::function("unfilledWhy", &tolvenry::api::unfilledWhy);
  emscripten::function("computeWarnMap", &tolvenry::api::computeWarnMap);
  emscripten::function("dataCell", &tolvenry::api::dataCell);
}

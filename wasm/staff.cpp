// Staff weekly rule operations of the facade.
#include <emscripten/bind.h>

#include "api/api.h"

// Registers the staff rule calls with Embind at module start-up, each as a free function on the
// module object.
EMSCRIPTEN_BINDINGS(tolvenry_staff) {
  emscripten::function("staffSplitIndex", &tolvenry::api::staffSplitIndex);
  emscripten::function("staffInferFromData", &tolvenry::api::staffInferFromData);
  emscripten::function("getStaffRule", &tolvenry::api::getStaffRule);
  // This and applyStaffRules need distinct JavaScript names, since Embind tells functions sharing
  // a name apart by argument count alone, not by type.
  emscripten::function("applyStaffRuleToData", &tolvenry::api::applyStaffRuleToData);
  emscripten::function("applyStaffRules", &tolvenry::api::applyStaffRules);
  emscripten::function("staffResync", &tolvenry::api::staffResync);
  emscripten::function("staffView", &tolvenry::api::staffView);
  emscripten::function("staffEdit", &tolvenry::api::staffEdit);
}

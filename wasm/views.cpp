// The rules and availability tabs' views and edits.
#include <emscripten/bind.h>

#include "api/api.h"

EMSCRIPTEN_BINDINGS(tolvenry_views) {
  emscripten::function("availView", &tolvenry::api::availView);
  emscripten::function("ruleForm", &tolvenry::api::ruleForm);
  emscripten::function("setRuleField", &tolvenry::api::setRuleField);
  emscripten::function("setCustomField", &tolvenry::api::setCustomField);
}

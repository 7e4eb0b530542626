// Calendar operations of the facade.
#include <emscripten/bind.h>

#include "api/api.h"

// Registers the calendar calls with Embind while the module starts up, before the page can use
// them. The quoted string becomes the JavaScript name, and the pointer beside it supplies the
// signature.
EMSCRIPTEN_BINDINGS(tolvenry_calendar) {
  emscripten::function("parseRocYearMonth", &tolvenry::api::parseRocYearMonth);
  emscripten::function("twHolidaysFor", &tolvenry::api::twHolidaysFor);
  emscripten::function("headerView", &tolvenry::api::headerView);
  emscripten::function("yearMonthOptions", &tolvenry::api::yearMonthOptions);
  emscripten::function("monthSwitchPrompt", &tolvenry::api::monthSwitchPrompt);
  emscripten::function("switchYearMonth", &tolvenry::api::switchYearMonth);
}

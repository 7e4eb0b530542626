// Schedule views and CSV export of the facade.
#include <emscripten/bind.h>

#include "api/api.h"

EMSCRIPTEN_BINDINGS(tolvenry_report) {
  emscripten::function("scheduleView", &tolvenry::api::scheduleView);
  emscripten::function("dayDetail", &tolvenry::api::dayDetail);
  emscripten::function("warnBanner", &tolvenry::api::warnBanner);
  emscripten::function("csvExport", &tolvenry::api::csvExport);
  emscripten::function("monthTexts", &tolvenry::api::monthTexts);
}

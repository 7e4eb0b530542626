// Chat import operations of the facade.
#include <emscripten/bind.h>

#include "api/api.h"

// Puts the chat import calls on the module object at start-up; the block itself holds no logic and
// keeps no state between calls. The using-directive sits inside the block, so the short names
// after each & resolve to tolvenry::api without opening that namespace to the rest of the file.
EMSCRIPTEN_BINDINGS(tolvenry_chat) {
  using namespace tolvenry::api;
  emscripten::function("chatConstants", &chatConstants);
  emscripten::function("cleanLine", &cleanLine);
  emscripten::function("extractDates", &extractDates);
  emscripten::function("parseRowBody", &parseRowBody);
  emscripten::function("computeAllowed", &computeAllowed);
  emscripten::function("parseText", &parseText);
  emscripten::function("buildPerDate", &buildPerDate);
  emscripten::function("suggestPerson", &suggestPerson);
  emscripten::function("summarize", &summarize);
  emscripten::function("lcsLen", &lcsLen);
  // Embind reads the signature from the pointer's type, so adding an overload of impRank would
  // make this line ambiguous until select_overload picks one.
  emscripten::function("impRank", &impRank);
  emscripten::function("impAutoAdopt", &impAutoAdopt);
  emscripten::function("impMergeBlocks", &impMergeBlocks);
  emscripten::function("impReadAliases", &impReadAliases);
  emscripten::function("impSetAlias", &impSetAlias);
  emscripten::function("impCleanName", &impCleanName);
  emscripten::function("impResolvePerson", &impResolvePerson);
  emscripten::function("impReparse", &impReparse);
  emscripten::function("impSupportShifts", &impSupportShifts);
  emscripten::function("impOpts", &impOpts);
  emscripten::function("impPatternText", &impPatternText);
  emscripten::function("impBlockLines", &impBlockLines);
  emscripten::function("impYearMonth", &impYearMonth);
  emscripten::function("impReadCutoff", &impReadCutoff);
  emscripten::function("impDefaultCutoff", &impDefaultCutoff);
  emscripten::function("impTemplateText", &impTemplateText);
}

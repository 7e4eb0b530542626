/*
 * Rebuilds the import preview from the month and the page's import record on every call; the edits
 * themselves stay with the page. View, edit and apply derive their columns through the same
 * gridCols call, so a hand edit and the final apply work on the columns that were drawn. Viewing
 * and applying also compute the date warnings from those columns in the same way.
 */
#include "api/import.h"

#include "api/guard.h"
#include "chat/imp.h"
#include "import/preview.h"
#include "import/view.h"
#include "import/warnings.h"
#include "month/record.h"

namespace tolvenry::api {

namespace {

Json mergeFragments(const Json& list, const Json& opts) { return chat::impMergeBlocks(list, opts); }

// A null or a list reads as an empty record, but malformed text still throws in parseArg and ends
// the operation with an error record.
Json objectArg(const std::string& text) {
  Json v = parseArg(text);
  return v.is_object() ? v : Json::object();
}

}  // namespace

std::string importView(const std::string& data, const std::string& rules, const std::string& imp) {
  return guarded([&] {
    // The reference outlives the temporary pointer because monthInput keeps its latest readings.
    const month::Month& D = *monthInput(data)->month;
    const Json R = objectArg(rules), I = objectArg(imp);
    const auto cols = import::gridCols(D, I, mergeFragments);
    const Json warn = import::impWarnMap(D, R, cols, I);
    Json v = import::previewView(D, I, cols, warn);
    v["warnMap"] = warn;
    return v;
  });
}

std::string importEditCell(const std::string& data, const std::string& imp, const std::string& edit) {
  return guarded([&] {
    const month::Month& D = *monthInput(data)->month;
    const Json I = objectArg(imp);
    return import::editCell(import::gridCols(D, I, mergeFragments), D, I, objectArg(edit));
  });
}

std::string importApply(const std::string& data, const std::string& rules, const std::string& imp) {
  return guarded([&] {
    const auto in = monthInput(data);
    const month::Month& M = *in->month;
    const Json R = objectArg(rules), I = objectArg(imp);
    const auto cols = import::gridCols(M, I, mergeFragments);
    if (cols.empty()) throw UserError("尚無可套用的留言，請先對應人員並勾選「採用這則」");
    static const Json none = Json::object();
    // monthInput accepts any JSON value, so a record that is not an object is replaced by an empty
    // one. Both branches are const lvalues, which lets D bind without copying the month.
    const Json& D = in->record->is_object() ? *in->record : none;
    return import::applyImport(D, M, R, I, cols, import::impWarnMap(M, R, cols, I));
  });
}

}  // namespace tolvenry::api

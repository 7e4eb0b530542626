// Screenshot import operations of the facade: the preview grid, its hand edits and the apply.
// `imp` is the page's import record {blocks, overrides, sel, opts} (see core/import/preview.h).
#pragma once

#include <string>

namespace tolvenry::api {

// The whole preview drawing (core/import/view.h previewView) plus "warnMap", the import's
// date warnings.
std::string importView(const std::string& data, const std::string& rules, const std::string& imp);
// A hand edit {person, d, action: "rest"|"x"|"reset"|"shifts", shifts}: the new overrides map.
std::string importEditCell(const std::string& data, const std::string& imp, const std::string& edit);
// {data, persons, toast}: the month with the imported persons' availability rewritten.
std::string importApply(const std::string& data, const std::string& rules, const std::string& imp);

}  // namespace tolvenry::api

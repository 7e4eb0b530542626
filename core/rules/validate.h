// The check of a Rules record that comes from outside the program (a settings file), field by
// field. A record the program wrote itself is read leniently (readRules); a file is either
// taken whole or refused whole, with every wrong field named, so that a typing mistake in a
// hand-edited file cannot reset or corrupt the settings in use.
#pragma once

#include <string>
#include <vector>

#include "js/js.h"

namespace tolvenry::rules {

// What is wrong with `rules` (the value under a settings file's `rules` key), one text per
// field in record order; empty when the record can be taken. A missing or null field is not
// wrong: it takes its default.
std::vector<std::string> settingsProblems(const Json& rules);

}  // namespace tolvenry::rules

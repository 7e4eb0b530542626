// The import's date warnings: the month's warning check run over the preview, where each
// imported person's day is the previewed cell and everyone else keeps the month's own cell.
#pragma once

#include <vector>

#include "import/preview.h"

namespace tolvenry::import {

// Without columns, the month's own warnings.
Json impWarnMap(const month::Month& D, const Json& rules, const std::vector<Column>& cols, const Json& imp);

}  // namespace tolvenry::import

// The fill-in form the manager can post for the staff to copy: written in exactly the
// conventions the parser reads, so that a copied and filled-in form cannot be misread.
#pragma once

#include <string>

#include "js/js.h"
#include "month/record.h"

namespace tolvenry::chat {

// `imp` holds the import's month and cutoff ({month, year, cutoff}); `data` the month data
// (its split date decides whether the form has a "before" and an "after" week). The text is
// the post: a title, how to fill in, and the form (休：, 黑休：, one row per weekday).
std::string impTemplateText(const Json& imp, const month::Month& data);

}  // namespace tolvenry::chat

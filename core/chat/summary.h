// The one-line summary of a message shown on its card.
#pragma once

#include <string>

#include "js/js.h"

namespace tolvenry::chat {

std::string summarize(const Json& b);

}  // namespace tolvenry::chat

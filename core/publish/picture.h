// What the phone picture of the rota shows, for the page to draw on a canvas: the heading,
// the roster, each day's row with its shift labels and their colour classes, the legend and
// the unfilled slots. Days without a shift stay blank: the picture is for the staff, who
// need not see why someone is free.
#pragma once

#include "js/js.h"
#include "month/record.h"

namespace tolvenry::publish {

// {"title", "stem", "persons", "rows": [{"date", "wd", "hol", "weekend", "cells": [{"text",
// "cls"}]}], "legend": [{"kind": "shift"|"weekend"|"holiday", "cls", "text"}], "missing"};
// null when nothing has been generated.
Json pictureView(const month::Month& D, const Json& last);

}  // namespace tolvenry::publish

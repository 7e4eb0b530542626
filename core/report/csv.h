// The CSV export of the rota and the hours: the whole text and the offered file name.
// The page adds the byte-order mark and offers the download.
#pragma once

#include <string>
#include <string_view>

#include "js/js.h"
#include "month/record.h"

namespace tolvenry::report {

// One cell. Texts like "10-16" or "9-12:30" become a formula yielding the text (so that a
// spreadsheet does not read a date); a text from the data that a spreadsheet would run as
// a formula (leading "=", "+", "-", "@", tab or CR) is kept as text behind an apostrophe;
// quotes, commas and line ends are quoted as RFC 4180 says.
std::string csvCell(std::string_view text);

// The stem of every file name made from the month's rota: the shop, then the month, then
// "_班表" (the CSV adds ".csv", the calendar files and pictures their own ends).
std::string fileStem(const month::Month& D);

// {"name": file name, "text": lines joined by CR LF, no final line end}; null when `last`
// is null (nothing generated yet).
Json csvExport(const month::Month& D, const Json& last);

}  // namespace tolvenry::report

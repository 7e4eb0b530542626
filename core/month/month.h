// The month data record (MonthData) and the day-type rules read from it.
//
// A record is a JSON object as the page and the data file hold it. normalizeData completes
// it in place; every other function here is a pure reader that tolerates records breaking
// the unchecked invariants (wrong types, out-of-range indexes) by treating what cannot
// apply as absent.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "js/js.h"

namespace tolvenry::month {

// Shift codes and their fixed numbers (E 0, L 1, M 2, S 3).
inline constexpr std::array<std::string_view, 4> SH_NAME = {"E", "L", "M", "S"};
// SH: code to number, -1 for anything else.
int SH(std::string_view code);

// Completes the record in place and returns it (the ten normalisation steps).
Json& normalizeData(Json& o);

// True when the five required keys are present with usable values (the load-time check).
// Arrays for persons and dates, objects for shifts, elig and demand.
bool hasRequiredKeys(const Json& o);
inline constexpr std::string_view FORMAT_MESSAGE =
    "資料格式不符：需含 persons、dates、shifts、elig、demand 等欄位";

int dayNumOf(std::string_view ds);
int dayNumOfValue(const Json& v);

bool isHolidayDay(int d, const Json& D);
bool isWinterDay(int d, const Json& D);

// The ShiftDef in force for code sh on day d (an empty object when no table has it).
Json shiftDef(std::string_view sh, int d, const Json& D);
// What the ShiftDef in force gives: its label (the code when it has none), time and hours.
struct ShiftFacts {
  std::string label;  // the table's label, the code itself when it has none
  std::string time;   // "" when the table gives none
  double hours = 0;   // 0 when missing or unreadable
};
ShiftFacts shiftFacts(std::string_view sh, int d, const Json& D);
std::string shiftLabel(std::string_view sh, int d, const Json& D);
double shiftHours(std::string_view sh, int d, const Json& D);
std::string shiftTime(std::string_view sh, int d, const Json& D);

// Splits text at runs of ",", "，" and white space; drops empty pieces.
std::vector<std::string> splitList(const Json& v);
std::vector<std::string> splitText(std::string_view s);

// Small readers shared by the areas that walk a record.
std::string dateAt(const Json& D, int d);         // dates[d] as text, "" when out of range
std::string weekdayAt(const Json& D, int d);      // wd[d] as text, "" when out of range
std::vector<std::string> personNames(const Json& D);
std::vector<std::string> shiftCodes(const Json& D);  // keys of `shifts`, in order
int dateIndex(const Json& D, std::string_view key);  // index in dates, -1 when not there
// The person whose early shift on the `e16` days is the special shift "10-16": the month's
// `e16Person` ("" for nobody); a record without the key, from before it existed, meant "Oskel"
// when he is on the roster. A name that is not on the roster names nobody.
std::string specialShiftPerson(const Json& D);
// The day indexes of a list value (non-integral entries are skipped).
std::vector<int> indexList(const Json& v);

}  // namespace tolvenry::month

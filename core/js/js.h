// JavaScript value semantics over JSON records.
//
// The month and rules records are written and read by the page's JavaScript, and the
// rules about them are phrased the way JavaScript treats values. Every conversion the
// core needs (truth values, Number(), String(), toFixed) lives here, so that the native
// and the WebAssembly builds read a record exactly as the page would.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "js/indexed_map.h"
#include "js/pool.h"

namespace tolvenry {

// Objects keep their keys in insertion order and find them in constant time; the small parts
// of lists and objects come from the pool of js/pool.h.
using Json = nlohmann::basic_json<js::IndexedMap, std::vector, std::string, bool, std::int64_t, std::uint64_t, double,
                                  js::PoolAllocator>;

namespace js {

// JavaScript truthiness: false, 0, NaN, "", null and a missing value are false.
bool truthy(const Json& v);
// Truthiness of obj[key]; a missing key (or a non-object obj) is false.
bool truthyAt(const Json& obj, std::string_view key);

// "Absent" in the record rules: a missing key or null, and for text also "".
bool absent(const Json& obj, std::string_view key);

// Number(x). A missing value (undefined) gives NaN, null gives 0.
double toNumber(const Json& v);
double numberAt(const Json& obj, std::string_view key);
// Number(text) for a string, following StringToNumber.
double stringToNumber(std::string_view s);

// String(x): numbers in the shortest form, arrays joined by commas (null elements read
// as ""), objects as "[object Object]", null as "null".
std::string toString(const Json& v);
// Like toString, but null and missing values read as "".
std::string textOf(const Json& v);
std::string textAt(const Json& obj, std::string_view key);

// Number::prototype.toString() for a double.
std::string numberToString(double x);
// Number::prototype.toFixed(digits) on the exact binary value, ties away from zero.
std::string toFixed(double x, int digits);
// "Rounded with halves up".
double roundHalfUp(double x);

// Member access that never throws: a missing key, or a non-object, gives a static null.
const Json& at(const Json& obj, std::string_view key);
// The member as an array (a static empty array when it is not one).
const Json& arrayAt(const Json& obj, std::string_view key);
// The member as an object (a static empty object when it is not one).
const Json& objectAt(const Json& obj, std::string_view key);

// A JSON value read as an integer index, when it is a finite integral number (or text that
// reads as one). Used for day indexes in lists.
bool asIndex(const Json& v, std::int64_t& out);

// String.prototype.trim(): JavaScript's white space and line terminators removed at both ends.
std::string trim(std::string_view s);
// parseInt(s, 10): leading white space, an optional sign, then the leading decimal digits;
// NaN when there are none (so "3.7" gives 3 and "" gives NaN).
double parseInt10(std::string_view s);

// Array.prototype.join over texts.
std::string join(const std::vector<std::string>& parts, std::string_view sep);

// The deepest nesting of lists and objects a record may have. Records are a few levels deep;
// the limit keeps every reader and writer of the core (the JSON writer recurses) on a short
// stack whatever a file holds.
inline constexpr std::size_t MAX_DEPTH = 256;
// The nesting depth of JSON text: brackets outside strings, counted in one pass.
std::size_t nestingDepth(std::string_view text);

// JSON text for people to read: as dump(2) writes it (two spaces of indentation a level) for the
// first INDENTED_DEPTH levels; a list or object deeper than that is written compactly on the
// line where it starts. The text grows with the value's size, never with its size times its
// depth. Invalid UTF-8 throws, as in dump().
inline constexpr std::size_t INDENTED_DEPTH = 32;
std::string indentedText(const Json& v);

// UTF-16 code-unit length of UTF-8 text (JavaScript's String.length).
std::size_t utf16Length(std::string_view s);

}  // namespace js
}  // namespace tolvenry

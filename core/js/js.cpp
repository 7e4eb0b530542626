/*
 * Converts JSON values to truth values, numbers and text by JavaScript's rules, and looks up
 * members without throwing. Text becomes a number through trimJs and the grammar check in
 * stringToNumber; numbers become text through numberToString, which toString uses for floats and
 * toFixed for very large values. Lists turn into numbers by way of their text, so toNumber and
 * toString work together. The lookups return references into the given record or to shared
 * constants, so a result must not outlive its record.
 */
#include "js/js.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tolvenry::js {

namespace {

// The lookups return references to these three, so they need static storage; a local fallback
// would dangle.
const Json kNull = nullptr;
const Json kEmptyArray = Json::array();
const Json kEmptyObject = Json::object();

// JavaScript's StrWhiteSpaceChar set, as UTF-8 sequences.
std::size_t whitespaceAt(std::string_view s, std::size_t i) {
  // Needs i < s.size(), since the byte is read unchecked. The result is the byte length of the
  // white space starting at i, or 0 when there is none.
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') return 1;
  // substr stops at the end of the text, so a sequence cut short there simply compares unequal.
  auto starts = [&](std::string_view w) { return s.substr(i, w.size()) == w; };
  static const std::string_view multi[] = {
      "\xC2\xA0",      // U+00A0
      "\xEF\xBB\xBF",  // U+FEFF
      "\xE1\x9A\x80",  // U+1680
      "\xE2\x80\xA8", "\xE2\x80\xA9",  // line and paragraph separators
      "\xE2\x80\xAF",  // U+202F
      "\xE2\x81\x9F",  // U+205F
      "\xE3\x80\x80",  // U+3000
  };
  for (auto w : multi)
    if (starts(w)) return w.size();
  // U+2000..U+200A
  if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80) {
    unsigned char c3 = static_cast<unsigned char>(s[i + 2]);
    if (c3 >= 0x80 && c3 <= 0x8A) return 3;
  }
  return 0;
}

// The result is a view into the argument, so the caller's text must outlive it.
std::string_view trimJs(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size()) {
    std::size_t w = whitespaceAt(s, b);
    if (!w) break;
    b += w;
  }
  std::size_t e = s.size();
  while (e > b) {
    // Scan back: try every possible start of a whitespace sequence ending at e.
    bool found = false;
    for (std::size_t len = 1; len <= 3 && len <= e - b; ++len) {
      // Only a sequence of exactly len bytes ends at e. For a trailing U+00A0, len 1 sees the lone
      // byte A0 and gets 0; len 2 sees C2 A0, gets 2 and matches.
      if (whitespaceAt(s, e - len) == len) {
        e -= len;
        found = true;
        break;
      }
    }
    if (!found) break;
  }
  return s.substr(b, e - b);
}

bool allDigits(std::string_view s, int base) {
  if (s.empty()) return false;
  for (char c : s) {
    int v = (c >= '0' && c <= '9') ? c - '0'
            : (c >= 'a' && c <= 'z') ? c - 'a' + 10
            : (c >= 'A' && c <= 'Z') ? c - 'A' + 10
                                     : 99;
    // Characters that are neither digit nor letter carry 99, above the bases 16, 8 and 2 used
    // here. In base 8 an '8' fails as well.
    if (v >= base) return false;
  }
  return true;
}

}  // namespace

bool truthy(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return false;
    case Json::value_t::boolean:
      return v.get<bool>();
    case Json::value_t::number_integer:
      return v.get<std::int64_t>() != 0;
    case Json::value_t::number_unsigned:
      return v.get<std::uint64_t>() != 0;
    case Json::value_t::number_float: {
      double d = v.get<double>();
      // -0.0 compares equal to 0, so it is false too.
      return d != 0 && !std::isnan(d);
    }
    case Json::value_t::string:
      // Only the length counts: the texts "0" and "false" are true.
      return !v.get_ref<const std::string&>().empty();
    default:
      // Lists and objects are true even when empty.
      return true;
  }
}

const Json& at(const Json& obj, std::string_view key) {
  if (!obj.is_object()) return kNull;
  auto it = obj.find(key);
  return it == obj.end() ? kNull : *it;
}

const Json& arrayAt(const Json& obj, std::string_view key) {
  const Json& v = at(obj, key);
  return v.is_array() ? v : kEmptyArray;
}

const Json& objectAt(const Json& obj, std::string_view key) {
  const Json& v = at(obj, key);
  return v.is_object() ? v : kEmptyObject;
}

bool truthyAt(const Json& obj, std::string_view key) { return truthy(at(obj, key)); }

bool absent(const Json& obj, std::string_view key) {
  const Json& v = at(obj, key);
  // 0 and false count as present here, although truthyAt calls them false.
  return v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty());
}

double stringToNumber(std::string_view raw) {
  std::string_view s = trimJs(raw);
  if (s.empty()) return 0;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A bare "0x" is too short for this branch and a signed "-0x10" does not start with 0; both
  // reach the decimal check, where the leftover x makes them NaN.
  if (s.size() > 2 && s[0] == '0') {
    int base = (s[1] == 'x' || s[1] == 'X') ? 16 : (s[1] == 'o' || s[1] == 'O') ? 8 : (s[1] == 'b' || s[1] == 'B') ? 2 : 0;
    if (base) {
      std::string_view digits = s.substr(2);
      if (!allDigits(digits, base)) return nan;
      double r = 0;
      for (char c : digits) {
        // Setting bit 0x20 lowers the letter's case; allDigits has already ruled out other
        // characters. "0x1F" gives 1, then 1 * 16 + 15 = 31.
        int v = (c >= '0' && c <= '9') ? c - '0' : (c | 0x20) - 'a' + 10;
        r = r * base + v;
      }
      return r;
    }
  }
  std::size_t i = 0;
  bool neg = false;
  if (s[i] == '+' || s[i] == '-') {
    neg = s[i] == '-';
    ++i;
  }
  std::string_view rest = s.substr(i);
  // Only this exact spelling is accepted. strtod would also take "inf" or "nan", which is why the
  // grammar is checked here before it is called.
  if (rest == "Infinity") return neg ? -INFINITY : INFINITY;
  // StrUnsignedDecimalLiteral: digits [. digits] [exp] | . digits [exp]
  std::size_t j = 0, intDigits = 0, fracDigits = 0;
  while (j < rest.size() && rest[j] >= '0' && rest[j] <= '9') ++j, ++intDigits;
  if (j < rest.size() && rest[j] == '.') {
    ++j;
    while (j < rest.size() && rest[j] >= '0' && rest[j] <= '9') ++j, ++fracDigits;
  }
  // "." or a lone sign ends here, while "5." and ".5" have a digit and go on.
  if (intDigits + fracDigits == 0) return nan;
  if (j < rest.size() && (rest[j] == 'e' || rest[j] == 'E')) {
    ++j;
    if (j < rest.size() && (rest[j] == '+' || rest[j] == '-')) ++j;
    std::size_t expDigits = 0;
    while (j < rest.size() && rest[j] >= '0' && rest[j] <= '9') ++j, ++expDigits;
    if (!expDigits) return nan;
  }
  // Anything left over spoils the whole text: "12px" is NaN here, whereas parseInt10 reads 12.
  if (j != rest.size()) return nan;
  // A string_view need not end in a null byte, which strtod relies on, hence the copy.
  std::string text(s);
  return std::strtod(text.c_str(), nullptr);
}

double toNumber(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return 0;
    case Json::value_t::discarded:
      return std::numeric_limits<double>::quiet_NaN();
    case Json::value_t::boolean:
      return v.get<bool>() ? 1 : 0;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return v.get<double>();
    case Json::value_t::string:
      return stringToNumber(v.get_ref<const std::string&>());
    case Json::value_t::array:
      // [] becomes "" and so 0, [5] becomes 5, and [1,2] becomes "1,2" and so NaN.
      return stringToNumber(toString(v));
    default:
      return std::numeric_limits<double>::quiet_NaN();
  }
}

double numberAt(const Json& obj, std::string_view key) {
  // The lookup is done here because at() returns null for a missing key, which would turn into 0
  // instead of NaN.
  if (!obj.is_object()) return std::numeric_limits<double>::quiet_NaN();
  auto it = obj.find(key);
  if (it == obj.end()) return std::numeric_limits<double>::quiet_NaN();
  return toNumber(*it);
}

std::string numberToString(double x) {
  if (std::isnan(x)) return "NaN";
  // This also catches -0.0, which loses its sign.
  if (x == 0) return "0";
  if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";
  double a = std::fabs(x);
  // Shortest round-trip digits, then JavaScript's layout rules.
  // The fewest significant digits that read back as the same double (correctly rounded,
  // hence the closest such string), in scientific form.
  char buf[64];
  // prec counts places after the point, so 0 tries one significant digit. Seventeen digits (prec
  // 16) identify any double, so the loop ends by its break.
  for (int prec = 0; prec <= 17; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*e", prec, a);
    if (std::strtod(buf, nullptr) == a) break;
  }
  std::string sci(buf);
  auto epos = sci.find('e');
  std::string mant = sci.substr(0, epos);
  int exp10 = std::stoi(sci.substr(epos + 1));
  std::string digits;
  for (char c : mant)
    if (c != '.') digits += c;
  int k = static_cast<int>(digits.size());
  int n = exp10 + 1;  // value = 0.digits * 10^n
  std::string out = x < 0 ? "-" : "";
  // 1500 has digits "15", k = 2 and n = 4, so two zeros are appended.
  if (k <= n && n <= 21) {
    out.append(digits).append(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    // 12.5 has digits "125" and n = 2: the point goes after the second digit.
    out.append(digits, 0, static_cast<std::size_t>(n)).append(".").append(digits, static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    // 0.00015 has digits "15" and n = -3, giving three zeros after the point. 1e-6 (n = -5) still
    // lands here; 1e-7 (n = -6) takes the exponent form.
    out.append("0.").append(static_cast<std::size_t>(-n), '0').append(digits);
  } else {
    int e = n - 1;
    out.append(digits, 0, 1);
    if (k > 1) out.append(".").append(digits, 1);
    out.append(e >= 0 ? "e+" : "e-").append(std::to_string(e >= 0 ? e : -e));
  }
  return out;
}

std::string toFixed(double x, int digits) {
  if (std::isnan(x)) return "NaN";
  if (std::fabs(x) >= 1e21 || std::isinf(x)) return numberToString(x);
  // -0.0 is not below 0, so it prints without a sign.
  bool neg = x < 0;
  double a = std::fabs(x);
  // printf gives the exact binary value when asked for at least as many places as it has: a
  // double of binary exponent e (a = m * 2^e, 0.5 <= m < 1) has at most 53 - e of them, and
  // 1100 places cover every double. Fewer places are much faster to print.
  static thread_local char buf[1500];
  int e = 0;
  std::frexp(a, &e);
  // At least digits + 1 places are printed, so frac[digits], the first dropped digit, exists. An
  // inexact print would already be rounded and could then be rounded a second time below.
  std::snprintf(buf, sizeof buf, "%.*f", std::max(digits + 1, std::min(1100, 53 - e)), a);
  std::string s(buf);
  auto dot = s.find('.');
  std::string intPart = s.substr(0, dot);
  std::string frac = s.substr(dot + 1);
  // The point is left out so that a carry can run across it. 9.96 to one place keeps "99" and
  // drops a 6; the carry makes "00", then "100", which splits into "10.0".
  std::string kept = intPart + frac.substr(0, digits);
  // Ties go to the larger magnitude: round up when the first dropped digit is 5 or more.
  if (frac[digits] >= '5') {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0) {
      if (kept[i] == '9') {
        kept[i] = '0';
        --i;
      } else {
        ++kept[i];
        break;
      }
    }
    if (i < 0) kept = "1" + kept;
  }
  // Counting from the right keeps the point in place when the carry has added a leading digit.
  std::string ip = kept.substr(0, kept.size() - digits);
  std::string fp = kept.substr(kept.size() - digits);
  std::string out = digits > 0 ? ip + "." + fp : ip;
  // JavaScript keeps the sign of a negative value that rounds to zero ("-0.0").
  return neg ? out.insert(0, 1, '-') : out;
}

// Ties move towards positive infinity: 2.5 gives 3 and -2.5 gives -2, unlike toFixed, where they
// move away from zero.
double roundHalfUp(double x) { return std::floor(x + 0.5); }

std::string toString(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::discarded:
      return "undefined";
    case Json::value_t::boolean:
      return v.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
      return std::to_string(v.get<std::int64_t>());
    case Json::value_t::number_unsigned:
      return std::to_string(v.get<std::uint64_t>());
    case Json::value_t::number_float:
      return numberToString(v.get<double>());
    case Json::value_t::string:
      return v.get<std::string>();
    case Json::value_t::array: {
      std::string out;
      bool first = true;
      for (const auto& e : v) {
        if (!first) out += ',';
        first = false;
        // Nested lists flatten into the same commas: [1,[2,3],null] gives "1,2,3,".
        if (!e.is_null()) out += toString(e);
      }
      return out;
    }
    default:
      return "[object Object]";
  }
}

std::string textOf(const Json& v) { return v.is_null() || v.is_discarded() ? std::string() : toString(v); }

std::string textAt(const Json& obj, std::string_view key) { return textOf(at(obj, key)); }

bool asIndex(const Json& v, std::int64_t& out) {
  double d;
  // Covers unsigned values too and applies no range limit. Negative numbers pass, so callers must
  // check bounds themselves.
  if (v.is_number_integer()) {
    out = v.get<std::int64_t>();
    return true;
  }
  if (v.is_number())
    d = v.get<double>();
  else if (v.is_string())
    d = stringToNumber(v.get_ref<const std::string&>());
  else
    return false;
  // The limit keeps the cast within int64 and below 2^53, where doubles still hold every integer
  // exactly. On failure out is left untouched.
  if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e15) return false;
  out = static_cast<std::int64_t>(d);
  return true;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

std::size_t utf16Length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    // A lead byte from 0xF0 up starts a code point beyond U+FFFF, which UTF-16 stores as two
    // units.
    n += (c >= 0xF0) ? 2 : 1;
  }
  return n;
}

std::string trim(std::string_view s) { return std::string(trimJs(s)); }

double parseInt10(std::string_view raw) {
  std::string_view s = trimJs(raw);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // A double lets a long run of digits lose precision or reach infinity rather than overflow an
  // integer.
  double r = 0;
  std::size_t start = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') r = r * 10 + (s[i++] - '0');
  if (i == start) return std::numeric_limits<double>::quiet_NaN();
  return negative ? -r : r;
}

std::size_t nestingDepth(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      // The depth test in the condition stops a stray closing bracket from wrapping the unsigned
      // count.
      --depth;
    }
  }
  return deepest;
}

namespace {

void writeIndented(const Json& v, std::size_t depth, std::string& out) {
  const bool list = v.is_array();
  // Scalars, empty containers and anything at the depth limit go to dump(), so an empty list stays
  // "[]" on its line and indentation stops growing.
  if (!(list || v.is_object()) || v.empty() || depth >= INDENTED_DEPTH) {
    out += v.dump();
    return;
  }
  out += list ? "[\n" : "{\n";
  bool first = true;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (!first) out += ",\n";
    first = false;
    out.append(2 * (depth + 1), ' ');
    if (!list) {
      // Dumping the key as a JSON string supplies its quotes and escapes.
      out += Json(it.key()).dump();
      out += ": ";
    }
    writeIndented(*it, depth + 1, out);
  }
  out += '\n';
  out.append(2 * depth, ' ');
  out += list ? ']' : '}';
}

}  // namespace

std::string indentedText(const Json& v) {
  std::string out;
  writeIndented(v, 0, out);
  return out;
}

}  // namespace tolvenry::js

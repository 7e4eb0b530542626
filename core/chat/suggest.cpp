#include "chat/suggest.h"

#include <algorithm>

#include "chat/text.h"

namespace tolvenry::chat {

std::u16string toU16(std::string_view utf8) {
  std::u16string out;
  for (char32_t c : decode(utf8)) {
    if (c > 0xFFFF) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::size_t lcsLen(std::u16string_view a, std::u16string_view b) {
  if (a.empty() || b.empty()) return 0;
  std::vector<std::size_t> row(b.size() + 1, 0);
  for (char16_t ca : a) {
    std::size_t diag = 0;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t up = row[j];
      row[j] = (ca == b[j - 1]) ? diag + 1 : std::max(row[j], row[j - 1]);
      diag = up;
    }
  }
  return row[b.size()];
}

std::size_t lcsLen(std::string_view a, std::string_view b) { return lcsLen(toU16(a), toU16(b)); }

namespace {

bool avatarChar(char16_t c) {
  return (c >= u'0' && c <= u'9') || c == u'@' || c == u'人' || c == u'玉' || c == u'汪' || c == u's' || c == u'e';
}
bool letterOrIdeograph(char16_t c) { return isLetter(c) || isIdeograph(c); }

}  // namespace

std::u16string suggestionKey(std::string_view name) {
  std::u16string n;
  for (char16_t c : toU16(name))
    if (!isSpace(c)) n.push_back(c);
  // The longest run of fragment characters that a letter or an ideograph follows (s, e and
  // 人玉汪 are themselves letters or ideographs, so a shorter run may be the one).
  std::size_t run = 0;
  while (run < n.size() && avatarChar(n[run])) ++run;
  for (std::size_t k = run; k > 0; --k)
    if (k < n.size() && letterOrIdeograph(n[k])) {
      n.erase(0, k);
      break;
    }
  return n;
}

namespace {
// A chat display name has at most 20 characters and a roster name is as short: only this many
// code units of either take part in the comparison, which keeps it (a subsequence measure,
// quadratic in the lengths) bounded whatever text arrives.
constexpr std::size_t kComparedUnits = 64;
}  // namespace

std::string suggestPerson(std::string_view name, const std::vector<std::string>& persons) {
  std::u16string n = suggestionKey(name);
  if (n.empty()) return "";
  if (n.size() > kComparedUnits) n.resize(kComparedUnits);
  double best = 0;
  const std::string* winner = nullptr;
  for (const std::string& person : persons) {
    std::u16string p = toU16(person.substr(0, kComparedUnits * 4));
    // An empty roster name is contained in every name; it never stands for anyone.
    if (p.empty()) continue;
    if (p.size() > kComparedUnits) p.resize(kComparedUnits);
    double score = 0;
    if (p == n) {
      score = 100;
    } else if (n.find(p) != std::u16string::npos || p.find(n) != std::u16string::npos) {
      score = 80 + static_cast<double>(p.size());
    } else {
      std::size_t l = lcsLen(n, p);
      double r = static_cast<double>(l) / static_cast<double>(std::max(n.size(), p.size()));
      if (l >= 1 && r >= 0.3) score = 30 + 50 * r;
    }
    if (score > best) {
      best = score;
      winner = &person;
    }
  }
  return winner ? *winner : "";
}

namespace {

std::u16string nameFold(std::u16string_view s) {
  std::u16string out;
  for (char16_t c : s) {
    if (isSpace(c)) continue;
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c == u'l' || c == u'|') c = u'i';
    out.push_back(c);
  }
  return out;
}

// The share of the longer name covered by a common subsequence of at least two characters
// (1 for the same name), or 0. A containment earns no more than its share: a misread name
// "陳怡x" fits 陳怡 and 陳怡君 alike.
double matchScore(const std::u16string& n, const std::u16string& p) {
  if (n == p) return 1;
  const std::size_t l = lcsLen(n, p);
  const double r = static_cast<double>(l) / static_cast<double>(std::max(n.size(), p.size()));
  return l >= 2 && r >= 0.5 ? r : 0;
}

}  // namespace

std::string confidentPerson(std::string_view name, const std::vector<std::string>& persons) {
  const std::u16string n = nameFold(suggestionKey(name));
  if (n.empty()) return "";
  double best = 0, second = 0;
  const std::string* winner = nullptr;
  for (const std::string& person : persons) {
    const std::u16string p = nameFold(toU16(person));
    if (p.empty()) continue;
    const double score = matchScore(n, p);
    if (score > best) {
      second = best;
      best = score;
      winner = &person;
    } else if (score > second) {
      second = score;
    }
  }
  // Two roster names that fit about equally well: the name does not tell which one it is.
  if (!winner || best - second < 0.15) return "";
  return *winner;
}

}  // namespace tolvenry::chat

#include "api/api.h"
#include "api/chat.h"
#include "api/guard.h"
#include "chat/calendar.h"
#include "chat/imp.h"
#include "chat/lines.h"
#include "chat/parse.h"
#include "chat/records.h"
#include "chat/rows.h"
#include "chat/suggest.h"
#include "chat/template.h"
#include "chat/summary.h"

namespace tolvenry::api {

namespace {

using namespace tolvenry::chat;

bool hexAt(const std::string& s, std::size_t i, unsigned& v) {
  if (i + 4 > s.size()) return false;
  v = 0;
  for (std::size_t k = i; k < i + 4; ++k) {
    char c = s[k];
    int h = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (h < 0) return false;
    v = v * 16 + static_cast<unsigned>(h);
  }
  return true;
}

// The page's strings may hold lone surrogates (recognised or pasted text), which
// JSON.stringify writes as "\udXXX" escapes that a strict JSON reader refuses; they are read
// as U+FFFD so that such text still parses.
std::string replaceLoneSurrogates(const std::string& s) {
  if (s.find("\\u") == std::string::npos) return s;
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out.push_back(s[i++]);
      continue;
    }
    unsigned v = 0;
    if (s[i + 1] == 'u' && hexAt(s, i + 2, v) && v >= 0xD800 && v <= 0xDFFF) {
      unsigned low = 0;
      bool pair = v <= 0xDBFF && i + 12 <= s.size() && s.compare(i + 6, 2, "\\u") == 0 && hexAt(s, i + 8, low) &&
                  low >= 0xDC00 && low <= 0xDFFF;
      if (pair) {
        out.append(s, i, 12);
        i += 12;
      } else {
        out += "\\ufffd";
        i += 6;
      }
      continue;
    }
    out.append(s, i, 2);  // any other escape, including "\\\\", stays as it is
    i += 2;
  }
  return out;
}

Json arg(const std::string& text) { return parseArg(replaceLoneSurrogates(text)); }

// A month argument, read once for the calls of one drawing (a record of another type reads as
// an empty month).
std::shared_ptr<const MonthInput> monthOf(const std::string& text) { return monthInput(replaceLoneSurrogates(text)); }

// A text argument: JSON text or null ("" then); other values read as the page's String().
std::string textArg(const std::string& json) {
  Json v = arg(json);
  return v.is_string() ? v.get<std::string>() : js::textOf(v);
}

// The longest chat text read in one piece, in UTF-16 code units (the page's String.length). A
// screenshot holds a few thousand; a pasted text far beyond that would hold the page for
// seconds and take the core's memory, so it is refused here, before any parsing step.
constexpr std::size_t kMaxChatText = 20000;

std::string tooLongMessage(std::size_t units) {
  return "文字太長，沒有解析：一段聊天文字最多 " + std::to_string(kMaxChatText) + " 字，這段有 " +
         std::to_string(units) + " 字";
}

std::string limitedText(std::string text) {
  const std::size_t units = js::utf16Length(text);
  if (units > kMaxChatText) throw UserError(tooLongMessage(units));
  return text;
}

std::vector<std::string> namesArg(const std::string& json) {
  std::vector<std::string> out;
  Json v = arg(json);
  if (v.is_array())
    for (const Json& x : v) out.push_back(js::textOf(x));
  return out;
}

}  // namespace

std::string chatConstants() {
  return guarded([] {
    Json words = Json::array();
    for (auto w : SHIFT_WORDS) words.push_back(encode(w));
    return Json{{"DEFAULT_SHIFT_MAP", DEFAULT_SHIFT_MAP()}, {"WORD_ALIAS", WORD_ALIAS()}, {"CN_WD", CN_WD()},
                {"SHIFT_WORDS", words}, {"IMP_DEFAULT_ALIASES", IMP_DEFAULT_ALIASES()},
                {"MAX_TEXT", kMaxChatText}};
  });
}

std::string cleanLine(const std::string& text) {
  return guarded([&] { return Json(encode(chat::cleanLine(decode(textArg(text))))); });
}

std::string extractDates(const std::string& text, const std::string& month) {
  return guarded([&] {
    ParseOptions o = readOptions(Json{{"month", arg(month)}});
    return toJson(chat::extractDates(decode(textArg(text)), o.month));
  });
}

std::string parseRowBody(const std::string& body) {
  return guarded([&] { return toJson(chat::parseRowBody(decode(textArg(body)))); });
}

std::string computeAllowed(const std::string& rowParse, const std::string& shiftMap) {
  return guarded([&] {
    ParseOptions o = readOptions(Json{{"shiftMap", arg(shiftMap)}});
    return Json(chat::computeAllowed(rowParseFromJson(arg(rowParse)), o.shiftMap));
  });
}

std::string parseText(const std::string& text, const std::string& opts) {
  return guarded([&] {
    Json out = Json::array();
    for (const auto& b : chat::parseText(decode(limitedText(textArg(text))), readOptions(arg(opts)))) out.push_back(toJson(b));
    return out;
  });
}

std::string buildPerDate(const std::string& block, const std::string& opts) {
  return guarded([&] { return chat::buildPerDate(arg(block), arg(opts)); });
}

std::string suggestPerson(const std::string& name, const std::string& persons) {
  return guarded([&] { return Json(chat::suggestPerson(textArg(name), namesArg(persons))); });
}

std::string summarize(const std::string& block) {
  return guarded([&] { return Json(chat::summarize(arg(block))); });
}

std::string lcsLen(const std::string& a, const std::string& b) {
  return guarded([&] {
    // The measure takes time in the product of the lengths; names and short lines are what it is for.
    constexpr std::size_t kMaxCompared = 2000;
    const std::string x = textArg(a), y = textArg(b);
    if (js::utf16Length(x) > kMaxCompared || js::utf16Length(y) > kMaxCompared)
      throw UserError("文字太長：相比的兩段文字各最多 " + std::to_string(kMaxCompared) + " 字");
    return Json(chat::lcsLen(std::string_view(x), std::string_view(y)));
  });
}

std::string impRank(const std::string& block) {
  return guarded([&] { return Json(chat::impRank(arg(block))); });
}

std::string impAutoAdopt(const std::string& blocks) {
  return guarded([&] { return chat::impAutoAdopt(arg(blocks)); });
}

std::string impMergeBlocks(const std::string& list, const std::string& opts) {
  return guarded([&] { return chat::impMergeBlocks(arg(list), arg(opts)); });
}

std::string impReadAliases(const std::string& stored) {
  return guarded([&] { return chat::impReadAliases(arg(stored)); });
}

std::string impSetAlias(const std::string& table, const std::string& name, const std::string& person) {
  return guarded([&] { return chat::impSetAlias(arg(table), textArg(name), textArg(person)); });
}

std::string impCleanName(const std::string& name) {
  return guarded([&] { return Json(chat::impCleanName(textArg(name))); });
}

std::string impResolvePerson(const std::string& name, const std::string& aliases, const std::string& persons) {
  return guarded([&] {
    return Json(chat::impResolvePerson(textArg(name), chat::impReadAliases(arg(aliases)), IMP_DEFAULT_ALIASES(), namesArg(persons)));
  });
}

std::string impReparse(const std::string& args) {
  return guarded([&] {
    Json a = arg(args);
    // A screenshot's text past the limit is set aside (the page shows why), the rest is parsed.
    Json refused = Json::array();
    if (a.is_object() && a.contains("images") && a["images"].is_array())
      for (Json& img : a["images"]) {
        const std::size_t units = js::utf16Length(js::textAt(img, "text"));
        if (units <= kMaxChatText) continue;
        img["status"] = "refused";
        refused.push_back(Json{{"imgId", js::textAt(img, "id")}, {"message", tooLongMessage(units)}});
      }
    Json out = chat::impReparse(a);
    if (!refused.empty() && out.is_object() && out["warnings"].is_array())
      for (Json& w : refused) out["warnings"].push_back(std::move(w));
    return out;
  });
}

std::string impSupportShifts(const std::string& shiftMap) {
  return guarded([&] { return chat::impSupportShifts(arg(shiftMap)); });
}

std::string impOpts(const std::string& imp, const std::string& data) {
  return guarded([&] { return chat::impOpts(arg(imp), *monthOf(data)->month); });
}

std::string impPatternText(const std::string& allowed, const std::string& data) {
  return guarded([&] { return Json(chat::impPatternText(arg(allowed), *monthOf(data)->record)); });
}

std::string impBlockLines(const std::string& block, const std::string& data) {
  return guarded([&] { return chat::impBlockLines(arg(block), *monthOf(data)->record); });
}

std::string impYearMonth(const std::string& data, const std::string& today) {
  return guarded([&] { return chat::impYearMonth(*monthOf(data)->month, arg(today)); });
}

std::string impReadCutoff(const std::string& text, const std::string& previous) {
  return guarded([&] { return chat::impReadCutoff(textArg(text), arg(previous)); });
}

std::string impDefaultCutoff(const std::string& data, const std::string& year) {
  return guarded([&] { return chat::impDefaultCutoff(*monthOf(data)->month, arg(year)); });
}

std::string impTemplateText(const std::string& imp, const std::string& data) {
  return guarded([&] { return Json(chat::impTemplateText(arg(imp), *monthOf(data)->month)); });
}

}  // namespace tolvenry::api

// The import's pure rules over parsed messages: ranking, automatic adoption, merging of one
// person's fragments, chat-name to person resolution with the alias tables, and the small
// readings of the import panel's fields. Records are the page's JSON records (ImportMessage
// is a MessageBlock with uid, imgId, imgName, person, manual, adopt and perDate).
#pragma once

#include <string>
#include <vector>

#include "js/js.h"
#include "month/record.h"

namespace tolvenry::chat {

// 1000 for a corrected message plus its score.
double impRank(const Json& b);
// Indexes of `list` in rank order (higher first, list order among equals).
std::vector<std::size_t> rankOrder(const Json& list);

// `blocks` with `adopt` set on every message: per person the top-ranked one, plus every
// other that fills a gap of the top.
Json impAutoAdopt(const Json& blocks);
// One record for the adopted messages of one person (null for none); its perDate is built
// with `opts`.
Json impMergeBlocks(const Json& list, const Json& opts);

// The built-in chat-name aliases shipped with the program.
const Json& IMP_DEFAULT_ALIASES();
// The taught alias table from its stored text (or null): an unreadable or non-object value
// is the empty table; entries whose target is not a non-empty text are dropped.
Json impReadAliases(const Json& stored);
// Teaches (person non-empty) or forgets (person empty) the alias of a chat name.
Json impSetAlias(const Json& table, const std::string& name, const std::string& person);
// The name without a leading run of digits, at signs and 人, 玉, 汪.
std::string impCleanName(const std::string& name);
// The person of a chat name: taught alias, built-in alias (of the name, then of the cleaned
// name), then a sure match among the roster (confidentPerson); "" when none is sure.
std::string impResolvePerson(const std::string& name, const Json& taught, const Json& builtIn,
                             const std::vector<std::string>& persons);

// A full parse of the import: `args` holds images [{id, name, status, text, doubtful}] (doubtful:
// the lines of the text the recogniser was unsure of, optional), previous (the
// last message list), aliases (taught), persons (roster) and opts (ParseOptions). The texts
// of overlapping screenshots are joined first (chat/stitch.h), so a comment cut by a screen
// edge is one message with its name. Returns {"blocks": [ImportMessage...], "warnings":
// [{"imgId", "message"}], "silent": [ids of screenshots whose text holds no comment]} with
// adoption applied. Beyond the MessageBlock, a message carries
// "cut": true when it runs on past the last screenshot (its perDate then has "keep" days),
// "suggest" (the parser's guess) when no person was sure, and patterns read with doubt carry
// "unsure" (a reason).
Json impReparse(const Json& args);

// The support set: the codes of 支援早 and then of 支援晚 in the map, each once.
Json impSupportShifts(const Json& shiftMap);
// The parser options of the moment from {month, year, cutoff, shiftMap} and the month data.
Json impOpts(const Json& imp, const month::Month& data);
// The short text of a weekday's allowed shifts ("X", "早+晚", "寒早", ...).
std::string impPatternText(const Json& allowed, const Json& data);
// The card lines of a message: {"summary": ..., "patterns": "每週：一=早　..." or ""}.
Json impBlockLines(const Json& block, const Json& data);
// {year, month} from the month text "116年1月"; `today` ({year, month}) when it does not read.
Json impYearMonth(const month::Month& data, const Json& today);
// The cutoff typed in the panel ("1/15", "1月15"), held to 1..12 and 1..31; `previous`
// when the text has no date.
Json impReadCutoff(const std::string& text, const Json& previous);
// The panel's start-up cutoff: the day before the data's split date in `year`, else 1/10.
Json impDefaultCutoff(const month::Month& data, const Json& year);

}  // namespace tolvenry::chat

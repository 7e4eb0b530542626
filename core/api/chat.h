// Chat import operations of the facade: the chat text parser, and the import's ranking,
// adoption, merging and person resolution. Like every facade function, each takes JSON
// texts and returns JSON text ({"error": ...} on failure, never an exception). The parser
// itself never fails: any text gives a (possibly empty) list of messages.
//
// Records (JSON shapes):
//   DateRef        {"m": 1, "d": 12}
//   ShiftMap       {"早": ["E","M"], "晚": ["L","S"], "支援早": ["M","S"], "支援晚": ["S"],
//                   "寒早": ["E"], "寒晚": ["L"]}                    (message word -> codes)
//   ParseOptions   {"month": 1, "year": 2027, "cutoff": DateRef, "shiftMap": ShiftMap,
//                   "allShifts": ["E","L","M","S"], "supportSet": ["M","S"]}  every field optional
//   RowParse       {"tokens": [{"state": "O"|"X", "word": "支援晚"}], "notes": ["可支援"],
//                   "noteText": "可支援", "allowSupport": true}
//   MessageBlock   {"idx": 0, "name": "李佳穎", "corrected": false,
//                   "rest": [DateRef], "black": [DateRef], "onlySupport": [DateRef],
//                   "notes": [{"dates": [DateRef], "text": "1/18晚上要回診,只能早班"}],
//                   "cutoff": DateRef | null, "hasSections": true,
//                   "patterns": {"all": {}, "before": {"1": {"allowed": ["E","M"], "note": ""}, ...},
//                                "after": {...}},          (weekday number as text, 0 = Sunday)
//                   "rows": 14, "score": 77}
//   DayCell        {"type": "rest"|"ok"|"x", "shifts": ["E","M"], "black": false, "note": ""}
//   PerDate        {"1": DayCell, ..., "31": DayCell}      (day numbers of the import month)
//   ImportMessage  MessageBlock + {"uid": "im1_17000#0", "imgId", "imgName", "person": "",
//                   "manual": false, "adopt": false, "perDate": PerDate}
//   Screenshot     {"id", "name", "status": "pending"|"running"|"done"|"error", "text", ...}
//   AliasTable     {"chat name": "roster name"}
//
// Parser (each mirrors one export of the page's OcrParser):
//   chatConstants()                 -> {"DEFAULT_SHIFT_MAP", "WORD_ALIAS", "CN_WD",
//                                       "SHIFT_WORDS", "IMP_DEFAULT_ALIASES"}
//   cleanLine(text)                 -> text
//   extractDates(text, month)       -> [DateRef]   (reading order, duplicates kept)
//   parseRowBody(body)              -> RowParse
//   computeAllowed(RowParse, ShiftMap|null) -> [code]
//   parseText(text|null, ParseOptions) -> [MessageBlock]   (text order)
//   buildPerDate(MessageBlock, ParseOptions) -> PerDate
//   suggestPerson(name, [roster name]) -> roster name or ""
//   summarize(MessageBlock)         -> text
//   lcsLen(a, b)                    -> number
// Import:
//   impRank(MessageBlock)           -> number (1000 when corrected, plus the score)
//   impAutoAdopt([ImportMessage])   -> the same list with "adopt" set
//   impMergeBlocks([ImportMessage], ParseOptions) -> merged record with "perDate", or null
//                                      (one message comes back unchanged)
//   impReadAliases(stored text|null) -> AliasTable       (unreadable -> {})
//   impSetAlias(AliasTable, name, person) -> AliasTable  (person "" forgets the alias)
//   impCleanName(name)              -> text
//   impResolvePerson(name, AliasTable, [roster name]) -> roster name or ""
//   impReparse({"images": [Screenshot], "previous": [ImportMessage], "aliases": AliasTable,
//               "persons": [roster name], "opts": ParseOptions})
//                                   -> {"blocks": [ImportMessage], "warnings": [{"imgId","message"}],
//                                       "silent": [screenshot ids with no comment in their text]}
//                                      (overlapping screenshots are read as one thread)
//   impSupportShifts(ShiftMap|null) -> [code]
//   impOpts({"month","year","cutoff","shiftMap"}, MonthData) -> ParseOptions
//   impPatternText([code], MonthData) -> text ("X", "早+晚", "寒早", ...)
//   impBlockLines(MessageBlock, MonthData) -> {"summary": text, "patterns": text ("" when none)}
//   impYearMonth(MonthData, {"year","month"} of today) -> {"year", "month"}
//   impReadCutoff(text, DateRef previous) -> DateRef
//   impDefaultCutoff(MonthData, year) -> DateRef
//   impTemplateText({"month","year","cutoff"}, MonthData) -> text (the fill-in form to post)
#pragma once

#include <string>

namespace tolvenry::api {

std::string chatConstants();
std::string cleanLine(const std::string& text);
std::string extractDates(const std::string& text, const std::string& month);
std::string parseRowBody(const std::string& body);
std::string computeAllowed(const std::string& rowParse, const std::string& shiftMap);
std::string parseText(const std::string& text, const std::string& opts);
std::string buildPerDate(const std::string& block, const std::string& opts);
std::string suggestPerson(const std::string& name, const std::string& persons);
std::string summarize(const std::string& block);
std::string lcsLen(const std::string& a, const std::string& b);

std::string impRank(const std::string& block);
std::string impAutoAdopt(const std::string& blocks);
std::string impMergeBlocks(const std::string& list, const std::string& opts);
std::string impReadAliases(const std::string& stored);
std::string impSetAlias(const std::string& table, const std::string& name, const std::string& person);
std::string impCleanName(const std::string& name);
std::string impResolvePerson(const std::string& name, const std::string& aliases, const std::string& persons);
std::string impReparse(const std::string& args);
std::string impSupportShifts(const std::string& shiftMap);
std::string impOpts(const std::string& imp, const std::string& data);
std::string impPatternText(const std::string& allowed, const std::string& data);
std::string impBlockLines(const std::string& block, const std::string& data);
std::string impYearMonth(const std::string& data, const std::string& today);
std::string impReadCutoff(const std::string& text, const std::string& previous);
std::string impDefaultCutoff(const std::string& data, const std::string& year);
std::string impTemplateText(const std::string& imp, const std::string& data);

}  // namespace tolvenry::api

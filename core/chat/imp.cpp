/*
 * Turns recognised screenshot texts into message records with a person each where one can be
 * resolved, and applies the rules over those records. impReparse is the main path: it joins the
 * texts into threads, parses each thread, resolves persons, builds the per-date view and passes
 * the sorted list to impAutoAdopt. impMergeBlocks folds several records of one person into one and
 * uses the same rankOrder as adoption, so both agree on which fragment comes first. No changing
 * state is kept between calls; what a reparse has to remember comes in through the previous list,
 * matched by uid. The remaining functions read or word small panel fields.
 */
#include "chat/imp.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <unordered_set>

#include "chat/calendar.h"
#include "month/month.h"
#include "chat/dates.h"
#include "chat/parse.h"
#include "chat/records.h"
#include "chat/lines.h"
#include "chat/misread.h"
#include "chat/rows.h"
#include "chat/stitch.h"
#include "chat/suggest.h"
#include "chat/summary.h"
#include "chat/text.h"
#include "month/month.h"

namespace tolvenry::chat {

// A corrected message with score 3 ranks at 1003, ahead of uncorrected ones unless their score is
// higher still. A score that is NaN or infinite counts as 0, because a NaN would break the strict
// ordering that the sort in rankOrder relies on.
double impRank(const Json& b) {
  double score = js::numberAt(b, "score");
  if (!std::isfinite(score)) score = 0;
  return (js::truthyAt(b, "corrected") ? 1000 : 0) + score;
}

std::vector<std::size_t> rankOrder(const Json& list) {
  // A value that is not an array gives an empty order, so loops over the result simply do nothing.
  std::vector<std::size_t> order(list.is_array() ? list.size() : 0);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return impRank(list[a]) > impRank(list[b]); });
  return order;
}

namespace {

std::size_t weekdays(const Json& b, const char* period) { return js::objectAt(js::objectAt(b, "patterns"), period).size(); }

// A weekday that `other` states in a period and `top` lacks there.
bool fillsWeek(const Json& other, const Json& top, const char* period) {
  const Json& mine = js::objectAt(js::objectAt(top, "patterns"), period);
  for (const auto& [wd, p] : js::objectAt(js::objectAt(other, "patterns"), period).items())
    if (!mine.contains(wd)) return true;
  return false;
}

}  // namespace

// Each person's messages are judged against that person's top message alone. Fillers are not
// compared with one another, so two of them can be adopted for the same missing weekday;
// impMergeBlocks then lets the higher rank win. Messages without a person stay unadopted. The
// flags are set on a copy, and input that is not an array gives an empty array.
Json impAutoAdopt(const Json& blocks) {
  if (!blocks.is_array()) return Json::array();
  Json out = blocks;
  std::map<std::string, std::vector<std::size_t>> groups;
  std::vector<std::string> order;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Flags left from an earlier pass are cleared first, so the result depends on rank and gaps
    // alone.
    if (out[i].is_object()) out[i]["adopt"] = false;
    std::string person = js::textAt(out[i], "person");
    if (person.empty()) continue;
    if (!groups.count(person)) order.push_back(person);
    groups[person].push_back(i);
  }
  for (const auto& person : order) {
    const auto& idx = groups[person];
    Json group = Json::array();
    for (auto i : idx) group.push_back(out[i]);
    auto ranked = rankOrder(group);
    const Json& top = group[ranked[0]];
    // Positions pass through two lists: ranked indexes the group, and idx maps the group back to
    // the full list. With idx {2, 5} and ranked {1, 0}, the top message is out[5] and the next one
    // out[2].
    out[idx[ranked[0]]]["adopt"] = true;
    // With sections, the before and after weeks are measured; without them, the all week. Fewer
    // than seven weekdays is a gap. A top without sections that states five weekdays therefore
    // lets in another message that states one of the two missing, or one that brings rest dates
    // when the top has none.
    bool sections = js::truthyAt(top, "hasSections");
    bool beforeGap = sections && weekdays(top, "before") < 7;
    bool afterGap = sections && weekdays(top, "after") < 7;
    bool weekGap = !sections && weekdays(top, "all") < 7;
    bool restGap = js::arrayAt(top, "rest").empty();
    if (!(beforeGap || afterGap || weekGap || restGap)) continue;
    for (std::size_t r = 1; r < ranked.size(); ++r) {
      const Json& other = group[ranked[r]];
      bool fills = (beforeGap && fillsWeek(other, top, "before")) || (afterGap && fillsWeek(other, top, "after")) ||
                   (weekGap && fillsWeek(other, top, "all")) || (restGap && !js::arrayAt(other, "rest").empty());
      if (fills) out[idx[ranked[r]]]["adopt"] = true;
    }
  }
  return out;
}

namespace {

// Nine digits at most keep the value below 2^32, so std::stoul in jsKeyOrder stays in range even
// where unsigned long has 32 bits. A leading zero disqualifies a key: "0" and "12" count as
// indexes, "012" does not.
bool arrayIndexKey(const std::string& k) {
  if (k.empty() || k.size() > 9) return false;
  if (k.size() > 1 && k[0] == '0') return false;
  return std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Object keys in the order the page's objects keep them: index-like keys ascending, then the
// others as first seen.
std::vector<std::string> jsKeyOrder(const std::vector<std::string>& seen) {
  std::vector<std::string> idx, other;
  for (const auto& k : seen) (arrayIndexKey(k) ? idx : other).push_back(k);
  // Compared as numbers, since as text "10" would come before "2". Seen keys "3", "x", "0" come
  // out as "0", "3", "x".
  std::sort(idx.begin(), idx.end(), [](const std::string& a, const std::string& b) { return std::stoul(a) < std::stoul(b); });
  idx.insert(idx.end(), other.begin(), other.end());
  return idx;
}

}  // namespace

// Fragments are visited in rank order, and for the cutoff, repeated dates and weekday patterns the
// first value met wins. A single fragment is returned as it is, with the perDate it already has
// and without using opts. Two or more give a new record whose notes are empty and whose rows are
// 0.
Json impMergeBlocks(const Json& list, const Json& opts) {
  if (!list.is_array() || list.empty()) return nullptr;
  if (list.size() == 1) return list[0];
  auto order = rankOrder(list);
  const Json& first = list[order[0]];
  Json m = Json::object();
  m["idx"] = js::at(first, "idx");
  m["name"] = js::at(first, "name");
  bool corrected = false, sections = false;
  Json cutoff = nullptr;
  for (auto i : order) {
    corrected = corrected || js::truthyAt(list[i], "corrected");
    sections = sections || js::truthyAt(list[i], "hasSections");
    if (cutoff.is_null() && js::truthyAt(list[i], "cutoff")) cutoff = list[i]["cutoff"];
  }
  m["corrected"] = corrected;
  for (const char* key : {"rest", "black", "onlySupport"}) {
    Json u = Json::array();
    // The set is new for each of the three lists, so a date under rest does not suppress the same
    // date under black. Within one list, a repeated key keeps the entry of the higher-ranked
    // fragment.
    std::unordered_set<std::string> seen;
    for (auto i : order)
      for (const Json& r : js::arrayAt(list[i], key))
        if (seen.insert(dateKey(r)).second) u.push_back(r);
    m[key] = u;
  }
  // These are gathered without removing repeats, and the field is left out when there are none.
  Json doubtful = Json::array();
  for (auto i : order)
    for (const Json& r : js::arrayAt(list[i], "unsureDates")) doubtful.push_back(r);
  if (!doubtful.empty()) m["unsureDates"] = doubtful;
  m["notes"] = Json::array();
  m["cutoff"] = cutoff;
  m["hasSections"] = sections;
  Json patterns = Json::object();
  for (const char* period : {"all", "before", "after"}) {
    std::vector<std::string> seen;
    std::unordered_set<std::string> known;
    for (auto i : order)
      for (const auto& [wd, p] : js::objectAt(js::objectAt(list[i], "patterns"), period).items())
        if (known.insert(wd).second) seen.push_back(wd);
    // A weekday is taken whole from the best-ranked fragment that states it; allowed shifts of two
    // fragments are not mixed. If the first states 1 and 2 and the second 2 and 3, then 1 and 2
    // come from the first and 3 from the second.
    Json week = Json::object();
    for (const auto& wd : jsKeyOrder(seen))
      for (auto i : order) {
        const Json& p = js::objectAt(js::objectAt(list[i], "patterns"), period);
        if (p.contains(wd)) {
          week[wd] = p[wd];
          break;
        }
      }
    patterns[period] = week;
  }
  m["patterns"] = patterns;
  m["rows"] = 0;
  m["person"] = js::at(first, "person");
  // Days no fragment speaks of stay as they are only when every fragment is cut off.
  bool cut = true;
  for (const Json& b : list) cut = cut && js::truthyAt(b, "cut");
  if (cut) m["cut"] = true;
  // Built last because it works from m, so the dates, patterns and cutoff must already be in
  // place. One fragment that is not cut off is enough to choose Mark.
  m["perDate"] = buildPerDate(m, opts, cut ? Unstated::Keep : Unstated::Mark);
  return m;
}

const Json& IMP_DEFAULT_ALIASES() {
  // The shop's own chat names are data of one group; none ship with the program, so every
  // mapping is taught by the user (and the parser's suggestion covers the rest).
  static const Json table = Json::object();
  return table;
}

Json impReadAliases(const Json& stored) {
  Json v = stored;
  if (stored.is_string()) {
    // The false argument makes the parser return a discarded value instead of throwing on
    // malformed text. A value that is not a string skips this step and is filtered directly.
    v = Json::parse(stored.get<std::string>(), nullptr, false);
    if (v.is_discarded()) return Json::object();
  }
  Json out = Json::object();
  if (!v.is_object()) return out;
  for (const auto& [k, p] : v.items())
    if (p.is_string() && !p.get<std::string>().empty()) out[k] = p;
  return out;
}

// Works on a copy, so a caller has to keep the returned table. An empty name changes nothing, and
// forgetting an unknown name leaves the table as it was.
Json impSetAlias(const Json& table, const std::string& name, const std::string& person) {
  Json t = table.is_object() ? table : Json::object();
  if (name.empty()) return t;
  if (person.empty())
    t.erase(name);
  else
    t[name] = person;
  return t;
}

// Decoding first lets the index count characters rather than bytes. "12@AB3" becomes "AB3", while
// "@12" becomes empty; impResolvePerson and impReparse then fall back on the original name.
std::string impCleanName(const std::string& name) {
  U32 n = decode(name);
  std::size_t i = 0;
  while (i < n.size() && (isDigit(n[i]) || n[i] == U'@' || n[i] == U'人' || n[i] == U'玉' || n[i] == U'汪')) ++i;
  return encode(U32View(n).substr(i));
}

std::string impResolvePerson(const std::string& name, const Json& taught, const Json& builtIn,
                             const std::vector<std::string>& persons) {
  std::string cleaned = impCleanName(name);
  auto lookup = [](const Json& table, const std::string& key) -> std::string {
    if (key.empty()) return "";
    const Json& v = js::at(table, key);
    return v.is_string() ? v.get<std::string>() : "";
  };
  // The full name is tried in both tables before the cleaned name is tried in either, so a
  // built-in alias of the exact name beats a taught alias of its cleaned form.
  for (const std::string* key : {&name, static_cast<const std::string*>(&cleaned)}) {
    if (auto p = lookup(taught, *key); !p.empty()) return p;
    if (auto p = lookup(builtIn, *key); !p.empty()) return p;
  }
  return confidentPerson(cleaned.empty() ? name : cleaned, persons);
}

namespace {

// A number as the page writes it: whole numbers without a fraction.
Json numberJson(double x) {
  // The bound lies just under 2^53, up to which a double holds whole numbers exactly, so the cast
  // loses nothing. 2027.0 is written as 2027, while 1.5 stays a fraction.
  if (std::isfinite(x) && std::trunc(x) == x && std::fabs(x) < 9e15) return static_cast<std::int64_t>(x);
  return x;
}

std::vector<std::string> textList(const Json& v) {
  std::vector<std::string> out;
  if (v.is_array())
    for (const Json& x : v) out.push_back(js::textOf(x));
  return out;
}

}  // namespace

namespace {


// A date line (rest, black rest, special) that another screenshot of the same lines reads
// with other dates.
bool disputedDates(const JoinedLine& line, const ParseOptions& o) {
  // Dates are taken after stripParens, so a difference inside a closed remark does not count.
  // Outside it, 1/5 against 1/6 is a dispute, provided the alternative classifies as the same kind
  // of line; a reading of another kind is ignored.
  auto datesOf = [&](U32View text, Kind& kind) {
    U32 c = cleanLine(text);
    kind = classify(c, o.cutoff, o.year).kind;
    return extractDates(stripParens(c), o.month);
  };
  Kind kind;
  const auto mine = datesOf(line.text, kind);
  if (kind != Kind::Rest && kind != Kind::Black && kind != Kind::Special) return false;
  for (const U32& alt : line.alternatives) {
    Kind other;
    const auto theirs = datesOf(alt, other);
    if (other == kind && theirs != mine) return true;
  }
  return false;
}

// A weekday row read differently in another screenshot of the same lines is uncertain.
void markConflicts(Json& b, const MessageBlock& m, const Thread& t, const ParseOptions& o) {
  for (int period = 0; period < 3; ++period)
    for (int wd = 0; wd < 7; ++wd) {
      const auto& pat = m.patterns[period][wd];
      // A row that already carries a doubt keeps its own reason. What is compared below is the
      // parsed meaning, so two readings that give the same weekday and the same allowed shifts are
      // no conflict even if their characters differ.
      if (!pat || !pat->unsure.empty() || pat->line >= t.lines.size()) continue;
      for (const U32& alt : t.lines[pat->line].alternatives) {
        LineClass k = classify(cleanLine(alt), o.cutoff, o.year);
        if (k.kind != Kind::Row) continue;  // the other reading says nothing about the row
        if (k.wd != wd || computeAllowed(parseRowBody(k.body), o.shiftMap) != pat->allowed) {
          b["patterns"][periodName(static_cast<Period>(period))][std::to_string(wd)]["unsure"] = overlapReason;
          break;
        }
      }
    }
}

}  // namespace

Json impReparse(const Json& args) {
  // Keyed by uid so that a person set by hand can be found again after the new parse; records
  // without a uid cannot be matched and are left out.
  Json previous = Json::object();
  for (const Json& b : js::arrayAt(args, "previous"))
    if (!js::absent(b, "uid")) previous[js::textAt(b, "uid")] = b;
  Json taught = impReadAliases(js::at(args, "aliases"));
  std::vector<std::string> persons = textList(js::at(args, "persons"));
  const Json& opts = js::at(args, "opts");
  ParseOptions o = readOptions(opts);

  struct Shot {
    std::string id, name;
  };
  // The three lists run in parallel: a thread refers to its screenshots by index, so a skipped
  // image must be skipped in all of them. An image that is not done or holds only white space
  // therefore appears neither in blocks nor in silent.
  std::vector<Shot> shots;
  std::vector<U32> texts;
  std::vector<std::vector<U32>> doubtful;
  for (const Json& img : js::arrayAt(args, "images")) {
    if (js::textAt(img, "status") != "done") continue;
    U32 text = decode(js::textAt(img, "text"));
    if (trim(text).empty()) continue;
    shots.push_back({js::textAt(img, "id"), js::textAt(img, "name")});
    texts.push_back(std::move(text));
    std::vector<U32> low;
    for (const Json& l : js::arrayAt(img, "doubtful")) low.push_back(decode(js::textOf(l)));
    doubtful.push_back(std::move(low));
  }

  // The screenshots of one thread are read as one text; each message belongs to the
  // screenshot that shows its first line.
  struct Placed {
    std::size_t shot, order;
    Json block;
  };
  std::vector<Placed> placed;
  std::vector<std::size_t> perShot(shots.size(), 0);
  Json warnings = Json::array();
  Json silent = Json::array();
  for (const Thread& t : stitchShots(texts, doubtful)) {
    try {
      ParseOptions threadOpts = o;
      // One entry is pushed per thread line to both lists, which keeps their indexes in step with
      // t.lines.
      for (const auto& l : t.lines) {
        threadOpts.doubtfulLines.push_back(l.doubtful);
        threadOpts.disputedLines.push_back(!l.alternatives.empty() && disputedDates(l, o));
      }
      auto msgs = parseText(threadText(t), threadOpts);
      // A message that says nothing (a stray "休" or header read from something that is no
      // comment) is no message of the thread.
      std::erase_if(msgs, [](const MessageBlock& m) {
        return m.rest.empty() && m.black.empty() && m.onlySupport.empty() && m.notes.empty() && m.rows == 0;
      });
      // Tested after the empty messages are removed, so a thread that held nothing but stray
      // headers also counts as silent.
      if (msgs.empty())
        for (auto s : t.shots) silent.push_back(shots[s].id);
      for (std::size_t i = 0; i < msgs.size(); ++i) {
        const MessageBlock& m = msgs[i];
        const std::size_t shot = m.firstLine < t.lines.size() ? t.lines[m.firstLine].shot : t.shots[0];
        // Numbers the kept messages per screenshot and completes the uid, giving "a#0" and "a#1"
        // for an image with id "a". Previous choices are looked up by this uid, so filtering
        // messages after this point would shift a hand-set person onto another message.
        const std::size_t k = perShot[shot]++;
        Json b = toJson(m);
        b["idx"] = k;
        markConflicts(b, m, t, o);
        std::string uid = shots[shot].id + "#" + std::to_string(k);
        const Json& prev = js::at(previous, uid);
        // Only a person marked manual carries over; others are resolved again, so newly taught
        // aliases take effect. A manual record with an empty person is resolved too, but keeps its
        // manual flag.
        std::string person = js::truthyAt(prev, "manual") ? js::textAt(prev, "person") : "";
        if (person.empty()) person = impResolvePerson(m.name, taught, IMP_DEFAULT_ALIASES(), persons);
        // The last message of a thread with no timestamp under it runs on past the screenshots.
        const bool cut = i + 1 == msgs.size() && !m.closed;
        b["uid"] = uid;
        b["imgId"] = shots[shot].id;
        b["imgName"] = shots[shot].name;
        b["person"] = person;
        b["manual"] = js::truthyAt(prev, "manual");
        b["adopt"] = false;
        if (cut) b["cut"] = true;
        if (person.empty()) b["suggest"] = suggestPerson(impCleanName(m.name).empty() ? m.name : impCleanName(m.name), persons);
        // Works from b, so it has to follow markConflicts for the conflict marks to be in the
        // record it reads.
        b["perDate"] = buildPerDate(b, opts, cut ? Unstated::Keep : Unstated::Mark);
        placed.push_back({shot, k, std::move(b)});
      }
    } catch (const std::exception& e) {
      // A failure ends this thread alone, with one warning for each of its screenshots. Messages
      // placed before the exception stay in the result.
      for (auto s : t.shots) warnings.push_back(Json{{"imgId", shots[s].id}, {"message", e.what()}});
    }
  }
  // Messages arrive thread by thread, so they are put back into screenshot order here. This comes
  // before adoption because rankOrder settles equal ranks by list position: the earlier message
  // wins.
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return a.shot != b.shot ? a.shot < b.shot : a.order < b.order;
  });
  Json blocks = Json::array();
  for (auto& p : placed) blocks.push_back(std::move(p.block));
  return Json{{"blocks", impAutoAdopt(blocks)}, {"warnings", warnings}, {"silent", silent}};
}

Json impSupportShifts(const Json& shiftMap) {
  const Json& map = shiftMap.is_null() ? DEFAULT_SHIFT_MAP() : shiftMap;
  Json out = Json::array();
  std::unordered_set<std::string> seen;
  for (const char* word : {"支援早", "支援晚"})
    for (const Json& c : js::arrayAt(map, word)) {
      std::string code = js::textOf(c);
      // A code listed under both words keeps its first position: M under the first and M, S under
      // the second give M, S.
      if (seen.insert(code).second) out.push_back(c);
    }
  return out;
}

Json impOpts(const Json& imp, const month::Month& data) {
  Json o = Json::object();
  o["month"] = js::at(imp, "month");
  o["year"] = js::at(imp, "year");
  o["cutoff"] = js::at(imp, "cutoff");
  Json all = Json::array();
  for (const auto& code : data.shiftCodes) all.push_back(code);
  o["allShifts"] = all;
  // impSupportShifts falls back on the default map for null just as the next line does, so the
  // support set and the shift map stay in agreement.
  o["supportSet"] = impSupportShifts(js::at(imp, "shiftMap"));
  o["shiftMap"] = js::at(imp, "shiftMap").is_null() ? DEFAULT_SHIFT_MAP() : imp["shiftMap"];
  return o;
}

std::string impPatternText(const Json& allowed, const Json& data) {
  std::vector<std::string> codes = textList(allowed);
  if (codes.empty()) return "X";
  if (codes.size() >= month::shiftCodes(data).size()) return "早+晚";
  // Sorting makes the lookup independent of the input order: M, E and E, M both join to "EM" and
  // read 早. Combinations missing from the table are spelled out below from the shift labels, or
  // the bare code where a label is absent, joined by "+".
  std::sort(codes.begin(), codes.end(), [](const std::string& a, const std::string& b) { return toU16(a) < toU16(b); });
  std::string joined;
  for (const auto& c : codes) joined += c;
  static const std::map<std::string, std::string> named = {{"E", "寒早"}, {"L", "寒晚"}, {"M", "支早"}, {"S", "寒支"},
                                                           {"EM", "早"},  {"LS", "晚"},  {"MS", "支援"}};
  if (auto it = named.find(joined); it != named.end()) return it->second;
  std::string out;
  const Json& shifts = js::objectAt(data, "shifts");
  for (const auto& c : codes) {
    if (!out.empty()) out += "+";
    const Json& label = js::at(js::at(shifts, c), "label");
    out += js::truthy(label) ? js::textOf(label) : c;
  }
  return out;
}

Json impBlockLines(const Json& block, const Json& data) {
  static const char* const WD_CHAR[] = {"日", "一", "二", "三", "四", "五", "六"};
  std::string lines;
  const Json& patterns = js::objectAt(block, "patterns");
  for (auto [period, label] : {std::pair{"all", "每週"}, std::pair{"before", "分界前"}, std::pair{"after", "分界後"}}) {
    const Json& week = js::objectAt(patterns, period);
    if (week.empty()) continue;
    std::string part = std::string(label) + "：";
    bool firstDay = true;
    // Patterns are keyed "0" to "6" with 0 for 日, which is also the order of WD_CHAR. Walking the
    // numbers fixes the output order whatever the order of the keys, and unstated weekdays are
    // skipped.
    for (int wd = 0; wd < 7; ++wd) {
      const Json& p = js::at(week, std::to_string(wd));
      if (p.is_null()) continue;
      if (!firstDay) part += "\u3000";
      firstDay = false;
      part += std::string(WD_CHAR[wd]) + "=" + impPatternText(js::at(p, "allowed"), data);
    }
    if (!lines.empty()) lines += "\u3000";
    lines += part;
  }
  return Json{{"summary", summarize(block)}, {"patterns", lines}};
}

// Takes the first place where digits, 年, digits and 月 follow each other, with white space allowed
// between them. The year counts from 1911, so "116年1月" gives 2027 and 1.
Json impYearMonth(const month::Month& data, const Json& today) {
  U32 t = decode(data.monthText);
  for (std::size_t i = 0; i < t.size(); ++i) {
    std::size_t a = digitRun(t, i);
    if (!a) continue;
    std::size_t k = i + a;
    while (k < t.size() && isSpace(t[k])) ++k;
    if (k >= t.size() || t[k] != U'年') continue;
    ++k;
    while (k < t.size() && isSpace(t[k])) ++k;
    std::size_t b = digitRun(t, k);
    std::size_t e = k + b;
    while (e < t.size() && isSpace(t[e])) ++e;
    if (!b || e >= t.size() || t[e] != U'月') continue;
    // Long digit runs cannot be a year; read them as the page would read a huge number.
    double year = js::stringToNumber(encode(t.substr(i, a))) + 1911;
    double mon = js::stringToNumber(encode(t.substr(k, b)));
    return Json{{"year", numberJson(year)}, {"month", numberJson(mon)}};
  }
  return Json{{"year", js::at(today, "year")}, {"month", js::at(today, "month")}};
}

Json impReadCutoff(const std::string& text, const Json& previous) {
  U32 t = decode(text);
  for (std::size_t i = 0; i < t.size(); ++i) {
    // Two digits are tried before one so that "12/5" reads as month 12. In "112/5" nothing fits at
    // the first digit, and the next start again gives 12/5.
    for (std::size_t a : {2u, 1u}) {
      if (i + a > t.size() || digitRun(t, i) < a) continue;
      std::size_t k = i + a;
      while (k < t.size() && isSpace(t[k])) ++k;
      if (k >= t.size() || (t[k] != U'/' && t[k] != U'月')) continue;
      ++k;
      while (k < t.size() && isSpace(t[k])) ++k;
      std::size_t b = std::min<std::size_t>(digitRun(t, k), 2);
      if (!b) continue;
      // Out-of-range numbers are clamped rather than refused: "13/40" becomes 12/31 and "0/0"
      // becomes 1/1. The day is not checked against the length of the month, so 2/31 passes.
      int m = std::clamp(digitsValue(t, i, a), 1, 12);
      int d = std::clamp(digitsValue(t, k, b), 1, 31);
      return Json{{"m", m}, {"d", d}};
    }
  }
  return previous;
}

Json impDefaultCutoff(const month::Month& data, const Json& year) {
  U32 s = trim(decode(data.splitDate));
  std::size_t a = digitRun(s, 0);
  if (a && a < s.size() && s[a] == U'/') {
    std::size_t b = digitRun(s, a + 1);
    // The whole trimmed text has to be the date: for "1/16", a is 1, b is 2 and 1 + 1 + 2 equals
    // the size of 4. Trailing text or a part longer than two digits leads to the fallbacks below.
    if (b && a + 1 + b == s.size() && a <= 2 && b <= 2) {
      double y = js::toNumber(year);
      // The year matters when the split falls on 3/1, where the day before depends on the leap
      // year. A missing, zero or oversized year is replaced before the cast, which would be
      // undefined for values that do not fit.
      std::int64_t yr = std::isfinite(y) && std::fabs(y) < 1e6 && y != 0 ? static_cast<std::int64_t>(y) : 2027;
      DateRef r = dayBefore(digitsValue(s, 0, a), digitsValue(s, a + 1, b), yr);
      return toJson(r);
    }
  }
  // Without a split date the whole month lies before the cutoff: its last date.
  const auto& dates = data.dates;
  if (!dates.empty()) {
    const int n = month::dayNumOf(dates.back());
    // The number packs month and day as month * 100 + day, so 131 splits into month 1 and day 31.
    if (n > 0) return Json{{"m", n / 100}, {"d", n % 100}};
  }
  return Json{{"m", 1}, {"d", 10}};
}

}  // namespace tolvenry::chat

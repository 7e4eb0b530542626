// How each facade operation's time grows with its input. Every operation is called on inputs
// grown along each dimension that reaches it (persons, dates, note keys, names off the roster,
// text length, nesting depth, chat lines) at sizes x1, x2, x4 and x8. The growth exponent over the last two
// doublings (log2 of the time at x8 over the time at x2, halved) is 1 for a linear operation
// and about 1.1 for n log n; an exponent over 1.5 is marked. Times are the quickest of a few
// calls, so a month text the facade keeps is read once: they are the times of the calls that
// follow the first (the page's redraws).
//
//   tolvenry-linearity [--to K] [NAME...]   only the operations whose name contains one of NAMEs;
//                                           sizes up to xK (8; a power of two), or as far as
//                                           the page's limits go along a dimension
//   tolvenry-linearity --month DIMENSION K  prints the month of size xK along DIMENSION
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "api/api.h"
#include "js/js.h"

namespace {

using tolvenry::Json;
namespace api = tolvenry::api;
namespace js = tolvenry::js;

// One size of input along one dimension, with what the operations take beside the month.
struct Inputs {
  // Each field is a text ready to hand to the facade, made once by `inputsOf` so that preparing it
  // is not part of a measured call. Most are JSON; `name`, `person`, `chat` and `text` are JSON
  // strings with their quotes included, so they can also be spliced into a larger JSON text as
  // they are.
  std::string D, R, gen, last, assign, persons, person, name, chat, opts, blocks, block, imp, aliases, text;
};

// The defaults are the base that a dimension leaves alone: growing one dimension overwrites one
// field, and the others keep these values. Changing a default therefore shifts the fixed part of
// the times in the columns that grow something else.
struct Size {
  int persons = 6, dates = 31, notes = 300, textLength = 8, depth = 2, chatMessages = 6, strangers = 0;
};

// Monday first, so index 4 is Friday and index 6 is Sunday; `month` relies on this order when it
// turns a day index into a weekday.
const char* const kWeekdays[] = {"一", "二", "三", "四", "五", "六", "日"};

// Fills up to `length` bytes with letters chosen by position and never shortens: padded("P0", 5)
// adds 'c', 'd', 'e' at positions 2 to 4 and gives "P0cde". The distinct start stays in front, so
// padded names stay distinct. The length counts bytes, and a Chinese character takes three of them
// in UTF-8.
std::string padded(const std::string& s, int length) {
  std::string out = s;
  while (static_cast<int>(out.size()) < length) out += static_cast<char>('a' + out.size() % 26);
  return out;
}

// The month: `persons` people with availability of their own, `dates` days from 1/1 on, notes
// of `notes` keys, names and note texts of `textLength` characters, an unknown key nested
// `depth` deep, and availability kept for `strangers` names not on the roster (as a file
// written by hand, or by another program, may hold).
Json month(const Size& s) {
  // The seed month supplies the keys that are not replaced below, such as its shifts.
  Json D = Json::parse(api::seedMonth());
  // An untouched copy to read demand and shift codes from while `D` is being rewritten.
  const Json seed = D;
  Json dates = Json::array(), wd = Json::array(), demand = Json::object();
  for (int d = 0; d < s.dates; ++d) {
    // Day index 30 is 1/31 and index 31 is 2/1. The longest month in the table of dimensions has 7
    // * 8 = 56 dates and so ends at index 55, which is 2/25.
    const int m = d < 31 ? 1 : 2, day = d < 31 ? d + 1 : d - 30;
    dates.push_back(std::to_string(m) + "/" + std::to_string(day));
    // Index 0 gives (0 + 4) % 7 = 4, a Friday, which is the weekday of 1 January 2027, the year
    // the chat options below use.
    wd.push_back(kWeekdays[(d + 4) % 7]);
    // Demand is keyed by the day index written as text. Past the seed's 31 days it starts over, so
    // index 31 takes the demand of index 0.
    demand[std::to_string(d)] = seed["demand"][std::to_string(d % 31)];
  }
  D["dates"] = dates;
  D["wd"] = wd;
  D["demand"] = demand;
  Json persons = Json::array(), avail = Json::object(), xpost = Json::object(), black = Json::object();
  Json elig = Json::object();
  for (int p = 0; p < s.persons; ++p) {
    const std::string name = padded("P" + std::to_string(p), s.textLength);
    persons.push_back(name);
    Json days = Json::array(), off = Json::array();
    // Splits the dates into two lists with no day in both: one day in five goes to `off`, shifted
    // from person to person. Person 0 is off on indices 0, 5, 10 and person 1 on 2, 7, 12 (2 * 7 +
    // 1 = 15), so the days off do not all fall together and a rota has people to choose from.
    for (int d = 0; d < s.dates; ++d) ((d * 7 + p) % 5 ? days : off).push_back(d);
    avail[name] = days;
    xpost[name] = off;
    black[name] = Json::array();
    // Each shift repeats the person's whole day list, so the text grows with persons times dates
    // times shifts. Along any single dimension that is still linear, which the measured exponents
    // depend on.
    for (const auto& [code, _] : seed["shifts"].items()) elig[code][name] = days;
  }
  // These names go into `avail` alone and not into `persons`, which is what makes them strangers
  // to the roster.
  for (int p = 0; p < s.strangers; ++p) avail["gone" + std::to_string(p)] = Json::array({0, 1});
  D["persons"] = persons;
  D["avail"] = avail;
  D["xpost"] = xpost;
  D["blackRest"] = black;
  D["elig"] = elig;
  // The persons have just been replaced, so staff rules carried over from the seed are not kept.
  // Erasing by key does nothing if the key is absent.
  D.erase("staffRules");
  Json notes = Json::object();
  // The first notes use real dates as keys, one per date, and the rest use made-up keys: with 31
  // dates, note 30 is under "1/31" and note 31 under "n31". The test on `s.dates` also keeps
  // `dates[i]` in range.
  for (int i = 0; i < s.notes; ++i) notes[i < s.dates ? dates[i].get<std::string>() : "n" + std::to_string(i)] = padded("x", s.textLength);
  D["notes"] = notes;
  D["shop"] = padded("Shop", s.textLength);
  // Wraps the number 1 in one more list per turn, so a depth of 2 gives [[1]].
  Json deep = 1;
  for (int i = 0; i < s.depth; ++i) deep = Json::array({deep});
  D["extra"] = deep;
  // The operations are given the month as the facade's reader returns it, not as it was put
  // together here. A refusal goes to stderr, which keeps it out of the table or the month printed
  // on stdout.
  Json normalized = Json::parse(api::normalizeMonth(D.dump()));
  if (normalized.contains("error")) std::fprintf(stderr, "month refused: %s\n", normalized.dump().c_str());
  return normalized;
}

// A chat thread of `messages` messages, one per person of the month (by turns).
std::string chat(const Size& s, const Json& persons) {
  std::string text;
  // `persons` must not be empty, since the message number is taken modulo its size.
  for (int i = 0; i < s.chatMessages; ++i) {
    text += "留言 " + std::to_string(i + 1) + "\n" + persons[i % persons.size()].get<std::string>() + "\n";
    // Both days stay between 1 and 28, valid in any month: message 0 asks for 1/1 and 1/2, message
    // 28 for 1/1 and 1/3.
    text += "休：1/" + std::to_string(1 + i % 28) + "、1/" + std::to_string(2 + i % 27) + "\n";
    text += "1/10(含)前:\n一）O早 X晚\n二）O晚\n1/11(含)後:\n三）O早\n" + std::to_string(1 + i % 9) + "天前的 21:48\n";
  }
  return text;
}

// Builds the whole set for one size by running the facade's own steps in order: the month, then a
// generation from it, then the chat and the blocks read from that chat. Later texts are derived
// from earlier ones, so persons, rota and blocks refer to the same month and the order of the
// steps matters.
Inputs inputsOf(const Size& s) {
  Inputs in;
  const Json D = month(s);
  in.D = D.dump();
  in.R = api::defaultRules();
  // A full generation runs here for every size of every dimension, so much of the program's
  // running time passes before the first row is printed.
  in.gen = api::generate(in.D, in.R);
  in.last = Json::parse(in.gen)["last"].dump();
  in.assign = js::at(js::at(Json::parse(in.last), "best"), "assign").dump();
  in.persons = D["persons"].dump();
  // Kept with its JSON quotes, because several operations join it straight into an object text.
  in.person = D["persons"][0].dump();
  // Uses the same "2" prefix as the alias keys below. The first person's name is already padded,
  // so nothing is added here and the result is the first alias key: alias lookups find it, while
  // it differs from the roster's own spelling.
  in.name = Json(padded("2" + D["persons"][0].get<std::string>(), s.textLength)).dump();
  // The opening words take 24 bytes, so at the default length of 8 the text is filled to 32 bytes
  // with 8 letters.
  in.text = Json(padded("支援早 休 1/3、1/4 ", s.textLength * 4)).dump();
  const std::string chatText = chat(s, D["persons"]);
  in.chat = Json(chatText).dump();
  // The cutoff of 1/10 matches the thread's own headings, which split each message into rows up to
  // 1/10 and rows from 1/11.
  in.opts = api::impOpts(R"({"month": 1, "year": 2027, "cutoff": {"m": 1, "d": 10}, "shiftMap": null})", in.D);
  // The raw chat text goes in here, not `in.chat`: dumping the enclosing object adds the quotes,
  // and a text quoted already would be quoted twice.
  Json images = Json::array({{{"id", "i1"}, {"name", "chat.png"}, {"status", "done"}, {"text", chatText}}});
  Json reparse = {{"images", images}, {"previous", Json::array()}, {"aliases", Json::object()}, {"persons", D["persons"]},
                  {"opts", Json::parse(in.opts)}};
  Json read = Json::parse(api::impReparse(reparse.dump()));
  Json blocks = js::arrayAt(read, "blocks");
  // With no blocks the run goes on, but the import operations would then be timed on next to
  // nothing, so the table's chat figures mean little once this message has appeared.
  if (blocks.empty()) std::fprintf(stderr, "no chat messages read: %s\n", read.dump().substr(0, 200).c_str());
  // Gives each block a person of the roster, by turns, and adopts it, so the import operations
  // have every block to work through whatever the reader suggested.
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    blocks[i]["person"] = D["persons"][i % D["persons"].size()];
    blocks[i]["adopt"] = true;
  }
  in.blocks = blocks.dump();
  // Operations on a single block take the first one, or the JSON text null if the chat gave none.
  in.block = blocks.empty() ? "null" : blocks[0].dump();
  // The options are parsed again so that they nest as an object; inserted as text they would
  // become a JSON string.
  in.imp = Json({{"blocks", blocks}, {"overrides", Json::object()}, {"sel", nullptr}, {"opts", Json::parse(in.opts)}}).dump();
  Json aliases = Json::object();
  for (const auto& p : D["persons"]) aliases["2" + p.get<std::string>()] = p;
  in.aliases = aliases.dump();
  return in;
}

// `call` picks the fields an operation needs and returns the facade's answer. `main` looks at the
// start of that answer to tell an error from a result, so an entry has to return the facade's text
// unchanged.
struct Operation {
  const char* name;
  std::function<std::string(const Inputs&)> call;
};

// A fixed time and random number, so that repeated calls do the same work and their times can be
// compared.
const std::string kClock = R"({"nowMs": 1700000000000, "random": 7})";

// Built at the first call and kept; the order here is the order of the rows. Whatever a lambda
// does besides the facade call, such as parsing or joining texts, is inside the measured time, so
// it must stay linear or it would show up as growth of the operation.
const std::vector<Operation>& operations() {
  static const std::vector<Operation> ops = {
      {"normalizeMonth", [](const Inputs& i) { return api::normalizeMonth(i.D); }},
      {"monthDays", [](const Inputs& i) { return api::monthDays(i.D, i.R); }},
      {"readRules", [](const Inputs& i) { return api::readRules(i.R); }},
      {"mergeCustom", [](const Inputs& i) { return api::mergeCustom(Json::parse(i.R)["custom"].dump()); }},
      {"ruleCatalogue", [](const Inputs& i) { return api::ruleCatalogue(i.D); }},
      {"newCustom", [](const Inputs& i) { return api::newCustom("\"weekShiftCap\"", i.D, kClock); }},
      {"parseRocYearMonth", [](const Inputs& i) { return api::parseRocYearMonth(Json(Json::parse(i.D)["month"]).dump()); }},
      {"twHolidaysFor", [](const Inputs&) { return api::twHolidaysFor("2027", "2"); }},
      {"headerView", [](const Inputs& i) { return api::headerView(i.D); }},
      {"yearMonthOptions", [](const Inputs& i) { return api::yearMonthOptions(i.D); }},
      {"monthSwitchPrompt", [](const Inputs& i) { return api::monthSwitchPrompt(i.D, "116", "2"); }},
      {"switchYearMonth", [](const Inputs& i) { return api::switchYearMonth(i.D, "116", "2", i.R, kClock, i.last); }},
      {"cleanLine", [](const Inputs& i) { return api::cleanLine(i.text); }},
      {"extractDates", [](const Inputs& i) { return api::extractDates(i.text, "1"); }},
      {"parseRowBody", [](const Inputs& i) { return api::parseRowBody(i.text); }},
      {"computeAllowed", [](const Inputs& i) { return api::computeAllowed(api::parseRowBody(i.text), "null"); }},
      {"parseText", [](const Inputs& i) { return api::parseText(i.chat, i.opts); }},
      {"buildPerDate", [](const Inputs& i) { return api::buildPerDate(i.block, i.opts); }},
      {"suggestPerson", [](const Inputs& i) { return api::suggestPerson(i.name, i.persons); }},
      {"summarize", [](const Inputs& i) { return api::summarize(i.block); }},
      {"lcsLen", [](const Inputs& i) { return api::lcsLen(i.name, i.person); }},
      {"impRank", [](const Inputs& i) { return api::impRank(i.block); }},
      {"impAutoAdopt", [](const Inputs& i) { return api::impAutoAdopt(i.blocks); }},
      {"impMergeBlocks", [](const Inputs& i) { return api::impMergeBlocks(i.blocks, i.opts); }},
      {"impReadAliases", [](const Inputs& i) { return api::impReadAliases(Json(i.aliases).dump()); }},
      {"impSetAlias", [](const Inputs& i) { return api::impSetAlias(i.aliases, i.name, i.person); }},
      {"impCleanName", [](const Inputs& i) { return api::impCleanName(i.name); }},
      {"impResolvePerson", [](const Inputs& i) { return api::impResolvePerson(i.name, i.aliases, i.persons); }},
      {"impReparse",
       [](const Inputs& i) {
         // Unlike the reading in `inputsOf`, this one passes the earlier blocks and the aliases,
         // so the time includes dealing with a previous result, as well as parsing and dumping the
         // arguments.
         Json images = Json::array({{{"id", "i1"}, {"name", "chat.png"}, {"status", "done"}, {"text", Json::parse(i.chat)}}});
         Json a = {{"images", images}, {"previous", Json::parse(i.blocks)}, {"aliases", Json::parse(i.aliases)},
                   {"persons", Json::parse(i.persons)}, {"opts", Json::parse(i.opts)}};
         return api::impReparse(a.dump());
       }},
      {"impSupportShifts", [](const Inputs&) { return api::impSupportShifts("null"); }},
      {"impOpts", [](const Inputs& i) { return api::impOpts(R"({"month": 1, "year": 2027, "cutoff": null, "shiftMap": null})", i.D); }},
      {"impPatternText", [](const Inputs& i) { return api::impPatternText(R"(["E","L"])", i.D); }},
      {"impBlockLines", [](const Inputs& i) { return api::impBlockLines(i.block, i.D); }},
      {"impYearMonth", [](const Inputs& i) { return api::impYearMonth(i.D, R"({"year": 2026, "month": 12})"); }},
      {"impReadCutoff", [](const Inputs& i) { return api::impReadCutoff(i.text, R"({"m": 1, "d": 10})"); }},
      {"impDefaultCutoff", [](const Inputs& i) { return api::impDefaultCutoff(i.D, "2027"); }},
      {"impTemplateText", [](const Inputs& i) { return api::impTemplateText(R"({"month": 1, "year": 2027, "cutoff": null})", i.D); }},
      {"parseFile", [](const Inputs& i) { return api::parseFile(Json(i.D).dump()); }},
      {"checkMonth", [](const Inputs& i) { return api::checkMonth(i.D); }},
      {"checkDataFile", [](const Inputs& i) { return api::checkDataFile(i.D); }},
      {"readSettingsFile", [](const Inputs& i) { return api::readSettingsFile("{\"rules\": " + i.R + "}"); }},
      {"importView", [](const Inputs& i) { return api::importView(i.D, i.R, i.imp); }},
      {"importEditCell",
       [](const Inputs& i) { return api::importEditCell(i.D, i.imp, "{\"person\": " + i.person + R"(, "d": 3, "action": "rest"})"); }},
      {"importApply", [](const Inputs& i) { return api::importApply(i.D, i.R, i.imp); }},
      {"lawCheck", [](const Inputs& i) { return api::lawCheck(i.D, i.R, i.last); }},
      {"lawSettings", [](const Inputs& i) { return api::lawSettings(i.R); }},
      {"carryView", [](const Inputs& i) { return api::carryView(i.D); }},
      {"editCarry", [](const Inputs& i) { return api::editCarry(i.D, i.person, "\"streak\"", "3"); }},
      {"lineText", [](const Inputs& i) { return api::lineText(i.D, i.last, R"({"layout": "person"})"); }},
      {"calendarFiles", [](const Inputs& i) { return api::calendarFiles(i.D, i.last, R"({"person": null, "nowMs": 0})"); }},
      {"pictureView", [](const Inputs& i) { return api::pictureView(i.D, i.last); }},
      {"scheduleView", [](const Inputs& i) { return api::scheduleView(i.D, i.R, i.last, "2"); }},
      {"dayDetail", [](const Inputs& i) { return api::dayDetail(i.D, i.R, i.last, "2"); }},
      {"warnBanner", [](const Inputs& i) { return api::warnBanner(i.D); }},
      {"csvExport", [](const Inputs& i) { return api::csvExport(i.D, i.last); }},
      {"monthTexts", [](const Inputs& i) { return api::monthTexts(i.D, i.R); }},
      {"shopView", [](const Inputs& i) { return api::shopView(i.D, i.R); }},
      {"shopEdit", [](const Inputs& i) {
         // `i.person` brings its own quotes, so none are written around it in the object text.
         return api::shopEdit(i.D, i.R, i.aliases, "{\"op\": \"renamePerson\", \"person\": " + i.person + R"(, "name": "Zed"})");
       }},
      {"dropUnknownPersons", [](const Inputs& i) { return api::dropUnknownPersons(i.D); }},
      {"generate", [](const Inputs& i) { return api::generate(i.D, i.R); }},
      {"solve", [](const Inputs& i) { return api::solve(i.D, i.R, R"({"seeds": 2, "iters": 5000})"); }},
      {"searchEffort", [](const Inputs& i) { return api::searchEffort(i.R); }},
      {"searchPart", [](const Inputs& i) { return api::searchPart(i.D, i.R, R"({"part": "seeds", "from": 0, "to": 1})"); }},
      {"generateFrom",
       [](const Inputs& i) {
         // The search over eight seeds runs inside the call too, so this row shows the search and
         // the finishing step together, not the finishing step alone.
         Json part = Json::parse(api::searchPart(i.D, i.R, R"({"part": "seeds", "from": 0, "to": 8})"));
         Json parts = {{"seeds", part["found"]}, {"improved", Json::array()}, {"evaluations", part["evaluations"]}};
         return api::generateFrom(i.D, i.R, parts.dump());
       }},
      {"evaluate", [](const Inputs& i) { return api::evaluate(i.D, i.R, i.assign); }},
      {"editedResult", [](const Inputs& i) { return api::editedResult(i.D, i.R, i.last); }},
      {"editCell", [](const Inputs& i) { return api::editCell(i.D, i.R, i.last, i.person, "2", R"({"shift": "E"})"); }},
      {"cellEditor", [](const Inputs& i) { return api::cellEditor(i.D, i.R, i.last, i.person, "2"); }},
      {"rotaEdit",
       [](const Inputs& i) {
         return api::rotaEdit("\"k\"", i.D, i.R, i.last, "null", "{\"person\": " + i.person + R"(, "d": 2, "choice": {"shift": "E"}})", "2");
       }},
      {"rotaEditChoices", [](const Inputs& i) { return api::rotaEditChoices("\"k\"", i.D, i.R, i.last, "null", i.person, "2"); }},
      {"editsAfterGeneration", [](const Inputs& i) { return api::editsAfterGeneration(i.D, i.R, i.last); }},
      {"restoredGeneration", [](const Inputs& i) { return api::restoredGeneration(i.D, i.R); }},
      {"unfilledWhy", [](const Inputs& i) { return api::unfilledWhy(i.D, i.R, i.last); }},
      {"computeWarnMap", [](const Inputs& i) { return api::computeWarnMap(i.D, i.R); }},
      {"dataCell", [](const Inputs& i) { return api::dataCell(i.D, i.R, i.person, "2"); }},
      {"staffSplitIndex", [](const Inputs& i) { return api::staffSplitIndex(i.D); }},
      {"staffInferFromData", [](const Inputs& i) { return api::staffInferFromData(i.D, i.person, kClock); }},
      {"getStaffRule", [](const Inputs& i) { return api::getStaffRule(i.D, i.person, kClock); }},
      {"applyStaffRuleToData", [](const Inputs& i) { return api::applyStaffRuleToData(i.D, i.person, i.R, kClock); }},
      {"applyStaffRules", [](const Inputs& i) { return api::applyStaffRules(i.D, "null", i.R, kClock); }},
      {"staffResync", [](const Inputs& i) { return api::staffResync(i.D, kClock); }},
      {"staffView", [](const Inputs& i) { return api::staffView(i.D, i.person, kClock); }},
      {"staffEdit",
       [](const Inputs& i) { return api::staffEdit(i.D, "{\"op\": \"toggleRest\", \"person\": " + i.person + R"(, "day": 3})", kClock); }},
      {"availView", [](const Inputs& i) { return api::availView(i.D, i.R); }},
      {"ruleForm", [](const Inputs& i) { return api::ruleForm(i.D, i.R); }},
      {"setRuleField", [](const Inputs& i) { return api::setRuleField(i.R, R"({"key": "maxConsec", "value": 5})"); }},
      {"setCustomField", [](const Inputs& i) { return api::setCustomField(i.R, R"({"index": 0, "field": "enabled", "value": false})"); }},
  };
  return ops;
}

// `grow` is given a fresh `Size` and sets its one field from the factor alone, so the sizes do not
// depend on the order in which they are made. `most` must be at least 4, because the exponent
// needs the times of three sizes.
struct Dimension {
  const char* name;
  std::function<void(Size&, int)> grow;  // the size at factor 1, 2, 4, 8, ...
  int most;                              // the largest factor the page's limits let in
};

// The order gives the columns and also the index into the inputs that `main` prepares. The
// starting sizes are chosen so that the largest factor stays under the page's limit: 6 * 16 = 96
// persons, 7 * 8 = 56 dates, 30 * 8 = 240 levels. Raising a starting size means checking `most`
// again.
const std::vector<Dimension>& dimensions() {
  static const std::vector<Dimension> dims = {
      {"persons", [](Size& s, int k) { s.persons = 6 * k; }, 16},  // 100 persons at most
      {"dates", [](Size& s, int k) { s.dates = 7 * k; }, 8},       // 62 dates at most
      // The page reads files of 2 MB at most.
      {"notes", [](Size& s, int k) { s.notes = 2000 * k; }, 32},
      {"strangers", [](Size& s, int k) { s.strangers = 2000 * k; }, 32},
      {"text", [](Size& s, int k) { s.textLength = 250 * k; }, 16},
      {"nesting", [](Size& s, int k) { s.depth = 30 * k; }, 8},       // 256 levels at most
      {"chat", [](Size& s, int k) { s.chatMessages = 12 * k; }, 8},  // 20,000 characters at most
  };
  return dims;
}

// The steady clock does not jump when the system time is set, so a difference cannot come out
// negative.
double secondsOf(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The quickest of at least three calls, and of as many more as fit in about 50 ms.
double timeOf(const Operation& op, const Inputs& in) {
  // Other work on the machine can only add time, so the minimum is steadier than a mean. A call of
  // 30 ms runs three times, one of 1 ms about 50 times, and one of 10 µs stops at 200 calls, after
  // only 2 ms.
  double best = 1e9, spent = 0;
  for (int n = 0; n < 3 || (spent < 0.05 && n < 200); ++n) {
    const double t = secondsOf([&] { op.call(in); });
    best = std::min(best, t);
    spent += t;
  }
  return best;
}

// Matches any part of the name, with case counting: "imp" selects both `impRank` and `importView`.
// With no names given, every operation is wanted.
bool wanted(const char* name, const std::vector<std::string>& names) {
  if (names.empty()) return true;
  for (const auto& n : names)
    if (std::string(name).find(n) != std::string::npos) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> factors = {1, 2, 4, 8};
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    // Prints one month and leaves before any timing. The factor goes to `grow` as it is, without
    // the check against `most` and without having to be a power of two. A dimension name that is
    // not in the table ends with exit code 2.
    if (std::string(argv[i]) == "--month" && i + 2 < argc) {
      for (const auto& dim : dimensions()) {
        if (dim.name != std::string(argv[i + 1])) continue;
        Size s;
        dim.grow(s, std::stoi(argv[i + 2]));
        std::printf("%s\n", month(s).dump().c_str());
        return 0;
      }
      return 2;
    }
    if (std::string(argv[i]) == "--to" && i + 1 < argc) {
      // Takes the value along with the option, so it is not read as an operation name. The sizes
      // are the powers of two up to it: 10 gives 1, 2, 4 and 8.
      const int to = std::stoi(argv[++i]);
      factors.clear();
      for (int k = 1; k <= to; k *= 2) factors.push_back(k);
    } else {
      names.push_back(argv[i]);
    }
  }
  // The exponent compares the last time with the one two places before it, so `--to 2`, which
  // leaves two sizes, is turned down, while `--to 4` is just enough.
  if (factors.size() < 3) return 2;
  // Indexed by dimension, then by size. All of it is made before the first measurement and held to
  // the end, so that every operation is timed on the same texts.
  std::vector<std::vector<Inputs>> inputs;
  for (const auto& dim : dimensions()) {
    inputs.emplace_back();
    for (int k : factors) {
      // The factors ascend, so nothing after the first one over the limit can fit. A dimension may
      // therefore have fewer sizes than `factors`.
      if (k > dim.most) break;
      Size s;
      dim.grow(s, k);
      inputs.back().push_back(inputsOf(s));
    }
  }
  std::printf("%-22s", "operation");
  for (const auto& dim : dimensions()) std::printf(" %16s", dim.name);
  std::printf("\n%-22s", "");
  // Each heading names the largest factor its own column reached: with `--to 32` the notes column
  // says x32, while dates says x8.
  for (std::size_t d = 0; d < dimensions().size(); ++d)
    std::printf(" %16s", ("x" + std::to_string(factors[inputs[d].size() - 1]) + " ms  exp").c_str());
  std::printf("\n");
  int steep = 0;
  for (const auto& op : operations()) {
    if (!wanted(op.name, names)) continue;
    std::printf("%-22s", op.name);
    std::string failure;
    for (std::size_t d = 0; d < dimensions().size(); ++d) {
      // An untimed call on the smallest input. It shows whether the operation accepts this input
      // at all; an error answer returns early and its time would pass for a quick result.
      const std::string first = op.call(inputs[d][0]);
      // Searching backwards from position 0 can match only at the very start, so this is a prefix
      // test and does not scan a long answer.
      if (first.rfind("{\"error\"", 0) == 0) {
        // Only the last error of a row is kept. The other dimensions are still measured, so the
        // row keeps its columns.
        failure = first;
        std::printf(" %16s", "error");
        continue;
      }
      std::vector<double> t;
      for (const auto& in : inputs[d]) t.push_back(timeOf(op, in));
      // Below 20 µs a call is all fixed cost; its growth says nothing.
      const std::size_t top = t.size() - 1;
      // Times of 4 ms at x2 and 16 ms at x8 give log2(4) / 2 = 1; a quadratic operation would
      // reach 64 ms and give log2(16) / 2 = 2. The mark at 1.5 thus stands for a time that grows
      // more than eightfold while the input grows fourfold.
      const double exponent = t[top] < 2e-5 ? 0 : std::log2(t[top] / t[top - 2]) / 2;
      const bool marked = exponent > 1.5;
      steep += marked;
      // The two numbers, the space between them and the mark fill 9 + 1 + 5 + 1 = 16 places, the
      // width of the headings and of the word "error". Changing one width means changing all of
      // them.
      std::printf(" %9.3f %5.2f%s", t[top] * 1e3, exponent, marked ? "!" : " ");
    }
    std::printf("\n");
    if (!failure.empty()) std::printf("  %s: %s\n", op.name, failure.substr(0, 200).c_str());
    // Rows can take long to measure, so each is pushed out when it is done, even if the output
    // goes to a file or a pipe.
    std::fflush(stdout);
  }
  std::printf("\n%d growth exponents over 1.5 (marked !)\n", steep);
  // Marked exponents do not change the exit code; a script that wants to act on them has to read
  // the count in the last line.
  return 0;
}

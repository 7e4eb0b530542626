// Staff weekly rules: inference from the seed month, writing rules back, and the editor's edits.
#include <gtest/gtest.h>

#include "api/api.h"
#include "month/month.h"
#include "month/record.h"
#include "rules/rules.h"
#include "staff/editor.h"
#include "staff/staff.h"

using tolvenry::Json;
namespace staff = tolvenry::staff;
namespace month = tolvenry::month;

namespace {

// The tests pass this one time wherever a clock is needed, because ids of specials contain it.
// With a clock that moved, the comparisons of whole specials would fail.
constexpr std::int64_t kNow = 1700000000000;

// Parses the month anew on each call, so a test may change its copy without touching another
// test's.
Json seed() { return Json::parse(tolvenry::api::seedMonth()); }
Json J(const char* text) { return Json::parse(text); }

// The week written Monday first, as the inferred patterns list it.
Json week(const char* mon, const char* tue, const char* wed, const char* thu, const char* fri, const char* sat,
          const char* sun) {
  Json w = Json::object();
  const char* v[] = {mon, tue, wed, thu, fri, sat, sun};
  // Each argument goes under the key at the same position in WD_ORDER, so the expected patterns
  // below rely on that array running from Monday to Sunday.
  for (int i = 0; i < 7; ++i) w[std::string(staff::WD_ORDER[i])] = J(v[i]);
  return w;
}

// Builds a special as inference returns it, for example id "sp0_1700000000000" for i = 0. Since
// the id carries the position, comparing whole arrays also checks the order in which specials are
// produced.
Json special(int i, const char* shifts, const char* days) {
  return {{"id", "sp" + std::to_string(i) + "_" + std::to_string(kNow)}, {"shifts", J(shifts)}, {"days", J(days)}};
}

// A small March week: Sunday 3/1 to Saturday 3/7, 3/3 a holiday; two persons with no lists.
Json week7() {
  // Days in rules and lists are zero-based positions in dates, so the holiday 3/3 is day 2 and 3/7
  // is day 6. The split is off here; tests that need one merge it in.
  Json D = J(R"({"month": "116年3月", "persons": ["Ann", "Vessa"],
    "dates": ["3/1", "3/2", "3/3", "3/4", "3/5", "3/6", "3/7"], "wd": ["日", "一", "二", "三", "四", "五", "六"],
    "shifts": {"E": {"label": "早"}, "L": {"label": "晚"}, "M": {"label": "支援早"}, "S": {"label": "支援晚"}},
    "elig": {}, "demand": {}, "holidays": ["3/3"], "splitDate": "", "splitEnabled": false})");
  tolvenry::month::normalizeData(D);
  return D;
}

// The weekday maps are empty rather than holding seven empty lists. A weekday with no entry reads
// as one with no shifts, so a day that only the pattern decides becomes an X day.
Json emptyRule() { return J(R"({"rest": [], "black": [], "before": {}, "after": {}, "specials": []})"); }

// Gathers everything that applying a rule writes for one person, so that a single comparison
// covers all seven lists. D is const, so operator[] can't insert a missing key; the person's lists
// must already exist, which is why the tests call this after applyStaffRuleToData.
Json lists(const Json& D, const std::string& p) {
  Json out = Json::object();
  for (const char* c : {"E", "L", "M", "S"}) out[c] = D["elig"][c][p];
  for (const char* k : {"avail", "xpost", "blackRest"}) out[k] = D[k][p];
  return out;
}

}  // namespace

TEST(StaffInfer, SeedMonthOskel) {
  Json D = seed();
  // Index 10 is 1/11, the first day of the later part; days 0 to 9 belong to "before".
  EXPECT_EQ(staff::staffSplitIndex(tolvenry::month::readMonth(D)), 10);
  Json r = staff::staffInferFromData(tolvenry::month::readMonth(D), "Oskel", kNow);
  EXPECT_EQ(r["rest"], J("[]"));
  EXPECT_EQ(r["black"], J("[]"));
  // With 1/1 a Friday, the Sundays before the split are days 2 and 9. They differ and tie at one
  // each, so the earlier one's E and L become the pattern and day 9 turns up as the first special.
  EXPECT_EQ(r["before"], week("[]", R"(["E","M"])", "[]", "[]", R"(["E","L"])", "[]", R"(["E","L"])"));
  // The Mondays from the split on are days 10 (M), 17 (X) and 24 (E and L). All three tie, so the
  // earliest gives M. On Saturdays the earliest is an X day, so the pattern is empty and the two
  // working Saturdays, days 22 and 29, become specials.
  EXPECT_EQ(r["after"], week(R"(["M"])", "[]", "[]", "[]", R"(["E","L","M","S"])", "[]", R"(["E","L","M","S"])"));
  // Days that differ from their pattern are grouped by shift set, even across weekdays: Monday 24
  // and Sunday 30 share one special. Groups come in order of their first day. An X day that
  // differs, such as 17, gets no special, and this is what changes when the rule is written back.
  Json specials = Json::array({special(0, R"(["L"])", "[9]"), special(1, R"(["L","S"])", "[19, 20]"),
                               special(2, R"(["E","L","M"])", "[21]"), special(3, R"(["E","M"])", "[22]"),
                               special(4, R"(["E","L"])", "[24, 30]"), special(5, R"(["E"])", "[29]")});
  EXPECT_EQ(r["specials"], specials);
}

TEST(StaffInfer, SeedMonthVessaAndMiravel) {
  Json D = seed();
  Json v = staff::staffInferFromData(tolvenry::month::readMonth(D), "Vessa", kNow);
  // Rest days have no say in the weekly pattern. Day 0 is a rest day and a Friday, the only other
  // Friday before the split is day 7, and the expected Friday pattern is still M and S rather than
  // empty.
  EXPECT_EQ(v["rest"], J("[0, 19, 20, 21, 24]"));
  EXPECT_EQ(v["black"], J("[25, 26, 27, 28]"));
  EXPECT_EQ(v["before"], week(R"(["E","M"])", R"(["E","M"])", R"(["E","M"])", R"(["M","S"])", R"(["M","S"])", "[]", "[]"));
  EXPECT_EQ(v["after"], week(R"(["M","S"])", R"(["E","M"])", R"(["E","M"])", R"(["M","S"])", R"(["E","M"])", "[]", "[]"));
  EXPECT_EQ(v["specials"], Json::array({special(0, R"(["E","M"])", "[17]"), special(1, R"(["M","S"])", "[18]")}));

  Json m = staff::staffInferFromData(tolvenry::month::readMonth(D), "Miravel", kNow);
  EXPECT_EQ(m["rest"], J("[11, 12]"));
  EXPECT_EQ(m["black"], J("[8, 9, 22, 23]"));
  EXPECT_EQ(m["specials"], J("[]"));
}

// Round trip: each person's rule is inferred from the seed lists and written straight back over
// them. The expected month is the seed with the few known differences put in by hand, so any
// further loss in either direction shows up.
TEST(StaffApply, EveryInferredSeedRuleReproducesTheSeedLists) {
  const Json original = seed();
  Json D = original;
  const Json settings = tolvenry::rules::defaultRules();
  for (const auto& p : tolvenry::month::personNames(D)) staff::applyStaffRuleToData(D, p, settings, kNow);

  Json expected = original;
  // Oskel's X days 1/18 and 1/29 take their weekday's shifts: M on the Monday, all four on the Friday.
  auto& ex = expected;
  ex["xpost"]["Oskel"] = J("[1, 3, 5, 6, 8, 11, 12, 13, 15, 18, 26, 27]");
  // Days 17 and 28 are 1/18 and 1/29. Inference keeps no special for an X day, so applying the
  // rule fills both from the weekday pattern and they must leave the X list.
  Json oskelX = original["xpost"]["Oskel"];
  oskelX.erase(std::remove(oskelX.begin(), oskelX.end(), Json(17)), oskelX.end());
  oskelX.erase(std::remove(oskelX.begin(), oskelX.end(), Json(28)), oskelX.end());
  ex["xpost"]["Oskel"] = oskelX;
  // JSON arrays compare element by element, so an added day has to be sorted into place to match
  // the ascending lists that applying writes.
  auto addDay = [](Json& list, int d) {
    list.push_back(d);
    std::sort(list.begin(), list.end());
  };
  // A day that gains a shift also becomes available, so both days enter avail as well as the lists
  // of their shifts: only M for 17, all four codes for 28.
  addDay(ex["avail"]["Oskel"], 17);
  addDay(ex["avail"]["Oskel"], 28);
  addDay(ex["elig"]["M"]["Oskel"], 17);
  for (const char* c : {"E", "L", "M", "S"}) addDay(ex["elig"][c]["Oskel"], 28);
  // Miravel loses M on the holidays 1/1 to 1/3.
  Json& mm = ex["elig"]["M"]["Miravel"];
  // Indices below 3 are those three holidays. Applying a rule drops M on a holiday even where the
  // weekday's pattern has it.
  mm.erase(std::remove_if(mm.begin(), mm.end(), [](const Json& d) { return d.get<int>() < 3; }), mm.end());

  for (const auto& p : tolvenry::month::personNames(D)) EXPECT_EQ(lists(D, p), lists(expected, p)) << p;
  // Nothing but the lists and the stored rules changed.
  Json a = D, b = expected;
  // Removing the fields that applying may write from both copies leaves the rest of the month,
  // which must be equal.
  for (Json* x : {&a, &b})
    for (const char* k : {"elig", "avail", "xpost", "blackRest", "staffRules"}) x->erase(k);
  EXPECT_EQ(a, b);
  EXPECT_EQ(D["staffRules"].size(), 6u);
}

// A black-rest day whose weekday pattern is empty is open to every shift, except M on a holiday.
// It counts as available and is listed in blackRest, not among the X days.
TEST(StaffApply, BlackRestDays) {
  Json D = week7();
  Json r = emptyRule();
  r["black"] = J("[2, 3]");                                   // 3/3 (holiday) and 3/4, empty pattern
  // Wednesday (day 3) gets an explicit empty list while Tuesday (day 2) has no entry at all; the
  // results show that both are treated alike.
  r["before"]["三"] = J("[]");
  // Both persons get the same rule, so any difference in the results comes from the name alone.
  for (const char* p : {"Ann", "Vessa"}) D["staffRules"][p] = r;
  staff::applyStaffRuleToData(D, "Ann", J("{}"), kNow);
  EXPECT_EQ(D["elig"]["E"]["Ann"], J("[2, 3]"));
  EXPECT_EQ(D["elig"]["M"]["Ann"], J("[3]"));                 // never M on the holiday
  EXPECT_EQ(D["blackRest"]["Ann"], J("[2, 3]"));
  EXPECT_EQ(D["avail"]["Ann"], J("[2, 3]"));
  EXPECT_EQ(D["xpost"]["Ann"], J("[0, 1, 4, 5, 6]"));
  // Vessa's black-rest days stay free unless the setting is turned off.
  for (const char* settings : {"{}", R"({"vessaBlackRest": true})", "null"}) {
    // Only an explicit false turns the exception off; a missing key, true and null settings all
    // keep it. Applying repeatedly to the same month also shows that the lists are replaced, not
    // added to.
    staff::applyStaffRuleToData(D, "Vessa", J(settings), kNow);
    EXPECT_EQ(D["elig"]["E"]["Vessa"], J("[]")) << settings;
    EXPECT_EQ(D["blackRest"]["Vessa"], J("[2, 3]"));
    EXPECT_EQ(D["avail"]["Vessa"], J("[2, 3]"));
  }
  // With the setting off, Vessa's black-rest days are filled like Ann's.
  staff::applyStaffRuleToData(D, "Vessa", J(R"({"vessaBlackRest": false})"), kNow);
  EXPECT_EQ(D["elig"]["S"]["Vessa"], J("[2, 3]"));
}

// Checks which part of a rule wins when several name the same day. Rest comes first; otherwise a
// special replaces the weekday pattern, and of two specials for one day the later one counts.
TEST(StaffApply, SpecialsRestAndHolidays) {
  Json D = week7();
  Json r = emptyRule();
  for (const char* w : {"日", "一", "二", "三", "四", "五", "六"}) r["before"][w] = J(R"(["E","L"])");
  r["rest"] = J("[4]");
  r["black"] = J("[4, 5]");  // both: rest wins
  // Specials "a" and "b" both name day 0, so their order decides it. Day 99 lies outside the
  // seven-day month and leaves no trace in the lists. Day 2 doesn't fall back to E and L once the
  // holiday has taken its M.
  r["specials"] = J(R"([{"id": "a", "shifts": ["S"], "days": [0, 4]},
                        {"id": "b", "shifts": [], "days": [0, 5]},
                        {"id": "c", "shifts": ["M"], "days": [2]},
                        {"id": "d", "shifts": ["M", "L"], "days": [6, 99]}])");
  D["staffRules"]["Ann"] = r;
  staff::applyStaffRuleToData(D, "Ann", J("{}"), kNow);
  Json got = lists(D, "Ann");
  // 0: later empty special makes it X; 1: pattern; 2: holiday with only M -> X; 3: pattern;
  // 4: rest (despite special and black); 5: black with an empty special -> no shift; 6: special.
  EXPECT_EQ(got, J(R"({"E": [1, 3], "L": [1, 3, 6], "M": [6], "S": [], "avail": [1, 3, 5, 6],
                       "xpost": [0, 2], "blackRest": [5]})"));
}

TEST(StaffApply, WithoutAnEffectiveSplitOnlyBeforeIsRead) {
  Json D = week7();
  Json r = emptyRule();
  for (const char* w : {"日", "一", "二", "三", "四", "五", "六"}) {
    r["before"][w] = J(R"(["E"])");
    r["after"][w] = J(R"(["L"])");
  }
  D["staffRules"]["Ann"] = r;
  // Four ways to have no effective split: the flag is off, the date is the first of the month so
  // nothing lies before it, the date is empty, or the date isn't in the month. In each case all
  // seven days must read "before" and none "after".
  for (const char* split : {R"({"splitEnabled": false, "splitDate": "3/4"})", R"({"splitEnabled": true, "splitDate": "3/1"})",
                            R"({"splitEnabled": true, "splitDate": ""})", R"({"splitEnabled": true, "splitDate": "4/1"})"}) {
    // update replaces just these two top-level keys, so the rule and the rest of the month carry
    // over from one round to the next.
    D.update(J(split));
    staff::applyStaffRuleToData(D, "Ann", J("{}"), kNow);
    EXPECT_EQ(D["elig"]["E"]["Ann"], J("[0, 1, 2, 3, 4, 5, 6]")) << split;
    EXPECT_EQ(D["elig"]["L"]["Ann"], J("[]")) << split;
  }
  D.update(J(R"({"splitEnabled": true, "splitDate": "3/4"})"));
  // 3/4 is day 3, and the split date itself already belongs to "after": E ends at day 2 and L
  // starts at day 3.
  EXPECT_EQ(staff::staffSplitIndex(tolvenry::month::readMonth(D)), 3);
  staff::applyStaffRuleToData(D, "Ann", J("{}"), kNow);
  EXPECT_EQ(D["elig"]["E"]["Ann"], J("[0, 1, 2]"));
  EXPECT_EQ(D["elig"]["L"]["Ann"], J("[3, 4, 5, 6]"));
}

TEST(StaffInfer, TiesAndUnknownWeekdays) {
  Json D = week7();
  D["dates"] = J(R"(["3/1", "3/2", "3/8", "3/9", "3/10"])");
  // The last date has a weekday that isn't in the week, so it can't belong to any pattern. Its L
  // is kept as a special and joins 3/9, which has the same shift set, giving days 3 and 4.
  D["wd"] = J(R"(["日", "一", "日", "一", "?"])");
  D["elig"]["L"]["Ann"] = J("[0, 2, 3, 4]");
  D["elig"]["E"]["Ann"] = J("[2]");
  D["xpost"]["Ann"] = J("[1]");
  Json r = staff::staffInferFromData(tolvenry::month::readMonth(D), "Ann", kNow);
  // Sunday: {L} on 3/1 and {E,L} on 3/8 tie, the earlier wins; Monday: X ties with {L}, X first.
  EXPECT_EQ(r["before"]["日"], J(R"(["L"])"));
  EXPECT_EQ(r["before"]["一"], J("[]"));
  // Without a split one pattern is inferred from the whole month and stored on both sides.
  EXPECT_EQ(r["before"], r["after"]);
  EXPECT_EQ(r["rest"], J("[]"));
  EXPECT_EQ(r["specials"], Json::array({special(0, R"(["E","L"])", "[2]"), special(1, R"(["L"])", "[3, 4]")}));
}

TEST(StaffRule, GetStoresOnceAndResyncReplaces) {
  Json D = seed();
  D.erase("staffRules");
  // The reference points into D, so the change below edits the stored rule itself. The second call
  // then has to return that edit.
  Json& r = staff::getStaffRule(D, "Oskel", kNow);
  r["rest"] = J("[5]");
  EXPECT_EQ(staff::getStaffRule(D, "Oskel", kNow + 1)["rest"], J("[5]"));  // kept, not inferred again
  D["staffRules"]["Gone"] = emptyRule();
  // Resync infers every current person's rule again, losing the edit made above, and drops rules
  // of names that are no longer in the month.
  staff::staffResync(D, kNow);
  EXPECT_FALSE(D["staffRules"].contains("Gone"));
  EXPECT_EQ(D["staffRules"].size(), 6u);
  EXPECT_EQ(D["staffRules"]["Oskel"]["rest"], J("[]"));
}

TEST(StaffEditor, SeedMonthView) {
  Json D = seed();
  // An empty name selects the first person, and so does a name the month doesn't have. D isn't
  // const here because the view may store a rule in it.
  Json v = staff::staffView(D, "", kNow);
  EXPECT_EQ(v["top"]["splitChecked"], true);
  EXPECT_EQ(v["top"]["splitName"], "寒假班");
  // The split is stored as the first date of the later part, 1/11, while the hint and the table
  // titles name the last date before it, 1/10.
  EXPECT_EQ(v["top"]["splitDate"], "1/11");
  EXPECT_EQ(v["top"]["hint"], "分界前：1/10（含）前 ／ 分界後（寒假班）：1/10（不含）後");
  EXPECT_EQ(v["selected"], "Oskel");
  EXPECT_TRUE(D["staffRules"].contains("Oskel"));  // showing a person stores their rule
  const Json& t = v["editor"]["tables"];
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0]["title"], "1/10（含）前");
  // Day 8 is 1/9, a Saturday, which is why the table's own labels call S 支援六 while the other
  // weekday rows say 支援晚.
  EXPECT_EQ(t[0]["sampleDay"], 8);
  EXPECT_EQ(t[0]["labels"], J(R"({"E": "早", "M": "支援早", "L": "晚", "S": "支援六"})"));
  EXPECT_EQ(t[1]["title"], "1/10（不含）後（寒假班）");
  EXPECT_EQ(t[1]["labels"], J(R"({"E": "寒早", "M": "支援早", "L": "寒晚", "S": "寒支援"})"));
  // Each weekday row is named from its own weekday: the support-late box is 支援六 only on
  // Saturdays, and a holiday (Friday 1/1) gives way to a regular day of that weekday.
  const Json regular = J(R"({"E": "早", "M": "支援早", "L": "晚", "S": "支援晚"})");
  for (const char* wd : {"一", "二", "三", "四", "五", "日"}) EXPECT_EQ(t[0]["rowLabels"][wd], regular) << wd;
  EXPECT_EQ(t[0]["rowLabels"]["六"], t[0]["labels"]);
  for (const char* wd : {"一", "六"}) EXPECT_EQ(t[1]["rowLabels"][wd], t[1]["labels"]) << wd;
  EXPECT_EQ(v["editor"]["restNote"], "已選 0 天：無");
  EXPECT_EQ(v["days"][0], J(R"({"date": "1/1", "wd": "五", "holiday": true})"));

  Json v2 = staff::staffView(D, "Vessa", kNow);
  // The note turns indices into dates: 0, 19, 20, 21 and 24 become 1/1, 1/20, 1/21, 1/22 and 1/25.
  EXPECT_EQ(v2["editor"]["restNote"], "已選 5 天：1/1、1/20、1/21、1/22、1/25");
  EXPECT_EQ(staff::staffView(D, "Nobody", kNow)["selected"], "Oskel");

  // The split on the first date: one table, and the hint names the first date on both sides.
  D["splitDate"] = "1/1";
  Json v3 = staff::staffView(D, "", kNow);
  EXPECT_EQ(v3["editor"]["tables"].size(), 1u);
  EXPECT_EQ(v3["editor"]["tables"][0]["title"], "每週一～日（整月）");
  EXPECT_EQ(v3["top"]["hint"], "分界前：1/1（含）前 ／ 分界後（寒假班）：1/1（不含）後");
  D["splitEnabled"] = false;
  EXPECT_EQ(staff::staffView(D, "", kNow)["top"]["hint"], "目前整月使用同一組每週班別");

  Json empty = J(R"({"persons": [], "dates": [], "shifts": {}, "elig": {}, "demand": {}})");
  // With no persons there is nobody to select, so the editor part is null.
  EXPECT_TRUE(staff::staffView(empty, "", kNow)["editor"].is_null());
}

TEST(StaffEditor, SplitAndHolidayEdits) {
  Json D = week7();
  staff::staffEdit(D, J(R"({"op": "splitEnabled", "on": true})"), kNow);
  EXPECT_EQ(D["splitDate"], "3/7");  // the 11th date, or the last one in a shorter month
  EXPECT_EQ(D["splitEnabled"], true);
  // The name is trimmed, and the ideographic space counts as blank. Nothing is left here, so the
  // default name is stored instead of an empty one.
  staff::staffEdit(D, J(R"({"op": "splitName", "text": "  \u3000 "})"), kNow);
  EXPECT_EQ(D["splitName"], "寒假班");
  staff::staffEdit(D, J(R"({"op": "splitName", "text": " 春假 "})"), kNow);
  EXPECT_EQ(D["splitName"], "春假");
  // Clearing both fields first shows that choosing a preset name also turns the split on and picks
  // a date.
  D["splitDate"] = "";
  D["splitEnabled"] = false;
  staff::staffEdit(D, J(R"({"op": "splitPreset", "name": "暑假班"})"), kNow);
  EXPECT_EQ(D["splitName"], "暑假班");
  EXPECT_EQ(D["splitEnabled"], true);
  EXPECT_EQ(D["splitDate"], "3/7");

  // A single-date month: the checkbox turns the flag on but no date is chosen.
  Json one = J(R"({"persons": [], "dates": ["3/1"], "wd": ["日"], "shifts": {}, "elig": {}, "demand": {}})");
  tolvenry::month::normalizeData(one);
  staff::staffEdit(one, J(R"({"op": "splitEnabled", "on": true})"), kNow);
  EXPECT_EQ(one["splitEnabled"], true);
  EXPECT_EQ(one["splitDate"], "");
  // The flag alone isn't enough for the view, which shows the box as checked only when there is a
  // date too.
  EXPECT_EQ(staff::staffView(one, "", kNow)["top"]["splitChecked"], false);

  // The starting list is out of order and contains 5/1, which isn't a date of this month. Toggling
  // day 1 adds 3/2, and it also sorts the list and drops 5/1.
  D["holidays"] = J(R"(["5/1", "3/5", "3/3"])");
  staff::staffEdit(D, J(R"({"op": "toggleHoliday", "day": 1})"), kNow);
  EXPECT_EQ(D["holidays"], J(R"(["3/2", "3/3", "3/5"])"));
  staff::staffEdit(D, J(R"({"op": "toggleHoliday", "day": 2})"), kNow);
  EXPECT_EQ(D["holidays"], J(R"(["3/2", "3/5"])"));
  staff::staffEdit(D, J(R"({"op": "clearHolidays"})"), kNow);
  EXPECT_EQ(D["holidays"], J("[]"));
  // Only the month's label changes; dates still run from 3/1 to 3/7. The April result shows that
  // the automatic holidays follow the label.
  D["month"] = "116年4月";
  staff::staffEdit(D, J(R"({"op": "autoHolidays"})"), kNow);
  EXPECT_EQ(D["holidays"], J(R"(["4/2", "4/3", "4/4", "4/5", "4/6", "4/30"])"));
}

TEST(StaffEditor, RuleEdits) {
  Json D = week7();
  D["staffRules"]["Ann"] = emptyRule();
  auto edit = [&](const char* e) { staff::staffEdit(D, J(e), kNow); };
  // Looks the rule up on every call, so the checks don't depend on an edit leaving the same object
  // in place.
  auto rule = [&]() -> Json& { return D["staffRules"]["Ann"]; };
  // Rest and black exclude each other: switching a day on in one list takes it out of the other,
  // and toggling it again in the same list clears it. Days stay sorted in whatever order they are
  // clicked.
  edit(R"({"op": "toggleRest", "person": "Ann", "day": 4})");
  edit(R"({"op": "toggleRest", "person": "Ann", "day": 1})");
  edit(R"({"op": "toggleBlack", "person": "Ann", "day": 4})");  // moves 4 from rest to black
  EXPECT_EQ(rule()["rest"], J("[1]"));
  EXPECT_EQ(rule()["black"], J("[4]"));
  edit(R"({"op": "toggleRest", "person": "Ann", "day": 4})");
  EXPECT_EQ(rule()["rest"], J("[1, 4]"));
  EXPECT_EQ(rule()["black"], J("[]"));
  edit(R"({"op": "toggleRest", "person": "Ann", "day": 1})");
  EXPECT_EQ(rule()["rest"], J("[4]"));
  edit(R"({"op": "clearRest", "person": "Ann"})");
  EXPECT_EQ(rule()["rest"], J("[]"));

  // Without a split the one table edits both patterns, in the key order of shifts.
  edit(R"({"op": "weekShift", "person": "Ann", "sec": "before", "wd": "一", "code": "S", "on": true})");
  // E is switched on after S yet is stored before it, because the list is rebuilt in the order of
  // the shift codes.
  edit(R"({"op": "weekShift", "person": "Ann", "sec": "before", "wd": "一", "code": "E", "on": true})");
  EXPECT_EQ(rule()["before"]["一"], J(R"(["E","S"])"));
  EXPECT_EQ(rule()["after"]["一"], J(R"(["E","S"])"));
  edit(R"({"op": "weekShift", "person": "Ann", "sec": "before", "wd": "一", "code": "E", "on": false})");
  EXPECT_EQ(rule()["after"]["一"], J(R"(["S"])"));
  edit(R"({"op": "weekSet", "person": "Ann", "sec": "before", "wd": "二", "shifts": ["M","S"]})");
  EXPECT_EQ(rule()["after"]["二"], J(R"(["M","S"])"));
  // With a split each table keeps its own pattern.
  D.update(J(R"({"splitEnabled": true, "splitDate": "3/4"})"));
  // Setting a whole list keeps the order given, here M before L, unlike switching single shifts.
  edit(R"({"op": "weekSet", "person": "Ann", "sec": "before", "wd": "二", "shifts": ["E","M","L","S"]})");
  EXPECT_EQ(rule()["before"]["二"], J(R"(["E","M","L","S"])"));
  EXPECT_EQ(rule()["after"]["二"], J(R"(["M","S"])"));

  // A new special starts with M and no days. The edits that follow address specials by index, not
  // by id.
  edit(R"({"op": "addSpecial", "person": "Ann"})");
  edit(R"({"op": "addSpecial", "person": "Ann"})");
  EXPECT_EQ(rule()["specials"][0], J(R"({"id": "sp_1700000000000", "shifts": ["M"], "days": []})"));
  edit(R"({"op": "specialShift", "person": "Ann", "index": 0, "code": "E", "on": true})");
  EXPECT_EQ(rule()["specials"][0]["shifts"], J(R"(["E","M"])"));
  edit(R"({"op": "specialSet", "person": "Ann", "index": 1, "shifts": ["L","S"]})");
  edit(R"({"op": "specialDay", "person": "Ann", "index": 1, "day": 5})");
  edit(R"({"op": "specialDay", "person": "Ann", "index": 1, "day": 2})");
  edit(R"({"op": "specialDay", "person": "Ann", "index": 1, "day": 6})");
  // Day 5 is toggled a second time and so removed, leaving 2 and 6 in order.
  edit(R"({"op": "specialDay", "person": "Ann", "index": 1, "day": 5})");
  EXPECT_EQ(rule()["specials"][1]["days"], J("[2, 6]"));
  // Deleting index 0 moves the second special down to index 0, so an index held from before the
  // deletion would point elsewhere.
  edit(R"({"op": "deleteSpecial", "person": "Ann", "index": 0})");
  ASSERT_EQ(rule()["specials"].size(), 1u);
  EXPECT_EQ(rule()["specials"][0]["shifts"], J(R"(["L","S"])"));
}

TEST(StaffFacade, BadEditsAreErrorsAndChangeNothing) {
  namespace api = tolvenry::api;
  const std::string data = api::seedMonth();
  const std::string clock = R"({"nowMs": 5})";
  // In turn: an unknown op, an unknown person, an index past the end, a negative day, JSON that
  // isn't an object, and text that doesn't parse. Each has to come back as an error object rather
  // than an exception.
  for (const char* e : {R"({"op": "nope"})", R"({"op": "toggleRest", "person": "Nobody", "day": 1})",
                        R"({"op": "deleteSpecial", "person": "Oskel", "index": 40})",
                        R"({"op": "toggleRest", "person": "Oskel", "day": -1})", "[1]", "{bad"}) {
    Json r = Json::parse(api::staffEdit(data, e, clock));
    EXPECT_TRUE(r.contains("error")) << e;
  }
  EXPECT_TRUE(Json::parse(api::staffView("[]", "\"\"", clock)).contains("error"));
  // A null person applies the rules of everyone, hence one stored rule for each of the six
  // persons.
  Json applied = Json::parse(api::applyStaffRules(data, "null", "{}", clock));
  EXPECT_EQ(applied["staffRules"].size(), 6u);
  // The facade works on JSON text and can't change the caller's month, so it returns the rule
  // together with a month that holds it.
  Json got = Json::parse(api::getStaffRule(data, "\"Miravel\"", clock));
  EXPECT_EQ(got["rule"]["rest"], J("[11, 12]"));
  EXPECT_EQ(got["data"]["staffRules"]["Miravel"], got["rule"]);
}

TEST(StaffFacade, TheViewSendsTheMonthBackOnlyWhenItStoredTheRule) {
  namespace api = tolvenry::api;
  const std::string clock = R"({"nowMs": 5})";
  Json D = Json::parse(api::seedMonth());
  // The time must equal nowMs in clock, since the ids of the inferred specials contain it and the
  // rule is compared whole.
  const Json inferred = staff::staffInferFromData(month::readMonth(D), "Oskel", 5);
  struct Case {
    const char* what;
    Json entry;  // Oskel's staffRules entry; null: no staffRules at all
    Json stored;  // what the month comes back with, null: not sent back
    Json shown;
  };
  // An entry that isn't an object is replaced by an empty rule and not inferred anew, so the month
  // is sent back. An empty object counts as a held rule and is left alone.
  const Case cases[] = {
      {"none yet", nullptr, inferred, inferred},
      {"held", {{"rest", {3}}}, nullptr, {{"rest", {3}}}},
      {"a broken entry", 7, Json::object(), Json::object()},
      {"an empty entry", Json::object(), nullptr, Json::object()},
  };
  for (const auto& c : cases) {
    Json m = D;
    if (!c.entry.is_null()) m["staffRules"] = {{"Oskel", c.entry}};
    Json r = Json::parse(api::staffView(m.dump(), "\"Oskel\"", clock));
    EXPECT_EQ(r["view"]["editor"]["rule"], c.shown) << c.what;
    // A null set tells the caller that its month is still current and nothing needs saving.
    if (c.stored.is_null()) {
      EXPECT_TRUE(r["set"].is_null()) << c.what;
    } else {
      ASSERT_TRUE(r["set"].is_object()) << c.what;
      EXPECT_EQ(r["set"]["staffRules"]["Oskel"], c.stored) << c.what;
      // Nothing else of the month changes: the rules field is the only one set, and it is the
      // month's own with the shown rule stored.
      EXPECT_EQ(r["set"].size(), 1u) << c.what;
      Json mine = m;
      staff::getStaffRule(mine, "Oskel", 5);
      EXPECT_EQ(r["set"]["staffRules"], mine["staffRules"]) << c.what;
    }
    // The record-changing form shows the same and stores the same.
    Json mine = m;
    EXPECT_EQ(staff::staffView(mine, "Oskel", 5), r["view"]) << c.what;
    // Where nothing was to be stored, the entry must still be exactly what the case put in.
    EXPECT_EQ(mine["staffRules"]["Oskel"], c.stored.is_null() ? c.entry : c.stored) << c.what;
  }
}

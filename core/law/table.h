// The labour-law table: what the Labor Standards Act (勞動基準法) asks of a shop's rota, as
// data. Every number the check applies lives here with its article and the version of the
// Act it was read from, so that an amendment is one edit in this file.
//
// Working-time regimes: the standard one and the three flexible ones (two-, four- and eight-
// week), which the shop may use only with the consent the Act requires. Each regime says how
// many days off a span of cycles must hold, how long a working run may be, and where normal
// hours end and overtime begins.
#pragma once

#include <string_view>
#include <vector>

namespace tolvenry::law {

// The version of the Act the table follows (its last amendment taken in).
inline constexpr std::string_view ACT_VERSION = "2024-07-31";

struct LawRule {
  std::string_view key;      // the rule's code name in records
  std::string_view title;    // its line in the check list
  std::string_view article;  // "第 36 條第 1 項", ...
  std::string_view since;    // the date from which the reading applies
  bool info = false;         // information to list, not a violation
};

// Rule keys.
inline constexpr std::string_view R_DAYS_OFF = "daysOff";
inline constexpr std::string_view R_CONSECUTIVE = "consecutive";
inline constexpr std::string_view R_REST = "rest";
inline constexpr std::string_view R_DAILY = "daily";
inline constexpr std::string_view R_OVERTIME = "overtime";
inline constexpr std::string_view R_HOLIDAY = "holiday";

// A span of `cycles` consecutive 7-day cycles must hold at least `minOff` days off.
struct OffSpan {
  int cycles;
  int minOff;
};

struct Regime {
  std::string_view key;       // the value of the setting lawRegime
  std::string_view name;      // 標準工時, 二週變形工時, ...
  std::string_view article;   // where its day-off rule stands
  std::vector<OffSpan> off;   // every span rule that applies
  int maxConsecutive;         // longest working run allowed
  std::string_view consecutiveArticle;
  double dailyNormal;         // normal hours a day; beyond is overtime
  double weeklyNormal;        // normal hours a cycle; 0 = no weekly bound
  int periodCycles;           // cycles of the regime's period (1 = none beyond the week)
  double periodNormal;        // normal hours of a whole period
};

const std::vector<LawRule>& LAW_RULES();
const LawRule& lawRule(std::string_view key);
const std::vector<Regime>& REGIMES();
// The regime of a setting value; the standard one for anything unknown.
const Regime& regimeOf(std::string_view key);

// Limits that hold under every regime.
inline constexpr int MIN_REST_MINUTES = 11 * 60;  // between the end of a shift and the next start
inline constexpr double MAX_DAY_HOURS = 12;       // normal hours plus overtime in one day
inline constexpr double OVERTIME_MONTH = 46;      // without the union's or meeting's consent
inline constexpr double OVERTIME_MONTH_CONSENT = 54;
inline constexpr double OVERTIME_QUARTER_CONSENT = 138;  // per 3 months, with the consent

}  // namespace tolvenry::law

// The shop's labour-law settings, kept in the Rules record beside the other settings:
//   lawRegime       "standard" | "2w" | "4w" | "8w" (the flexible ones need the Act's consent)
//   lawOvertimeCap  46, or 54 with the consent that also allows 138 h per 3 months
//   lawCycleStart   the weekday on which every 7-day cycle begins (0 Sunday .. 6 Saturday)
//   lawEnforce      true: generation treats the day-off, consecutive-day, 11-hour and
//                   12-hour rules as hard rules
// A record without them (every record saved before they existed) reads as the standard
// regime, 46 h, cycles from Monday and no enforcement; an unreadable value reads as its default.
#pragma once

#include <string>

#include "js/js.h"
#include "law/table.h"

namespace tolvenry::law {

struct LawSettings {
  const Regime* regime = &REGIMES().front();
  double overtimeCap = OVERTIME_MONTH;
  int cycleStart = 1;
  bool enforce = false;
};

LawSettings readLawSettings(const Json& rules);
// The settings as stored (every key present, each value as read).
Json lawSettingsJson(const LawSettings& s);

}  // namespace tolvenry::law

// The solver model: one month's data and rules compiled for the search.
//
// buildModel reads a normalised month record and a rules record (null counts as every setting
// off and no custom rules) and never changes them. Everything the evaluation needs per call is
// prepared here as flat arrays (eligibility masks, hours by day and code, the 10-16 mask, the
// weeks as index pairs, the custom rules with their numbers already read and defaulted), so that
// an evaluation neither consults the record nor builds rule objects.
//
// Records that break the unchecked invariants are tolerated: day indexes outside the month are
// ignored, a demanded code that is not one of E/L/M/S gets a slot nobody can take, and a shift
// key other than the four codes takes part only in the availability facts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <memory>

#include "js/js.h"
#include "law/enforce.h"
#include "month/record.h"

namespace tolvenry::solver {

inline constexpr int kE = 0, kL = 1, kM = 2, kS = 3;

struct Slot {
  int d = 0;
  std::string sh;   // the code as demanded
  int shCode = -1;  // its number (E 0, L 1, M 2, S 3), -1 for any other code
  bool isCore = false;
};

struct CompiledRule {
  std::string id, type;
  int p = -1;  // the rule's person, -1 for the streak rules (see pList)
  std::string pName;
  std::string sh;
  int shCode = -1;
  double cap = 0;
  int from = 0, to = 0;
  std::string fromStr, toStr;
  double min = 0;
  double lo = 0, hi = 0;
  bool hard = false;
  double weight = 0;
  double softAt = 0;
  std::vector<int> pList;        // streak rules: covered persons, ascending
  std::array<bool, 4> mask{};    // longShiftStreak: flagged code numbers
  std::vector<int> sList;        // sameShiftStreak: covered code numbers, ascending
};

// The four settings the evaluation and the placement test read. A number that is missing or
// unreadable is NaN, and every comparison with NaN is false (so the rule never fires).
struct ModelRules {
  double maxConsec = 0;
  bool noLateEarly = false;
  double earlyWeekCap = 0;
  bool balance = false;
};

struct SolverModel {
  std::vector<std::string> P;
  int n = 0;
  int DAYS = 0;
  std::vector<std::string> dates;  // the date keys, by day index
  std::shared_ptr<const month::Month> month;  // the month the model was built from
  std::vector<std::string> shiftKeys;
  // elig[p][i]: sorted day indexes on which person p may take shiftKeys[i].
  std::vector<std::vector<std::vector<int>>> elig;
  // eligMask[p * DAYS + d]: bit c set when p may take code number c on day d.
  std::vector<std::uint8_t> eligMask;
  std::vector<Slot> slots;
  std::vector<std::pair<int, int>> weeks;
  std::vector<int> weekOfDay;
  std::vector<CompiledRule> compiledCustom;
  // Weekly caps for the placement test; NaN where the model holds none.
  std::vector<double> weekShiftCap;  // [p * 4 + c]
  std::vector<double> weekTotalCap;  // [p]
  ModelRules rules;
  std::vector<int> e16;
  std::vector<std::uint8_t> e16Mask;
  std::vector<float> hoursTable;  // [d * 4 + c]
  // The person whose early shift is the special shift on the `e16` days (month::specialShiftPerson).
  int specialShiftIdx = -1;
  // The person the early-shift settings name (rules::EARLY_PERSON): weekly early cap, the cost of
  // each early shift, no closing-week penalty.
  int earlyPersonIdx = -1;
  // The person whose black-rest days the settings keep free or open (rules::BLACK_REST_PERSON).
  int blackRestIdx = -1;
  int lastStart = 0;
  std::vector<std::uint8_t> availLastWeek;
  // Carry-over from before day 0: the streak and the late shift of the previous month's last
  // day as the month record holds them (law/carry.h); the hours already worked stay 0.
  std::vector<double> pre;
  std::vector<int> preStreak;
  std::vector<std::uint8_t> preLate;
  // The labour-law rules as hard rules (law.enforce false unless the rules ask for them).
  law::LawModel law;
  // labelOf for the four codes [d * 4 + c]; other codes through otherLabels.
  std::vector<std::string> labels;
  std::vector<std::pair<std::string, std::vector<std::string>>> otherLabels;

  std::string labelOf(const std::string& sh, int d) const;
  bool eligible(int p, int d, int c) const {
    return c >= 0 && p >= 0 && p < n && d >= 0 && d < DAYS && (eligMask[p * DAYS + d] >> c & 1);
  }
};

SolverModel buildModel(std::shared_ptr<const month::Month> D, const Json& rules);
// The same for a month record (read here), and for a month the model keeps a copy of.
SolverModel buildModel(const Json& D, const Json& rules);
SolverModel buildModel(const month::Month& D, const Json& rules);

// The label of a code in the regular shift table (the code itself when it has none): the name
// the violation texts use.
std::string regularLabel(const SolverModel& M, const std::string& sh);


// The model's facts the page and the tools read: roster, days, slots, weeks and the rest.
Json modelSummary(const SolverModel& M, int minPossibleUnfilled);

}  // namespace tolvenry::solver

#include "law/table.h"

namespace tolvenry::law {

const std::vector<LawRule>& LAW_RULES() {
  static const std::vector<LawRule> v = {
      {R_DAYS_OFF, "例假與休息日", "第 36 條第 1 項", "2017-01-01"},
      {R_CONSECUTIVE, "連續上班天數", "第 36 條", "2016-08-01"},
      {R_REST, "輪班間隔 ≥ 11 小時", "第 34 條", "2018-03-01"},
      {R_DAILY, "每日工時 ≤ 12 小時", "第 32 條第 2 項", "2018-03-01"},
      {R_OVERTIME, "延長工時（加班）", "第 30 條第 1 項、第 32 條第 2 項", "2018-03-01"},
      {R_HOLIDAY, "國定假日出勤", "第 37 條、第 39 條", "2017-01-01", true},
  };
  return v;
}

const LawRule& lawRule(std::string_view key) {
  for (const auto& r : LAW_RULES())
    if (r.key == key) return r;
  return LAW_RULES().front();
}

const std::vector<Regime>& REGIMES() {
  // The flexible regimes keep the 7-day cycle's regular day off where the Act keeps it; the
  // four-week one only asks for two regular days off in two weeks, so a run may reach 12 days.
  static const std::vector<Regime> v = {
      {"standard", "標準工時", "第 36 條第 1 項", {{1, 2}}, 6, "第 36 條", 8, 40, 1, 40},
      {"2w", "二週變形工時", "第 30 條第 2 項、第 36 條第 2 項", {{1, 1}, {2, 4}}, 6, "第 36 條", 10, 48, 2, 80},
      {"4w", "四週變形工時", "第 30-1 條、第 36 條第 2 項", {{2, 2}, {4, 8}}, 12, "第 30-1 條、第 36 條第 2 項", 10, 0, 4, 160},
      {"8w", "八週變形工時", "第 30 條第 3 項、第 36 條第 2 項", {{1, 1}, {8, 16}}, 6, "第 36 條", 8, 48, 8, 320},
  };
  return v;
}

const Regime& regimeOf(std::string_view key) {
  for (const auto& r : REGIMES())
    if (r.key == key) return r;
  return REGIMES().front();
}

}  // namespace tolvenry::law

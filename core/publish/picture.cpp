/*
 * Turns the rota into plain values that can be drawn without knowing the shift rules: readRota
 * supplies the labels, and one pass over the days builds the rows. Cells follow the roster order,
 * so cell p of a row belongs to entry p of "persons". The legend is built from the same
 * label-to-class lookup as the cells, which keeps the two in agreement.
 */
#include "publish/picture.h"

#include <algorithm>
#include <map>

#include "month/month.h"
#include "publish/rota.h"
#include "report/csv.h"
#include "report/labels.h"

namespace tolvenry::publish {

Json pictureView(const month::Month& D, const Json& last) {
  if (!last.is_object()) return Json();
  const Rota r = readRota(D, last);
  std::map<std::string, std::string> classes;
  // Looks each label up once and remembers its class, since the same few labels recur across the
  // month.
  auto classOf = [&](const std::string& label) {
    auto it = classes.find(label);
    if (it == classes.end()) it = classes.emplace(label, report::cellClassOf(D, label)).first;
    return it->second;
  };

  Json rows = Json::array();
  for (int d = 0; d < r.days; ++d) {
    const std::string wd = D.weekdayAt(d);
    Json cells = Json::array();
    for (std::size_t p = 0; p < r.o.P.size(); ++p) {
      const std::string& label = r.o.labels[p][d];
      cells.push_back({{"text", label}, {"cls", label.empty() ? "" : classOf(label)}});
    }
    rows.push_back({{"date", D.dateAt(d)},
                    {"wd", wd},
                    {"hol", D.isHoliday(d)},
                    {"weekend", wd == "六" || wd == "日"},
                    {"cells", std::move(cells)}});
  }

  // One legend entry per colour, naming the labels of the month that wear it.
  Json legend = Json::array();
  // This list fixes the legend's order. A class no label uses gets no entry, and a label whose
  // class is not listed here is left out of the legend.
  for (const char* cls : {"c-E", "c-T", "c-L", "c-M", "c-S"}) {
    std::vector<std::string> names;
    for (const auto& l : report::allShiftLabels(D, r.o.labels))
      if (classOf(l) == cls) names.push_back(l);
    if (!names.empty()) legend.push_back({{"kind", "shift"}, {"cls", cls}, {"text", js::join(names, "／")}});
  }
  legend.push_back({{"kind", "weekend"}, {"cls", ""}, {"text", "淡藍底＝週末"}});
  legend.push_back({{"kind", "holiday"}, {"cls", ""}, {"text", "深藍日期＝國定假日"}});

  Json out = Json::object();
  out["title"] = heading(D);
  out["stem"] = report::fileStem(D);
  out["persons"] = r.o.P;
  out["rows"] = std::move(rows);
  out["legend"] = std::move(legend);
  out["missing"] = missingText(D, r);
  return out;
}

}  // namespace tolvenry::publish

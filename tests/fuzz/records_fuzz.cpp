// Fuzz entry for the readers of the month and rules records: any bytes as the text of a data
// file, a settings file or their stored copies. No reader may fail other than with an error
// record, and what a reader accepts it must accept again unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "api/api.h"
#include "js/js.h"

using tolvenry::Json;
namespace api = tolvenry::api;

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "records fuzz: %s\n", what);
    std::abort();
  }
}

bool isError(const Json& v) { return v.is_object() && v.size() == 1 && v.contains("error") && v["error"].is_string(); }

Json read(const std::string& facadeText) {
  Json v = Json::parse(facadeText, nullptr, false);
  check(!v.is_discarded(), "a facade answer that is not JSON");
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The month: normalising a normalised month changes nothing.
  Json D = read(api::normalizeMonth(text));
  check(isError(D) || D.is_object(), "normalizeMonth gave neither a month nor an error");
  if (!isError(D)) {
    const std::string once = D.dump();
    check(read(api::normalizeMonth(once)).dump() == once, "normalizeMonth is not idempotent");
    check(read(api::checkMonth(once))["ok"] == true, "a normalised month fails its own check");
  }
  Json checked = read(api::checkMonth(text));
  check(isError(checked) || checked["ok"].is_boolean(), "checkMonth gave no verdict");
  Json file = read(api::checkDataFile(text));
  check(isError(file) || (file["ok"].is_boolean() && file["message"].is_string()), "checkDataFile gave no verdict");

  // The rules: a stored record is read over the defaults; a settings file is taken or refused
  // whole, and a record read from it passes the same check again.
  Json R = read(api::readRules(text));
  check(isError(R) || (R.is_object() && R["custom"].is_array()), "readRules gave no rules record");
  Json S = read(api::readSettingsFile(text));
  check(isError(S) || S["ok"].is_boolean(), "readSettingsFile gave no verdict");
  if (!isError(S) && S["ok"] == true) {
    Json again = read(api::readSettingsFile(Json{{"rules", S["rules"]}}.dump()));
    check(again["ok"] == true && again["rules"] == S["rules"], "an accepted settings file is refused when read back");
  } else if (!isError(S)) {
    check(S["message"].is_string() && !S["message"].get<std::string>().empty(), "a refusal without a message");
  }
  return 0;
}

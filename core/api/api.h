// The core's facade: one function per operation the page or the command-line tool needs.
// Each takes JSON text and returns JSON text; failures are error records {"error": "..."},
// never exceptions. The WebAssembly bindings export exactly these functions.
//
// Operations are grouped by area: this header declares the month and rules operations and
// includes one header per further area (core/api/<area>.h); each area's functions live in
// core/api/<area>_api.cpp and its bindings in wasm/<area>.cpp.
#pragma once

#include <string>

namespace tolvenry::api {

// --- Month data -------------------------------------------------------------------------
// The seed month's JSON text as shipped (unparsed).
std::string rawSeedMonth();
// The normalised seed month.
std::string seedMonth();
// Checks a parsed data record for the required keys and normalises it; a record that fails
// the check yields the format message as an error.
std::string normalizeMonth(const std::string& data);
// Per-day facts for drawing one month: date, weekday, holiday and split flags, each code's
// label, time and hours in force, stored and effective demand.
std::string monthDays(const std::string& data, const std::string& rules);

// --- Kept texts -------------------------------------------------------------------------
// Keeps `text` in the core and returns its handle, which any operation takes in place of the
// text itself until it is dropped (the page keeps the month it holds, so that each call does
// not copy it again). The handle followed by "\x01" and a JSON object reads as the kept record
// with those fields set (the page's fields set anew since the text was kept).
std::string keepText(const std::string& text);
void dropText(const std::string& handle);
// Keeps the latest long result an operation gave (a month the page goes on to hold) as
// keepText would, with what was read of it; "" when there is none (it was kept already).
std::string keepResult();

// --- Rules ------------------------------------------------------------------------------
std::string defaultRules();
// A stored rules record (local store, or the `rules` of a settings file) over the defaults.
std::string readRules(const std::string& stored);
std::string mergeCustom(const std::string& saved);
// RULE_DEFS, CUSTOM_TYPES and CUSTOM_FIELD_DEFS (select options from the month).
std::string ruleCatalogue(const std::string& data);
// A new custom rule; `clock` is {"nowMs": <ms>, "random": <0..999>}.
std::string newCustom(const std::string& type, const std::string& data, const std::string& clock);

}  // namespace tolvenry::api

// Further areas.
#include "api/calendar.h"
#include "api/files.h"
#include "api/report.h"
#include "api/staff.h"
#include "api/solver.h"
#include "api/chat.h"
#include "api/views.h"
#include "api/import.h"
#include "api/law.h"
#include "api/publish.h"
#include "api/shop.h"

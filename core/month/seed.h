// The seed month: January of ROC year 116 for the shop "Quorrin". The text is compiled in
// from seed-month.json; every use parses a fresh copy so edits never reach it.
#pragma once

namespace tolvenry::month {
extern const char* const RAW_DATA_JSON;
}

// The page's current records: plain objects; the core computes everything about them. A
// change replaces a record, or in the month one of its fields, instead of changing it in place:
// the bridge serialises the month once per change (engine.js) and the core keeps the rota being
// edited compiled under the records it was built from (edits.js).
import { holdRecord } from './engine.js';

let month = null;

export const state = {
  RAW_DATA_JSON: '', // the seed month's text, parsed afresh by every reset
  // The current MonthData. The engine bridge holds it (serialised once for the calls that take
  // it), so its fields are set anew, never changed in place.
  get DATA() { return month; },
  set DATA(D) {
    month = holdRecord(D);
  },
  rules: null,       // the current Rules record
  generated: null,   // the latest successful GenerationResult, as the search gave it
  last: null,        // the rota as the manager sees it: `generated` with the month's edits (edits.js)
  editView: null,    // the core's drawing of the schedule tab for `last`, as the latest hand edit gave it
  selDaySched: null, // the day whose details are open on the schedule tab
  selDayAvail: null, // ... and on the availability tab
};

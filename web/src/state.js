// The page's current records: plain objects; the core computes everything about them. A
// change replaces a record (or, in the month, its `warnDates` or `edits`) instead of changing
// it in place: the core keeps the rota being edited compiled under the identity of the records
// it was built from (edits.js).
export const state = {
  RAW_DATA_JSON: '', // the seed month's text, parsed afresh by every reset
  DATA: null,        // the current MonthData
  rules: null,       // the current Rules record
  generated: null,   // the latest successful GenerationResult, as the search gave it
  last: null,        // the rota as the manager sees it: `generated` with the month's edits (edits.js)
  editView: null,    // the core's drawing of the schedule tab for `last`, as the latest hand edit gave it
  selDaySched: null, // the day whose details are open on the schedule tab
  selDayAvail: null, // ... and on the availability tab
};

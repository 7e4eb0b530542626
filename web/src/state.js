// The page's current records: plain objects; the core computes everything about them.
export const state = {
  RAW_DATA_JSON: '', // the seed month's text, parsed afresh by every reset
  DATA: null,        // the current MonthData
  rules: null,       // the current Rules record
  generated: null,   // the latest successful GenerationResult, as the search gave it
  last: null,        // the rota as the manager sees it: `generated` with the month's edits (edits.js)
  selDaySched: null, // the day whose details are open on the schedule tab
  selDayAvail: null, // ... and on the availability tab
};

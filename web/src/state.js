// The page's current records: plain objects; the core computes everything about them.
export const state = {
  RAW_DATA_JSON: '', // the seed month's text, parsed afresh by every reset
  DATA: null,        // the current MonthData
  rules: null,       // the current Rules record
  last: null,        // the latest successful GenerationResult
  selDaySched: null, // the day whose details are open on the schedule tab
  selDayAvail: null, // ... and on the availability tab
};

// The page's current records. Plain objects; the core computes everything about them.
export const state = {
  RAW_DATA_JSON: '',
  DATA: null,   // the current MonthData
  rules: null,  // the current Rules record
  last: null,   // the last generation
};

// A generation: the core searches, the page stores `last` and redraws.
export function refreshWarnDates() {}
export function generate() {}

// The availability tab and the daily demand table.
export function renderAvail() {}

// The rules tab.
export function renderRules() {}
export function renderCustomRules() {}

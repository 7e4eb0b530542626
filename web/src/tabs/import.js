// The screenshot import tab.
export function initImport() {}

// Local storage and the settings and data files.
export function loadLocal() {}
export function loadDataLocal() { return false; }

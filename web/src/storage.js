// Local storage and the settings and data files.
export function saveLocal() {}
export function loadLocal() {}
export function saveDataLocal() {}
export function loadDataLocal() { return false; }

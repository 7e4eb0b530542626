// The staff settings tab.
export function initStaffPanel() {}

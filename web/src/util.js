// Small page helpers shared by every tab.

export const $ = (id) => document.getElementById(id);

// Every text from data, rules, files or recognised chat passes through esc before markup,
// in element content and attribute values alike. The apostrophe stays as it is.
export function esc(v) {
  return String(v ?? '')
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}

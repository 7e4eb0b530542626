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

// Sets the children of `el` from their markup, one string per child. Children whose markup is
// the same as at the previous call for this element stay as they are (a redraw after a small
// change then costs the browser only the changed children); other content drawn into `el` in
// between makes it draw all of them.
const drawnChildren = new WeakMap();
export function setChildren(el, items) {
  const was = drawnChildren.get(el);
  if (was && was.items.length === items.length && was.nodes.length === items.length &&
      was.nodes.every((n, i) => n.parentNode === el && el.children[i] === n)) {
    items.forEach((html, i) => {
      if (html === was.items[i]) return;
      was.nodes[i].outerHTML = html;
      was.nodes[i] = el.children[i];
    });
    was.items = items;
    return;
  }
  el.innerHTML = items.join('');
  drawnChildren.set(el, { items, nodes: [...el.children] });
}

let toastTimer = null;
// A short notice at the bottom of the window for 3200 ms; a newer one replaces it at once.
export function toast(msg) {
  let el = $('toast');
  if (!el) {
    el = document.createElement('div');
    el.id = 'toast';
    el.className = 'toast';
    document.body.appendChild(el);
  }
  el.textContent = msg;
  el.classList.add('show');
  clearTimeout(toastTimer);
  toastTimer = setTimeout(() => el.classList.remove('show'), 3200);
}

// Offers text as a download under a file name, through a temporary link; the object
// address is released a little later, once the browser has taken the file.
export function download(text, name, type) {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 3000);
}

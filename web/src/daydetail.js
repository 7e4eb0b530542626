// Shown by both the schedule and the availability tab: the banner of dates that need
// attention and the details of one day. Each tab puts them into its own panel.
import { engine } from './engine.js';
import { state } from './state.js';
import { $, esc } from './util.js';

// Draws the warn map of month D (the current one unless given) into the banner `id`; returns
// the core's banner record, so a tab can mark its own table with it.
export function renderWarnBanner(id, lead, D = state.DATA) {
  const b = engine.warnBanner(D);
  drawWarnBanner(id, lead, b.lines);
  return b;
}

// Draws the banner's lines (the `lines` of the core's banner record) into the banner `id`.
export function drawWarnBanner(id, lead, lines) {
  const el = $(id);
  if (!el) return;
  if (!lines.length) {
    el.hidden = true;
    el.innerHTML = '';
  } else {
    el.hidden = false;
    el.innerHTML = `<b>⚠ ${esc(lead)}</b><br>` +
      lines.map((l) => `<b>${esc(l.date)}</b>：${esc(l.text)}`).join('<br>');
  }
}

// The markup of the details of day index d; `detail` is the core's record when the
// caller already has it.
export function dayDetailHtml(d, detail) {
  const x = detail || engine.dayDetail(state.DATA, state.rules, state.last, d);
  if (!x) return '';
  const boxes = x.boxes.map((b) => `<div class="dd-box${b.short ? ' short' : ''}${b.faded ? ' faded' : ''}">
  <div class="dd-head"><span><b>${esc(b.label)}</b> <span class="note">${esc(b.time)}（${esc(b.hours)}h）</span></span><span class="dd-count">${esc(b.count)}</span></div>
  <div class="dd-body">${b.who.length ? b.who.map((n) => `<span class="chip">${esc(n)}</span>`).join('') : `<span class="note">${esc(b.empty)}</span>`}</div>
</div>`).join('');
  const people = x.people.map((p) => `<div class="dd-box${p.shifts.length ? '' : ' none'}">
  <div class="dd-head"><span><b>${esc(p.name)}</b> <span class="badge ${p.badge.ok ? 'ok' : 'bad'}">${esc(p.badge.text)}</span></span>${p.assigned ? `<span>已排：<b>${esc(p.assigned)}</b></span>` : ''}</div>
  <div class="dd-body">${p.shifts.length ? p.shifts.map((s) => `<span class="cell c-${esc(s.code)}">${esc(s.label)}<small>${esc(s.time)}</small></span>`).join('') : '<span class="note">—</span>'}</div>
</div>`).join('');
  // For each shift the rota leaves short: every person and what keeps them off it.
  const why = (x.why || []).map((w) => `<div class="dd-box why">
  <div class="dd-head"><span><b>${esc(w.label)}</b> 缺 ${esc(w.missing)} 人</span></div>
  <ul class="why-list">${w.people.map((p) => `<li><b>${esc(p.person)}</b>：${esc(p.reasons.join('、'))}</li>`).join('')}</ul>
</div>`).join('');
  return `<div class="dd-title"><span>${esc(x.date)}（${esc(x.wd)}）可上班人員與班別</span><button type="button" class="ed-btn">收起</button></div>
<div class="dd-need">${esc(x.demand)}${x.warn ? ` <span class="dd-warn">⚠ ${esc(x.warn)}</span>` : ''}</div>
${why ? `<div class="dd-sec">為什麼排不滿</div><div class="dd-grid">${why}</div>` : ''}
<div class="dd-sec">各班別可排人員</div><div class="dd-grid">${boxes}</div>
<div class="dd-sec">每個人這天能上的班別</div><div class="dd-grid">${people}</div>`;
}

// Shows the details of day d in the container, or hides it; the close button calls `onClose`.
export function renderDayDetail(containerId, d, onClose, detail) {
  const el = $(containerId);
  if (!el) return;
  const html = d === null || d === undefined ? '' : dayDetailHtml(d, detail);
  if (!html) {
    el.hidden = true;
    el.innerHTML = '';
    return;
  }
  el.hidden = false;
  el.innerHTML = html;
  el.querySelector('.ed-btn').addEventListener('click', onClose);
}

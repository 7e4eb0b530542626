// The availability tab: who may work when, the stored demand, and the daily demand table.
// The core computes the whole view (cell classes, shift lines, labels, hours) in one call.
import { engine } from '../engine.js';
import { state } from '../state.js';
import { $, esc } from '../util.js';
import { onChange, MONTH } from '../controller.js';
import { renderWarnBanner, renderDayDetail } from '../daydetail.js';

const WARN_LEAD = '橘底日期為需要處理的日期（人力不足或可排資料有缺漏）：';

function dateCellHtml(day, d) {
  const warned = day.warn.length > 0;
  const cls = ['date', day.holiday && 'hol', warned && 'a-warn', state.selDayAvail === d && 'sel'].filter(Boolean).join(' ');
  const title = day.title ? ` title="${esc(day.title)}"` : '';
  return `<td class="${cls}" data-day="${d}"${title}>${esc(day.day)}${warned ? ' <span class="w-ico">⚠</span>' : ''}</td>`;
}

function personCellHtml(c) {
  return `<td class="${esc(c.cls)}">${esc(c.text)}${c.sub ? `<span class="a-sub">${esc(c.sub)}</span>` : ''}</td>`;
}

function availTableHtml(v) {
  const head = '<thead><tr><th class="date-h">日期</th>' + v.persons.map((p) => `<th>${esc(p)}</th>`).join('') +
    '<th>需求</th></tr></thead>';
  const rows = v.days.map((day, d) => '<tr>' + dateCellHtml(day, d) + day.cells.map(personCellHtml).join('') +
    `<td class="need">${esc(day.demand)}</td></tr>`).join('');
  return head + '<tbody>' + rows + '</tbody>';
}

function demandTableHtml(t) {
  const head = '<thead><tr><th>日期</th>' + t.columns.map((c) => `<th>${esc(c)}</th>`).join('') +
    '<th>需求時數</th></tr></thead>';
  const rows = t.rows.map((r) => `<tr><td>${esc(r.day)}</td>` + r.counts.map((n) => `<td>${esc(n)}</td>`).join('') +
    `<td>${esc(r.hours)}</td></tr>`).join('');
  return head + '<tbody>' + rows + '</tbody>';
}

function chooseDay(d) {
  state.selDayAvail = state.selDayAvail === d ? null : d;
  renderAvail();
  if (state.selDayAvail !== null) $('dayDetailAvail')?.scrollIntoView({ behavior: 'smooth', block: 'nearest' });
}

function closeDayDetail() {
  state.selDayAvail = null;
  renderAvail();
}

// The tab draws itself again whenever the month changes.
export function initAvail() {
  onChange([MONTH], renderAvail);
}

export function renderAvail() {
  const table = $('availTable');
  if (!table) return;
  const v = engine.availView(state.DATA, state.rules);
  $('availRange').textContent = v.range;
  table.innerHTML = availTableHtml(v);
  table.onclick = (e) => {
    const td = e.target.closest('td.date');
    if (td && table.contains(td)) chooseDay(Number(td.dataset.day));
  };
  // The banner shows the month's warn map without marking the table again.
  renderWarnBanner('availWarnNote', WARN_LEAD);
  renderDayDetail('dayDetailAvail', state.selDayAvail, closeDayDetail);
  $('demandTable').innerHTML = demandTableHtml(v.demandTable);
}

// The availability tab: who may work when, the stored demand, and the daily demand table.
// The core computes the whole view (cell classes, shift lines, labels, hours) in one call.
import { engine } from '../engine.js';
import { state } from '../state.js';
import { $, esc } from '../util.js';
import { saveDataLocal } from '../storage.js';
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

// `D`, when given, is the month to draw in place of the current one (the start-up draws the
// current month with the warnings from availability and demand alone).
export function renderAvail(D = state.DATA) {
  const table = $('availTable');
  if (!table) return;
  const v = engine.availView(D, state.rules);
  $('availRange').textContent = v.range;
  renderCarryLine(undefined, D);
  table.innerHTML = availTableHtml(v);
  table.onclick = (e) => {
    const td = e.target.closest('td.date');
    if (td && table.contains(td)) chooseDay(Number(td.dataset.day));
  };
  // The banner shows the month's warn map without marking the table again.
  renderWarnBanner('availWarnNote', WARN_LEAD, D);
  renderDayDetail('dayDetailAvail', state.selDayAvail, closeDayDetail);
  $('demandTable').innerHTML = demandTableHtml(v.demandTable);
}

const CARRY_FIELDS = [
  ['streak', '連上', '天', 'number'],
  ['late', '末日晚班', '', 'check'],
  ['lastEnd', '下班', '', 'text'],
  ['cycleDays', '末週期已過', '天', 'number'],
  ['cycleWorked', '其中上班', '天', 'number'],
  ['overtime', '上月加班', 'h', 'number'],
];

function carrySummary(p) {
  const parts = [];
  if (p.streak) parts.push(`連上 ${p.streak} 天`);
  if (p.late) parts.push('末日晚班' + (p.lastEnd ? ` ${p.lastEnd}` : ''));
  else if (p.lastEnd) parts.push(`末日 ${p.lastEnd} 下班`);
  if (p.cycleDays) parts.push(`末週期 ${p.cycleDays} 天上 ${p.cycleWorked} 天`);
  if (p.overtime) parts.push(`加班 ${p.overtime}h`);
  return parts.length ? `${p.name} ${parts.join('・')}` : '';
}

function carryInput(p, [field, label, unit, kind]) {
  const data = `data-name="${esc(p.name)}" data-field="${field}"`;
  if (kind === 'check') return `<label>${label} <input type="checkbox" ${data}${p[field] ? ' checked' : ''}></label>`;
  const value = kind === 'number' && !p[field] ? '' : p[field];
  return `<label>${label} <input type="${kind === 'number' ? 'number' : 'text'}" ${data} value="${esc(value)}"` +
    `${kind === 'text' ? ' placeholder="24:00"' : ' min="0"'}>${unit}</label>`;
}

// The availability tab's line above the grid: what this month carries over from the last.
function renderCarryLine(error, D = state.DATA) {
  const box = $('carryBox');
  if (!box) return;
  const v = engine.carryView(D);
  const open = box.open;
  const summary = v.persons.map(carrySummary).filter(Boolean).join('；');
  const message = error || v.message;
  box.innerHTML = `<summary><b>上月延續：</b>${summary ? esc(summary) : '無（本月不是由上個月排好的班表切換而來，可按此自行填入）'}</summary>` +
    (message ? `<p class="carry-msg">${esc(message)}</p>` : '') +
    '<div class="carry-rows">' + v.persons.map((p) => `<div class="carry-row"><b>${esc(p.name)}</b>` +
      CARRY_FIELDS.map((f) => carryInput(p, f)).join('') + '</div>').join('') + '</div>';
  box.open = open || !!error;
  box.querySelectorAll('input[data-field]').forEach((input) => {
    input.addEventListener('change', () => {
      const value = input.type === 'checkbox' ? input.checked : input.value;
      try {
        state.DATA = engine.editCarry(state.DATA, input.dataset.name, input.dataset.field, value);
      } catch (e) {
        renderCarryLine(e.message);
        return;
      }
      saveDataLocal();
      renderCarryLine();
    });
  });
}

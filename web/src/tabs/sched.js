// The schedule tab. The core computes every figure, class and text of the drawing in one
// view record (engine.scheduleView); this module only turns it into markup.
import { engine } from '../engine.js';
import { state } from '../state.js';
import { $, esc } from '../util.js';
import { renderAvail } from './avail.js';
import { renderPublish } from '../publish.js';

export const SCHED_WARN_LEAD =
  '以下日期需要處理（人力不足或可排資料有缺漏；可到「截圖匯入」點格子開放班別，或調整當天需求）：';

// The view of the latest drawing, reused by the key figures and the checks that the
// generation draws right after the tables.
let view = null;

function freshView() {
  view = engine.scheduleView(state.DATA, state.rules, state.last, state.selDaySched);
  return view;
}

export function renderResult() {
  const v = freshView();
  drawStats(v);
  drawSched(v);
  renderPublish();
}

export function renderStats() {
  drawStats(freshView());
}

export function renderSched() {
  drawSched(freshView());
}

export function renderKpis() {
  const v = view || freshView();
  $('kpis').innerHTML = (v.kpis || []).map((k) => `<div class="kpi">
  <div class="lbl">${esc(k.label)}</div>
  <div class="val${k.tone ? ' ' + esc(k.tone) : ''}">${esc(k.value)}${k.unit ? `<span class="unit">${esc(k.unit)}</span>` : ''}</div>
  <div class="hint">${esc(k.hint)}</div>
</div>`).join('');
}

export function renderChecks() {
  const v = view || freshView();
  $('checks').innerHTML = (v.checks || []).map((c) => `<li class="${c.ok ? 'ok' : 'bad'}">` +
    `<span class="ico">${c.ok ? '✓' : '✗'}</span><span class="t">${esc(c.title)}</span>` +
    `<span class="d">${esc(c.detail)}</span></li>`).join('');
}

function drawStats(v) {
  const table = $('statsTable');
  if (!v.present) {
    table.innerHTML = '';
    return;
  }
  const head = '<tr><th>姓名</th><th>總時數</th>' + v.labels.map((l) => `<th>${esc(l)}</th>`).join('') +
    '<th>時數占比</th></tr>';
  const rows = v.stats.map((r) => `<tr><td class="name">${esc(r.name)}</td><td><b>${esc(r.total)}</b></td>` +
    r.counts.map((n) => `<td>${esc(n)}</td>`).join('') +
    `<td class="bar"><div class="bar-track"><div class="bar-fill" style="width:${Number(r.pct) || 0}%"></div></div></td></tr>`);
  table.innerHTML = `<thead>${head}</thead><tbody>${rows.join('')}</tbody>`;
}

function dateContent(key, warn) {
  return esc(key) + (warn ? ' <span class="w-ico">⚠</span>' : '');
}

function drawSched(v) {
  const table = $('schedTable');
  if (!v.present) {
    table.innerHTML = '';
  } else {
    const head = '<tr><th class="h-date">日期</th><th>星期</th>' +
      v.persons.map((p) => `<th class="h-person">${esc(p)}</th>`).join('') + '</tr>';
    const rows = v.rows.map((r) => {
      const marks = (r.hol ? ' hol' : '') + (r.warn ? ' warn' : '');
      const cells = r.cells.map((c) => c.pill
        ? `<td><span class="cell${c.cls ? ' ' + esc(c.cls) : ''}">${esc(c.text)}</span></td>`
        : `<td><span class="${esc(c.cls)}">${esc(c.text)}</span></td>`).join('');
      return `<tr${r.weekend ? ' class="weekend"' : ''}>` +
        `<td class="date${marks}${r.sel ? ' sel' : ''}" data-d="${esc(r.d)}"${r.tip ? ` title="${esc(r.tip)}"` : ''}>${dateContent(r.date, r.warn)}</td>` +
        `<td class="wd${marks}">${esc(r.wd)}</td>${cells}</tr>`;
    });
    table.innerHTML = `<thead>${head}</thead><tbody>${rows.join('')}</tbody>`;
    table.onclick = (ev) => {
      const td = ev.target.closest('td.date');
      if (!td || !table.contains(td)) return;
      const d = Number(td.dataset.d);
      state.selDaySched = state.selDaySched === d ? null : d;
      renderSched();
      if (state.selDaySched !== null) $('dayDetailSched').scrollIntoView({ behavior: 'smooth', block: 'nearest' });
    };
  }
  renderWarnBanner('schedWarnNote', SCHED_WARN_LEAD);
  renderDayDetail('dayDetailSched', state.selDaySched, 'sched', v.detail);
}

// The dates that need attention, from the month's warn map. The schedule banner also
// re-marks the rota table, so that a table left from an earlier generation shows the
// current warnings.
export function renderWarnBanner(id, lead) {
  const el = $(id);
  if (!el) return;
  const b = engine.warnBanner(state.DATA);
  if (!b.lines.length) {
    el.hidden = true;
    el.innerHTML = '';
  } else {
    el.hidden = false;
    el.innerHTML = `<b>⚠ ${esc(lead)}</b><br>` +
      b.lines.map((l) => `<b>${esc(l.date)}</b>：${esc(l.text)}`).join('<br>');
  }
  if (id !== 'schedWarnNote') return;
  for (const tr of $('schedTable').querySelectorAll('tbody tr')) {
    if (tr.cells.length < 2) continue;
    const [dateCell, wdCell] = tr.cells;
    const key = dateCell.textContent.replace('⚠', '').trim();
    const mark = b.dates[key] || { warn: false, tip: '' };
    dateCell.classList.toggle('warn', mark.warn);
    wdCell.classList.toggle('warn', mark.warn);
    dateCell.innerHTML = dateContent(key, mark.warn);
    if (mark.tip) dateCell.title = mark.tip;
    else dateCell.removeAttribute('title');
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
  return `<div class="dd-title"><span>${esc(x.date)}（${esc(x.wd)}）可上班人員與班別</span><button type="button" class="ed-btn">收起</button></div>
<div class="dd-need">${esc(x.demand)}${x.warn ? ` <span class="dd-warn">⚠ ${esc(x.warn)}</span>` : ''}</div>
<div class="dd-sec">各班別可排人員</div><div class="dd-grid">${boxes}</div>
<div class="dd-sec">每個人這天能上的班別</div><div class="dd-grid">${people}</div>`;
}

// Shows the details of day d in the container, or hides it; `which` ("sched" or "avail")
// tells the close button which tab to redraw.
export function renderDayDetail(containerId, d, which, detail) {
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
  el.querySelector('.ed-btn').addEventListener('click', () => {
    if (which === 'avail') {
      state.selDayAvail = null;
      renderAvail();
    } else {
      state.selDaySched = null;
      renderSched();
    }
  });
}

// The schedule tab. The core computes every figure, class and text of the drawing in one
// view record (engine.scheduleView); this module only turns it into markup.
import { engine } from '../engine.js';
import { state } from '../state.js';
import { $, esc } from '../util.js';
import { onChange, RESULT, WARNINGS } from '../controller.js';
import { renderWarnBanner, renderDayDetail } from '../daydetail.js';

const SCHED_WARN_LEAD =
  '以下日期需要處理（人力不足或可排資料有缺漏；可到「截圖匯入」點格子開放班別，或調整當天需求）：';

// The view of the latest drawing, reused by the key figures and the checks that the
// generation draws right after the tables.
let view = null;

function freshView() {
  view = engine.scheduleView(state.DATA, state.rules, state.last, state.selDaySched);
  // The labour-law check of the same rota: its card, and the overtime and holiday hours.
  view.law = view.present && state.last && state.last.best
    ? engine.lawCheck(state.DATA, state.rules, state.last.best.assign) : null;
  return view;
}

export function renderResult() {
  const v = freshView();
  drawStats(v);
  drawSched(v);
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

// A check marked as information is a figure to read: it neither passes nor fails.
const mark = (c) => (c.info ? 'info' : c.ok ? 'ok' : 'bad');
const ICON = { ok: '✓', bad: '✗', info: 'i' };

export function renderChecks() {
  const v = view || freshView();
  $('checks').innerHTML = (v.checks || []).map((c) => `<li class="${mark(c)}">` +
    `<span class="ico">${ICON[mark(c)]}</span><span class="t">${esc(c.title)}</span>` +
    `<span class="d">${esc(c.detail)}</span></li>`).join('');
  renderLawChecks(v.law);
}

// The card "勞基法檢查": each rule with ✓ or its violations.
function renderLawChecks(report) {
  const list = $('lawChecks');
  if (!list) return;
  if (!report) {
    list.innerHTML = '';
    return;
  }
  $('lawRegime').textContent = `${report.regime}・依 ${report.version} 版條文`;
  const carry = report.carryMessage ? `<li class="bad"><span class="ico">!</span><span class="t">上月延續資料</span><span class="d">${esc(report.carryMessage)}</span></li>` : '';
  list.innerHTML = carry + report.rules.map((r) => {
    const detail = r.texts.length
      ? r.texts.map((t) => `<span class="law-line">${esc(t)}</span>`).join('')
      : esc(r.info ? '本月沒有人在國定假日上班' : '全員通過');
    return `<li class="${mark(r)}"><span class="ico">${ICON[mark(r)]}</span>` +
      `<span class="t">${esc(r.title)}<small>${esc(r.article)}${r.enforced ? '・排班時遵守' : ''}</small></span>` +
      `<span class="d">${detail}</span></li>`;
  }).join('');
}

function drawStats(v) {
  const table = $('statsTable');
  if (!v.present) {
    table.innerHTML = '';
    return;
  }
  const law = v.law;
  const head = '<tr><th>姓名</th><th>總時數</th>' + v.labels.map((l) => `<th>${esc(l)}</th>`).join('') +
    (law ? '<th>加班時數</th><th>國定假日時數</th>' : '') + '<th>時數占比</th></tr>';
  const rows = v.stats.map((r, p) => `<tr><td class="name">${esc(r.name)}</td><td><b>${esc(r.total)}</b></td>` +
    r.counts.map((n) => `<td>${esc(n)}</td>`).join('') +
    (law ? `<td class="law-ot">${esc(law.overtime[p])}</td><td class="law-hol">${esc(law.holidayHours[p])}</td>` : '') +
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
    // The printed rota sizes its type by the number of columns, to fit one page's width.
    table.style.setProperty('--persons', String(v.persons.length));
    table.onclick = (ev) => {
      const td = ev.target.closest('td.date');
      if (!td || !table.contains(td)) return;
      const d = Number(td.dataset.d);
      state.selDaySched = state.selDaySched === d ? null : d;
      renderSched();
      if (state.selDaySched !== null) $('dayDetailSched').scrollIntoView({ behavior: 'smooth', block: 'nearest' });
    };
  }
  renderBanner();
  renderDayDetail('dayDetailSched', state.selDaySched, closeDayDetail, v.detail);
}

// Marks the rota table's dates from the month's warn map, so that a table left from an
// earlier generation shows the current warnings.
function markWarnDates(b) {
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

function renderBanner() {
  markWarnDates(renderWarnBanner('schedWarnNote', SCHED_WARN_LEAD));
}

function closeDayDetail() {
  state.selDaySched = null;
  renderSched();
}

// The tab draws itself after every generation, and its banner after every change of the
// month's warnings.
export function initSched() {
  onChange([RESULT], () => {
    renderResult();
    renderKpis();
    renderChecks();
  });
  onChange([WARNINGS], renderBanner);
}

// The schedule tab. The core computes every figure, class and text of the drawing in one
// view record (engine.scheduleView); this module only turns it into markup.
import { engine } from '../engine.js';
import { state } from '../state.js';
import { $, esc, setChildren } from '../util.js';
import { changed, onChange, EDIT, MONTH, RULES, RESULT, WARNINGS } from '../controller.js';
import { drawWarnBanner, renderWarnBanner, renderDayDetail } from '../daydetail.js';
import { generate } from '../generate.js';
import { canRedo, canUndo, cellChoices, changeCell, redo, undo } from '../edits.js';

const SCHED_WARN_LEAD =
  '以下日期需要處理（人力不足或可排資料有缺漏；可到「截圖匯入」點格子開放班別，或調整當天需求）：';

// The view of the latest drawing, reused by the key figures and the checks that the
// generation draws right after the tables.
let view = null;

function freshView() {
  view = engine.scheduleView(state.DATA, state.rules, state.last, state.selDaySched);
  // The labour-law check of the same rota: its card, and the overtime and holiday hours.
  view.law = view.present && state.last && state.last.best
    ? engine.lawCheck(state.DATA, state.rules, state.last) : null;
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
  const box = $('kpis');
  box.innerHTML = (v.kpis || []).map((k) => `<div class="kpi">
  <div class="lbl">${esc(k.label)}</div>
  <div class="val${k.tone ? ' ' + esc(k.tone) : ''}">${esc(k.value)}${k.unit ? `<span class="unit">${esc(k.unit)}</span>` : ''}</div>
  <div class="hint">${esc(k.hint)}</div>
  ${k.action ? `<button class="kpi-action no-print" data-search="${esc(k.action.search)}">${esc(k.action.text)}</button>` : ''}
</div>`).join('');
  // The offered search runs for this generation only; the rules keep their setting.
  box.querySelectorAll('button.kpi-action').forEach((b) => b.addEventListener('click', async () => {
    b.disabled = true;
    b.textContent = '加強搜尋中…';
    if (!(await generate({ search: b.dataset.search }))) renderKpis();
  }));
}

// A check marked as information is a figure to read: it neither passes nor fails.
const mark = (c) => (c.info ? 'info' : c.ok ? 'ok' : 'bad');
const ICON = { ok: '✓', bad: '✗', info: 'i' };

export function renderChecks() {
  const v = view || freshView();
  setChildren($('checks'), (v.checks || []).map((c) => `<li class="${mark(c)}">` +
    `<span class="ico">${ICON[mark(c)]}</span><span class="t">${esc(c.title)}</span>` +
    `<span class="d">${esc(c.detail)}</span></li>`));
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
  const carry = report.carryMessage ? [`<li class="bad"><span class="ico">!</span><span class="t">上月延續資料</span><span class="d">${esc(report.carryMessage)}</span></li>`] : [];
  setChildren(list, carry.concat(report.rules.map((r) => {
    const detail = r.texts.length
      ? r.texts.map((t) => `<span class="law-line">${esc(t)}</span>`).join('')
      : esc(r.info ? '本月沒有人在國定假日上班' : '全員通過');
    return `<li class="${mark(r)}"><span class="ico">${ICON[mark(r)]}</span>` +
      `<span class="t">${esc(r.title)}<small>${esc(r.article)}${r.enforced ? '・排班時遵守' : ''}</small></span>` +
      `<span class="d">${detail}</span></li>`;
  })));
}

// The hours table's header as last drawn: while it stays, only the changed rows are drawn.
let statsHead = null;

function drawStats(v) {
  const table = $('statsTable');
  if (!v.present) {
    table.innerHTML = '';
    statsHead = null;
    return;
  }
  const law = v.law;
  const head = '<tr><th>姓名</th><th>總時數</th>' + v.labels.map((l) => `<th>${esc(l)}</th>`).join('') +
    (law ? '<th>加班時數</th><th>國定假日時數</th>' : '') + '<th>時數占比</th></tr>';
  const rows = v.stats.map((r, p) => `<tr><td class="name">${esc(r.name)}</td><td><b>${esc(r.total)}</b></td>` +
    r.counts.map((n) => `<td>${esc(n)}</td>`).join('') +
    (law ? `<td class="law-ot">${esc(law.overtime[p])}</td><td class="law-hol">${esc(law.holidayHours[p])}</td>` : '') +
    `<td class="bar"><div class="bar-track"><div class="bar-fill" style="width:${Number(r.pct) || 0}%"></div></div></td></tr>`);
  if (head !== statsHead || !table.tBodies[0]) {
    table.innerHTML = `<thead>${head}</thead><tbody></tbody>`;
    statsHead = head;
  }
  setChildren(table.tBodies[0], rows);
}

function dateContent(key, warn) {
  return esc(key) + (warn ? ' <span class="w-ico">⚠</span>' : '');
}

// The markup of the rota table as last drawn: the persons, and per row its start (the row and
// its date cells) and each person's cell, so that an edit draws again only what it changed.
let drawn = null;

function rowMarkup(r) {
  const marks = (r.hol ? ' hol' : '') + (r.warn ? ' warn' : '');
  return {
    start: `<tr${r.weekend ? ' class="weekend"' : ''}>` +
      `<td class="date${marks}${r.sel ? ' sel' : ''}" data-d="${esc(r.d)}"${r.tip ? ` title="${esc(r.tip)}"` : ''}>${dateContent(r.date, r.warn)}</td>` +
      `<td class="wd${marks}">${esc(r.wd)}</td>`,
    cells: r.cells.map((c, p) => personCell(c, p, r.d)),
  };
}

const rowHtml = (m) => m.start + m.cells.join('') + '</tr>';

function drawSched(v) {
  closeEditor();
  const table = $('schedTable');
  drawn = null;
  if (!v.present) {
    table.innerHTML = '';
  } else {
    const head = '<tr><th class="h-date">日期</th><th>星期</th>' +
      v.persons.map((p) => `<th class="h-person">${esc(p)}</th>`).join('') + '</tr>';
    const rows = v.rows.map(rowMarkup);
    table.innerHTML = `<thead>${head}</thead><tbody>${rows.map(rowHtml).join('')}</tbody>`;
    drawn = { persons: v.persons.join('\n'), rows };
    // The printed rota sizes its type by the number of columns, to fit one page's width.
    table.style.setProperty('--persons', String(v.persons.length));
    table.onclick = (ev) => {
      const cell = ev.target.closest('td.pc');
      if (cell && table.contains(cell)) {
        openEditor(cell, v.persons[Number(cell.dataset.p)], Number(cell.dataset.d));
        return;
      }
      const td = ev.target.closest('td.date');
      if (!td || !table.contains(td)) return;
      const d = Number(td.dataset.d);
      state.selDaySched = state.selDaySched === d ? null : d;
      renderSched();
      if (state.selDaySched !== null) $('dayDetailSched').scrollIntoView({ behavior: 'smooth', block: 'nearest' });
    };
  }
  renderBanner();
  drawEditBar(v);
  renderDayDetail('dayDetailSched', state.selDaySched, closeDayDetail, v.detail);
}

// The rota table after a hand edit: the rows and cells whose markup changed are replaced, the
// rest stay. False when the table is not the one drawn before (then it is drawn whole).
function patchSched(v) {
  const table = $('schedTable');
  if (!drawn || !v.present || drawn.persons !== v.persons.join('\n') || drawn.rows.length !== v.rows.length) return false;
  const trs = table.tBodies[0].rows;
  v.rows.forEach((r, i) => {
    const was = drawn.rows[i], now = rowMarkup(r);
    drawn.rows[i] = now;
    if (now.start !== was.start || now.cells.length !== was.cells.length) {
      trs[i].outerHTML = rowHtml(now);
      return;
    }
    now.cells.forEach((html, p) => {
      if (html !== was.cells[p]) trs[i].cells[p + 2].outerHTML = html;
    });
  });
  return true;
}

// After a hand edit, its undo or redo: what the edit can change, from the drawing it came with.
function renderEdit() {
  const v = state.editView;
  if (!v) {
    renderResult();
  } else {
    view = v;
    drawStats(v);
    closeEditor();
    if (patchSched(v)) {
      drawWarnBanner('schedWarnNote', SCHED_WARN_LEAD, v.banner);
      drawEditBar(v);
      renderDayDetail('dayDetailSched', state.selDaySched, closeDayDetail, v.detail);
    } else {
      drawSched(v);
    }
  }
  renderKpis();
  renderChecks();
}

// A person's day: the label or rest mark; a hand-edited cell is marked, with a lock when it is
// pinned and in the warning colours when it breaks a hard rule.
function personCell(c, p, d) {
  const mark = c.pill ? `<span class="cell${c.cls ? ' ' + esc(c.cls) : ''}">${esc(c.text)}</span>`
    : `<span class="${esc(c.cls)}">${esc(c.text)}</span>`;
  const e = c.edit;
  const cls = 'pc' + (e ? ' edited' : '') + (e && e.pin ? ' pinned' : '') + (e && e.breaks.length ? ' broken' : '');
  const tip = e ? '手動調整' + (e.pin ? '（鎖定）' : '') + (e.breaks.length ? '：違反 ' + e.breaks.join('、') : '') : '';
  return `<td class="${cls}" data-p="${p}" data-d="${esc(d)}"${tip ? ` title="${esc(tip)}"` : ''}>${mark}` +
    `${e && e.pin ? '<b class="lock" aria-label="鎖定">鎖</b>' : ''}</td>`;
}

// The undo and redo buttons, the number of edits and the note about edits that could not be
// used or a rota that changed underneath them.
function drawEditBar(v) {
  const undoBtn = $('btnUndo'), redoBtn = $('btnRedo');
  if (undoBtn) undoBtn.disabled = !canUndo();
  if (redoBtn) redoBtn.disabled = !canRedo();
  const edits = state.last && state.last.edits;
  const count = $('editCount');
  if (count) count.textContent = edits && edits.count ? `手動調整 ${edits.count} 格（鎖定 ${edits.pins} 格）` : '';
  const note = $('editNote');
  if (note) {
    note.hidden = !v.editNote;
    note.textContent = v.editNote || '';
  }
}

// --- The cell editor ------------------------------------------------------------------------

let editorAt = null; // {person, d} of the open editor

export function closeEditor() {
  const box = $('rotaEditor');
  if (box) box.hidden = true;
  editorAt = null;
}

function openEditor(td, person, d) {
  const box = $('rotaEditor');
  if (!box || !state.generated) return;
  const x = cellChoices(person, d);
  editorAt = { person, d };
  const options = x.options.map((o, i) => {
    const code = o.shift === null ? 'R' : o.shift;
    return `<button type="button" class="ce-opt${o.current ? ' current' : ''}${o.breaks.length ? ' bad' : ''}" data-i="${i}" data-shift="${esc(o.shift ?? '')}">` +
      `<span class="${o.shift === null ? 'c-R' : 'cell c-' + esc(code)}">${esc(o.label)}</span>` +
      `<span class="ce-time">${o.shift === null ? '不排班' : esc(o.time) + '（' + esc(o.hours) + 'h）'}</span>` +
      (o.breaks.length ? `<span class="ce-breaks">會違反：${esc(o.breaks.join('、'))}</span>` : '') + '</button>';
  }).join('');
  box.innerHTML = `<div class="ce-head"><b>${esc(x.person)}</b> ${esc(x.date)}（${esc(x.wd)}）` +
    `<button type="button" class="ed-btn ce-close" aria-label="關閉">×</button></div>` +
    `<div class="ce-opts">${options}</div>` +
    `<label class="ce-pin"><input type="checkbox"${x.pinned ? ' checked' : ''}> 鎖定（重新生成班表時保持不變）</label>` +
    `<div class="note">生成結果：${esc(x.generated)}。未鎖定的手動調整在重新生成班表時會被新的結果取代。</div>` +
    (x.edited ? '<button type="button" class="btn-light ce-clear">還原成生成結果</button>' : '');
  box.hidden = false;
  placeEditor(box, td);
  box.querySelectorAll('.ce-opt').forEach((b) => b.addEventListener('click', () => {
    const o = x.options[Number(b.dataset.i)];
    apply(() => changeCell(person, d, { shift: o.shift }), { close: true });
  }));
  box.querySelector('.ce-pin input').addEventListener('change', (ev) =>
    apply(() => changeCell(person, d, { pin: ev.target.checked })));
  box.querySelector('.ce-close').addEventListener('click', closeEditor);
  box.querySelector('.ce-clear')?.addEventListener('click', () => apply(() => changeCell(person, d, { clear: true }), { close: true }));
}

// Beside the cell, kept inside the window (below the cell on a narrow screen).
function placeEditor(box, td) {
  const r = td.getBoundingClientRect();
  const w = box.offsetWidth, h = box.offsetHeight;
  const vw = document.documentElement.clientWidth, vh = window.innerHeight;
  let left = r.right + 6, top = r.top;
  if (left + w > vw - 4) left = Math.max(4, Math.min(r.left, vw - w - 4));
  if (left < r.right && left + w > r.left) top = r.bottom + 4;
  if (top + h > vh - 4 && r.top - h - 4 > 0) top = r.top - h - 4;
  box.style.left = (left + window.scrollX) + 'px';
  box.style.top = (top + window.scrollY) + 'px';
}

// A change of the rota: the figures, tables and checks are drawn again from the core's view.
// A choice closes the editor; the pin box leaves it open on the same cell.
function apply(change, { close = false } = {}) {
  const at = editorAt;
  change();
  changed(EDIT);
  if (at && !close) {
    const td = $('schedTable').querySelector(`td.pc[data-p="${state.last.model.P.indexOf(at.person)}"][data-d="${at.d}"]`);
    if (td) openEditor(td, at.person, at.d);
  }
}

function undoOrRedo(which) {
  closeEditor();
  const kind = (which === 'redo' ? redo : undo)();
  if (kind) changed(kind);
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

// The rota's note and the special shift's legend entry, written from the month in view.
function renderMonthTexts() {
  const t = engine.monthTexts(state.DATA, state.rules);
  $('rotaNote').textContent = t.rotaNote;
  const legend = $('legendSpecial');
  legend.hidden = !t.legendSpecial;
  legend.lastElementChild.textContent = t.legendSpecial;
}

// Undo, redo, Ctrl+Z / Ctrl+Shift+Z (and Ctrl+Y), Escape closes the editor.
function bindEditing() {
  $('btnUndo')?.addEventListener('click', () => undoOrRedo('undo'));
  $('btnRedo')?.addEventListener('click', () => undoOrRedo('redo'));
  document.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape') return closeEditor();
    if (!(ev.ctrlKey || ev.metaKey) || ev.altKey) return;
    const t = ev.target;
    if (t && (t.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(t.tagName))) return;
    const key = ev.key.toLowerCase();
    if (key !== 'z' && key !== 'y') return;
    if (!$('panel-sched')?.classList.contains('active')) return;
    ev.preventDefault();
    undoOrRedo(key === 'y' || ev.shiftKey ? 'redo' : 'undo');
  });
  document.addEventListener('click', (ev) => {
    const box = $('rotaEditor');
    // A click inside the editor may redraw it, and its target then is no longer in the page.
    if (!box || box.hidden || !ev.target.isConnected || box.contains(ev.target) || ev.target.closest('td.pc')) return;
    closeEditor();
  });
}

// The tab draws itself after every generation and every hand edit, and its banner after every
// change of the month's warnings.
export function initSched() {
  bindEditing();
  onChange([MONTH, RULES, RESULT], renderMonthTexts);
  onChange([RESULT], () => {
    renderResult();
    renderKpis();
    renderChecks();
  });
  onChange([EDIT], renderEdit);
  onChange([WARNINGS], renderBanner);
}

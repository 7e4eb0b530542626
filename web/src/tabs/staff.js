// The staff settings tab: the month's split period and holidays, and each person's weekly
// rule. The core keeps the rules (views, edits, apply); this module draws and dispatches.
import { engine, withFields } from '../engine.js';
import { state } from '../state.js';
import { $, esc, toast } from '../util.js';
import { saveDataLocal } from '../storage.js';
import { generate } from '../generate.js';
import { switchTab } from '../shell.js';
import { onChange, changed, MONTH } from '../controller.js';

// The person shown in the editor; not saved.
let staffSel = '';
// The view of the latest drawing: the quick-choice lists and the day list the handlers read.
let view = null;

const clock = () => ({ nowMs: Date.now() });

// Showing a person stores their inferred rule in the month (in memory only, until the next
// save); a month that holds it already is kept as it is.
function freshView() {
  const r = engine.staffView(state.DATA, staffSel, clock());
  if (r.set) state.DATA = withFields(state.DATA, r.set);
  view = r.view;
  staffSel = view.selected;
  return view;
}

function dayButton(i, day, on, cls, attrs) {
  return `<button type="button" class="cal-day${on ? ' ' + cls : ''}" data-day="${i}" ${attrs}>` +
    `${esc(day.date)}<small>${esc(day.wd)}</small></button>`;
}

function dayGrid(days, chosen, cls, attrs = '') {
  const set = new Set(chosen || []);
  return `<div class="cal-grid">${days.map((d, i) => dayButton(i, d, set.has(i), cls, attrs)).join('')}</div>`;
}

export function renderStaffTop(v = freshView()) {
  const t = v.top;
  $('stSplitEnabled').checked = t.splitChecked;
  $('stSplitName').value = t.splitName;
  $('stSplitDate').innerHTML = v.days.map((d) =>
    `<option value="${esc(d.date)}"${d.date === t.splitDate ? ' selected' : ''}>${esc(d.date)}</option>`).join('');
  $('stSplitDate').value = t.splitDate;
  $('stSplitHint').textContent = t.hint;
  $('stHolidayGrid').innerHTML = v.days.map((d, i) => dayButton(i, d, d.holiday, 'on-hol', '')).join('');
}

// `table` is the core's record of the table: its labels per weekday row (a Saturday's shifts
// may be named differently from a Monday's), and the sample day's labels as a fallback.
export function renderStaffWeekTable(secKey, title, wkObj, sampleDay, table = view.editor.tables.find((t) => t.secKey === secKey)) {
  const sec = esc(secKey);
  const box = (wd, code) => {
    const on = Array.isArray(wkObj?.[wd]) && wkObj[wd].includes(code);
    const labels = table?.rowLabels?.[wd] || table?.labels;
    return `<label><input type="checkbox" data-sec="${sec}" data-wd="${esc(wd)}" data-code="${code}"${on ? ' checked' : ''}>` +
      `${esc(labels?.[code] ?? code)}</label>`;
  };
  const rows = view.wdOrder.map((wd) =>
    `<tr><td class="wk-wd">${esc(wd)}</td><td>${box(wd, 'E')}${box(wd, 'M')}</td><td>${box(wd, 'L')}${box(wd, 'S')}</td>` +
    `<td><div class="wk-q">${view.weekQuick.map((q, qi) =>
      `<button type="button" class="wk-qbtn" data-sec="${sec}" data-wd="${esc(wd)}" data-q="${qi}">${esc(q.text)}</button>`).join('')}</div></td></tr>`).join('');
  return `<div class="wk-box" data-sec="${sec}"><div class="wk-title">${esc(title)}</div>` +
    `<table class="wk-tbl"><thead><tr><th>週</th><th>早（複選）</th><th>晚（複選）</th><th>快選</th></tr></thead>` +
    `<tbody>${rows}</tbody></table></div>`;
}

function specialBox(sp, i, ed, days) {
  const shifts = new Set(sp.shifts || []);
  const boxes = ed.codes.map((c) =>
    `<label><input type="checkbox" data-special="${i}" data-code="${esc(c.code)}"${shifts.has(c.code) ? ' checked' : ''}>${esc(c.label)}</label>`).join('');
  const quick = view.specialQuick.map((q, qi) =>
    `<button type="button" class="wk-qbtn" data-special="${i}" data-q="${qi}">${esc(q.text)}</button>`).join('');
  return `<div class="special-box" data-special-box="${i}"><div class="special-head"><b>特殊 #${i + 1}</b>${boxes}${quick}` +
    `<span class="st-right"><button type="button" class="btn-danger" data-special-del="${i}">刪除</button></span></div>` +
    dayGrid(days, sp.days, 'on-spec', `data-special-day="${i}"`) + '</div>';
}

export function renderStaffEditor(v = freshView()) {
  $('staffTabs').innerHTML = v.persons.map((p) =>
    `<button type="button" class="staff-pill${p === v.selected ? ' active' : ''}" data-person="${esc(p)}">${esc(p)}</button>`).join('');
  const ed = v.editor;
  if (!ed) {
    $('staffEditorBody').innerHTML = '';
    return;
  }
  const r = ed.rule;
  const specials = Array.isArray(r.specials) ? r.specials : [];
  $('staffEditorBody').innerHTML =
    fold('stRestSec', `休（必休日期）<span class="st-right"><button type="button" id="btnClearRest" class="btn-light">清空</button></span>`,
      `<div class="note">${esc(ed.restNote)}</div>${dayGrid(v.days, r.rest, 'on-rest', 'data-rest')}`) +
    fold('stBlackSec', `黑休（可休可排日期）<span class="st-right"><button type="button" id="btnClearBlack" class="btn-light">清空</button></span>`,
      `<div class="note">${esc(ed.blackNote)}</div>${dayGrid(v.days, r.black, 'on-black', 'data-black')}`) +
    fold('stWeekSec', '每週一～日可上班別（早／晚複選）',
      `<div class="note">未勾選任何班別＝當天 X 不可排</div><div class="wk-wrap">` +
      ed.tables.map((t) => renderStaffWeekTable(t.secKey, t.title, r[t.secKey], t.sampleDay, t)).join('') + '</div>') +
    fold('stSpecSec', '特殊日期指定（例如：哪幾天只上支援早／只能支援／特定班別）' +
      `<span class="st-right"><button type="button" id="btnAddSpec" class="btn-light">＋ 新增特殊日期</button></span>`,
      specials.length
        ? specials.map((sp, i) => specialBox(sp, i, ed, v.days)).join('')
        : '<div class="note">目前沒有特殊日期規則（按右上角「＋ 新增特殊日期」可指定特定日期只上支援早或其他班別）。</div>');
}

// The editor's sections fold. On a phone only the weekly tables start open, so that one
// person's editor is not several screens tall; a section the user opened or closed stays so.
const folded = {};
const phone = () => window.matchMedia('(max-width: 600px)').matches;

function fold(id, head, body) {
  const open = id in folded ? folded[id] : !phone() || id === 'stWeekSec';
  return `<details class="staff-sec st-fold" id="${id}"${open ? ' open' : ''}>` +
    `<summary class="staff-sec-h">${head}</summary>${body}</details>`;
}

export function renderStaffPanel() {
  const v = freshView();
  renderStaffTop(v);
  renderStaffEditor(v);
}

// One edit through the core, saved at once; `redraw` names what to draw again.
function edit(op, redraw) {
  try {
    state.DATA = engine.staffEdit(state.DATA, op, clock());
  } catch (e) {
    window.alert(e.message);
    renderStaffPanel();
    return;
  }
  saveDataLocal();
  if (redraw === 'both') renderStaffPanel();
  else if (redraw === 'top') renderStaffTop();
  else if (redraw === 'editor') renderStaffEditor();
}

const personEdit = (op, redraw) => edit({ ...op, person: staffSel }, redraw);

function onEditorClick(e) {
  const b = e.target.closest('button');
  if (!b) return;
  const d = b.dataset;
  if (b.id === 'btnClearRest') personEdit({ op: 'clearRest' }, 'editor');
  else if (b.id === 'btnClearBlack') personEdit({ op: 'clearBlack' }, 'editor');
  else if (b.id === 'btnAddSpec') personEdit({ op: 'addSpecial' }, 'editor');
  else if ('rest' in d) personEdit({ op: 'toggleRest', day: Number(d.day) }, 'editor');
  else if ('black' in d) personEdit({ op: 'toggleBlack', day: Number(d.day) }, 'editor');
  else if ('specialDay' in d) personEdit({ op: 'specialDay', index: Number(d.specialDay), day: Number(d.day) }, 'editor');
  else if ('specialDel' in d) personEdit({ op: 'deleteSpecial', index: Number(d.specialDel) }, 'editor');
  else if ('q' in d && 'special' in d) personEdit({ op: 'specialSet', index: Number(d.special), shifts: view.specialQuick[d.q].shifts }, 'editor');
  else if ('q' in d && 'sec' in d) personEdit({ op: 'weekSet', sec: d.sec, wd: d.wd, shifts: view.weekQuick[d.q].shifts }, 'editor');
}

function onEditorChange(e) {
  const c = e.target;
  if (c.type !== 'checkbox') return;
  const d = c.dataset;
  if ('special' in d) personEdit({ op: 'specialShift', index: Number(d.special), code: d.code, on: c.checked }, null);
  else if ('sec' in d) personEdit({ op: 'weekShift', sec: d.sec, wd: d.wd, code: d.code, on: c.checked }, null);
}

function applyAndRegenerate(persons, message) {
  try {
    state.DATA = engine.applyStaffRules(state.DATA, persons, state.rules, clock());
  } catch (e) {
    window.alert(e.message);
    return;
  }
  saveDataLocal();
  changed(MONTH);
  generate();
  switchTab('sched');
  toast(message);
}

// Binds the tab and takes its first view, which stores the shown person's inferred rule in the
// month; the tab is drawn later (renderStaffPanel).
export function initStaffPanel() {
  onChange([MONTH], renderStaffPanel);
  $('stSplitEnabled').addEventListener('change', (e) => edit({ op: 'splitEnabled', on: e.target.checked }, 'both'));
  $('stSplitName').addEventListener('change', (e) => edit({ op: 'splitName', text: e.target.value }, 'both'));
  $('stSplitDate').addEventListener('change', (e) => edit({ op: 'splitDate', date: e.target.value }, 'both'));
  document.querySelectorAll('#staffTopCard [data-preset]').forEach((b) =>
    b.addEventListener('click', () => edit({ op: 'splitPreset', name: b.dataset.preset }, 'both')));
  $('stHolidayGrid').addEventListener('click', (e) => {
    const b = e.target.closest('button[data-day]');
    if (b) edit({ op: 'toggleHoliday', day: Number(b.dataset.day) }, 'top');
  });
  $('btnAutoHol').addEventListener('click', () => {
    edit({ op: 'autoHolidays' }, 'top');
    const hol = state.DATA.holidays || [];
    toast('已依日曆抓出 ' + state.DATA.month + ' 的見紅日：' + (hol.length ? hol.join('、') : '無'));
  });
  $('btnClearHol').addEventListener('click', () => edit({ op: 'clearHolidays' }, 'top'));

  $('staffTabs').addEventListener('click', (e) => {
    const b = e.target.closest('button[data-person]');
    if (!b) return;
    staffSel = b.dataset.person;
    renderStaffEditor();
  });
  $('staffEditorBody').addEventListener('click', onEditorClick);
  $('staffEditorBody').addEventListener('toggle', (e) => {
    if (e.target.classList && e.target.classList.contains('st-fold')) folded[e.target.id] = e.target.open;
  }, true);
  $('staffEditorBody').addEventListener('change', onEditorChange);

  $('btnApplyStaffOne').addEventListener('click', () => {
    if (!staffSel) return;
    const p = staffSel;
    applyAndRegenerate([p], '已套用「' + p + '」的排班設定並重新排班');
  });
  $('btnApplyStaffAll').addEventListener('click', () =>
    applyAndRegenerate(null, '已套用全部人員與特殊時段設定並重新排班'));
  $('btnSyncStaffFromData').addEventListener('click', () => {
    state.DATA = engine.staffResync(state.DATA, clock());
    saveDataLocal();
    renderStaffPanel();
    toast('已從目前班表資料重新同步');
  });
  freshView();
}

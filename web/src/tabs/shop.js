// The shop card of the staff tab: the shop's name, the roster, the shift types with their
// labels, times and hours per day table, the daily demand and the special shift. The core
// checks and applies every edit (engine.shopEdit); a refused value keeps its reason beside the
// field and changes nothing. This module draws the card and passes on what the user typed.
import { engine } from '../engine.js';
import { state } from '../state.js';
import { $, esc, toast } from '../util.js';
import { saveDataLocal, saveLocal } from '../storage.js';
import { generate, refreshWarnDates } from '../generate.js';
import { impAliases, impStoreAliases } from './import.js';
import { onChange, changed, MONTH, RULES } from '../controller.js';

// While a value typed into this card is announced, the card itself is not drawn again: the
// field keeps its focus and the user's place.
let typing = false;
// A roster change is drawn with a new rota at once: the rota on screen names the old roster.
const ROSTER_OPS = new Set(['addPerson', 'renamePerson', 'removePerson', 'movePerson']);
function announce(fromField, r, op) {
  typing = fromField;
  try {
    if (r.rulesChanged) changed(MONTH, RULES);
    else changed(MONTH);
  } finally {
    typing = false;
  }
  if (ROSTER_OPS.has(op)) generate();
}
// The date chosen for a demand of its own (a day index), until the card is drawn for another month.
let overrideDay = null;
// The card's sections the user opened or closed (by name), kept across drawings.
const open = { roster: true, shifts: false, demand: false, special: false };

function section(name, title, body) {
  return `<details class="staff-sec sh-sec" data-sec="${name}"${open[name] ? ' open' : ''}>` +
    `<summary class="staff-sec-h">${title}</summary>${body}</details>`;
}

const input = (attrs, value, extra = '') =>
  `<input ${attrs} value="${esc(value)}"${extra}>`;
const reasonSlot = '<span class="field-reason" aria-live="polite"></span>';

function rosterHtml(v) {
  const rows = v.persons.map((p, i) => `<tr data-person="${esc(p.name)}">` +
    `<td><label class="sr">姓名</label>${input('type="text" class="sh-in" data-op="renamePerson" aria-label="姓名"', p.name)}${reasonSlot}</td>` +
    `<td>${input('type="text" inputmode="decimal" class="sh-in sh-num" data-op="personInfo" data-field="hours" aria-label="每月約定時數" placeholder="—"', p.hours)}${reasonSlot}</td>` +
    `<td>${input('type="text" class="sh-in" data-op="personInfo" data-field="note" aria-label="備註"', p.note)}</td>` +
    `<td class="sh-acts"><button type="button" class="wk-qbtn" data-move="-1" aria-label="上移"${i === 0 ? ' disabled' : ''}>↑</button>` +
    `<button type="button" class="wk-qbtn" data-move="1" aria-label="下移"${i === v.persons.length - 1 ? ' disabled' : ''}>↓</button>` +
    `<button type="button" class="btn-danger" data-remove>移除</button></td></tr>`).join('');
  return `<table class="sh-tbl" id="shopRoster"><thead><tr><th>姓名</th><th>每月約定時數</th><th>備註</th><th></th></tr></thead>` +
    `<tbody>${rows || '<tr><td colspan="4" class="note">名單上還沒有人員</td></tr>'}</tbody></table>` +
    `<div class="st-row"><label class="st-field">新人員 <input type="text" id="shopNewPerson" class="sh-in" placeholder="姓名">${reasonSlot}</label>` +
    `<button type="button" id="btnAddPerson" class="btn-light">＋ 新增人員</button></div>`;
}

function shiftTableHtml(t, codes) {
  const regular = t.table === 'shifts';
  const rows = t.rows.map((r) => {
    const data = `data-table="${esc(t.table)}" data-code="${esc(r.code)}"${r.sat ? ' data-sat="1"' : ''}`;
    const hint = r.inherited ? ' placeholder="沿用一般日" class="sh-in inherited"' : ' class="sh-in"';
    const val = (x) => (r.inherited ? '' : x);
    const name = r.sat ? `${esc(r.code)}（週六）` : esc(r.code);
    return `<tr ${data}><th scope="row">${name}</th>` +
      `<td><input type="text" data-op="shiftField" data-field="label" aria-label="${name} 名稱" value="${esc(val(r.label))}"${hint}>${reasonSlot}</td>` +
      `<td><input type="text" data-op="shiftField" data-field="time" aria-label="${name} 時段" value="${esc(val(r.time))}"${hint}>${reasonSlot}</td>` +
      `<td><input type="text" inputmode="decimal" data-op="shiftField" data-field="hours" aria-label="${name} 時數" value="${esc(val(r.hours))}"${hint}>${reasonSlot}</td>` +
      `<td class="sh-acts">${regular && !r.sat ? '<button type="button" class="btn-danger" data-remove-shift>刪除班別</button>' : ''}` +
      `${!r.inherited && (!regular || r.sat) ? '<button type="button" class="wk-qbtn" data-clear-shift>沿用一般日</button>' : ''}</td></tr>`;
  }).join('');
  return `<div class="sh-box" data-shift-table="${esc(t.table)}"><div class="sh-title">${esc(t.title)}</div>` +
    `<table class="sh-tbl"><thead><tr><th>代碼</th><th>名稱</th><th>時段</th><th>時數</th><th></th></tr></thead>` +
    `<tbody>${rows || `<tr><td colspan="5" class="note">${codes.length ? '' : '還沒有班別'}</td></tr>`}</tbody></table></div>`;
}

function countInputs(counts, codes, attrs) {
  return codes.map((c) => `<td><input type="number" min="0" max="20" step="1" class="sh-in sh-count" ${attrs} data-code="${esc(c.code)}" ` +
    `aria-label="${esc(c.label)} 人數" value="${esc(counts[c.code] ?? 0)}">${reasonSlot}</td>`).join('');
}

function demandHtml(v) {
  const t = v.demand;
  const head = '<th></th>' + t.codes.map((c) => `<th>${esc(c.label)}</th>`).join('');
  const rows = t.rows.filter((r) => r.days > 0).map((r) =>
    `<tr><th scope="row">${esc(r.title)}</th>${countInputs(r.counts, t.codes, `data-op="demandRow" data-row="${esc(r.row)}"`)}</tr>`).join('');
  const own = t.overrides.map((o) =>
    `<tr><th scope="row">${esc(o.date)}</th>${countInputs(o.counts, t.codes, `data-op="demandDay" data-day="${o.day}"`)}</tr>`).join('');
  const days = v.days || [];
  const chosen = overrideDay !== null && !t.overrides.some((o) => o.day === overrideDay) && days[overrideDay]
    ? `<tr class="sh-new"><th scope="row">${esc(days[overrideDay].date)}</th>${countInputs(days[overrideDay].counts, t.codes, `data-op="demandDay" data-day="${overrideDay}"`)}</tr>` : '';
  return `<div class="scroll-x"><table class="sh-tbl" id="shopDemand"><thead><tr>${head}</tr></thead><tbody>${rows}</tbody></table></div>` +
    `<div class="staff-sec-h">特定日期的需求（與星期不同的日子）</div>` +
    `<div class="scroll-x"><table class="sh-tbl" id="shopDemandDays"><thead><tr>${head}</tr></thead><tbody>${own}${chosen}</tbody></table></div>` +
    `<div class="st-row"><label class="st-field">另設一天 <select id="shopOverrideDay"><option value="">選日期</option>` +
    days.map((d, i) => `<option value="${i}">${esc(d.date)}（${esc(d.wd)}）</option>`).join('') + '</select></label></div>';
}

function specialHtml(v) {
  const opts = ['', ...v.persons.map((p) => p.name)].map((n) =>
    `<option value="${esc(n)}"${n === v.special.person ? ' selected' : ''}>${esc(n || '（無）')}</option>`).join('');
  const on = new Set(v.special.days);
  const grid = (v.days || []).map((d, i) =>
    `<button type="button" class="cal-day${on.has(i) ? ' on-spec' : ''}" data-special-day="${i}">${esc(d.date)}<small>${esc(d.wd)}</small></button>`).join('');
  return `<div class="st-row"><label class="st-field">特殊班（10-16，6 小時）的人員 <select id="shopSpecialPerson">${opts}</select></label></div>` +
    `<div class="note">這位人員在下列日期的早班改為 10-16（計 6 小時）。</div><div class="cal-grid" id="shopSpecialDays">${grid}</div>`;
}

export function renderShop() {
  const card = $('shopCard');
  if (!card) return;
  const v = engine.shopView(state.DATA, state.rules);
  const days = engine.monthDays(state.DATA, state.rules);
  v.days = days.map((d) => {
    const counts = {};
    for (const c of d.demand) counts[c] = (counts[c] || 0) + 1;
    return { date: d.date, wd: d.wd, counts };
  });
  if (overrideDay !== null && overrideDay >= v.days.length) overrideDay = null;
  const addShift = v.freeCodes.length
    ? `<div class="st-row"><label class="st-field">新增班別 <select id="shopNewShift">${v.freeCodes.map((c) => `<option>${esc(c)}</option>`).join('')}</select></label>` +
      '<button type="button" id="btnAddShift" class="btn-light">＋ 新增班別</button>' +
      '<span class="note">E 早班、L 晚班為主班；M 支援早、S 支援晚為支援班</span></div>'
    : '';
  $('shopBody').innerHTML =
    `<div class="st-row"><label class="st-field">店名 ${input('type="text" id="shopName" class="sh-in" data-op="shopName"', v.shop)}${reasonSlot}</label></div>` +
    section('roster', `人員名單（${v.persons.length} 人）`, rosterHtml(v)) +
    section('shifts', `班別與各種日子的時段、時數（${v.codes.length} 種班別）`,
      `<div class="note">時段寫成 開始-結束（例如 11:00-18:00；中午以後開始的班可跨午夜，例如 18:00-02:00）。特殊時段與見紅日留空＝沿用一般日。</div>` +
      `<div class="sh-wrap">${v.tables.map((t) => shiftTableHtml(t, v.codes)).join('')}</div>${addShift}`) +
    section('demand', '每日需求（每個班別要幾個人）', demandHtml(v)) +
    section('special', '特殊班（10-16）', specialHtml(v));
}

// The edit a field stands for, with the value typed so far.
function editOf(el) {
  const d = el.dataset;
  const row = el.closest('tr');
  const op = d.op;
  if (op === 'shopName') return { op, text: el.value };
  if (op === 'renamePerson') return { op, person: row.dataset.person, name: el.value };
  if (op === 'personInfo') return { op, person: row.dataset.person, field: d.field, value: el.value };
  if (op === 'shiftField') {
    return { op, table: row.dataset.table, code: row.dataset.code, sat: row.dataset.sat === '1', field: d.field, value: el.value };
  }
  if (op === 'demandRow') return { op, row: d.row, code: d.code, count: el.value };
  if (op === 'demandDay') return { op, day: Number(d.day), code: d.code, count: el.value };
  return null;
}

function reasonOf(el) {
  const slot = el.parentElement.querySelector('.field-reason');
  return slot;
}

function showReason(el, text) {
  const slot = reasonOf(el);
  if (slot) slot.textContent = text || '';
  el.classList.toggle('bad', !!text);
  if (text) el.setAttribute('aria-invalid', 'true');
  else el.removeAttribute('aria-invalid');
}

// Runs an edit through the core; `apply` false only checks it.
function run(edit, apply) {
  let r;
  try {
    r = engine.shopEdit(state.DATA, state.rules, impAliases(), edit);
  } catch (e) {
    return { ok: false, reason: e.message };
  }
  if (!r.ok || !apply) return r;
  state.DATA = r.data;
  r.rulesChanged = JSON.stringify(r.rules) !== JSON.stringify(state.rules);
  if (r.rulesChanged) {
    state.rules = r.rules;
    saveLocal();
  }
  impStoreAliases(r.aliases);
  refreshWarnDates();
  saveDataLocal();
  return r;
}

function applyField(el) {
  const edit = editOf(el);
  if (!edit) return;
  const r = run(edit, true);
  showReason(el, r.ok ? '' : r.reason);
  if (!r.ok) return;
  if (r.message) toast(r.message);
  // A rename changes the names this card is drawn by; other values stay as typed.
  announce(edit.op !== 'renamePerson', r, edit.op);
}

function onInput(e) {
  const el = e.target;
  if (!el.dataset.op) return;
  const edit = editOf(el);
  if (!edit) return;
  const r = run(edit, false);
  showReason(el, r.ok ? '' : r.reason);
}

function simple(edit) {
  const r = run(edit, true);
  if (!r.ok) {
    window.alert(r.reason);
    return r;
  }
  if (r.message) toast(r.message);
  announce(false, r, edit.op);
  return r;
}

function onClick(e) {
  const b = e.target.closest('button');
  if (!b) return;
  const row = b.closest('tr');
  if (b.id === 'btnAddPerson') {
    const field = $('shopNewPerson');
    const r = run({ op: 'addPerson', name: field.value }, true);
    if (!r.ok) {
      showReason(field, r.reason);
      return;
    }
    toast(r.message);
    announce(false, r, 'addPerson');
    $('shopNewPerson')?.focus();
  } else if ('move' in b.dataset) {
    simple({ op: 'movePerson', person: row.dataset.person, by: Number(b.dataset.move) });
  } else if ('remove' in b.dataset) {
    const who = row.dataset.person;
    if (!window.confirm(`確定移除「${who}」？他的可排日、休假、每週設定、自訂規則與聊天別名都會一併刪除。`)) return;
    simple({ op: 'removePerson', person: who });
  } else if (b.id === 'btnAddShift') {
    simple({ op: 'addShift', code: $('shopNewShift').value });
  } else if ('removeShift' in b.dataset) {
    const code = row.dataset.code;
    if (!window.confirm(`確定刪除班別 ${code}？各日需求中的 ${code} 也會一併刪除。`)) return;
    simple({ op: 'removeShift', code });
  } else if ('clearShift' in b.dataset) {
    simple({ op: 'clearShift', table: row.dataset.table, code: row.dataset.code, sat: row.dataset.sat === '1' });
  } else if ('specialDay' in b.dataset) {
    simple({ op: 'specialDay', day: Number(b.dataset.specialDay) });
  }
}

function onFieldChange(e) {
  const el = e.target;
  if (el.id === 'shopOverrideDay') {
    overrideDay = el.value === '' ? null : Number(el.value);
    renderShop();
    return;
  }
  if (el.id === 'shopSpecialPerson') {
    simple({ op: 'specialPerson', person: el.value });
    return;
  }
  if (el.dataset.op) applyField(el);
}

export function initShop() {
  onChange([MONTH], () => {
    if (!typing) renderShop();
  });
  const body = $('shopBody');
  body.addEventListener('toggle', (e) => {
    const sec = e.target.dataset && e.target.dataset.sec;
    if (sec in open) open[sec] = e.target.open;
  }, true);
  body.addEventListener('input', onInput);
  body.addEventListener('change', onFieldChange);
  body.addEventListener('click', onClick);
  body.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && e.target.id === 'shopNewPerson') $('btnAddPerson').click();
  });
  renderShop();
}

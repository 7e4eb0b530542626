// The rules tab: the settings form and the custom-rule cards. The core draws the form as a
// view and applies every edit (bounds, trimming, parameter keys); the page turns the view
// into markup, passes on what the user typed, and saves.
import { engine } from '../engine.js';
import { state } from '../state.js';
import { $, esc } from '../util.js';
import { saveLocal } from '../storage.js';
import { runWithIndicator } from '../shell.js';
import { onChange, MONTH, RULES } from '../controller.js';

const attr = (name, on) => (on ? ' ' + name : '');

function settingHtml(s) {
  const texts = `<span class="txt"><span class="name">${esc(s.name)}</span><span class="desc">${esc(s.desc)}</span></span>`;
  const key = `data-key="${esc(s.key)}"`;
  if (s.type === 'check')
    return `<div class="field"><label><input type="checkbox" ${key}${attr('checked', s.checked)}>${texts}</label></div>`;
  let input;
  if (s.options) {
    // A person of the roster (or nobody), a date of the month.
    input = `<select ${key}>${s.options.map((o) =>
      `<option value="${esc(o.value)}"${attr('selected', o.selected)}>${esc(o.text)}</option>`).join('')}</select>`;
  } else if (s.type === 'number') {
    input = `<input type="number" ${key} min="${esc(s.min)}" max="${esc(s.max)}" value="${esc(s.value)}">`;
  } else {
    input = `<input type="text" ${key} value="${esc(s.value)}">`;
  }
  return `<div class="field"><label>${texts}${input}</label></div>`;
}

// The tab's notes, written from the month in view and the rules.
function renderNotes() {
  const t = engine.monthTexts(state.DATA, state.rules);
  $('rulesNote').textContent = t.rulesNote;
  $('scopeNote').innerHTML = t.scope.map((p) => (p.lead ? `<b>${esc(p.lead)}</b>` : '') + esc(p.text)).join('<br>');
}

export function renderRules() {
  const form = $('ruleForm');
  if (!form) return;
  renderNotes();
  const view = engine.ruleForm(state.DATA, state.rules);
  form.innerHTML = view.settings.map(settingHtml).join('');
  form.querySelectorAll('[data-key]').forEach((input) => {
    input.addEventListener('change', () => {
      const value = input.type === 'checkbox' ? input.checked : input.value;
      const r = engine.setRuleField(state.rules, { key: input.dataset.key, value });
      state.rules = r.rules;
      if (input.type === 'checkbox') input.checked = !!r.value;
      else if (input.tagName === 'SELECT') renderRules();
      else input.value = r.value;
      renderNotes();
      saveLocal();
    });
  });
  renderLawSettings();
}

function selectHtml(key, options, value) {
  return `<select data-law="${esc(key)}">` + options.map((o) =>
    `<option value="${esc(o.value)}"${String(o.value) === String(value) ? ' selected' : ''}>${esc(o.text)}</option>`).join('') +
    '</select>';
}

// The rules tab's card: regime, overtime ceiling, the cycle's first weekday, enforcement.
function renderLawSettings() {
  const box = $('lawForm');
  if (!box) return;
  const s = engine.lawSettings(state.rules);
  box.innerHTML = `<div class="field"><label><span class="txt"><span class="name">工時制度</span>` +
    `<span class="desc">變形工時需經工會或勞資會議同意（勞基法第 30 條、第 30-1 條）</span></span>` +
    selectHtml('lawRegime', s.regimes, s.lawRegime) + '</label></div>' +
    `<div class="field"><label><span class="txt"><span class="name">每月加班上限</span>` +
    `<span class="desc">勞基法第 32 條第 2 項</span></span>` + selectHtml('lawOvertimeCap', s.caps, s.lawOvertimeCap) +
    '</label></div>' +
    `<div class="field"><label><span class="txt"><span class="name">7 日週期起始日</span>` +
    `<span class="desc">例假與休息日依此週期計算</span></span>` + selectHtml('lawCycleStart', s.weekdays, s.lawCycleStart) +
    '</label></div>' +
    `<div class="field"><label><input type="checkbox" data-law="lawEnforce"${s.lawEnforce ? ' checked' : ''}>` +
    `<span class="txt"><span class="name">排班時遵守勞基法</span>` +
    `<span class="desc">生成班表時把例假與休息日、連續上班、輪班間隔 11 小時、每日 12 小時列為硬性規則（預設關閉）</span></span></label></div>`;
  box.querySelectorAll('[data-law]').forEach((el) => {
    el.addEventListener('change', () => {
      const key = el.dataset.law;
      const value = el.type === 'checkbox' ? el.checked : key === 'lawRegime' ? el.value : Number(el.value);
      state.rules = { ...state.rules, [key]: value };
      saveLocal();
    });
  });
}

function fieldHtml(f) {
  const key = `data-field="${esc(f.field)}"`;
  if (f.kind === 'check')
    return `<label class="chk"><input type="checkbox" ${key}${attr('checked', f.checked)}> 視為硬限制</label>`;
  let input;
  if (f.kind === 'select') {
    const options = (f.options || []).map((o) =>
      `<option value="${esc(o.value)}"${attr('selected', o.selected)}>${esc(o.text)}</option>`).join('');
    input = `<select ${key}>${options}</select>`;
  } else {
    input = `<input type="${f.kind === 'number' ? 'number' : 'text'}" ${key} value="${esc(f.value)}">`;
  }
  return `<label>${esc(f.label)}${input}</label>`;
}

function cardHtml(c) {
  return `<div class="custom-card" data-index="${c.index}">` +
    `<div class="head"><input type="checkbox" class="en"${attr('checked', c.enabled)}>` +
    `<span class="nm">${esc(c.name)}</span><button class="btn-light btn-danger del">刪除</button></div>` +
    (c.fields.length ? `<div class="custom-fields">${c.fields.map(fieldHtml).join('')}</div>` : '') +
    '</div>';
}

function editCustom(index, field, value) {
  state.rules = engine.setCustomField(state.rules, { index, field, value });
  saveLocal();
}

export function renderCustomRules() {
  const list = $('customList');
  if (!list) return;
  const view = engine.ruleForm(state.DATA, state.rules);
  if (!view.custom.length) {
    list.innerHTML = '<p class="note">目前沒有自訂規則。內建規則在上方「排班規則」設定。</p>';
    return;
  }
  list.innerHTML = view.custom.map(cardHtml).join('');
  list.querySelectorAll('.custom-card').forEach((card) => {
    const index = Number(card.dataset.index);
    card.querySelector('input.en').addEventListener('change', (e) => editCustom(index, 'enabled', e.target.checked));
    card.querySelector('button.del').addEventListener('click', () => {
      if (Array.isArray(state.rules.custom))
        state.rules = { ...state.rules, custom: state.rules.custom.filter((_, i) => i !== index) };
      renderCustomRules();
      saveLocal();
    });
    card.querySelectorAll('[data-field]').forEach((el) => {
      el.addEventListener('change', () =>
        editCustom(index, el.dataset.field, el.type === 'checkbox' ? el.checked : el.value));
    });
  });
}

function addCustom() {
  const type = $('customType').value;
  if (!type) return;
  const clock = { nowMs: Date.now(), random: Math.floor(Math.random() * 1000) };
  const custom = Array.isArray(state.rules.custom) ? state.rules.custom : [];
  state.rules = { ...state.rules, custom: [...custom, engine.newCustom(type, state.DATA, clock)] };
  renderCustomRules();
  saveLocal();
}

function resetRules() {
  state.rules = engine.defaultRules();
  renderRules();
  renderCustomRules();
  saveLocal();
  runWithIndicator('已回復預設規則並重新生成');
}

// Attached once at start-up: the tab's buttons and the type chooser's options. The form is
// drawn again when the rules are replaced or the month (whose persons and dates it offers) changes.
export function bindRulesTab() {
  onChange([MONTH, RULES], () => {
    renderRules();
    renderCustomRules();
  });
  const types = engine.ruleCatalogue(state.DATA).CUSTOM_TYPES;
  $('customType').innerHTML = Object.entries(types)
    .map(([key, t]) => `<option value="${esc(key)}">${esc(t.name)}</option>`).join('');
  $('btnGen').addEventListener('click', () => runWithIndicator('已套用規則並重新生成'));
  $('btnReset').addEventListener('click', resetRules);
  $('btnAddCustom').addEventListener('click', addCustom);
}

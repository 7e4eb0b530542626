// The year/month bar in the header, the header and titles drawn from the current month, and
// the month switch. The calendar itself (dates, weekdays, holidays, what a switch keeps) is
// the core's; this module asks, confirms, stores and redraws.
import { engine } from './engine.js';
import { state } from './state.js';
import { $, esc, toast } from './util.js';
import { loadStoredMonth, saveDataLocal } from './storage.js';
import { generate } from './generate.js';
import { onChange, changed, MONTH } from './controller.js';

function options(list) {
  return list.map((o) => `<option value="${esc(o.value)}">${esc(o.text)}</option>`).join('');
}

// Puts both selectors back on the current month (a year outside the list shows no entry).
function showCurrentMonth() {
  const ym = engine.parseRocYearMonth(state.DATA.month);
  $('hdrYear').value = String(ym.roc);
  $('hdrMonth').value = String(ym.month);
  return ym;
}

function onPick() {
  const cur = engine.parseRocYearMonth(state.DATA.month);
  // A year selector left without an entry (a loaded month outside the list) keeps the current year.
  const roc = $('hdrYear').value === '' ? cur.roc : Number($('hdrYear').value);
  const month = $('hdrMonth').value === '' ? cur.month : Number($('hdrMonth').value);
  const prompt = engine.monthSwitchPrompt(state.DATA, roc, month);
  if (prompt.same) return;
  // A month opened before comes back as it was left; only a new one is built (and confirmed).
  const kept = loadStoredMonth(roc, month);
  if (kept && kept.data) {
    showMonth(kept.data);
    toast('已切換至 ' + kept.data.month + '（上次離開時的資料）');
    return;
  }
  const note = kept && kept.broken ? '\n（這個月份先前存的資料無法讀取，會依日曆重新產生）' : '';
  if (!window.confirm(prompt.text + note)) {
    showCurrentMonth();
    return;
  }
  switchYearMonth(roc, month);
}

export function initYearMonthBar() {
  const o = engine.yearMonthOptions(state.DATA);
  $('hdrYear').innerHTML = options(o.years);
  $('hdrMonth').innerHTML = options(o.months);
  showCurrentMonth();
  $('hdrYear').addEventListener('change', onPick);
  $('hdrMonth').addEventListener('change', onPick);
  onChange([MONTH], updateHeaderFromData);
}

export function updateHeaderFromData() {
  const h = engine.headerView(state.DATA);
  $('hdrShop').textContent = h.shopLabel;
  $('hdrYear').value = String(h.roc);
  $('hdrMonth').value = String(h.month);
  const title = $('schedTitle');
  if (title && h.schedTitle !== null) title.textContent = h.schedTitle;
  const printed = $('printTitle');
  if (printed) printed.textContent = h.printTitle;
  document.title = h.title;
}

// Makes D the current month; the month left behind stays kept under its own key.
function showMonth(D) {
  saveDataLocal();
  state.DATA = D;
  state.selDaySched = null;
  state.selDayAvail = null;
  saveDataLocal();
  changed(MONTH);
  // A kept month comes back with its own edits; no undo step leads back into another month.
  generate({ restore: true });
}

export function switchYearMonth(rocYear, month) {
  let r;
  try {
    // The latest rota's end carries over into the following month.
    const rota = state.last || null;
    r = engine.switchYearMonth(state.DATA, rocYear, month, state.rules, { nowMs: Date.now() }, rota);
  } catch (e) {
    // The old month stays as it was.
    showCurrentMonth();
    window.alert(e.message);
    return;
  }
  showMonth(r.data);
  toast('已切換至 ' + r.monthText + '（自動抓出 ' + r.holidayCount + ' 天見紅日）');
}

// The card "設定檔與下個月資料": the settings file and the data file in both directions, and
// the reset of the stored month to the seed month.
import { engine } from './engine.js';
import { state } from './state.js';
import { $, toast } from './util.js';
import {
  ALL_MONTHS_FILE, CFG_FILE, dataFileName, downloadFile, monthKeyOf, readJson, readMonthRecord, removeDataLocal,
  saveDataLocal, saveLocal, storedMonthTexts, storeMonth, writeProblem,
} from './storage.js';
import { changed, MONTH, RULES } from './controller.js';
import { generate } from './generate.js';
import { runWithIndicator } from './shell.js';

function applySettingsFile(o) {
  const r = engine.readSettingsFile(o);
  if (!r.ok) {
    alert(r.message);
    return;
  }
  state.rules = r.rules;
  changed(RULES);
  saveLocal();
  runWithIndicator();
}

function applyDataFile(o) {
  const check = engine.checkDataFile(o);
  if (!check.ok) {
    alert(check.message);
    return;
  }
  state.DATA = readMonthRecord(o);
  const saved = saveDataLocal();
  const dates = Array.isArray(state.DATA.dates) ? state.DATA.dates : [];
  const first = dates.length ? String(dates[0] ?? '') : '';
  const last = dates.length ? String(dates[dates.length - 1] ?? '') : '';
  changed(MONTH);
  const sub = document.querySelector('header .sub');
  if (sub) sub.textContent = first + '–' + last + ' 依匯入資料重排；規則可於「規則設定」增刪';
  generate({ restore: true });
  alert(saved
    ? '資料已匯入。若日期數與原本不同，請檢查自訂規則中的日期。'
    : '資料已載入畫面，但沒有存進本機：' + writeProblem() + '重新整理後會回到先前儲存的資料。');
}

function resetData() {
  if (!confirm('還原成內建資料？截圖匯入套用的可排時間會清除（規則設定不受影響）。')) return;
  state.DATA = engine.normalizeMonth(JSON.parse(state.RAW_DATA_JSON));
  removeDataLocal(state.DATA);
  changed(MONTH);
  generate({ restore: true });  // a fresh history: undo does not lead back to the month reset
  toast('已還原內建資料');
}

// Every kept month in one file: {"months": [MonthData, ...]}, in year and month order, the
// current month as it stands now.
function exportAllMonths() {
  const current = monthKeyOf(state.DATA);
  const months = [];
  for (const m of storedMonthTexts()) {
    if (m.key === current) continue;
    try {
      months.push({ key: m.key, data: JSON.parse(m.text) });
    } catch { /* a kept copy that cannot be read is left out */ }
  }
  months.push({ key: current, data: state.DATA });
  const order = (k) => k.slice(k.indexOf(':') + 1).split('-').map(Number);
  months.sort((a, b) => {
    const [ra, ma] = order(a.key), [rb, mb] = order(b.key);
    return ra - rb || ma - mb;
  });
  downloadFile(ALL_MONTHS_FILE, JSON.stringify({ months: months.map((m) => m.data) }, null, 2));
}

// Each readable month of the file is kept; the current month is replaced when the file has it.
// A month that cannot be read is named, and the others load all the same.
function applyAllMonths(o) {
  if (!o || typeof o !== 'object' || !Array.isArray(o.months)) {
    alert('這不是全部月份的資料檔（需含 months 月份清單）');
    return;
  }
  const current = monthKeyOf(state.DATA);
  const loaded = [];
  const broken = [];
  let replaced = false;
  let saved = true;
  o.months.forEach((m, i) => {
    let D;
    try {
      D = readMonthRecord(m);
    } catch {
      const title = m && typeof m === 'object' && typeof m.month === 'string' && m.month ? m.month : '';
      broken.push('第 ' + (i + 1) + ' 個月份' + (title ? '（' + title + '）' : ''));
      return;
    }
    saved = storeMonth(D) && saved;
    loaded.push(D.month || '本月');
    if (monthKeyOf(D) === current) {
      state.DATA = D;
      replaced = true;
    }
  });
  if (replaced) {
    saved = saveDataLocal() && saved;
    changed(MONTH);
    generate();
  }
  alert('已匯入 ' + loaded.length + ' 個月份' + (loaded.length ? '：' + loaded.join('、') : '') +
    (broken.length ? '\n無法讀取，未匯入：' + broken.join('、') : '') +
    (saved ? '' : '\n沒有全部存進本機：' + writeProblem()));
}

// A chooser reads its first file and is cleared at once, so the same file can be chosen again.
function onChosen(input, apply) {
  input.addEventListener('change', () => {
    const file = input.files && input.files[0];
    if (!file) return;
    readJson(file, apply);
    input.value = '';
  });
}

export function bindFileCard() {
  $('btnSaveCfg').addEventListener('click', () =>
    downloadFile(CFG_FILE, JSON.stringify({ rules: state.rules }, null, 2)));
  $('btnLoadCfg').addEventListener('click', () => $('fileCfg').click());
  $('btnExportData').addEventListener('click', () =>
    downloadFile(dataFileName(state.DATA), JSON.stringify(state.DATA, null, 2)));
  $('btnImportData').addEventListener('click', () => $('fileData').click());
  $('btnResetData').addEventListener('click', resetData);
  $('btnExportAll').addEventListener('click', exportAllMonths);
  $('btnImportAll').addEventListener('click', () => $('fileAll').click());
  onChosen($('fileAll'), applyAllMonths);
  onChosen($('fileCfg'), applySettingsFile);
  onChosen($('fileData'), applyDataFile);
}

// The card "設定檔與下個月資料": the settings file and the data file in both directions, and
// the reset of the stored month to the seed month.
import { engine } from './engine.js';
import { state } from './state.js';
import { $, toast } from './util.js';
import { CFG_FILE, dataFileName, downloadFile, readJson, removeDataLocal, saveDataLocal, saveLocal, writeProblem } from './storage.js';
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
  state.DATA = engine.normalizeMonth(o);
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
  removeDataLocal();
  state.DATA = engine.normalizeMonth(JSON.parse(state.RAW_DATA_JSON));
  changed(MONTH);
  generate();
  toast('已還原內建資料');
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
  onChosen($('fileCfg'), applySettingsFile);
  onChosen($('fileData'), applyDataFile);
}

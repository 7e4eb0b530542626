// Local storage and the settings and data files. Storage may be missing, disabled or full:
// every access is guarded and the page keeps working on its in-memory records, but nothing is
// lost without a word. Every write goes through writeStored, which says on the page when a
// write was refused (the stored copy from before stays as it was); a stored record that cannot
// be read is moved aside under a backup key and the page says so, so that the next save cannot
// overwrite it. Whether a stored or chosen record is usable is the core's decision
// (checkMonth, readSettingsFile, normalizeMonth); this module only moves text in and out.
import { engine, holdRecord, recordText, textRecord } from './engine.js';
import { state } from './state.js';
import { $, toast } from './util.js';

export const CFG_KEY = 'scheduler_cfg';
export const DATA_KEY = 'scheduler_data_v2';
export const ALIAS_KEY = 'scheduler_aliases_v1';
export const CFG_FILE = '排班規則設定.json';

export const STORAGE_FULL = '儲存空間已滿，變更沒有保存：本機先前儲存的資料維持原樣。請先用「匯出本月資料範本」與「下載規則設定」留下檔案，再清出瀏覽器的儲存空間。';
export const STORAGE_REFUSED = '本機儲存無法寫入，變更沒有保存：本機先前儲存的資料維持原樣。請用「匯出本月資料範本」與「下載規則設定」留下檔案。';

function store() {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

export function readStored(key) {
  try {
    return store()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

function isQuotaError(e) {
  return !!e && (e.name === 'QuotaExceededError' || e.code === 22 || e.name === 'NS_ERROR_DOM_QUOTA_REACHED');
}

// --- the notice above the tabs ----------------------------------------------------------------
// What went wrong with storage stays in view (a toast would vanish before it is read) until the
// user closes it; a refused write's line goes away by itself once a later write succeeds.

const notices = new Map();

function drawNotices() {
  let box = $('storageNotice');
  if (!box) {
    const main = document.querySelector('main');
    if (!main) return;
    box = document.createElement('div');
    box.id = 'storageNotice';
    box.className = 'storage-notice';
    box.setAttribute('role', 'alert');
    main.prepend(box);
  }
  box.replaceChildren();
  for (const text of notices.values()) {
    const line = document.createElement('p');
    line.textContent = text;
    box.appendChild(line);
  }
  const close = document.createElement('button');
  close.type = 'button';
  close.className = 'btn-light';
  close.textContent = '知道了';
  close.addEventListener('click', () => {
    notices.clear();
    drawNotices();
  });
  box.appendChild(close);
  box.hidden = notices.size === 0;
}

function notice(kind, text) {
  if (text) notices.set(kind, text);
  else if (!notices.delete(kind)) return;
  drawNotices();
}

// --- writing and reading ------------------------------------------------------------------------

// Writes each [key, text]; false when the store refused any of them. A refused write changes
// nothing that was stored (Web Storage keeps the old value when setItem throws). The notice
// says so until a later save goes through whole.
export function writeAll(items) {
  let refusal = null;
  for (const [key, text] of items) {
    try {
      const s = store();
      if (!s) throw new Error('no local storage');
      s.setItem(key, text);
    } catch (e) {
      refusal = refusal || e;
    }
  }
  notice('write', refusal ? (isQuotaError(refusal) ? STORAGE_FULL : STORAGE_REFUSED) : '');
  return !refusal;
}

export function writeStored(key, text) {
  return writeAll([[key, text]]);
}

// Why the latest write was refused ('' once a write succeeded).
export function writeProblem() {
  return notices.get('write') || '';
}

function removeStored(key) {
  try {
    store()?.removeItem(key);
  } catch { /* nothing stored, or storage refused */ }
}

// The first free backup key of key: key_backup, key_backup2, ...
function backupKeyFor(key) {
  for (let n = 1; ; n++) {
    const k = key + '_backup' + (n === 1 ? '' : n);
    if (readStored(k) === null) return k;
  }
}

// Moves an unreadable stored text aside and tells the user what stands in for it.
function keepAside(key, text, what, instead) {
  const backup = backupKeyFor(key);
  let moved = false;
  try {
    store().setItem(backup, text);
    moved = true;
  } catch { /* full: the text stays where it is */ }
  if (moved) {
    removeStored(key);
    notice('aside:' + key, `本機儲存的${what}無法讀取，已原封不動另存為「${backup}」，目前${instead}。`);
  } else {
    notice('aside:' + key, `本機儲存的${what}無法讀取，儲存空間也不足以另存備份；原內容仍在「${key}」，下次變更會覆蓋它。目前${instead}。`);
  }
}

export function saveLocal() {
  return writeStored(CFG_KEY, JSON.stringify(state.rules));
}

export function loadLocal() {
  const text = readStored(CFG_KEY);
  if (!text) return;
  try {
    const o = JSON.parse(text);
    if (o === null || typeof o !== 'object' || Array.isArray(o)) throw new Error('not a rules record');
    state.rules = engine.readRules(o);
  } catch {
    keepAside(CFG_KEY, text, '規則設定', '使用預設規則');
  }
}

// Every month is also kept under its own key, beside the others, so that switching back shows
// it as it was left. DATA_KEY holds the current month, as it always has.
export const MONTH_PREFIX = 'scheduler_month_v1:';
export const ALL_MONTHS_FILE = '排班資料_全部月份.json';

export function monthKeyOf(D) {
  const ym = engine.parseRocYearMonth(D ? D.month : '');
  return MONTH_PREFIX + ym.roc + '-' + ym.month;
}

// True when the month was saved; false (with the notice shown) when the store refused it.
export function saveDataLocal() {
  const text = recordText(state.DATA);
  return writeAll([[DATA_KEY, text], [monthKeyOf(state.DATA), text]]);
}

// A month record read from storage or a file (as a record, or as its text: textRecord):
// checked and normalised by the core, and entries naming nobody on the roster dropped with one
// message (toasted). Throws when it is not usable.
export function readMonthRecord(o) {
  const check = engine.checkMonth(o);
  if (!check.ok) throw new Error(check.message);
  const D = holdRecord(engine.normalizeMonth(o));
  const r = engine.dropUnknownPersons(D);
  if (r.message) toast(r.message);
  return r.data ?? D;
}

// True when the stored month became the current one. A stored text that cannot be used is
// moved aside under a backup key (and the user told), never left to be overwritten.
export function loadDataLocal() {
  const text = readStored(DATA_KEY);
  if (text === null) return false;
  try {
    state.DATA = readMonthRecord(textRecord(text));
    return true;
  } catch {
    keepAside(DATA_KEY, text, '本月資料', '顯示內建資料');
    return false;
  }
}

// The stored copy of a month: {data}, {broken: true} when its text cannot be used, or null
// when that month was never kept.
export function loadStoredMonth(roc, month) {
  const text = readStored(MONTH_PREFIX + roc + '-' + month);
  if (text === null) return null;
  try {
    return { data: readMonthRecord(textRecord(text)) };
  } catch {
    return { broken: true };
  }
}

// The text of every kept month, in year and month order.
export function storedMonthTexts() {
  const s = store();
  const out = [];
  try {
    for (let i = 0; s && i < s.length; i++) {
      const key = s.key(i);
      if (!key || !key.startsWith(MONTH_PREFIX)) continue;
      const [roc, month] = key.slice(MONTH_PREFIX.length).split('-').map(Number);
      out.push({ key, roc, month, text: s.getItem(key) });
    }
  } catch { /* storage refused: what was read so far */ }
  return out.sort((a, b) => a.roc - b.roc || a.month - b.month);
}

export function storeMonth(D) {
  return writeStored(monthKeyOf(D), JSON.stringify(D));
}

// The learned chat names are read where they are used (the import); a stored table that is
// not a JSON object is moved aside at start-up like the other records.
export function checkStoredAliases() {
  const text = readStored(ALIAS_KEY);
  if (text === null) return;
  let o;
  try {
    o = JSON.parse(text);
  } catch { /* kept aside below */ }
  if (o === null || typeof o !== 'object' || Array.isArray(o)) keepAside(ALIAS_KEY, text, '名字對照（截圖匯入）', '從空白的對照開始');
}

// The current month's copy goes, and so does the kept copy of the month that replaces it
// (the seed's), so that switching back later shows the seed too. Other months stay.
export function removeDataLocal(seedMonth) {
  removeStored(DATA_KEY);
  if (seedMonth) removeStored(monthKeyOf(seedMonth));
}

// Offers text as a download under the given name.
export function downloadFile(name, text) {
  const url = URL.createObjectURL(new Blob([text], { type: 'application/json;charset=utf-8' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  a.style.display = 'none';
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 3000);
}

// A month file is a few tens of kilobytes and a settings file one or two. Anything near the
// size of local storage could not be kept across a restart, and would hold the page for
// seconds at every redraw, so it is refused before it is read.
export const MAX_FILE_BYTES = 2 * 1024 * 1024;
export const TOO_LARGE = '檔案太大，無法載入：規則設定檔與資料範本都不會超過 2 MB，請確認選的是正確的檔案。';

// Reads a chosen file as UTF-8 JSON and hands the value to callback. Text that is not JSON (or
// is nested deeper than the core reads), and any failure while the value is applied, is
// reported as a JSON error; a file that cannot be read at all is passed over without a message.
export function readJson(file, callback) {
  if (file.size > MAX_FILE_BYTES) {
    alert(TOO_LARGE);
    return;
  }
  const reader = new FileReader();
  reader.onload = () => {
    let value;
    try {
      // Held while it is checked and read: each check takes the same record.
      value = holdRecord(engine.parseFile(String(reader.result)));
    } catch (e) {
      const m = messageOf(e);
      alert(m.startsWith(JSON_ERROR) ? m : JSON_ERROR + m);
      return;
    }
    try {
      callback(value);
    } catch (e) {
      alert(JSON_ERROR + messageOf(e));
    }
  };
  reader.readAsText(file, 'UTF-8');
}

const JSON_ERROR = 'JSON 格式錯誤：';

function messageOf(e) {
  return e && e.message ? e.message : String(e);
}

export function dataFileName(D) {
  return '排班資料_' + (D && D.month ? String(D.month) : '本月') + '.json';
}

// Local storage and the settings and data files. Storage may be missing, disabled or full:
// every access is guarded and a failure leaves the page working on its in-memory records.
// Whether a stored or chosen record is usable is the core's decision (checkMonth,
// readSettingsFile, normalizeMonth); this module only moves text in and out.
import { engine } from './engine.js';
import { state } from './state.js';
import { toast } from './util.js';

export const CFG_KEY = 'scheduler_cfg';
export const DATA_KEY = 'scheduler_data_v2';
export const CFG_FILE = '排班規則設定.json';

function store() {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

function readKey(key) {
  try {
    return store()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

function writeKey(key, text) {
  try {
    store()?.setItem(key, text);
  } catch { /* full or refused: the in-memory record stays the truth */ }
}

export function saveLocal() {
  writeKey(CFG_KEY, JSON.stringify(state.rules));
}

export function loadLocal() {
  try {
    const text = readKey(CFG_KEY);
    if (!text) return;
    state.rules = engine.readRules(JSON.parse(text));
  } catch { /* unreadable: the defaults stay */ }
}

// Every month is also kept under its own key, beside the others, so that switching back shows
// it as it was left. DATA_KEY holds the current month, as it always has.
export const MONTH_PREFIX = 'scheduler_month_v1:';
export const ALL_MONTHS_FILE = '排班資料_全部月份.json';

export function monthKeyOf(D) {
  const ym = engine.parseRocYearMonth(D ? D.month : '');
  return MONTH_PREFIX + ym.roc + '-' + ym.month;
}

export function saveDataLocal() {
  const text = JSON.stringify(state.DATA);
  writeKey(DATA_KEY, text);
  writeKey(monthKeyOf(state.DATA), text);
}

// A month record read from storage or a file: checked and normalised by the core, and entries
// naming nobody on the roster dropped with one message (toasted). Throws when it is not usable.
export function readMonthRecord(o) {
  const check = engine.checkMonth(o);
  if (!check.ok) throw new Error(check.message);
  const r = engine.dropUnknownPersons(engine.normalizeMonth(o));
  if (r.message) toast(r.message);
  return r.data;
}

// True when the stored month became the current one. A stored text that cannot be used is
// left in place; the next save overwrites it.
export function loadDataLocal() {
  try {
    const text = readKey(DATA_KEY);
    if (text === null) return false;
    state.DATA = readMonthRecord(JSON.parse(text));
    return true;
  } catch {
    return false;
  }
}

// The stored copy of a month: {data}, {broken: true} when its text cannot be used, or null
// when that month was never kept.
export function loadStoredMonth(roc, month) {
  const text = readKey(MONTH_PREFIX + roc + '-' + month);
  if (text === null) return null;
  try {
    return { data: readMonthRecord(JSON.parse(text)) };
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
  writeKey(monthKeyOf(D), JSON.stringify(D));
}

// The current month's copy goes, and so does the kept copy of the month that replaces it
// (the seed's), so that switching back later shows the seed too. Other months stay.
export function removeDataLocal(seedMonth) {
  try {
    store()?.removeItem(DATA_KEY);
    if (seedMonth) store()?.removeItem(monthKeyOf(seedMonth));
  } catch { /* nothing stored, or storage refused */ }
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

// Reads a chosen file as UTF-8 JSON and hands the value to callback. Text that is not JSON,
// and any failure while the value is applied, is reported as a JSON error; a file that cannot
// be read at all is passed over without a message.
export function readJson(file, callback) {
  if (file.size > MAX_FILE_BYTES) {
    alert(TOO_LARGE);
    return;
  }
  const reader = new FileReader();
  reader.onload = () => {
    let value;
    try {
      value = JSON.parse(String(reader.result));
    } catch (e) {
      alert('JSON 格式錯誤：' + messageOf(e));
      return;
    }
    try {
      callback(value);
    } catch (e) {
      alert('JSON 格式錯誤：' + messageOf(e));
    }
  };
  reader.readAsText(file, 'UTF-8');
}

function messageOf(e) {
  return e && e.message ? e.message : String(e);
}

export function dataFileName(D) {
  return '排班資料_' + (D && D.month ? String(D.month) : '本月') + '.json';
}

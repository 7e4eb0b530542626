// The screenshot import tab: screenshots are queued and recognised one at a time by the
// offline OCR engine, every text is parsed into chat messages, each message is mapped to a
// roster person, and the adopted messages are previewed as a grid and applied to the month.
// The page keeps the import state (IMP) and the DOM; every rule (parsing, person matching,
// adoption, merging, warnings, what the apply writes) is asked of the core.
import { engine } from '../engine.js';
import { state } from '../state.js';
import { $, esc, toast } from '../util.js';
import { switchTab } from '../shell.js';
import { loadOcr } from '../ocr-loader.js';
import { generate } from '../generate.js';
import { ALIAS_KEY, readStored, saveDataLocal, writeStored } from '../storage.js';
import { onChange, changed, MONTH } from '../controller.js';

export const IMP_KEY = ALIAS_KEY;

export const IMP_STATUS_TEXT = {
  'loading tesseract core': '載入辨識核心',
  'initializing tesseract': '初始化',
  'loading language traineddata': '載入中文模型',
  'initializing api': '初始化',
  'recognizing text': '辨識中',
};

// Only used when the parser is not loaded (the panel then stays inert anyway).
export const IMP_FALLBACK_MAP = { 早: ['E', 'M'], 晚: ['L', 'S'], 支援早: ['M', 'S'], 支援晚: ['S'], 寒早: ['E'], 寒晚: ['L'] };

const IMAGE_NAME = /\.(png|jpe?g|webp|bmp|gif)$/i;

const parserLoaded = () => typeof globalThis.OcrParser !== 'undefined' && !!globalThis.OcrParser;

const copyMap = (m) => JSON.parse(JSON.stringify(m));

export const IMP = {
  images: [],
  blocks: [],
  overrides: {},
  silent: new Set(), // screenshots whose text holds no comment
  sel: null,
  running: false,
  seq: 0,
  shiftMap: copyMap(IMP_FALLBACK_MAP), // the parser's default once the core has loaded (initImport)
  month: 1,
  year: 2027,
  cutoff: { m: 1, d: 10 },
};

// --- aliases ------------------------------------------------------------------------------

export function impAliases() {
  return engine.impReadAliases(readStored(IMP_KEY));
}

export function impSetAlias(name, person) {
  if (!name) return;
  const table = engine.impSetAlias(impAliases(), name, person || '');
  writeStored(IMP_KEY, JSON.stringify(table));
}

// Stores a whole alias table (after a roster change renamed or dropped its people).
export function impStoreAliases(table) {
  if (!table || typeof table !== 'object') return;
  writeStored(IMP_KEY, JSON.stringify(table));
}

// --- options ------------------------------------------------------------------------------

export function impSupportShifts() {
  return engine.impSupportShifts(IMP.shiftMap);
}

export function impOpts() {
  return engine.impOpts({ month: IMP.month, year: IMP.year, cutoff: IMP.cutoff, shiftMap: IMP.shiftMap }, state.DATA);
}

export function impYearMonth() {
  const now = new Date();
  return engine.impYearMonth(state.DATA, { year: now.getFullYear(), month: now.getMonth() + 1 });
}

export function impPatternText(allowed) {
  return engine.impPatternText(allowed, state.DATA);
}

// While no screenshot is loaded the import follows the month of the data.
export function impFollowMonth() {
  if (IMP.images.length) return;
  const ym = impYearMonth();
  IMP.year = ym.year;
  IMP.month = ym.month;
  if ($('impMonth')) $('impMonth').value = String(IMP.month);
  // The cutoff follows the month too (the day before its split date).
  IMP.cutoff = engine.impDefaultCutoff(state.DATA, IMP.year);
  if ($('impCutoff')) $('impCutoff').value = IMP.cutoff.m + '/' + IMP.cutoff.d;
}

// --- adding and recognising screenshots -------------------------------------------------

const OCR_MISSING = '找不到 ocr 資料夾，請確認「Tolvenry.html」和 ocr 資料夾放在一起';

// The recognition engine loads with the first screenshot (or the first opening of the tab).
export async function impAddFiles(files) {
  try {
    if (!parserLoaded()) throw new Error(OCR_MISSING);
    await loadOcr();
  } catch {
    alert(OCR_MISSING);
    return;
  }
  const all = [...(files || [])].filter(Boolean);
  const isImage = (f) => String(f.type || '').startsWith('image/') || IMAGE_NAME.test(f.name || '');
  const images = all.filter(isImage);
  const others = all.filter((f) => !isImage(f));
  if (others.length)
    toast('只能加入圖片檔（PNG、JPG、WEBP、BMP、GIF）：' + others.map((f) => f.name || '未命名的檔案').join('、') + ' 沒有加入');
  if (!images.length) return;
  for (const f of images) {
    IMP.seq += 1;
    IMP.images.push({
      id: 'im' + IMP.seq + '_' + Date.now(),
      name: f.name || '貼上的截圖 ' + IMP.seq,
      url: URL.createObjectURL(f),
      text: '',
      status: 'pending',
      error: '',
      doubtful: [], // lines the recogniser was unsure of
    });
  }
  impRenderAll();
  impRunQueue();
}

function showStatus(img, m) {
  if (!m) return;
  let text = img.name + '：' + (IMP_STATUS_TEXT[m.status] || m.status);
  if (m.status === 'recognizing text' && typeof m.progress === 'number') text += ' ' + Math.round(m.progress * 100) + '%';
  $('ocrStatus').textContent = text;
}

export async function impRunQueue() {
  if (IMP.running) return;
  IMP.running = true;
  $('ocrLoading').style.display = 'inline-flex';
  try {
    for (;;) {
      const img = IMP.images.find((i) => i.status === 'pending');
      if (!img) break;
      img.status = 'running';
      impRenderImgs();
      try {
        const onStatus = (m) => showStatus(img, m);
        const ocr = globalThis.OcrEngine;
        const r = ocr.recognizeDetailed ? await ocr.recognizeDetailed(img.url, onStatus) : { text: await ocr.recognize(img.url, onStatus) };
        img.text = r.text || '';
        img.doubtful = r.doubtful || [];
        img.status = 'done';
        img.error = '';
      } catch (e) {
        img.status = 'error';
        img.error = e && e.message ? e.message : String(e);
      }
      // A screenshot removed or cleared meanwhile leaves its result unused.
      if (!IMP.images.includes(img)) continue;
      impRenderImgs();
      impReparse();
    }
  } finally {
    IMP.running = false;
    $('ocrLoading').style.display = 'none';
    impRenderAll();
  }
}

function impRemove(id) {
  const img = IMP.images.find((i) => i.id === id);
  if (!img) return;
  try {
    URL.revokeObjectURL(img.url);
  } catch { /* already gone */ }
  IMP.images = IMP.images.filter((i) => i !== img);
  impReparse();
  if (!IMP.images.length) impRenderAll();
}

// --- parsing ------------------------------------------------------------------------------

export function impReparse() {
  if (!parserLoaded()) return;
  const out = engine.impReparse({
    images: IMP.images.map((i) => ({ id: i.id, name: i.name, status: i.status, text: i.text, doubtful: i.doubtful || [] })),
    previous: IMP.blocks,
    aliases: impAliases(),
    persons: state.DATA.persons || [],
    opts: impOpts(),
  });
  for (const w of out.warnings || []) console.warn('[parse]', w.imgId, w.message);
  IMP.blocks = out.blocks;
  IMP.silent = new Set(out.silent || []);
  IMP.overrides = {};
  IMP.sel = null;
  impRenderAll();
}

export function impAutoAdopt() {
  IMP.blocks = engine.impAutoAdopt(IMP.blocks);
}

export function impMergeBlocks(list, opts) {
  return engine.impMergeBlocks(list, opts);
}

// --- drawing ------------------------------------------------------------------------------

export function impRenderAll() {
  const any = IMP.images.length > 0;
  for (const id of ['impImgsCard', 'impBlocksCard', 'impPreviewCard', 'btnReparse', 'btnClearImp']) $(id).hidden = !any;
  impRenderImgs();
  impRenderBlocks();
  impRenderGrid();
  impRenderShiftMap();
}

// A finished screenshot that gives nothing says why: no text at all (a blank image), or text
// in which no comment was found (something other than a comment thread).
function statusHtml(img) {
  if (img.status === 'pending') return '等待辨識';
  if (img.status === 'running') return '辨識中…';
  if (img.status === 'error') return '辨識失敗：' + esc(img.error);
  if (img.status === 'refused') return esc(img.error);
  if (!img.text.trim()) return '辨識完成，但沒有讀到任何文字（空白的圖片？），這張不會套用';
  if (IMP.silent.has(img.id)) return '沒有讀到留言：這張看起來不是 LINE 留言串的截圖，這張不會套用';
  return '辨識完成（可修改下方文字）';
}

const rowTrouble = (img) => img.status === 'error' || img.status === 'refused' ||
  (img.status === 'done' && (!img.text.trim() || IMP.silent.has(img.id)));

// Rows are kept and updated in place, so a text being edited keeps its caret and its
// uncommitted changes while other screenshots finish.
export function impRenderImgs() {
  const box = $('impImgs');
  const rows = new Map([...box.querySelectorAll('.imp-img')].map((r) => [r.dataset.id, r]));
  let prev = null;
  for (const img of IMP.images) {
    let row = rows.get(img.id);
    if (!row) {
      row = document.createElement('div');
      row.className = 'imp-img';
      row.dataset.id = img.id;
      row.innerHTML =
        `<img src="${esc(img.url)}" alt="">` +
        `<div class="body"><div class="head"><b>${esc(img.name)}</b><span class="st"></span>` +
        '<button class="btn-light rm">移除</button></div>' +
        '<textarea placeholder="辨識文字會出現在這裡"></textarea></div>';
      row.querySelector('.rm').addEventListener('click', () => impRemove(img.id));
      const ta = row.querySelector('textarea');
      ta.addEventListener('change', () => {
        const cur = IMP.images.find((i) => i.id === img.id);
        if (!cur) return;
        cur.text = ta.value;
        cur.doubtful = []; // the text is the user's now
        // The core reads a limited length of text; a longer one stays in the box, unparsed.
        const limit = engine.chatConstants().MAX_TEXT;
        if (ta.value.length > limit) {
          cur.status = 'refused';
          cur.error = `文字太長，沒有解析：一張截圖的文字最多 ${limit} 字，這段有 ${ta.value.length} 字。請只貼上這張截圖的留言。`;
        } else if (cur.status !== 'done') {
          cur.status = 'done';
        }
        impRenderImgs();
        impReparse();
      });
    }
    rows.delete(img.id);
    const st = row.querySelector('.st');
    st.innerHTML = statusHtml(img);
    st.classList.toggle('err', rowTrouble(img));
    const ta = row.querySelector('textarea');
    if (document.activeElement !== ta && ta.value !== img.text) ta.value = img.text;
    if (prev ? prev.nextSibling !== row : box.firstChild !== row) box.insertBefore(row, prev ? prev.nextSibling : box.firstChild);
    prev = row;
  }
  for (const row of rows.values()) row.remove();
}

export function impRenderBlocks() {
  const box = $('impBlocks');
  if (!IMP.blocks.length) {
    box.innerHTML = '<div class="note">還沒有解析到留言。</div>';
    return;
  }
  const persons = state.DATA.persons || [];
  box.innerHTML = IMP.blocks.map((b, i) => {
    const n = Number(b.idx) + 1;
    const opts = ['<option value="">— 不採用 —</option>']
      .concat(persons.map((p) => `<option value="${esc(p)}"${p === b.person ? ' selected' : ''}>${esc(p)}</option>`))
      .join('');
    const lines = engine.impBlockLines(b, state.DATA);
    return `<div class="imp-block${b.adopt ? ' adopted' : ''}" data-i="${i}">` +
      '<div class="hd">' +
      `<span class="nm">${b.name ? esc(b.name) : '（沒辨識到名字）'}</span>` +
      `<span class="note">${esc(b.imgName)}・第 ${n} 則${b.corrected ? '・更正' : ''}${b.cut ? '・截圖沒拍完' : ''}${b.adopt ? '・<b>已採用</b>' : ''}</span>` +
      (b.person ? '' : `<span class="unassigned">未對應人員${b.suggest ? `（可能是 ${esc(b.suggest)}？請確認後選擇）` : ''}</span>`) +
      `<label>對應人員 <select class="imp-person">${opts}</select></label>` +
      `<label><input type="checkbox" class="imp-adopt"${b.adopt ? ' checked' : ''}> 採用這則</label>` +
      '</div>' +
      `<div class="sum">${esc(lines.summary)}${lines.patterns ? '<br>' + esc(lines.patterns) : ''}</div>` +
      '</div>';
  }).join('');
  box.querySelectorAll('.imp-block').forEach((el) => {
    const b = IMP.blocks[Number(el.dataset.i)];
    el.querySelector('.imp-person').addEventListener('change', (e) => {
      b.person = e.target.value;
      b.manual = true;
      impSetAlias(b.name, b.person);
      impAutoAdopt();
      IMP.overrides = {};
      IMP.sel = null;
      impRenderAll();
    });
    el.querySelector('.imp-adopt').addEventListener('change', (e) => {
      if (!b.person) {
        e.target.checked = false;
        alert('請先在上方選「對應人員」');
        return;
      }
      b.adopt = e.target.checked;
      IMP.overrides = {};
      IMP.sel = null;
      impRenderAll();
    });
  });
}

export function impRenderShiftMap() {
  const box = $('shiftMapBox');
  const D = state.DATA;
  const codes = Object.keys(D.shifts || {});
  const days = engine.monthDays(D, state.rules);
  const label = (c, day) => (day && day.shifts[c] ? day.shifts[c].label : c);
  const head = codes.map((c) => {
    const a = label(c, days[0]);
    const z = label(c, days[days.length - 1]);
    return `<th>${esc(a === z ? a : a + '／' + z)}</th>`;
  }).join('');
  const rows = Object.entries(IMP.shiftMap).map(([word, list]) =>
    `<tr><td><b>${esc(word)}</b></td>` +
    codes.map((c) => `<td><input type="checkbox" data-word="${esc(word)}" data-code="${esc(c)}"${(list || []).includes(c) ? ' checked' : ''}></td>`).join('') +
    '</tr>').join('');
  box.innerHTML =
    '<div class="note">訊息寫「早」＝可排右邊勾選的早班別；只寫「支援早」＝只排右邊勾選的支援班別（預設 支援早＋寒支援）。修改後會自動重新解析。</div>' +
    `<table class="sm-table"><tr><th>訊息寫法</th>${head}</tr>${rows}</table>`;
  box.querySelectorAll('input[type=checkbox]').forEach((cb) => cb.addEventListener('change', () => {
    const word = cb.dataset.word;
    IMP.shiftMap[word] = codes.filter((c) => box.querySelector(`input[data-word="${CSS.escape(word)}"][data-code="${CSS.escape(c)}"]`).checked);
    impReparse();
  }));
}

// --- preview ------------------------------------------------------------------------------

function impRecord() {
  return { blocks: IMP.blocks, overrides: IMP.overrides, sel: IMP.sel, opts: impOpts() };
}

function impView() {
  return engine.importView(state.DATA, state.rules, impRecord());
}

export function impGridCols() {
  return impView().cols;
}

export function impWarnMap() {
  return impView().warnMap;
}

export function impWarnings() {
  return impView().warnings;
}

export function impRenderGrid() {
  const v = impView();
  $('impRange').textContent = v.range;
  const grid = $('impGrid');
  if (!v.cols.length) {
    grid.innerHTML = '<tr><td class="empty">請先在上方把留言「對應人員」並勾選「採用這則」。</td></tr>';
    impRenderEditor(null);
    $('impApplyNote').textContent = '';
    $('impApplyNote').className = '';
    $('impNotImported').textContent = '';
    impRenderUnsureNote(null);
    return;
  }
  const head = '<tr><th>日期</th><th>星期</th>' + v.cols.map((c) => `<th>${esc(c.person)}</th>`).join('') + '</tr>';
  const body = v.rows.map((r) => {
    const extra = (r.holiday ? ' hol' : '') + (r.warned ? ' ig-warn' : '');
    const cells = r.cells.map((c) =>
      `<td><span class="ig-cell ${c.cls}${c.sel ? ' ig-sel' : ''}" data-p="${esc(c.person)}" data-d="${c.d}"${c.unsure ? ` data-unsure="${esc(c.unsure)}"` : ''} title="${esc([c.note, c.unsure ? '不確定：' + c.unsure : ''].filter(Boolean).join('｜'))}">` +
      `${esc(c.text)}${c.note ? `<span class="ig-sub">${esc(c.note)}</span>` : ''}</span></td>`).join('');
    return `<tr${r.warned ? ' class="ig-wrow"' : ''}>` +
      `<td class="dcol${extra}" title="${esc(r.tip)}">${esc(r.date)}${r.warned ? ' <span class="w-ico">⚠</span>' : ''}</td>` +
      `<td class="wcol${extra}">${esc(r.wd)}</td>${cells}</tr>`;
  }).join('');
  grid.innerHTML = head + body;
  grid.querySelectorAll('.ig-cell').forEach((el) => el.addEventListener('click', () => {
    IMP.sel = { p: el.dataset.p, d: Number(el.dataset.d) };
    impRenderGrid();
  }));
  $('impNotImported').textContent = v.notImported;
  impRenderEditor(v.editor);
  followCell();
  impRenderApplyNote(v.applyNote);
  impRenderUnsureNote(v);
}

// Beside the apply button: how many cells the import is not sure of.
function impRenderUnsureNote(v) {
  const el = $('impUnsureNote');
  el.textContent = v ? v.unsureNote : '';
  el.dataset.count = String(v ? v.unsureCount : 0);
}

function impEdit(action, shifts) {
  if (!IMP.sel) return;
  IMP.overrides = engine.importEditCell(state.DATA, impRecord(), { person: IMP.sel.p, d: IMP.sel.d, action, shifts });
  impRenderGrid();
}

// The editor of the selected cell opens beside that cell (below it, or above it when the
// window has no room below), within the card and the window; the note above the grid says
// how to open it.
export function impRenderEditor(ed = impView().editor) {
  const box = $('cellEditor');
  if (!ed) {
    box.innerHTML = '';
    box.hidden = true;
    return;
  }
  box.hidden = false;
  box.innerHTML =
    `<b>${esc(ed.date)}（${esc(ed.wd)}）${esc(ed.person)}</b>` +
    `<button class="ed-btn${ed.type === 'rest' ? ' on' : ''}" data-act="rest">休</button>` +
    `<button class="ed-btn${ed.type === 'x' ? ' on' : ''}" data-act="x">X</button>` +
    ed.codes.map((c) => `<label class="ed-chk"><input type="checkbox" value="${esc(c.code)}"${c.on ? ' checked' : ''}>${esc(c.label)}</label>`).join('') +
    '<button class="btn-light" data-act="reset">重設</button>' +
    (ed.unsure ? `<span class="ed-why">不確定：${esc(ed.unsure)}</span>` : '') +
    '<button class="ed-close" data-close aria-label="收起">×</button>';
  box.querySelectorAll('[data-act]').forEach((b) => b.addEventListener('click', () => impEdit(b.dataset.act)));
  box.querySelector('[data-close]').addEventListener('click', () => {
    IMP.sel = null;
    impRenderGrid();
  });
  box.querySelectorAll('.ed-chk input').forEach((cb) => cb.addEventListener('change', () => {
    impEdit('shifts', [...box.querySelectorAll('.ed-chk input')].filter((x) => x.checked).map((x) => x.value));
  }));
  placeEditor();
}

function placeEditor() {
  const box = $('cellEditor');
  const cell = $('impGrid').querySelector('.ig-sel');
  if (!cell || box.hidden) return;
  const card = $('impPreviewCard').getBoundingClientRect();
  const at = cell.getBoundingClientRect();
  const gap = 4;
  box.style.left = '0px';
  box.style.top = '0px';
  const { width, height } = box.getBoundingClientRect();
  const below = at.bottom + gap + height <= window.innerHeight || at.top - gap - height < 0;
  const top = below ? at.bottom + gap : at.top - gap - height;
  const left = Math.max(8, Math.min(at.left - card.left, card.width - width - 8));
  box.style.top = `${top - card.top}px`;
  box.style.left = `${left}px`;
  box.scrollIntoView({ block: 'nearest' });
}

// The grid scrolls sideways inside its box, and the window may change size: the open
// editor follows its cell.
let editorFollows = false;
function followCell() {
  if (editorFollows) return;
  editorFollows = true;
  $('impGrid').parentElement.addEventListener('scroll', placeEditor, { passive: true });
  window.addEventListener('resize', placeEditor);
}

export function impRenderApplyNote(note = impView().applyNote) {
  const el = $('impApplyNote');
  el.textContent = note ? note.text : '';
  el.className = note ? (note.ok ? 'ok' : 'bad') : '';
}

export function impApply() {
  const rec = impRecord();
  const v = engine.importView(state.DATA, state.rules, rec);
  if (!v.cols.length) {
    alert('尚無可套用的留言，請先對應人員並勾選「採用這則」');
    return;
  }
  if (v.warnings.length && !confirm(v.confirm)) return;
  const out = engine.importApply(state.DATA, state.rules, rec);
  state.DATA = out.data;
  saveDataLocal();
  changed(MONTH);
  generate();
  switchTab('sched');
  toast(out.toast);
}

export function impClear() {
  for (const img of IMP.images) {
    try {
      URL.revokeObjectURL(img.url);
    } catch { /* ignored */ }
  }
  IMP.images = [];
  IMP.blocks = [];
  IMP.silent = new Set();
  IMP.overrides = {};
  IMP.sel = null;
  impRenderAll();
}

// --- the fill-in form for the manager's post -----------------------------------------------

export function impTemplateText() {
  return engine.impTemplateText({ month: IMP.month, year: IMP.year, cutoff: IMP.cutoff }, state.DATA);
}

// Shows the form (selected, for copying by hand) and copies it when the page may.
export async function impCopyTemplate() {
  const box = $('impTemplate');
  box.hidden = false;
  box.value = impTemplateText();
  box.focus();
  box.select();
  try {
    await navigator.clipboard.writeText(box.value);
    toast('已複製留言範本：貼到 LINE 記事本的貼文，請大家複製後填寫');
  } catch {
    toast('請按 Ctrl+C 複製已選取的留言範本');
  }
}

// --- start-up -----------------------------------------------------------------------------

export function initImport() {
  // The import's year and month follow the data while it holds no screenshots.
  onChange([MONTH], impFollowMonth);
  const dz = $('dropzone');
  if (!dz) return;
  const missing = () => {
    dz.innerHTML = '<b class="missing">找不到 ocr 資料夾</b>' +
      '<div class="note">請把 ocr 資料夾和「Tolvenry.html」放在同一個資料夾，截圖辨識才能使用。</div>';
  };
  if (!parserLoaded()) {
    missing();
    return;
  }
  // Opening the tab starts loading the recognition engine; without it the tab says so.
  document.querySelector('.tab[data-tab="import"]')?.addEventListener('click', () => {
    loadOcr().catch(() => {
      if (!IMP.images.length) missing();
    });
  });
  IMP.shiftMap = copyMap(globalThis.OcrParser.DEFAULT_SHIFT_MAP);
  const ym = impYearMonth();
  IMP.year = ym.year;
  IMP.month = ym.month;
  IMP.cutoff = engine.impDefaultCutoff(state.DATA, IMP.year);
  $('impMonth').value = String(IMP.month);
  $('impCutoff').value = IMP.cutoff.m + '/' + IMP.cutoff.d;

  const chooser = $('fileImgs');
  dz.addEventListener('click', () => chooser.click());
  chooser.addEventListener('change', () => {
    const files = [...chooser.files];
    chooser.value = '';
    impAddFiles(files);
  });
  dz.addEventListener('dragover', (e) => {
    e.preventDefault();
    dz.classList.add('drag');
  });
  dz.addEventListener('dragenter', (e) => {
    e.preventDefault();
    dz.classList.add('drag');
  });
  dz.addEventListener('dragleave', () => dz.classList.remove('drag'));
  dz.addEventListener('drop', (e) => {
    e.preventDefault();
    dz.classList.remove('drag');
    impAddFiles(e.dataTransfer ? e.dataTransfer.files : []);
  });
  // Files dropped beside the zone would make the browser open them in place of the page and
  // lose the import under way; they are refused there.
  for (const type of ['dragover', 'drop']) {
    document.addEventListener(type, (e) => {
      if (e.defaultPrevented || !e.dataTransfer || ![...e.dataTransfer.types].includes('Files')) return;
      e.preventDefault();
      if (type === 'dragover') e.dataTransfer.dropEffect = 'none';
    });
  }
  document.addEventListener('paste', (e) => {
    if (!$('panel-import').classList.contains('active') || !e.clipboardData) return;
    let files = [...(e.clipboardData.files || [])];
    if (!files.length) {
      files = [...(e.clipboardData.items || [])].filter((it) => it.kind === 'file').map((it) => it.getAsFile()).filter(Boolean);
    }
    if (!files.length) return;
    e.preventDefault();
    impAddFiles(files);
  });

  $('impMonth').addEventListener('change', () => {
    const v = Number($('impMonth').value);
    if (!(Number.isInteger(v) && v >= 1 && v <= 12)) {
      $('impMonth').value = String(IMP.month);
      return;
    }
    IMP.month = v;
    impReparse();
  });
  $('impCutoff').addEventListener('change', () => {
    IMP.cutoff = engine.impReadCutoff($('impCutoff').value, IMP.cutoff);
    $('impCutoff').value = IMP.cutoff.m + '/' + IMP.cutoff.d;
    impReparse();
  });
  $('btnCopyTemplate').addEventListener('click', impCopyTemplate);
  $('btnReparse').addEventListener('click', impReparse);
  $('btnClearImp').addEventListener('click', impClear);
  $('btnApplyImp').addEventListener('click', impApply);
  impRenderAll();
}

// Sending the rota to the staff, from the schedule tab's card "發送給員工": the LINE text
// (copied to the clipboard, one button per message when it is too long for one), the
// phone-sized picture (drawn here on a canvas in the page's colours and fonts) and the
// calendar files. The core writes every text and decides what each cell shows; this module
// copies, draws and saves.
import { engine } from './engine.js';
import { onChange, EDIT, RESULT } from './controller.js';
import { state } from './state.js';
import { $, download, esc, toast } from './util.js';

const NOT_YET = '請先生成班表';

// ---- LINE text ------------------------------------------------------------------------------

async function copyText(text) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    // Web views without the asynchronous clipboard still copy a selection.
    const ta = document.createElement('textarea');
    ta.value = text;
    ta.setAttribute('readonly', '');
    ta.style.cssText = 'position:fixed;left:-9999px;top:0;opacity:0';
    document.body.appendChild(ta);
    ta.select();
    let ok = false;
    try {
      ok = document.execCommand('copy');
    } catch { /* not allowed */ }
    ta.remove();
    return ok;
  }
}

// Copies one message; a failed copy leaves the text selected in the preview for a manual copy.
async function copyPart(text, done) {
  const box = $('pubText');
  box.hidden = false;
  box.value = text;
  if (await copyText(text)) {
    toast(done);
    return;
  }
  box.focus();
  box.select();
  toast('無法使用剪貼簿，請在下方文字框手動複製');
}

async function copyLineText() {
  if (!state.last) {
    toast(NOT_YET);
    return;
  }
  const layout = $('pubLayout').value;
  const t = engine.lineText(state.DATA, state.last, { layout });
  const parts = $('pubParts');
  const name = layout === 'person' ? '依人員' : '依日期';
  if (t.parts.length === 1) {
    parts.hidden = true;
    parts.innerHTML = '';
    await copyPart(t.parts[0], `已複製 LINE 文字（${name}）`);
    return;
  }
  const n = t.parts.length;
  parts.hidden = false;
  parts.innerHTML = `<span class="note">文字超過 LINE 一則訊息的 5,000 字，分成 ${n} 段，請逐段複製貼上：</span>` +
    t.parts.map((_, k) => `<button type="button" class="btn-light" data-part="${k}">複製第 ${k + 1} 段</button>`).join('');
  parts.onclick = (ev) => {
    const b = ev.target.closest('button[data-part]');
    if (!b) return;
    const k = Number(b.dataset.part);
    b.classList.add('done');
    copyPart(t.parts[k], `已複製第 ${k + 1}／${n} 段 LINE 文字`);
  };
  parts.querySelector('button').classList.add('done');
  await copyPart(t.parts[0], `已複製第 1／${n} 段 LINE 文字（${name}）`);
}

// ---- calendar files -------------------------------------------------------------------------

// One download after another, a little apart, so the browser (or the window's save dialog)
// takes each file.
async function downloadAll(files) {
  for (let i = 0; i < files.length; i++) {
    if (i) await new Promise((ok) => setTimeout(ok, 250));
    download(files[i].data, files[i].name, files[i].type);
  }
}

async function saveCalendars() {
  if (!state.last) {
    toast(NOT_YET);
    return;
  }
  const person = $('pubPerson').value || null;
  const out = engine.calendarFiles(state.DATA, state.last, { person, nowMs: Date.now() });
  await downloadAll(out.files.map((f) => ({ data: f.text, name: f.name, type: 'text/calendar;charset=utf-8' })));
  toast(person ? `已下載 ${person} 的行事曆檔（${out.files[0].events} 個班）` : `已下載 ${out.files.length} 個行事曆檔（每人一個）`);
}

// ---- the picture ----------------------------------------------------------------------------

const W = 1080;            // a phone screen's width in pixels
const PAGE_MAX = 1920;     // and its height: one page is one screen
const M = 40;              // margin
const FONT = 28;           // names and labels: readable without zooming
const ROW = 56;
const HEAD = 64;
const DATE_W = 104;
const WD_W = 80;

// The colours of the page's own style sheet, read from elements styled as the rota draws them.
function pageColours() {
  const probe = document.createElement('div');
  probe.style.cssText = 'position:absolute;left:-9999px;top:0';
  probe.innerHTML = '<span class="cell c-E"></span><span class="cell c-T"></span><span class="cell c-L"></span>' +
    '<span class="cell c-M"></span><span class="cell c-S"></span>' +
    '<table class="sched"><thead><tr><th></th></tr></thead><tbody>' +
    '<tr><td class="date"></td><td></td></tr><tr class="weekend"><td class="date"></td><td></td></tr>' +
    '<tr><td class="date hol"></td></tr><tr class="weekend"><td class="date hol"></td></tr></tbody></table>';
  document.body.appendChild(probe);
  const cs = (el) => getComputedStyle(el);
  const cls = {};
  for (const el of probe.querySelectorAll('.cell')) cls[el.classList[1]] = { bg: cs(el).backgroundColor, fg: cs(el).color };
  const [plain, weekend, hol, holWeekend] = probe.querySelectorAll('tbody tr');
  const th = probe.querySelector('th');
  const c = {
    cls,
    head: { bg: cs(th).backgroundColor, fg: cs(th).color },
    line: cs(th).borderTopColor,
    date: { bg: cs(plain.cells[0]).backgroundColor, fg: cs(plain.cells[0]).color },
    row: cs(plain.cells[1]).backgroundColor,
    weekendDate: cs(weekend.cells[0]).backgroundColor,
    weekendRow: cs(weekend.cells[1]).backgroundColor,
    hol: { bg: cs(hol.cells[0]).backgroundColor, fg: cs(hol.cells[0]).color },
    holWeekend: cs(holWeekend.cells[0]).backgroundColor,
    ink: cs(document.body).color,
    muted: cs($('pubCard').querySelector('.note')).color,
    title: cs($('pubCard').querySelector('h2')).color,
    bad: cs(document.documentElement).getPropertyValue('--bad').trim() || '#b91c1c',
    family: cs(document.body).fontFamily,
  };
  probe.remove();
  return c;
}

// Text wrapped to a width: after "、" where it can, else between any two characters.
function wrap(ctx, text, width) {
  const lines = [];
  let line = '';
  for (const piece of text.match(/[^、]*、?/g).filter(Boolean)) {
    if (line && ctx.measureText(line + piece).width > width) {
      lines.push(line);
      line = '';
    }
    for (const ch of piece) {
      if (line && ctx.measureText(line + ch).width > width) {
        lines.push(line);
        line = '';
      }
      line += ch;
    }
  }
  if (line) lines.push(line);
  return lines;
}

function roundRect(ctx, x, y, w, h, r) {
  ctx.beginPath();
  ctx.moveTo(x + r, y);
  ctx.arcTo(x + w, y, x + w, y + h, r);
  ctx.arcTo(x + w, y + h, x, y + h, r);
  ctx.arcTo(x, y + h, x, y, r);
  ctx.arcTo(x, y, x + w, y, r);
  ctx.closePath();
}

// The legend as lines of items (a swatch and its text), wrapped to the page's width.
function legendLines(ctx, v, c) {
  ctx.font = `${FONT}px ${c.family}`;
  const items = v.legend.map((it) => ({ ...it, w: 36 + ctx.measureText(it.text).width }));
  const lines = [[]];
  let used = 0;
  for (const it of items) {
    if (used && used + 28 + it.w > W - 2 * M) {
      lines.push([]);
      used = 0;
    }
    lines.at(-1).push(it);
    used += (used ? 28 : 0) + it.w;
  }
  return lines;
}

// The persons in groups that fit across the page, each column wide enough for its name and
// every label of the month.
function personGroups(ctx, v, c) {
  ctx.font = `bold ${FONT}px ${c.family}`;
  let widest = 0;
  for (const p of v.persons) widest = Math.max(widest, ctx.measureText(p).width + 16);
  for (const r of v.rows) for (const cell of r.cells) if (cell.text) widest = Math.max(widest, ctx.measureText(cell.text).width + 28);
  const room = W - 2 * M - DATE_W - WD_W;
  const perPage = Math.max(1, Math.floor(room / Math.min(room, Math.ceil(widest))));
  const groups = [];
  for (let i = 0; i < v.persons.length; i += perPage) groups.push(v.persons.slice(i, i + perPage).map((_, k) => i + k));
  return groups.length ? groups : [[]];
}

function fitText(ctx, text, width) {
  if (ctx.measureText(text).width <= width) return text;
  let t = text;
  while (t.length > 1 && ctx.measureText(t + '…').width > width) t = t.slice(0, -1);
  return t + '…';
}

// The pages: each a list of day indexes and a group of persons.
function layout(ctx, v, c) {
  const legend = legendLines(ctx, v, c);
  ctx.font = `${FONT}px ${c.family}`;
  const missing = v.missing ? wrap(ctx, v.missing, W - 2 * M) : [];
  const top = M + 52 + 12 + 40 + 20;  // title, page line, gap
  const bottom = 24 + legend.length * 44 + (missing.length ? 12 + missing.length * 40 : 0) + M;
  const fit = Math.max(1, Math.floor((PAGE_MAX - top - HEAD - bottom) / ROW));
  const days = v.rows.length;
  const chunks = Math.max(1, Math.ceil(days / fit));
  const per = Math.ceil(days / chunks) || 1;
  const pages = [];
  for (const group of personGroups(ctx, v, c))
    for (let start = 0; start < Math.max(days, 1); start += per)
      pages.push({ days: v.rows.slice(start, start + per), group });
  return { pages, legend, missing, top, bottom };
}

function drawPage(v, c, page, k, plan) {
  const canvas = document.createElement('canvas');
  canvas.width = W;
  canvas.height = plan.top + HEAD + page.days.length * ROW + plan.bottom;
  const ctx = canvas.getContext('2d');
  ctx.fillStyle = '#ffffff';
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  ctx.textBaseline = 'middle';

  // Heading: the shop and the month; then which days (and persons) this page holds.
  ctx.fillStyle = c.title;
  ctx.font = `bold 44px ${c.family}`;
  ctx.fillText(fitText(ctx, v.title, W - 2 * M), M, M + 26);
  ctx.fillStyle = c.muted;
  ctx.font = `${FONT}px ${c.family}`;
  const first = page.days[0]?.date ?? '', last = page.days.at(-1)?.date ?? '';
  const of = plan.pages.length > 1 ? `第 ${k + 1}／${plan.pages.length} 張　` : '';
  ctx.fillText(fitText(ctx, `${of}${first}–${last}`, W - 2 * M), M, M + 52 + 12 + 20);

  const colW = page.group.length ? (W - 2 * M - DATE_W - WD_W) / page.group.length : 0;
  const x0 = M, y0 = plan.top;
  const tableW = DATE_W + WD_W + colW * page.group.length;
  const cellText = (text, x, w, y, font, colour) => {
    ctx.font = font;
    ctx.fillStyle = colour;
    ctx.textAlign = 'center';
    ctx.fillText(fitText(ctx, text, w - 8), x + w / 2, y);
    ctx.textAlign = 'left';
  };

  // Column heads.
  ctx.fillStyle = c.head.bg;
  ctx.fillRect(x0, y0, tableW, HEAD);
  const bold = `bold ${FONT}px ${c.family}`;
  cellText('日期', x0, DATE_W, y0 + HEAD / 2, bold, c.head.fg);
  cellText('星期', x0 + DATE_W, WD_W, y0 + HEAD / 2, bold, c.head.fg);
  page.group.forEach((p, i) => cellText(v.persons[p], x0 + DATE_W + WD_W + i * colW, colW, y0 + HEAD / 2, bold, c.head.fg));

  page.days.forEach((r, j) => {
    const y = y0 + HEAD + j * ROW;
    ctx.fillStyle = r.weekend ? c.weekendRow : c.row;
    ctx.fillRect(x0, y, tableW, ROW);
    const dateBg = r.hol ? (r.weekend ? c.holWeekend : c.hol.bg) : r.weekend ? c.weekendDate : c.date.bg;
    ctx.fillStyle = dateBg;
    ctx.fillRect(x0, y, DATE_W + WD_W, ROW);
    const fg = r.hol ? c.hol.fg : c.ink;
    cellText(r.date, x0, DATE_W, y + ROW / 2, `bold ${FONT}px ${c.family}`, fg);
    cellText(r.wd, x0 + DATE_W, WD_W, y + ROW / 2, `${r.hol ? 'bold ' : ''}${FONT}px ${c.family}`, r.hol ? fg : c.muted);
    page.group.forEach((p, i) => {
      const cell = r.cells[p];
      if (!cell || !cell.text) return;
      const x = x0 + DATE_W + WD_W + i * colW;
      const colour = c.cls[cell.cls] || { bg: 'transparent', fg: c.ink };
      ctx.font = bold;
      const w = Math.min(colW - 12, Math.max(ctx.measureText(cell.text).width + 20, 84));
      ctx.fillStyle = colour.bg;
      roundRect(ctx, x + (colW - w) / 2, y + 8, w, ROW - 16, 8);
      ctx.fill();
      cellText(cell.text, x, colW, y + ROW / 2, bold, colour.fg);
    });
  });

  // Grid lines.
  ctx.strokeStyle = c.line;
  ctx.lineWidth = 2;
  const rowsH = HEAD + page.days.length * ROW;
  for (let j = 0; j <= page.days.length + 1; j++) {
    const y = y0 + (j === 0 ? 0 : HEAD + (j - 1) * ROW);
    ctx.beginPath();
    ctx.moveTo(x0, y);
    ctx.lineTo(x0 + tableW, y);
    ctx.stroke();
  }
  const xs = [x0, x0 + DATE_W, x0 + DATE_W + WD_W, ...page.group.map((_, i) => x0 + DATE_W + WD_W + (i + 1) * colW)];
  for (const x of xs) {
    ctx.beginPath();
    ctx.moveTo(x, y0);
    ctx.lineTo(x, y0 + rowsH);
    ctx.stroke();
  }

  // Legend, then what is still missing.
  let y = y0 + rowsH + 24;
  ctx.font = `${FONT}px ${c.family}`;
  for (const line of plan.legend) {
    let x = M;
    for (const it of line) {
      ctx.fillStyle = it.kind === 'shift' ? (c.cls[it.cls]?.bg ?? c.head.bg) : it.kind === 'holiday' ? c.hol.bg : c.weekendDate;
      roundRect(ctx, x, y + 22 - 13, 26, 26, 6);
      ctx.fill();
      ctx.fillStyle = c.muted;
      ctx.fillText(it.text, x + 36, y + 22);
      x += it.w + 28;
    }
    y += 44;
  }
  if (plan.missing.length) {
    y += 12;
    ctx.fillStyle = c.bad;
    for (const l of plan.missing) {
      ctx.fillText(l, M, y + 20);
      y += 40;
    }
  }
  return canvas;
}

const toPng = (canvas) => new Promise((ok, fail) =>
  canvas.toBlob((b) => (b ? ok(b) : fail(new Error('無法產生圖片'))), 'image/png'));

// The pages of the picture as PNG blobs with their file names.
export async function drawPicture() {
  const v = engine.pictureView(state.DATA, state.last);
  const c = pageColours();
  if (document.fonts?.load) await document.fonts.load(`bold ${FONT}px ${c.family}`, v.title).catch(() => {});
  const ctx = document.createElement('canvas').getContext('2d');
  const plan = layout(ctx, v, c);
  const files = [];
  for (let k = 0; k < plan.pages.length; k++) {
    const name = plan.pages.length > 1 ? `${v.stem}_${k + 1}.png` : `${v.stem}.png`;
    files.push({ data: await toPng(drawPage(v, c, plan.pages[k], k, plan)), name, type: 'image/png' });
  }
  return files;
}

async function savePicture() {
  if (!state.last) {
    toast(NOT_YET);
    return;
  }
  try {
    const files = await drawPicture();
    await downloadAll(files);
    toast(files.length > 1 ? `已下載班表圖片（${files.length} 張）` : '已下載班表圖片');
  } catch (e) {
    alert('無法產生圖片：' + (e && e.message ? e.message : String(e)));
  }
}

// ---- the card -------------------------------------------------------------------------------

// After each new rota: the person list follows the result's roster, and parts of an older
// text are put away.
function renderPublish() {
  const sel = $('pubPerson');
  if (!sel) return;
  const persons = state.last?.model?.P ?? [];
  const keep = sel.value;
  sel.innerHTML = '<option value="">全部人員（每人一個檔）</option>' +
    persons.map((p) => `<option value="${esc(p)}">${esc(p)}</option>`).join('');
  sel.value = persons.includes(keep) ? keep : '';
  $('pubParts').hidden = true;
  $('pubParts').innerHTML = '';
  $('pubText').hidden = true;
  $('pubText').value = '';
}

export function initPublish() {
  $('btnLineText').addEventListener('click', copyLineText);
  $('btnPicture').addEventListener('click', savePicture);
  $('btnIcs').addEventListener('click', saveCalendars);
  onChange([RESULT, EDIT], renderPublish);
}

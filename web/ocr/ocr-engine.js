// The OCR engine wrapper, published to the page as OcrEngine. It owns the one Tesseract worker
// (Traditional Chinese, LSTM only), started from the worker script that the build embedded in
// ocr/ocr-worker-data, and prepares each screenshot before recognition so that pale names and
// thin strokes survive: tall phone screenshots lose their bars and avatars, every image
// is enlarged and stretched to high-contrast grey. Nothing is uploaded or downloaded.
import { base64Bytes } from '../src/base64.js';

export const MISSING_LIBRARY = '缺少 ocr/tesseract.min（請確認 ocr 資料夾和 HTML 放在一起）';
export const MISSING_WORKER_DATA = '缺少 ocr/ocr-worker-data（請確認 ocr 資料夾和 HTML 放在一起）';

// The engine asks for chi_tra.traineddata.gz under this base; the worker's glue answers from
// its embedded file table, so the address is never contacted (.invalid never resolves).
const LANG_BASE = 'https://ocr-data.invalid/lang';

let workerPromise = null;
let statusCallback = null;

const roundHalfUp = (x) => Math.floor(x + 0.5);

export const TOO_LARGE = '圖片太大（超過 4000 萬像素），請裁切或縮小後再上傳';
export const NOT_AN_IMAGE = '無法讀取這張圖片（檔案不是圖片或已損壞）';

// Images beyond this many pixels are refused: the canvas would fail or stall the page.
const MAX_PIXELS = 40e6;

// The part of the image that holds the chat text. A tall phone screenshot loses its reaction
// icons (11 % right), status bar and chat header (10 % top) and input bar (7 % bottom). Its
// left edge stays: the "留言 N" line under the post starts there; the avatars in that column
// are painted out instead (whitenAvatars). Anything else is kept whole.
export function cropRect(w, h) {
  if (h / w >= 1.5) {
    return { x: 0, y: roundHalfUp(0.10 * h), w: roundHalfUp(0.89 * w), h: roundHalfUp(0.83 * h) };
  }
  return { x: 0, y: 0, w, h };
}

// Every crop is brought to about 1200 px wide (the recogniser reads the chat's text best at
// that size), but never enlarged more than 1.8 times.
export function scaleFor(cropWidth) {
  return Math.min(1.8, 1200 / cropWidth);
}

export function targetSize(crop) {
  const s = scaleFor(crop.w);
  return { w: roundHalfUp(crop.w * s), h: roundHalfUp(crop.h * s) };
}

// White margin around the prepared image: text touching the edge is misread.
export const PAD = 24;

// The chat's pale greys (names, timestamps, about luma 135 to 165) turn black with the text;
// light greys (the bubble, about 240) turn white; the band between is stretched linearly.
export function greyOf(luma) {
  if (luma >= 230) return 255;
  if (luma <= 165) return 0;
  return roundHalfUp(((luma - 165) * 255) / 65);
}

function greyPixels(data) {
  for (let i = 0; i < data.length; i += 4) {
    const g = greyOf(0.299 * data[i] + 0.587 * data[i + 1] + 0.114 * data[i + 2]);
    data[i] = g;
    data[i + 1] = g;
    data[i + 2] = g;
  }
}

// Avatars sit at the left edge as blobs about a tenth of the screen width tall; text there
// (the "留言 N" line, the post) is a third of that. A run of rows inked within the first 12 %
// of the width that is taller than 7 % of the width is an avatar: it is painted white from
// the left edge up to the first blank column after it, so that the name beside it stays.
// `screenW` is the screenshot's width at the prepared scale; the image starts `pad` pixels in.
export function whitenAvatars(data, width, height, pad, screenW) {
  const detectW = Math.min(width, pad + Math.round(0.12 * screenW));
  const scanW = Math.min(width, pad + Math.round(0.2 * screenW));
  const minRun = 0.07 * screenW;
  const dark = (x, y) => data[(y * width + x) * 4] < 200;
  const inked = (y) => {
    for (let x = 0; x < detectW; x++) if (dark(x, y)) return true;
    return false;
  };
  const columnInked = (x, y0, y1) => {
    for (let y = y0; y < y1; y++) if (dark(x, y)) return true;
    return false;
  };
  for (let y = 0; y < height;) {
    if (!inked(y)) {
      y++;
      continue;
    }
    let e = y;
    while (e < height && inked(e)) e++;
    if (e - y >= minRun) {
      let x = 0;
      while (x < scanW && !columnInked(x, y, e)) x++;
      while (x < scanW && columnInked(x, y, e)) x++;
      for (let yy = y; yy < e; yy++) {
        for (let xx = 0; xx < x; xx++) {
          const i = (yy * width + xx) * 4;
          data[i] = data[i + 1] = data[i + 2] = 255;
        }
      }
    }
    y = e;
  }
}

// Resolves to a loaded image element, or null when the source cannot be decoded (or is of a
// kind that is handed to the engine as it is).
function loadImage(source) {
  let url;
  let temporary = false;
  if (typeof source === 'string') url = source;
  else if (typeof Blob !== 'undefined' && source instanceof Blob) {
    url = URL.createObjectURL(source);
    temporary = true;
  } else return Promise.resolve(null);
  return new Promise((resolve) => {
    const img = new Image();
    const done = (ok) => {
      if (temporary) URL.revokeObjectURL(url);
      resolve(ok ? img : null);
    };
    img.onload = () => done(true);
    img.onerror = () => done(false);
    img.src = url;
  });
}

class InputError extends Error {}

// The prepared canvas, or the source unchanged whenever preparation is not possible. A URL or
// file that does not decode as an image, and an image too large to prepare, are refused
// (InputError) rather than handed to the engine.
export async function preprocess(source) {
  if (typeof document === 'undefined' || typeof Image === 'undefined') return source;
  let img;
  try {
    img = await loadImage(source);
  } catch {
    return source;
  }
  if (!img) {
    if (typeof source === 'string' || (typeof Blob !== 'undefined' && source instanceof Blob)) throw new InputError(NOT_AN_IMAGE);
    return source;
  }
  const w = img.naturalWidth || img.width;
  const h = img.naturalHeight || img.height;
  if (w * h > MAX_PIXELS) throw new InputError(TOO_LARGE);
  try {
    if (!w || !h) return source;
    const crop = cropRect(w, h);
    const size = targetSize(crop);
    const canvas = document.createElement('canvas');
    canvas.width = size.w + 2 * PAD;
    canvas.height = size.h + 2 * PAD;
    const ctx = canvas.getContext('2d', { willReadFrequently: true });
    ctx.fillStyle = '#fff';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'high';
    ctx.drawImage(img, crop.x, crop.y, crop.w, crop.h, PAD, PAD, size.w, size.h);
    const pixels = ctx.getImageData(0, 0, canvas.width, canvas.height);
    greyPixels(pixels.data);
    if (crop.x === 0 && crop.w < w) whitenAvatars(pixels.data, canvas.width, canvas.height, PAD, w * scaleFor(crop.w));
    ctx.putImageData(pixels, 0, 0);
    return canvas;
  } catch {
    return source;
  }
}

function rejected(message) {
  const p = Promise.reject(new Error(message));
  p.catch(() => {}); // remembered for later callers; not an unhandled rejection by itself
  return p;
}

async function createWorker() {
  const bytes = base64Bytes(globalThis.OCR_WORKER_B64);
  const url = URL.createObjectURL(new Blob([bytes], { type: 'text/javascript' }));
  return globalThis.Tesseract.createWorker('chi_tra', 1, {
    workerPath: url,
    workerBlobURL: false,
    langPath: LANG_BASE,
    gzip: true,
    cacheMethod: 'none',
    logger: (m) => {
      const cb = statusCallback;
      if (cb) cb(m);
    },
    errorHandler: (e) => console.warn('[ocr]', e),
  });
}

// The one worker. Callers arriving while it starts share the same promise; a failed start is
// forgotten so the next request tries again, while missing engine files stay a failure until
// the page is opened again.
export function ensureWorker() {
  if (workerPromise) return workerPromise;
  const T = globalThis.Tesseract;
  if (!T || typeof T.createWorker !== 'function') return (workerPromise = rejected(MISSING_LIBRARY));
  if (typeof globalThis.OCR_WORKER_B64 !== 'string' || !globalThis.OCR_WORKER_B64) {
    return (workerPromise = rejected(MISSING_WORKER_DATA));
  }
  const p = createWorker().catch((e) => {
    if (workerPromise === p) workerPromise = null;
    throw e;
  });
  workerPromise = p;
  return p;
}

// A recognised word the recogniser gives less confidence than this (0 to 100) makes its line
// doubtful; the circles and crosses of the rows are left out, being low anyway and read
// tolerantly by the parser.
const DOUBT_BELOW = 40;
const MARKS_ONLY = /^[0OoQ〇Xx×]+$/;

// The lines of a recognition's TSV output with a doubtful word in them, each as its words
// joined without spaces.
export function doubtfulLines(tsv) {
  const lines = new Map();
  for (const row of String(tsv || '').split('\n')) {
    const f = row.split('\t');
    if (f[0] !== '5' || f.length < 12) continue;
    const key = f.slice(1, 5).join('.');
    const line = lines.get(key) || { text: '', doubt: false };
    const word = f[11].trim();
    line.text += word;
    if (Number(f[10]) < DOUBT_BELOW && /[\u4e00-\u9fff0-9]/.test(word) && !MARKS_ONLY.test(word)) line.doubt = true;
    lines.set(key, line);
  }
  return [...lines.values()].filter((l) => l.doubt && l.text).map((l) => l.text);
}

async function run(source, onStatus, output) {
  statusCallback = typeof onStatus === 'function' ? onStatus : null;
  const [worker, image] = await Promise.all([ensureWorker(), preprocess(source)]);
  return worker.recognize(image, {}, output);
}

// The text of one screenshot, lines separated by line feeds. Only one recognition may run at
// a time: the status callback is a single slot that the latest request takes over.
export async function recognize(source, onStatus) {
  const result = await run(source, onStatus, { text: true });
  return (result && result.data && result.data.text) || '';
}

// The same, with the lines the recogniser was unsure of: {text, doubtful: [line texts]}.
export async function recognizeDetailed(source, onStatus) {
  const result = await run(source, onStatus, { text: true, tsv: true });
  const data = (result && result.data) || {};
  return { text: data.text || '', doubtful: doubtfulLines(data.tsv) };
}

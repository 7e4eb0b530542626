// The OCR engine wrapper, published to the page as OcrEngine. It owns the one Tesseract worker
// (Traditional Chinese, LSTM only), started from the worker script that the build embedded in
// ocr/ocr-worker-data, and prepares each screenshot before recognition so that pale names and
// thin strokes survive: tall phone screenshots are cropped to the message column, every image
// is enlarged and stretched to high-contrast grey. Nothing is uploaded or downloaded.

export const MISSING_LIBRARY = '缺少 ocr/tesseract.min（請確認 ocr 資料夾和 HTML 放在一起）';
export const MISSING_WORKER_DATA = '缺少 ocr/ocr-worker-data（請確認 ocr 資料夾和 HTML 放在一起）';

// The engine asks for chi_tra.traineddata.gz under this base; the worker's glue answers from
// its embedded file table, so the address is never contacted (.invalid never resolves).
const LANG_BASE = 'https://ocr-data.invalid/lang';

let workerPromise = null;
let statusCallback = null;

const roundHalfUp = (x) => Math.floor(x + 0.5);

// The part of the image that holds the chat text. A tall phone screenshot loses its avatar
// column (13 % left), reaction icons (11 % right), status bar and chat header (10 % top) and
// input bar (7 % bottom); anything else is kept whole.
export function cropRect(w, h) {
  if (h / w >= 1.5) {
    return { x: roundHalfUp(0.13 * w), y: roundHalfUp(0.10 * h), w: roundHalfUp(0.76 * w), h: roundHalfUp(0.83 * h) };
  }
  return { x: 0, y: 0, w, h };
}

// Narrow crops grow to about 1200 px wide but never more than 1.8 times; wide ones by a quarter.
export function scaleFor(cropWidth) {
  return cropWidth < 900 ? Math.min(1.8, 1200 / cropWidth) : 1.25;
}

export function targetSize(crop) {
  const s = scaleFor(crop.w);
  return { w: roundHalfUp(crop.w * s), h: roundHalfUp(crop.h * s) };
}

// Light greys (the chat bubble, light backgrounds) turn white and dark greys black; the band
// between is stretched linearly over the whole range.
export function greyOf(luma) {
  if (luma >= 225) return 255;
  if (luma <= 85) return 0;
  return roundHalfUp(((luma - 85) * 255) / 140);
}

function greyPixels(data) {
  for (let i = 0; i < data.length; i += 4) {
    const g = greyOf(0.299 * data[i] + 0.587 * data[i + 1] + 0.114 * data[i + 2]);
    data[i] = g;
    data[i + 1] = g;
    data[i + 2] = g;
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

// The prepared canvas, or the source unchanged whenever preparation is not possible.
export async function preprocess(source) {
  if (typeof document === 'undefined' || typeof Image === 'undefined') return source;
  let img;
  try {
    img = await loadImage(source);
  } catch {
    return source;
  }
  if (!img) return source;
  try {
    const w = img.naturalWidth || img.width;
    const h = img.naturalHeight || img.height;
    if (!w || !h) return source;
    const crop = cropRect(w, h);
    const size = targetSize(crop);
    const canvas = document.createElement('canvas');
    canvas.width = size.w;
    canvas.height = size.h;
    const ctx = canvas.getContext('2d', { willReadFrequently: true });
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'high';
    ctx.drawImage(img, crop.x, crop.y, crop.w, crop.h, 0, 0, size.w, size.h);
    const pixels = ctx.getImageData(0, 0, size.w, size.h);
    greyPixels(pixels.data);
    ctx.putImageData(pixels, 0, 0);
    return canvas;
  } catch {
    return source;
  }
}

function decodeBase64(text) {
  const bin = atob(text);
  const bytes = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
  return bytes;
}

function rejected(message) {
  const p = Promise.reject(new Error(message));
  p.catch(() => {}); // remembered for later callers; not an unhandled rejection by itself
  return p;
}

async function createWorker() {
  const bytes = decodeBase64(globalThis.OCR_WORKER_B64);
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

// The text of one screenshot, lines separated by line feeds. Only one recognition may run at
// a time: the status callback is a single slot that the latest request takes over.
export async function recognize(source, onStatus) {
  statusCallback = typeof onStatus === 'function' ? onStatus : null;
  const [worker, image] = await Promise.all([ensureWorker(), preprocess(source)]);
  const result = await worker.recognize(image);
  return (result && result.data && result.data.text) || '';
}

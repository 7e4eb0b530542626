// The OCR engine's scripts (about 8 MB with the language data) load when they are first
// needed, so that start-up does not wait for them: when the import tab is first opened or a
// screenshot comes in. They load once, in their order, from the ocr folder beside the page
// (which the offline copy holds too). A script that fails to load leaves the engine to say
// what it misses, as it does on its own; without the engine itself the load fails and is
// forgotten, so the next need tries again.
const SCRIPTS = ['ocr/tesseract.min', 'ocr/ocr-worker-data', 'ocr/ocr-engine'];

let loading = null;

function addScript(src) {
  return new Promise((resolve) => {
    const el = document.createElement('script');
    el.src = src;
    el.onload = () => resolve();
    el.onerror = () => {
      el.remove();
      resolve();
    };
    document.body.appendChild(el);
  });
}

// Resolves once globalThis.OcrEngine is there.
export function loadOcr() {
  if (globalThis.OcrEngine) return Promise.resolve();
  if (!loading) {
    loading = SCRIPTS.reduce((p, src) => p.then(() => addScript(src)), Promise.resolve()).then(() => {
      if (!globalThis.OcrEngine) throw new Error('辨識引擎沒有載入');
    });
    loading.catch(() => (loading = null));
  }
  return loading;
}

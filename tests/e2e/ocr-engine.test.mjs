// The OCR engine in the real page, with the network cut: the worker, its core and the chi_tra
// data must all come from the page's own files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { join } from 'node:path';
import { webDir, useBrowser } from './lib/browser.mjs';
import { openOffline, fixture, cer } from './lib/offline.mjs';

const env = useBrowser();

// Hands a fixture PNG to the page as an in-memory file.
const recognizeIn = (page, name) => page.evaluate(async ({ b64 }) => {
  const bin = atob(b64);
  const bytes = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
  const statuses = [];
  const text = await OcrEngine.recognize(new Blob([bytes], { type: 'image/png' }), (m) => statuses.push(m.status));
  return { text, statuses: [...new Set(statuses)] };
}, { b64: fixture(name).toString('base64') });

for (const [how, url] of [['http', () => env.server.url], ['file://', () => pathToFileURL(join(webDir, 'index.html')).href]]) {
  test(`screenshots are recognised offline with one worker (${how})`, async () => {
    const { context, page, errors, foreign } = await openOffline(env.browser, url());
    const first = await recognizeIn(page, 'd03.png');
    assert.ok(cer(fixture('d03.txt', 'utf8'), first.text) < 0.2, first.text);
    assert.ok(first.statuses.includes('initializing tesseract'), first.statuses.join());
    assert.ok(first.statuses.includes('loading language traineddata'), first.statuses.join());
    assert.ok(first.statuses.includes('recognizing text'));

    // The second recognition reuses the worker: no start-up statuses again.
    const second = await recognizeIn(page, 'd05.png');
    assert.deepEqual(second.statuses, ['recognizing text']);
    assert.ok(cer(fixture('d05.txt', 'utf8'), second.text) < 0.2, second.text);
    assert.deepEqual(foreign, []);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test('preparation crops tall screenshots, scales, pads and stretches grey; refuses what is no image', async () => {
  const { context, page } = await openOffline(env.browser, env.server.url);
  const sizes = await page.evaluate(async () => {
    const out = [];
    for (const [w, h] of [[1080, 2340], [1440, 3200], [750, 1334], [1200, 800]]) {
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      const ctx = c.getContext('2d');
      ctx.fillStyle = 'rgb(198,198,198)';
      ctx.fillRect(0, 0, w, h);
      const blob = await new Promise((ok) => c.toBlob(ok, 'image/png'));
      const prepared = await OcrEngine.preprocess(blob);
      const g = prepared.getContext('2d');
      const mid = g.getImageData(prepared.width >> 1, prepared.height >> 1, 1, 1).data;
      const edge = g.getImageData(5, 5, 1, 1).data;
      out.push([prepared.width, prepared.height, mid[0], mid[3], edge[0]]);
    }
    return out;
  });
  // 24 px of white margin on every side.
  assert.deepEqual(sizes, [[1248, 2473, 129, 255, 255], [1248, 2534, 129, 255, 255], [1248, 2037, 129, 255, 255], [1248, 848, 129, 255, 255]]);
  const refused = await page.evaluate(async () => {
    const junk = new Blob([new Uint8Array([1, 2, 3])], { type: 'image/png' });
    try {
      await OcrEngine.preprocess(junk);
      return 'prepared';
    } catch (e) {
      return e.message;
    }
  });
  assert.equal(refused, '無法讀取這張圖片（檔案不是圖片或已損壞）');
  await context.close();
});

test('without the worker data every recognition fails with the same message', async () => {
  const { context, page } = await openOffline(env.browser, env.server.url, { block: ['ocr/ocr-worker-data'] });
  const msgs = await page.evaluate(async () => {
    const out = [];
    for (let i = 0; i < 2; i++) {
      try {
        await OcrEngine.recognize('data:,', () => {});
        out.push('resolved');
      } catch (e) {
        out.push(e.message);
      }
    }
    return out;
  });
  assert.deepEqual(msgs, Array(2).fill('缺少 ocr/ocr-worker-data（請確認 ocr 資料夾和 HTML 放在一起）'));
  await context.close();
});

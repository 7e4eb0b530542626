// Driving the import tab: files by the chooser, a drop and a paste, waiting for the queue,
// choosing persons, reading the preview grid.
import { join } from 'node:path';
import { fixture, fixturesDir } from './offline.mjs';

export const shot = (name) => join(fixturesDir(), name);

// {name, type, b64} records for files built inside the page.
export const fileRecord = (name, type = 'image/png', bytes = fixture(name)) => ({ name, type, b64: Buffer.from(bytes).toString('base64') });

const inPageFiles = `(list) => list.map(({ name, type, b64 }) => {
  const bin = atob(b64);
  const bytes = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
  return new File([bytes], name, { type });
})`;

export async function openImportTab(page) {
  await page.click('.tab[data-tab="import"]');
}

export async function choose(page, names) {
  await page.setInputFiles('#fileImgs', names.map(shot));
}

// Drags the files over the drop zone and drops them; returns whether the zone showed `drag`.
export async function drop(page, records) {
  return page.evaluate(async ({ records, make }) => {
    const files = (0, eval)(make)(records);
    const dt = new DataTransfer();
    for (const f of files) dt.items.add(f);
    const dz = document.getElementById('dropzone');
    dz.dispatchEvent(new DragEvent('dragover', { dataTransfer: dt, bubbles: true, cancelable: true }));
    const dragged = dz.classList.contains('drag');
    dz.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    return dragged && !dz.classList.contains('drag');
  }, { records, make: inPageFiles });
}

// Pastes the files as clipboard content somewhere in the page; returns whether the page
// suppressed the default paste.
export async function paste(page, records) {
  return page.evaluate(({ records, make }) => {
    const dt = new DataTransfer();
    for (const f of (0, eval)(make)(records)) dt.items.add(f);
    const ev = new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true });
    document.body.dispatchEvent(ev);
    return ev.defaultPrevented;
  }, { records, make: inPageFiles });
}

// Records every status text of the busy indicator and the most screenshots ever running at
// once.
export async function watchQueue(page) {
  await page.evaluate(() => {
    window.__statuses = [];
    window.__maxRunning = 0;
    const st = document.getElementById('ocrStatus');
    new MutationObserver(() => {
      const t = st.textContent;
      if (window.__statuses[window.__statuses.length - 1] !== t) window.__statuses.push(t);
    }).observe(st, { childList: true, characterData: true, subtree: true });
    new MutationObserver(() => {
      const running = [...document.querySelectorAll('#impImgs .st')].filter((s) => s.textContent === '辨識中…').length;
      window.__maxRunning = Math.max(window.__maxRunning, running);
    }).observe(document.getElementById('impImgs'), { childList: true, characterData: true, subtree: true });
  });
}

export const queueLog = (page) => page.evaluate(() => ({ statuses: window.__statuses, maxRunning: window.__maxRunning }));

// Waits until no screenshot is waiting or running and the busy indicator is gone.
export async function settle(page, timeout = 120000) {
  await page.waitForFunction(() => {
    const sts = [...document.querySelectorAll('#impImgs .st')].map((s) => s.textContent);
    return sts.length > 0 && sts.every((t) => !/等待辨識|辨識中…/.test(t)) &&
      getComputedStyle(document.getElementById('ocrLoading')).display === 'none';
  }, null, { timeout });
}

export const imageRows = (page) => page.$$eval('#impImgs .imp-img', (rows) => rows.map((r) => ({
  name: r.querySelector('b').textContent,
  status: r.querySelector('.st').textContent,
  text: r.querySelector('textarea').value,
})));

export const messages = (page) => page.$$eval('#impBlocks .imp-block', (els) => els.map((el) => ({
  name: el.querySelector('.nm').textContent,
  where: el.querySelector('.hd .note').textContent,
  person: el.querySelector('.imp-person').value,
  adopted: el.querySelector('.imp-adopt').checked,
  sum: el.querySelector('.sum').textContent,
})));

// Chooses the person of the i-th message card.
export async function setPerson(page, i, person) {
  await page.locator('#impBlocks .imp-block').nth(i).locator('.imp-person').selectOption(person);
}

// Replaces the text of the i-th screenshot and commits it, as leaving the field does.
export async function typeText(page, i, text) {
  const ta = page.locator('#impImgs .imp-img').nth(i).locator('textarea');
  await ta.fill(text);
  await ta.evaluate((el) => el.blur());
}

// The preview grid: header persons and, per date key, each column's text, class and note
// (and, for a cell the import is unsure of, its reasons).
export const grid = (page) => page.evaluate(() => {
  const rows = [...document.querySelectorAll('#impGrid tr')];
  const persons = [...rows[0].querySelectorAll('th')].slice(2).map((th) => th.textContent);
  const days = {};
  for (const r of rows.slice(1)) {
    const date = r.querySelector('.dcol').textContent.replace(/\s*⚠$/, '');
    days[date] = [...r.querySelectorAll('.ig-cell')].map((c) => ({
      text: c.firstChild ? c.firstChild.textContent : '',
      cls: [...c.classList].find((k) => /^ig-(rest|ok|black|x)$/.test(k)),
      note: c.querySelector('.ig-sub')?.textContent || '',
      ...(c.dataset.unsure ? { unsure: c.dataset.unsure } : {}),
    }));
  }
  return { persons, days };
});

// Sending the rota to the staff from the schedule tab, in Chromium: the LINE text through the
// real clipboard (checked against the rota the page shows), a text too long for one message
// in parts, the phone picture downloaded, decoded and saved for a look, the calendar files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile, mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { openPage, root, useBrowser } from './lib/browser.mjs';

const env = useBrowser();
const shots = join(root, 'build', 'screenshots');
const seedText = await readFile(join(root, 'core', 'month', 'seed-month.json'), 'utf8');
const HEADING = 'Quorrin 116年1月 班表';

async function open(options) {
  const o = await openPage(env.browser, env.server.url, options);
  await o.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(env.server.url).origin });
  return o;
}

const clipboard = (page) => page.evaluate(() => navigator.clipboard.readText());

async function clickAndToast(page, selector, toast) {
  await page.click(selector);
  await page.waitForFunction((t) => document.querySelector('#toast.show')?.textContent === t, toast, { timeout: 10000 });
}

// The rota as the schedule table shows it.
function tableRota(page) {
  return page.evaluate(() => {
    const table = document.getElementById('schedTable');
    return {
      persons: [...table.querySelectorAll('thead th.h-person')].map((th) => th.textContent),
      rows: [...table.querySelectorAll('tbody tr')].map((tr) => ({
        date: tr.cells[0].textContent.replace('⚠', '').trim(),
        labels: [...tr.cells].slice(2).map((td) => td.querySelector('.cell')?.textContent ?? ''),
      })),
    };
  });
}

// The shift labels of a recognised line, longest first ("支援早" is not "早").
const LABELS = ['寒支援', '支援早', '支援晚', '支援六', '10-16', '連早', '連晚', '寒早', '寒晚', '早', '晚'];
function labelsIn(text) {
  const out = [];
  for (let i = 0; i < text.length;) {
    const l = LABELS.find((x) => text.startsWith(x, i));
    if (l) out.push(l);
    i += l ? l.length : 1;
  }
  return out.sort();
}

// The picture read back by the page's own OCR engine (Tesseract, Traditional Chinese).
function recognise(page, bytes) {
  return page.evaluate(async (b64) => {
    const bin = atob(b64);
    const data = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) data[i] = bin.charCodeAt(i);
    return OcrEngine.recognize(new Blob([data], { type: 'image/png' }), () => {});
  }, bytes.toString('base64'));
}

// Clicks and collects `count` downloads with their bytes.
async function downloads(page, selector, count) {
  const got = [];
  const all = new Promise((ok) => {
    const take = (dl) => {
      got.push(dl);
      if (got.length === count) {
        page.off('download', take);
        ok();
      }
    };
    page.on('download', take);
  });
  await page.click(selector);
  await all;
  return Promise.all(got.map(async (dl) => ({ name: dl.suggestedFilename(), bytes: await readFile(await dl.path()) })));
}

test('the LINE text is copied in both layouts and says what the rota on the page says', async () => {
  const { context, page, errors } = await open();
  try {
    const { persons, rows } = await tableRota(page);
    await clickAndToast(page, '#btnLineText', '已複製 LINE 文字（依日期）');
    const byDay = (await clipboard(page)).split('\n');
    assert.equal(byDay[0], HEADING);
    assert.match(byDay[1], /^1\/1（五）【國定假日】連/);
    rows.forEach((r, d) => {
      const line = byDay[1 + d];
      assert.ok(line.startsWith(r.date + '（'), line);
      r.labels.forEach((l, p) => {
        if (!l) return;
        const group = line.split('／').find((g) => g.replace(/^.*）(【國定假日】)?/, '').startsWith(l + ' '));
        assert.ok(group && group.split(' ').pop().split('、').includes(persons[p]), `${persons[p]} ${l} in ${line}`);
      });
    });
    assert.equal(await page.locator('#pubParts').isHidden(), true);
    assert.equal(await page.inputValue('#pubText'), byDay.join('\n'));

    await page.selectOption('#pubLayout', 'person');
    await clickAndToast(page, '#btnLineText', '已複製 LINE 文字（依人員）');
    const byPerson = (await clipboard(page)).split('\n');
    persons.forEach((name, p) => {
      const worked = rows.filter((r) => r.labels[p]).map((r) => `${r.date} ${r.labels[p]}`);
      const line = byPerson[1 + p];
      assert.match(line, new RegExp(`^${name}：.*，共 \\d+\\.\\d 小時$`));
      assert.deepEqual(line.slice(name.length + 1).replace(/，共 .*$/, '').split('、'), worked);
    });
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a text longer than one LINE message comes in numbered parts, each copied by its own button', async () => {
  // Four long names make the by-day text several messages long.
  let text = seedText;
  for (const name of ['Miravel', 'Tunray', 'Quelby', 'Nirrow']) text = text.replaceAll(`"${name}"`, `"${name}${'長'.repeat(160)}"`);
  const { context, page, errors } = await open({ storage: { scheduler_data_v2: text } });
  try {
    assert.equal(await page.locator('#pubParts').isHidden(), true);
    await page.click('#btnLineText');
    await page.waitForSelector('#pubParts button');
    const buttons = page.locator('#pubParts button');
    const count = await buttons.count();
    assert.ok(count >= 3, `${count} parts`);
    await page.waitForFunction((c) => document.querySelector('#toast.show')?.textContent === `已複製第 1／${c} 段 LINE 文字（依日期）`, count);
    const parts = [await clipboard(page)];
    for (let k = 1; k < count; k++) {
      await buttons.nth(k).click();
      await page.waitForFunction(([k, c]) => document.querySelector('#toast.show')?.textContent === `已複製第 ${k + 1}／${c} 段 LINE 文字`, [k, count]);
      parts.push(await clipboard(page));
    }
    assert.equal(await buttons.nth(1).textContent(), '複製第 2 段');
    const dates = [];
    parts.forEach((part, k) => {
      assert.ok(part.length <= 5000, `part ${k + 1}: ${part.length} characters`);
      const [head, ...lines] = part.split('\n');
      assert.equal(head, `${HEADING}（${k + 1}/${count}）`);
      for (const l of lines) if (/^\d+\/\d+（/.test(l)) dates.push(l.split('（')[0]);
    });
    assert.deepEqual(dates, Array.from({ length: 31 }, (_, i) => `1/${i + 1}`));
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// The seed month fits two pages of days; a roster too wide for one page also splits the
// persons, every page keeping the day and weekday columns.
function wideMonth() {
  const D = JSON.parse(seedText);
  for (let i = 1; i <= 8; i++) {
    const name = `Staff${i}號員工`;
    D.persons.push(name);
    for (const code of Object.keys(D.elig)) D.elig[code][name] = D.elig[code].Miravel;
    D.avail[name] = D.avail.Miravel;
  }
  return D;
}

const pictureCases = [
  { name: 'seed', storage: undefined, pages: (n) => n === 2, persons: 6, colours: ['early', 'late', 'support'], read: true },
  { name: 'wide', storage: { scheduler_data_v2: JSON.stringify(wideMonth()) }, pages: (n) => n >= 4 && n % 2 === 0, persons: 14,
    colours: ['early', 'late'] },
];

for (const c of pictureCases) {
  test(`the phone picture (${c.name} month): 1080 px wide pages in the page colours, downloaded and decoded`, async () => {
    const { context, page, errors } = await open({ storage: c.storage });
    try {
      assert.equal(await page.locator('#schedTable thead th.h-person').count(), c.persons);
      await page.click('#btnPicture');
      await page.waitForFunction(() => /^已下載班表圖片/.test(document.querySelector('#toast.show')?.textContent ?? ''));
      const toastText = await page.locator('#toast.show').textContent();
      const count = Number(/（(\d+) 張）/.exec(toastText)?.[1] ?? 1);
      assert.ok(c.pages(count), `${count} pages`);
      // The downloads were offered one after another; fetch them again to read them.
      const files = await downloads(page, '#btnPicture', count);
      assert.deepEqual(files.map((f) => f.name), Array.from({ length: count }, (_, k) => `Quorrin116年1月_班表_${k + 1}.png`));
      await mkdir(shots, { recursive: true });
      for (const [k, f] of files.entries()) {
        assert.equal(f.bytes.subarray(1, 4).toString(), 'PNG');
        const width = f.bytes.readUInt32BE(16), height = f.bytes.readUInt32BE(20);
        assert.equal(width, 1080);
        assert.ok(height > 800 && height <= 1920, `height ${height}`);
        await writeFile(join(shots, `publish-picture-${c.name}-${k + 1}.png`), f.bytes);
        // Decoded in the browser: which of the page's colours the picture holds.
        const seen = await page.evaluate(async (b64) => {
          const img = new Image();
          img.src = 'data:image/png;base64,' + b64;
          await img.decode();
          const canvas = document.createElement('canvas');
          canvas.width = img.width;
          canvas.height = img.height;
          const ctx = canvas.getContext('2d');
          ctx.drawImage(img, 0, 0);
          const px = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
          const want = { early: [226, 239, 218], late: [221, 235, 247], support: [228, 223, 236], holiday: [191, 219, 254] };
          const counts = Object.fromEntries(Object.keys(want).map((key) => [key, 0]));
          for (let i = 0; i < px.length; i += 4)
            for (const [key, [r, g, b]] of Object.entries(want)) if (px[i] === r && px[i + 1] === g && px[i + 2] === b) counts[key]++;
          return counts;
        }, f.bytes.toString('base64'));
        for (const key of c.colours) assert.ok(seen[key] > 1000, `${key} colour on page ${k + 1}: ${seen[key]}`);
        if (k === 0) assert.ok(seen.holiday > 2000, 'holiday dates marked on the first page');
      }
      if (c.read) {
        // Readable as it stands: the OCR finds the heading, the names and most days' shifts.
        const { persons, rows } = await tableRota(page);
        const text = await recognise(page, files[0].bytes);
        const lines = text.split('\n').map((l) => l.replace(/\s+/g, ''));
        assert.ok(lines.some((l) => l.includes('Quorrin116年1月班表')), text);
        const names = persons.filter((n) => text.toLowerCase().includes(n.toLowerCase()));
        assert.ok(names.length >= 4, `names read: ${names}\n${text}`);
        const shown = rows.filter((r) => lines.some((l) => new RegExp(`^${r.date}(?!\\d)`).test(l)));
        const right = shown.filter((r) => {
          const line = lines.find((l) => new RegExp(`^${r.date}(?!\\d)`).test(l));
          return JSON.stringify(labelsIn(line.slice(r.date.length))) === JSON.stringify(r.labels.filter(Boolean).sort());
        });
        assert.ok(right.length >= 10, `${right.length} days read right\n${text}`);
      }
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}

test('calendar files: one for the chosen person, one per person for everyone', async () => {
  const { context, page, errors } = await open();
  try {
    const { persons, rows } = await tableRota(page);
    assert.deepEqual(await page.locator('#pubPerson option').allTextContents(), ['全部人員（每人一個檔）', ...persons]);
    await page.selectOption('#pubPerson', 'Vessa');
    const [one] = await downloads(page, '#btnIcs', 1);
    assert.equal(one.name, 'Quorrin116年1月_班表_Vessa.ics');
    const text = one.bytes.toString('utf8');
    assert.ok(text.startsWith('BEGIN:VCALENDAR\r\n') && text.endsWith('END:VCALENDAR\r\n'));
    const p = persons.indexOf('Vessa');
    const worked = rows.filter((r) => r.labels[p]).map((r) => r.labels[p]);
    assert.deepEqual([...text.matchAll(/\r\nSUMMARY:([^\r]*)/g)].map((m) => m[1]), worked);
    await page.waitForFunction((n) => document.querySelector('#toast.show')?.textContent === `已下載 Vessa 的行事曆檔（${n} 個班）`, worked.length);

    await page.selectOption('#pubPerson', '');
    const all = await downloads(page, '#btnIcs', persons.length);
    assert.deepEqual(all.map((f) => f.name), persons.map((n) => `Quorrin116年1月_班表_${n}.ics`));
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the card at desktop and phone width', async () => {
  const { context, page, errors } = await open();
  try {
    await mkdir(shots, { recursive: true });
    await page.click('#btnLineText');
    await page.locator('#pubCard').screenshot({ path: join(shots, 'publish-card.png') });
    await page.setViewportSize({ width: 390, height: 844 });
    const card = page.locator('#pubCard');
    await card.scrollIntoViewIfNeeded();
    await card.screenshot({ path: join(shots, 'publish-card-390.png') });
    const overflow = await card.evaluate((el) => el.scrollWidth - el.clientWidth);
    assert.ok(overflow <= 0, `the card is ${overflow} px too wide at 390 px`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

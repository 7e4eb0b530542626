// The screenshot import tab end to end, with real recognition and the network cut: files by
// the chooser, a drop and a paste, the queue, mapping messages to persons, the preview grid,
// hand edits, the warnings and the apply.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { mkdir } from 'node:fs/promises';
import { launch, serve, root } from './lib/browser.mjs';
import { openOffline } from './lib/offline.mjs';
import { coreFactory } from '../web/core.mjs';
import {
  openImportTab, choose, drop, paste, watchQueue, queueLog, settle, imageRows, messages, setPerson, typeText, grid,
  fileRecord,
} from './lib/import.mjs';

let browser, server, core;
const call = (name, ...args) => JSON.parse(core[name](...args.map((a) => JSON.stringify(a))));
before(async () => {
  core = await coreFactory()();
  browser = await launch();
  server = await serve();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const NO_NAME = '（沒辨識到名字）';
const stored = (page, key) => page.evaluate((k) => JSON.parse(localStorage.getItem(k) || 'null'), key);
const dialogs = (page) => {
  const seen = [];
  page.on('dialog', async (d) => {
    seen.push({ type: d.type(), message: d.message() });
    await (seen.answer === false ? d.dismiss() : d.accept());
  });
  return seen;
};

// Index of the first message card matching the test, from `from` on.
const findMessage = (list, test, from = 0) => list.findIndex((m, i) => i >= from && test(m));

test('a thread arrives by chooser, drop and paste, is recognised one at a time and applied', async () => {
  // The seed month with weekly rules stored for Miravel, so that their removal shows.
  const seeded = call('getStaffRule', call('seedMonth'), 'Miravel', { nowMs: 1 }).data;
  assert.ok(seeded.staffRules.Miravel);
  const { context, page, errors, foreign } = await openOffline(browser, server.url, { storage: { scheduler_data_v2: JSON.stringify(seeded) } });
  const seen = dialogs(page);
  await openImportTab(page);
  await watchQueue(page);

  await choose(page, ['d01.png', 'd02.png']);
  assert.equal(await drop(page, [fileRecord('d03.png'), fileRecord('notes.txt', 'text/plain', Buffer.from('休：1/3'))]), true);
  assert.equal(await paste(page, [fileRecord('d04.png')]), true);
  await settle(page);

  const rows = await imageRows(page);
  assert.deepEqual(rows.map((r) => r.name), ['d01.png', 'd02.png', 'd03.png', 'd04.png']);
  assert.ok(rows.every((r) => r.status === '辨識完成（可修改下方文字）' && r.text.length > 50));
  const log = await queueLog(page);
  assert.equal(log.maxRunning, 1);
  assert.ok(log.statuses.some((s) => /^d01\.png：(初始化|載入中文模型)/.test(s)), log.statuses.join(' | '));
  assert.ok(log.statuses.some((s) => /^d0[234]\.png：辨識中 \d+%$/.test(s)), log.statuses.join(' | '));
  assert.ok(!log.statuses.some((s) => /^d0[234]\.png：(初始化|載入中文模型)/.test(s)));

  // Map the messages. The screenshots of a thread are read as one: every comment is one
  // message under its name, also where a screenshot's edge cut it; the post's author is
  // none of them; and no chat name is near enough a roster name to be taken unasked.
  let list = await messages(page);
  assert.ok(list.length >= 5 && list.every((m) => m.name !== NO_NAME && !m.person && !m.adopted), list.map((m) => m.name + '@' + m.where).join());
  assert.ok(!list.some((m) => /店長/.test(m.name)));
  for (const [name, person] of [[/李佳穎/, 'Miravel'], [/柏翰/, 'Quelby'], [/Jason/, 'Tunray']]) {
    list = await messages(page);
    const i = list.findIndex((m) => name.test(m.name));
    assert.ok(i >= 0, name + ': ' + list.map((m) => m.name).join());
    await setPerson(page, i, person);
  }
  list = await messages(page);
  for (const p of ['Miravel', 'Quelby', 'Tunray']) {
    assert.deepEqual(list.filter((m) => m.person === p).map((m) => m.adopted), [true], p + ': one whole message');
  }

  const g = await grid(page);
  assert.deepEqual(g.persons, ['Miravel', 'Tunray', 'Quelby']);
  const miravel = (date) => g.days[date][0];
  assert.deepEqual(miravel('1/3'), { text: '休', cls: 'ig-rest', note: '' });
  assert.equal(miravel('1/6').cls, 'ig-black');
  assert.match(miravel('1/6').text, /^黑休/);
  assert.equal(miravel('1/12').text, '支援早·寒支援'); // support only, in the split period
  assert.equal(g.days['1/3'][2].text, '早+晚'); // 周柏翰: every shift on Sundays before the cutoff

  // Apply: confirmation (if the preview warns), toast, schedule tab, the month's lists.
  await page.click('#btnApplyImp');
  await page.waitForFunction(() => document.querySelector('.tab.active').dataset.tab === 'sched');
  assert.match(await page.textContent('#toast'), /^已套用 3 人的可排時間並重新排班（Miravel、Tunray、Quelby）$/);
  const D = await stored(page, 'scheduler_data_v2');
  assert.ok(D, 'the month was saved');
  const idx = (date) => D.dates.indexOf(date);
  for (const list of [D.avail.Miravel, D.xpost.Miravel, D.blackRest.Miravel]) assert.ok(!list.includes(idx('1/3')));
  assert.ok(D.blackRest.Miravel.includes(idx('1/6')) && D.avail.Miravel.includes(idx('1/6')));
  assert.ok(D.elig.M.Miravel.includes(idx('1/12')) && D.elig.S.Miravel.includes(idx('1/12')));
  assert.ok(!D.elig.E.Miravel.includes(idx('1/12')));
  assert.ok(!('Miravel' in (D.staffRules || {})));
  for (const key of ['avail', 'xpost', 'blackRest']) assert.deepEqual(D[key].Oskel, seeded[key].Oskel);
  assert.deepEqual(D.elig.E.Oskel, seeded.elig.E.Oskel);
  assert.ok(seen.every((d) => d.type === 'confirm'));
  assert.deepEqual(foreign, []);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the queue takes only images, survives a removal, re-parses edits and learns aliases', async () => {
  const { context, page, errors } = await openOffline(browser, server.url);
  const seen = dialogs(page);
  await openImportTab(page);

  // Only other files: nothing is queued, and the page says which files it left out.
  await drop(page, [fileRecord('notes.txt', 'text/plain', Buffer.from('休：1/3')), fileRecord('plan.pdf', 'application/pdf', Buffer.from('%PDF-1.4'))]);
  assert.equal(await page.isVisible('#impImgsCard'), false);
  assert.equal(await page.textContent('#toast'), '只能加入圖片檔（PNG、JPG、WEBP、BMP、GIF）：notes.txt、plan.pdf 沒有加入');

  // d04 is removed while d03 is recognised; nothing stays waiting.
  await choose(page, ['d03.png', 'd04.png', 'd05.png']);
  await page.waitForFunction(() => document.querySelector('#impImgs .st')?.textContent === '辨識中…');
  await page.locator('#impImgs .imp-img').nth(1).locator('.rm').click();
  await settle(page);
  const rows = await imageRows(page);
  assert.deepEqual(rows.map((r) => [r.name, r.status]), [['d03.png', '辨識完成（可修改下方文字）'], ['d05.png', '辨識完成（可修改下方文字）']]);
  assert.ok(!(await messages(page)).some((m) => m.where.startsWith('d04.png')));

  // A text edit re-parses at once.
  await typeText(page, 1, '留言 1\n謝小明\n休：1/5、1/6\n一）O早 X晚');
  let list = await messages(page);
  const i = findMessage(list, (m) => m.name === '謝小明');
  assert.ok(i >= 0, list.map((m) => m.name).join());
  assert.match(list[i].sum, /休：1\/5、1\/6/);
  assert.ok(!list.some((m) => m.where.startsWith('d05.png') && m.name !== '謝小明'));

  // Ticking "採用這則" without a person alerts and leaves the box unticked.
  await page.locator('#impBlocks .imp-block').nth(i).locator('.imp-adopt').check({ force: true }).catch(() => {});
  assert.deepEqual(seen.at(-1), { type: 'alert', message: '請先在上方選「對應人員」' });
  assert.equal((await messages(page))[i].adopted, false);

  // Choosing a person teaches the alias, which maps the name after a reload too.
  await setPerson(page, i, 'Nirrow');
  assert.deepEqual(await stored(page, 'scheduler_aliases_v1'), { 謝小明: 'Nirrow' });
  assert.equal((await messages(page))[i].adopted, true);
  await page.reload();
  await page.waitForSelector('body[data-ready="1"]');
  await openImportTab(page);
  await paste(page, [fileRecord('d03.png')]);
  await settle(page);
  await typeText(page, 0, '留言 1\n謝小明\n休：1/5');
  list = await messages(page);
  assert.equal(list[0].person, 'Nirrow');
  assert.equal(list[0].adopted, true);
  // "— 不採用 —" forgets it.
  await setPerson(page, 0, '');
  assert.deepEqual(await stored(page, 'scheduler_aliases_v1'), {});
  assert.equal((await messages(page))[0].adopted, false);
  assert.deepEqual(errors, []);
  await context.close();
});

// The true text of one comment, typed over a recognised screenshot.
const ONE_COMMENT = ['留言 1', '謝宛庭', '休：1/1、1/2、1/3、1/30、1/31', '嘿咻：1/16、1/17', '🔴：1/7、1/14（只能支援）',
  '一）O早 X晚', '二）O早 X晚', '三）O早 X晚', '四）O早 X晚', '五）O早 O晚', '六）O早 O晚', '日）X早 X晚'].join('\n');

test('hand edits of cells, the apply note and the confirmation', async () => {
  const { context, page, errors } = await openOffline(browser, server.url);
  const seen = dialogs(page);
  await openImportTab(page);
  await choose(page, ['d03.png']);
  await settle(page);
  await typeText(page, 0, ONE_COMMENT);
  await setPerson(page, 0, 'Quelby');

  const cell = async (date) => (await grid(page)).days[date][0];
  const click = (date) => page.locator('#impGrid tr', { has: page.locator('.dcol', { hasText: new RegExp('^' + date + '(\\s|$)') }) }).locator('.ig-cell').click();
  assert.deepEqual(await cell('1/16'), { text: '黑休 早+晚', cls: 'ig-black', note: '' });
  await click('1/16');
  assert.match(await page.textContent('#cellEditor'), /^1\/16（六）Quelby/);
  await page.click('#cellEditor .ed-btn:text-is("X")');
  assert.deepEqual(await cell('1/16'), { text: '黑休', cls: 'ig-black', note: '手動調整' });
  await page.click('#cellEditor .ed-btn:text-is("休")');
  assert.deepEqual(await cell('1/16'), { text: '休', cls: 'ig-rest', note: '手動調整' });
  assert.equal(await page.getAttribute('#cellEditor .ed-btn:text-is("休")', 'class'), 'ed-btn on');
  await page.click('#cellEditor button:text-is("重設")');
  assert.deepEqual(await cell('1/16'), { text: '黑休 早+晚', cls: 'ig-black', note: '' });
  // A box: 1/4 (Monday, O早 X晚) gains the late shift.
  await click('1/4');
  await page.locator('#cellEditor .ed-chk', { hasText: '晚' }).first().locator('input').check();
  assert.deepEqual(await cell('1/4'), { text: '早·晚·支援早', cls: 'ig-ok', note: '手動調整' });

  // The editor opens beside its cell and inside the window, also for a cell low in the grid
  // and on a phone; the close button puts it away and keeps the edits.
  const placement = () => page.evaluate(() => {
    const rect = (el) => { const r = el.getBoundingClientRect(); return { top: r.top, bottom: r.bottom, left: r.left, right: r.right }; };
    return { box: rect(document.getElementById('cellEditor')), cell: rect(document.querySelector('#impGrid .ig-sel')), w: innerWidth, h: innerHeight };
  });
  await mkdir(join(root, 'build', 'screenshots'), { recursive: true });
  for (const [width, date] of [[1280, '1/31'], [1280, '1/2'], [390, '1/30']]) {
    await page.setViewportSize({ width, height: 720 });
    await click(date);
    const { box, cell: at, w, h } = await placement();
    await page.screenshot({ path: join(root, 'build', 'screenshots', `import-editor-${width}-${date.replace('/', '-')}.png`) });
    const where = `${width} px, ${date}: ${JSON.stringify({ box, at })}`;
    assert.ok(box.top >= 0 && box.bottom <= h && box.left >= 0 && box.right <= w, where);
    const gap = box.top >= at.bottom ? box.top - at.bottom : at.top - box.bottom;
    assert.ok(gap >= 0 && gap <= 8, where);
  }
  await page.setViewportSize({ width: 1240, height: 860 });
  await page.click('#cellEditor [data-close]');
  assert.equal(await page.isVisible('#cellEditor'), false);
  // Without a selection the row says once how to open the editor.
  assert.equal((await page.textContent('.imp-edit-row')).trim(), '點格子可修改當天的可排班別。');
  assert.equal(await page.locator('#impGrid .ig-sel').count(), 0);
  assert.deepEqual(await cell('1/4'), { text: '早·晚·支援早', cls: 'ig-ok', note: '手動調整' });

  // Two imported persons, one of them away all month, against the seed's demand: many
  // shortages. The first keeps the alias just taught.
  await typeText(page, 0, ONE_COMMENT + '\n4天前的 19:26\n阿明\n休：1-15、16-30、31');
  let list = await messages(page);
  assert.equal(list[0].person, 'Quelby');
  await setPerson(page, 1, 'Oskel');
  const note = await page.textContent('#impApplyNote');
  const warnings = (note.match(/ 等 (\d+) 項/) || [])[1];
  assert.ok(Number(warnings) > 6, note);
  assert.equal(note.split('；').length, 4);
  assert.match(note, /^注意：.*（套用後可能排不滿）$/);

  // Refusing the confirmation changes nothing; it lists six warnings and "…".
  const before = await stored(page, 'scheduler_data_v2');
  seen.answer = false;
  await page.click('#btnApplyImp');
  const ask = seen.at(-1);
  assert.equal(ask.type, 'confirm');
  assert.match(ask.message, new RegExp(`^預覽檢查發現 ${warnings} 項人力不足：\\n(.+\\n){6}…\\n\\n仍要套用並嘗試排班嗎？`));
  assert.deepEqual(await stored(page, 'scheduler_data_v2'), before);
  assert.equal(await page.getAttribute('.tab[data-tab="import"]', 'class'), 'tab active');

  // The clear hides the cards; the aliases stay.
  await page.click('#btnClearImp');
  assert.equal(await page.isVisible('#impPreviewCard'), false);
  assert.deepEqual(await stored(page, 'scheduler_aliases_v1'), { 謝宛庭: 'Quelby', 阿明: 'Oskel' });
  assert.deepEqual(errors, []);
  await context.close();
});

test('without the ocr files the drop zone says so and the rest of the page works', async () => {
  const { context, page, errors } = await openOffline(browser, server.url, { block: ['ocr/tesseract.min', 'ocr/ocr-worker-data', 'ocr/ocr-engine'] });
  await openImportTab(page);
  await page.waitForSelector('#dropzone .missing');
  assert.match(await page.textContent('#dropzone'), /^找不到 ocr 資料夾請把 ocr 資料夾和「Tolvenry.html」放在同一個資料夾，截圖辨識才能使用。$/);
  await page.click('#dropzone');
  assert.equal(await page.isVisible('#impImgsCard'), false);
  await page.click('.tab[data-tab="sched"]');
  await page.click('#btnGenTop');
  assert.equal(await page.getAttribute('#panel-sched', 'class'), 'panel active');
  assert.deepEqual(errors, []);
  await context.close();
});

// What the import does with what it cannot be sure of, end to end with real recognition and
// the network cut: a comment cut off by the last screenshot, the cells marked for checking and
// their count, persons never taken on a weak match, and screenshots that give nothing.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { useBrowser, root } from './lib/browser.mjs';
import { openOffline } from './lib/offline.mjs';
import { coreFactory } from '../web/core.mjs';
import { openImportTab, choose, drop, settle, imageRows, messages, grid, fileRecord } from './lib/import.mjs';

const env = useBrowser();
let core;
const call = (name, ...args) => JSON.parse(core[name](...args.map((a) => JSON.stringify(a))));
before(async () => {
  core = await coreFactory()();
});

const shotsDir = join(root, 'build', 'screenshots');
const stored = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('scheduler_data_v2')));

// The seed month with the chat names of thread DA as its roster, plus a name that shares a
// few letters with the post's author; 楊子萱 is available for the early shift every day.
function rosterMonth() {
  const D = call('seedMonth');
  D.persons = ['李佳穎', 'Jason', '楊子萱', 'Kevin 林'];
  for (const k of ['avail', 'xpost', 'blackRest']) D[k] = {};
  for (const c of Object.keys(D.elig)) D.elig[c] = {};
  D.staffRules = {};
  const days = D.dates.map((_, i) => i);
  D.avail['楊子萱'] = days;
  D.elig.E['楊子萱'] = days;
  return call('normalizeMonth', D);
}

test('a cut comment keeps the days it does not reach; every unsure cell says why and is counted', async () => {
  const { context, page, errors, foreign } = await openOffline(env.browser, env.server.url, { storage: { scheduler_data_v2: JSON.stringify(rosterMonth()) } });
  await openImportTab(page);
  await choose(page, ['d02.png', 'd01.png']); // out of order
  await settle(page);

  // One message per comment, each under its name and taken on a sure match; the post's author
  // (店長小林) is none of them and Kevin 林 is taken by no one.
  const list = await messages(page);
  assert.deepEqual(list.map((m) => [m.person, m.adopted]), [['Jason', true], ['楊子萱', true], ['李佳穎', true]], JSON.stringify(list));
  assert.match(list[1].where, /截圖沒拍完/);

  const g = await grid(page);
  assert.deepEqual(g.persons, ['李佳穎', 'Jason', '楊子萱']);
  const col = (p) => g.persons.indexOf(p);
  // 楊子萱's comment ends after Tuesday's row before the cutoff: 1/4 (Mon) is read, 1/12 (Tue,
  // after the cutoff) and 1/6 (Wed) are not shown and keep the month's early shift.
  assert.equal(g.days['1/4'][col('楊子萱')].unsure, undefined);
  for (const date of ['1/6', '1/12']) {
    const c = g.days[date][col('楊子萱')];
    assert.match(c.unsure || '', /截圖沒拍到/, date);
    assert.equal(c.cls, 'ig-ok', date);
  }
  assert.equal(g.days['1/3'][col('李佳穎')].cls, 'ig-rest');
  const marked = Object.values(g.days).flat().filter((c) => c.unsure).length;
  assert.ok(marked >= 20, String(marked));
  assert.equal(await page.getAttribute('#impUnsureNote', 'data-count'), String(marked));
  assert.equal(await page.textContent('#impUnsureNote'), `有 ${marked} 格不確定（虛線框，滑過或點格子看原因），請先核對再套用`);
  assert.match(await page.locator('#impGrid .ig-unsure').first().getAttribute('title'), /不確定：/);

  mkdirSync(shotsDir, { recursive: true });
  await page.locator('#impPreviewCard').screenshot({ path: join(shotsDir, 'import-unsure-desktop.png') });
  await page.setViewportSize({ width: 390, height: 844 });
  await page.locator('#impBlocksCard').screenshot({ path: join(shotsDir, 'import-messages-phone.png') });
  await page.locator('#impPreviewCard').screenshot({ path: join(shotsDir, 'import-unsure-phone.png') });
  // A phone has no hover: a tap on a marked cell opens its editor, which gives the reason.
  const tapped = page.locator('#impGrid .ig-unsure').first();
  const reason = await tapped.getAttribute('data-unsure');
  await tapped.click();
  assert.equal(await page.textContent('#cellEditor .ed-why'), `不確定：${reason}`);
  await page.click('#cellEditor [data-close]');
  await page.setViewportSize({ width: 1240, height: 860 });

  // Applying writes the kept days back as they were.
  page.once('dialog', (d) => d.accept());
  await page.click('#btnApplyImp');
  await page.waitForFunction(() => document.querySelector('.tab.active').dataset.tab === 'sched');
  const D = await stored(page);
  const at = (date) => D.dates.indexOf(date);
  assert.ok(D.avail['楊子萱'].includes(at('1/12')) && D.elig.E['楊子萱'].includes(at('1/12')));
  assert.ok(!D.avail['李佳穎'].includes(at('1/3')) && !D.xpost['李佳穎'].includes(at('1/3')));
  assert.deepEqual(D.avail['Kevin 林'] || [], []);
  assert.deepEqual(foreign, []);
  assert.deepEqual(errors, []);
  await context.close();
});

test('screenshots that give nothing say why on their row and leave the others alone', async () => {
  const { context, page, errors } = await openOffline(env.browser, env.server.url, { storage: { scheduler_data_v2: JSON.stringify(rosterMonth()) } });
  // Something other than a chat: a price list, as a phone would show it.
  const other = await env.browser.newPage({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 2 });
  await other.setContent('<body style="font:20px/1.8 \'Noto Sans CJK TC\',sans-serif;padding:24px"><h2>阿嬤滷肉飯 價目表</h2>' +
    '<div>滷肉飯 小 35 元</div><div>雞腿便當 90 元</div><div>排骨便當 85 元</div><div>貢丸湯 30 元</div><div>營業時間 10:30 到 20:00</div></body>');
  const priceList = await other.screenshot();
  await other.close();
  // A blank image and one too large to prepare, made in the page.
  const made = await page.evaluate(async () => {
    const png = async (w, h) => {
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      const ctx = c.getContext('2d');
      ctx.fillStyle = '#fff';
      ctx.fillRect(0, 0, w, h);
      const blob = await new Promise((ok) => c.toBlob(ok, 'image/png'));
      const bytes = new Uint8Array(await blob.arrayBuffer());
      let bin = '';
      for (let i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(bin);
    };
    return { blank: await png(1080, 2340), huge: await png(9000, 5000) };
  });
  await openImportTab(page);
  await choose(page, ['d05.png']);
  await drop(page, [
    { name: 'blank.png', type: 'image/png', b64: made.blank },
    fileRecord('menu.png', 'image/png', priceList),
    { name: 'huge.png', type: 'image/png', b64: made.huge },
    fileRecord('broken.png', 'image/png', Buffer.from('this is no picture at all')),
  ]);
  await settle(page);
  const rows = Object.fromEntries((await imageRows(page)).map((r) => [r.name, r.status]));
  assert.deepEqual(rows, {
    'd05.png': '辨識完成（可修改下方文字）',
    'blank.png': '辨識完成，但沒有讀到任何文字（空白的圖片？），這張不會套用',
    'menu.png': '沒有讀到留言：這張看起來不是 LINE 留言串的截圖，這張不會套用',
    'huge.png': '辨識失敗：圖片太大（超過 4000 萬像素），請裁切或縮小後再上傳',
    'broken.png': '辨識失敗：無法讀取這張圖片（檔案不是圖片或已損壞）',
  });
  assert.equal(await page.locator('#impImgs .st.err').count(), 4);
  mkdirSync(shotsDir, { recursive: true });
  await page.setViewportSize({ width: 390, height: 844 });
  await page.locator('#impImgsCard').screenshot({ path: join(shotsDir, 'import-rows-phone.png') });
  await page.locator('#impBlocksCard').screenshot({ path: join(shotsDir, 'import-unassigned-phone.png') });
  await page.setViewportSize({ width: 1240, height: 860 });
  // Only d05's comments are read; nobody of this roster wrote them, so nothing is applied.
  const list = await messages(page);
  assert.ok(list.length >= 1 && list.every((m) => m.where.startsWith('d05.png') && !m.person), JSON.stringify(list));
  const before = await stored(page);
  page.once('dialog', (d) => d.accept());
  await page.click('#btnApplyImp');
  assert.deepEqual(await stored(page), before);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the fill-in form for the post is shown, selected and copied', async () => {
  const { context, page, errors } = await openOffline(env.browser, env.server.url);
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await openImportTab(page);
  await page.click('#btnCopyTemplate');
  const form = await page.inputValue('#impTemplate');
  assert.match(form, /^1月班表調查\n/);
  assert.match(form, /\n休：\n黑休：\n1\/10\(含\)前:\n一）O早 O晚\n/);
  assert.match(form, /\n1\/10\(不含\)後:\n一）O寒早 O寒晚\n/);
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), form);
  assert.match(await page.textContent('#toast'), /已複製留言範本/);
  assert.deepEqual(errors, []);
  await context.close();
});

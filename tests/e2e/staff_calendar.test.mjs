// The month switch in the header and the staff settings tab, driven in Chromium.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, useBrowser, generated } from './lib/browser.mjs';

const env = useBrowser();

async function withPage(fn) {
  const { context, page, errors } = await openPage(env.browser, env.server.url);
  try {
    await fn(page);
    assert.deepEqual(errors.map(String), []);
  } finally {
    await context.close();
  }
}

const text = (page, sel) => page.textContent(sel);
const toastText = (page) => page.textContent('#toast');
const marked = (page, grid, cls) =>
  page.$$eval(`${grid} .cal-day.${cls}`, (bs) => bs.map((b) => b.firstChild.textContent));
// Day buttons of one editor section (rest, black, or special date n).
const sec = (id) => `#${id} .cal-grid`;
const dayBtn = (grid, date) => `${grid} .cal-day:has-text("${date}") >> nth=0`;

async function openStaff(page) {
  await page.click('.tab[data-tab="staff"]');
}

// The checkbox states of one weekday row in one weekly table (E, M, L, S order).
function weekRow(page, table, wd) {
  return page.$$eval(`.wk-box:nth-child(${table}) input[data-wd="${wd}"]`, (xs) =>
    Object.fromEntries(xs.map((x) => [x.dataset.code, x.checked])));
}

test('switching the month asks first; confirming rebuilds the month and redraws the header', async () => {
  await withPage(async (page) => {
    let asked = null;
    page.once('dialog', (d) => {
      asked = d.message();
      d.accept();
    });
    await page.selectOption('#hdrMonth', '2');
    assert.equal(asked, '確定切換至 民國 116 年 2 月（2027/2）？\n' +
      '系統會自動依台灣日曆產生該月日期、星期與見紅日，並沿用各人員每週班別設定（本月休假與特殊日會清空）。');
    assert.equal(await toastText(page), '已切換至 116年2月（自動抓出 8 天見紅日）');
    assert.equal(await page.title(), 'Tolvenry · Quorrin 116年2月');
    assert.equal(await page.inputValue('#hdrYear'), '116');
    assert.equal(await page.inputValue('#hdrMonth'), '2');
    assert.equal(await text(page, '#hdrShop'), '· Quorrin');
    // The rota was generated afresh for the new month.
    await generated(page);
    assert.equal(await text(page, '#schedTitle'), '2月班表（2/1–2/28）');
    assert.equal(await page.locator('#schedTable tbody tr').count(), 28);

    await openStaff(page);
    assert.equal(await page.isChecked('#stSplitEnabled'), false);
    assert.equal(await page.inputValue('#stSplitDate'), '2/11');
    assert.equal(await text(page, '#stSplitHint'), '目前整月使用同一組每週班別');
    assert.equal(await page.locator('#stHolidayGrid .cal-day').count(), 28);
    assert.deepEqual(await marked(page, '#stHolidayGrid', 'on-hol'), ['2/5', '2/6', '2/7', '2/8', '2/9', '2/10', '2/27', '2/28']);
    assert.equal(await page.textContent('#stHolidayGrid .cal-day >> nth=0'), '2/1一');
    // Rest days and special dates of January are gone; one weekly table for the whole month.
    assert.equal(await text(page, '#stRestSec .note'), '已選 0 天：無');
    assert.deepEqual(await page.$$eval('.wk-title', (ts) => ts.map((t) => t.textContent)), ['每週一～日（整月）']);
    assert.match(await text(page, '#stSpecSec'), /目前沒有特殊日期規則/);
    await page.click('.staff-pill[data-person="Vessa"]');
    assert.equal(await text(page, '#stBlackSec .note'), '已選 0 天：無');

    // Picking the month that is already shown does nothing.
    let again = false;
    page.once('dialog', (d) => { again = true; d.dismiss(); });
    await page.selectOption('#hdrMonth', '2');
    assert.equal(again, false);
  });
});

test('cancelling the switch puts both selectors back and changes nothing', async () => {
  await withPage(async (page) => {
    const years = await page.$$eval('#hdrYear option', (os) => os.map((o) => o.textContent));
    assert.equal(years[0], '114年 (2025)');
    assert.equal(years.at(-1), '120年 (2031)');
    assert.equal(await page.locator('#hdrMonth option').count(), 12);
    let asked = '';
    page.once('dialog', (d) => {
      asked = d.message();
      d.dismiss();
    });
    await page.selectOption('#hdrYear', '117');
    assert.match(asked, /^確定切換至 民國 117 年 1 月（2028\/1）？/);
    assert.equal(await page.inputValue('#hdrYear'), '116');
    assert.equal(await page.inputValue('#hdrMonth'), '1');
    assert.equal(await page.title(), 'Tolvenry · Quorrin 116年1月');
    await openStaff(page);
    assert.equal(await page.locator('#stHolidayGrid .cal-day').count(), 31);
    assert.equal(await page.isChecked('#stSplitEnabled'), true);
  });
});

test('a loaded month of a year no switch can reach: a switch is refused with the range and the month stays', async () => {
  await withPage(async (page) => {
    await page.evaluate(() => {
      const D = TolvenryEngine.seedMonth();
      localStorage.setItem('scheduler_data_v2', JSON.stringify({ ...D, month: '0年1月' }));
    });
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]');
    assert.equal(await page.title(), 'Tolvenry · Quorrin 0年1月');
    // The usual years are offered; the year of the month shows no entry.
    assert.equal(await page.$eval('#hdrYear option', (o) => o.value), '114');
    assert.equal(await page.inputValue('#hdrYear'), '');
    const said = [];
    page.on('dialog', (d) => {
      said.push(d.type() + ':' + d.message().split('\n')[0]);
      d.accept();
    });
    await page.selectOption('#hdrMonth', '2');
    await page.waitForFunction(() => document.querySelector('#hdrMonth').value === '1');
    assert.deepEqual(said, ['confirm:確定切換至 民國 0 年 2 月（1911/2）？',
      'alert:無法切換至民國 0 年 2 月（民國年需為 1–8088，月份需為 1–12）']);
    assert.equal(await page.title(), 'Tolvenry · Quorrin 0年1月');
    assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('scheduler_data_v2')).month), '0年1月');
  });
});

test('January to January keeps the split date and takes the new holidays', async () => {
  await withPage(async (page) => {
    page.once('dialog', (d) => d.accept());
    await page.selectOption('#hdrYear', '117');
    assert.equal(await toastText(page), '已切換至 117年1月（自動抓出 9 天見紅日）');
    await openStaff(page);
    assert.equal(await page.isChecked('#stSplitEnabled'), true);
    assert.equal(await page.inputValue('#stSplitDate'), '1/11');
    assert.equal(await page.locator('.wk-box').count(), 2);
  });
});

test('the staff tab on the seed month', async () => {
  await withPage(async (page) => {
    await openStaff(page);
    assert.equal(await page.isChecked('#stSplitEnabled'), true);
    assert.equal(await page.inputValue('#stSplitName'), '寒假班');
    assert.equal(await page.inputValue('#stSplitDate'), '1/11');
    assert.equal(await page.locator('#stSplitDate option').count(), 31);
    assert.equal(await text(page, '#stSplitHint'), '分界前：1/10（含）前 ／ 分界後（寒假班）：1/10（不含）後');
    assert.deepEqual(await marked(page, '#stHolidayGrid', 'on-hol'), ['1/1', '1/2', '1/3']);
    assert.deepEqual(await page.$$eval('.staff-pill', (ps) => ps.map((p) => p.textContent)),
      ['Oskel', 'Miravel', 'Tunray', 'Vessa', 'Quelby', 'Nirrow']);
    assert.equal(await text(page, '.staff-pill.active'), 'Oskel');
    assert.deepEqual(await page.$$eval('.wk-title', (ts) => ts.map((t) => t.textContent)),
      ['1/10（含）前', '1/10（不含）後（寒假班）']);
    // Each weekday row names its boxes from its own weekday.
    const labels = (n, wd) => page.$$eval(`.wk-box:nth-child(${n}) tbody tr:has(input[data-wd="${wd}"]) label`,
      (ls) => ls.map((l) => l.textContent));
    assert.deepEqual(await labels(1, '一'), ['早', '支援早', '晚', '支援晚']);
    assert.deepEqual(await labels(1, '六'), ['早', '支援早', '晚', '支援六']);
    assert.deepEqual(await labels(2, '一'), ['寒早', '支援早', '寒晚', '寒支援']);
    assert.deepEqual(await page.$$eval('.wk-box:nth-child(1) thead th', (t) => t.map((x) => x.textContent)),
      ['週', '早（複選）', '晚（複選）', '快選']);
    assert.deepEqual(await weekRow(page, 1, '二'), { E: true, M: true, L: false, S: false });
    assert.deepEqual(await weekRow(page, 2, '五'), { E: true, M: true, L: true, S: true });
    // Oskel's inferred special dates, in order.
    assert.equal(await page.locator('.special-box').count(), 6);
    assert.deepEqual(await marked(page, '[data-special-box="1"]', 'on-spec'), ['1/20', '1/21']);
    assert.equal(await text(page, '[data-special-box="0"] b'), '特殊 #1');
    // Vessa: rest and black-rest days as the lists say.
    await page.click('.staff-pill[data-person="Vessa"]');
    assert.equal(await text(page, '#stRestSec .note'), '已選 5 天：1/1、1/20、1/21、1/22、1/25');
    assert.deepEqual(await marked(page, sec('stBlackSec'), 'on-black'), ['1/26', '1/27', '1/28', '1/29']);
  });
});

test('split checkbox, presets, name and date', async () => {
  await withPage(async (page) => {
    await openStaff(page);
    await page.uncheck('#stSplitEnabled');
    assert.equal(await text(page, '#stSplitHint'), '目前整月使用同一組每週班別');
    assert.deepEqual(await page.$$eval('.wk-title', (ts) => ts.map((t) => t.textContent)), ['每週一～日（整月）']);
    // A box ticked in the single table sets the same weekday after the split as well.
    await page.check('.wk-box:nth-child(1) input[data-wd="三"][data-code="S"]');
    await page.check('#stSplitEnabled');
    assert.equal(await page.locator('.wk-box').count(), 2);
    assert.equal((await weekRow(page, 1, '三')).S, true);
    assert.equal((await weekRow(page, 2, '三')).S, true);

    await page.click('#staffTopCard [data-preset="暑假班"]');
    assert.equal(await page.inputValue('#stSplitName'), '暑假班');
    assert.equal(await text(page, '#stSplitHint'), '分界前：1/10（含）前 ／ 分界後（暑假班）：1/10（不含）後');
    assert.equal(await text(page, '.wk-box:nth-child(2) .wk-title'), '1/10（不含）後（暑假班）');
    await page.fill('#stSplitName', '  ');
    await page.press('#stSplitName', 'Enter');
    assert.equal(await page.inputValue('#stSplitName'), '寒假班');
    await page.fill('#stSplitName', ' 開學後 ');
    await page.press('#stSplitName', 'Enter');
    assert.equal(await page.inputValue('#stSplitName'), '開學後');

    await page.selectOption('#stSplitDate', '1/20');
    assert.equal(await text(page, '.wk-box:nth-child(1) .wk-title'), '1/19（含）前');
    await page.selectOption('#stSplitDate', '1/1');
    assert.equal(await page.locator('.wk-box').count(), 1);
    assert.equal(await text(page, '#stSplitHint'), '分界前：1/1（含）前 ／ 分界後（開學後）：1/1（不含）後');
  });
});

test('holidays: toggling, from the calendar, cleared', async () => {
  await withPage(async (page) => {
    await openStaff(page);
    await page.click(dayBtn('#stHolidayGrid', '1/5'));
    await page.click(dayBtn('#stHolidayGrid', '1/2'));
    assert.deepEqual(await marked(page, '#stHolidayGrid', 'on-hol'), ['1/1', '1/3', '1/5']);
    await page.click('#btnAutoHol');
    assert.deepEqual(await marked(page, '#stHolidayGrid', 'on-hol'), ['1/1', '1/2', '1/3']);
    assert.equal(await toastText(page), '已依日曆抓出 116年1月 的見紅日：1/1、1/2、1/3');
    await page.click('#btnClearHol');
    assert.deepEqual(await marked(page, '#stHolidayGrid', 'on-hol'), []);
  });
});

test('rest and black-rest days exclude each other; weekly boxes and quick buttons', async () => {
  await withPage(async (page) => {
    await openStaff(page);
    const rest = sec('stRestSec'), black = sec('stBlackSec');
    await page.click(dayBtn(rest, '1/5'));
    await page.click(dayBtn(rest, '1/4'));
    assert.deepEqual(await marked(page, rest, 'on-rest'), ['1/4', '1/5']);
    assert.equal(await text(page, '#stRestSec .note'), '已選 2 天：1/4、1/5');
    await page.click(dayBtn(black, '1/5'));
    assert.deepEqual(await marked(page, rest, 'on-rest'), ['1/4']);
    assert.deepEqual(await marked(page, black, 'on-black'), ['1/5']);
    await page.click(dayBtn(rest, '1/5'));
    assert.deepEqual(await marked(page, black, 'on-black'), []);
    await page.click('#btnClearRest');
    assert.equal(await text(page, '#stRestSec .note'), '已選 0 天：無');

    await page.click('.wk-box:nth-child(1) button[data-wd="一"]:has-text("只晚")');
    assert.deepEqual(await weekRow(page, 1, '一'), { E: false, M: false, L: true, S: true });
    await page.click('.wk-box:nth-child(1) button[data-wd="一"]:has-text("只支援")');
    assert.deepEqual(await weekRow(page, 1, '一'), { E: false, M: true, L: false, S: true });
    await page.click('.wk-box:nth-child(1) button[data-wd="一"]:has-text("早+晚")');
    assert.deepEqual(await weekRow(page, 1, '一'), { E: true, M: true, L: true, S: true });
    await page.click('.wk-box:nth-child(2) button[data-wd="五"]:text-is("X")');
    assert.deepEqual(await weekRow(page, 2, '五'), { E: false, M: false, L: false, S: false });
    await page.uncheck('.wk-box:nth-child(1) input[data-wd="一"][data-code="L"]');
    // The box is not redrawn but the rule holds the change: another person and back shows it.
    await page.click('.staff-pill[data-person="Miravel"]');
    await page.click('.staff-pill[data-person="Oskel"]');
    assert.deepEqual(await weekRow(page, 1, '一'), { E: true, M: true, L: false, S: true });
    assert.deepEqual(await weekRow(page, 2, '五'), { E: false, M: false, L: false, S: false });
  });
});

test('special dates: add, shifts, days, quick buttons, delete', async () => {
  await withPage(async (page) => {
    await openStaff(page);
    await page.click('.staff-pill[data-person="Miravel"]');
    assert.equal(await text(page, '#stSpecSec .note'),
      '目前沒有特殊日期規則（按右上角「＋ 新增特殊日期」可指定特定日期只上支援早或其他班別）。');
    await page.click('#btnAddSpec');
    const box = '[data-special-box="0"]';
    const checks = () => page.$$eval(`${box} input`, (xs) => xs.filter((x) => x.checked).map((x) => x.dataset.code));
    assert.equal(await text(page, `${box} b`), '特殊 #1');
    assert.deepEqual(await page.$$eval(`${box} label`, (ls) => ls.map((l) => l.textContent)), ['早', '晚', '支援早', '支援晚']);
    assert.deepEqual(await checks(), ['M']);
    await page.click(dayBtn(`${box} .cal-grid`, '1/6'));
    await page.click(dayBtn(`${box} .cal-grid`, '1/8'));
    assert.deepEqual(await marked(page, box, 'on-spec'), ['1/6', '1/8']);
    await page.click(`${box} button:has-text("只能支援")`);
    assert.deepEqual(await checks(), ['M', 'S']);
    await page.check(`${box} input[data-code="E"]`);
    await page.click('#btnAddSpec');
    assert.equal(await page.locator('.special-box').count(), 2);
    assert.deepEqual(await checks(), ['E', 'M', 'S']);
    await page.click(`${box} button:has-text("只晚")`);
    assert.deepEqual(await checks(), ['L', 'S']);
    await page.click('[data-special-del="0"]');
    assert.equal(await page.locator('.special-box').count(), 1);
    assert.deepEqual(await checks(), ['M']);  // the second one moved up
    await page.click('[data-special-del="0"]');
    assert.match(await text(page, '#stSpecSec'), /目前沒有特殊日期規則/);
  });
});

test('apply one person, re-sync from the lists, apply all', async () => {
  await withPage(async (page) => {
    await openStaff(page);
    // An unapplied edit is lost by a re-sync from the lists.
    await page.click(dayBtn(sec('stRestSec'), '1/4'));
    await page.click('#btnSyncStaffFromData');
    assert.equal(await toastText(page), '已從目前班表資料重新同步');
    assert.equal(await text(page, '#stRestSec .note'), '已選 0 天：無');
    assert.equal(await page.getAttribute('.tab[data-tab="staff"]', 'class'), 'tab active');

    // Applied, the rest day is in the lists, so the re-sync infers it again.
    await page.click(dayBtn(sec('stRestSec'), '1/4'));
    await page.click('#btnApplyStaffOne');
    assert.equal(await toastText(page), '已套用「Oskel」的排班設定並重新排班');
    assert.equal(await page.getAttribute('.tab[data-tab="sched"]', 'class'), 'tab active');
    assert.equal(await page.getAttribute('#panel-sched', 'class'), 'panel active');
    await openStaff(page);
    await page.click('#btnSyncStaffFromData');
    assert.equal(await text(page, '#stRestSec .note'), '已選 1 天：1/4');

    await page.click('.staff-pill[data-person="Tunray"]');
    await page.click(dayBtn(sec('stBlackSec'), '1/6'));
    await page.click('#btnApplyStaffAll');
    assert.equal(await toastText(page), '已套用全部人員與特殊時段設定並重新排班');
    assert.equal(await page.getAttribute('.tab[data-tab="sched"]', 'class'), 'tab active');
    await openStaff(page);
    await page.click('#btnSyncStaffFromData');
    assert.equal(await text(page, '.staff-pill.active'), 'Tunray');
    assert.deepEqual(await marked(page, sec('stBlackSec'), 'on-black'), ['1/6']);
  });
});

async function reload(page) {
  await page.reload();
  await page.waitForSelector('body[data-ready="1"]', { timeout: 30000 });
}

test('every staff-tab change is stored at once and survives a reload', async () => {
  await withPage(async (page) => {
    await openStaff(page);
    await page.fill('#stSplitName', '春假');
    await page.press('#stSplitName', 'Enter');
    await page.selectOption('#stSplitDate', '1/15');
    await page.click(dayBtn('#stHolidayGrid', '1/4'));
    await page.click('.staff-pill[data-person="Quelby"]');
    await page.click(dayBtn(sec('stRestSec'), '1/7'));
    await page.click(dayBtn(sec('stBlackSec'), '1/8'));
    await page.check('.wk-box:nth-child(2) input[data-wd="六"][data-code="E"]');
    await page.click('.wk-box:nth-child(1) button[data-wd="日"]:has-text("只早")');
    await page.click('#btnAddSpec');
    await page.click(dayBtn('[data-special-box="0"] .cal-grid', '1/9'));
    await page.check('[data-special-box="0"] input[data-code="L"]');
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('scheduler_data_v2')));
    assert.equal(stored.splitName, '春假');
    assert.deepEqual(stored.staffRules.Quelby.specials[0].shifts, ['L', 'M']);

    await reload(page);
    await openStaff(page);
    assert.equal(await page.inputValue('#stSplitName'), '春假');
    assert.equal(await page.inputValue('#stSplitDate'), '1/15');
    assert.deepEqual(await marked(page, '#stHolidayGrid', 'on-hol'), ['1/1', '1/2', '1/3', '1/4']);
    await page.click('.staff-pill[data-person="Quelby"]');
    assert.deepEqual(await marked(page, sec('stRestSec'), 'on-rest'), ['1/1', '1/7', '1/9']);  // 1/1 and 1/9 from the lists
    assert.deepEqual(await marked(page, sec('stBlackSec'), 'on-black'), ['1/8']);
    assert.equal((await weekRow(page, 2, '六')).E, true);
    assert.deepEqual(await weekRow(page, 1, '日'), { E: true, M: true, L: false, S: false });
    assert.deepEqual(await marked(page, '[data-special-box="0"]', 'on-spec'), ['1/9']);
    assert.deepEqual(await page.$$eval('[data-special-box="0"] input:checked', (xs) => xs.map((x) => x.dataset.code)), ['L', 'M']);

    // Applied lists and a switched month are stored too.
    await page.click('#btnApplyStaffOne');
    page.once('dialog', (d) => d.accept());
    await page.selectOption('#hdrMonth', '3');
    await reload(page);
    assert.equal(await page.title(), 'Tolvenry · Quorrin 116年3月');
    assert.equal(await page.inputValue('#hdrMonth'), '3');
    await openStaff(page);
    assert.equal(await page.locator('#stHolidayGrid .cal-day').count(), 31);
    assert.deepEqual(await marked(page, '#stHolidayGrid', 'on-hol'), ['3/1']);
    await page.click('.staff-pill[data-person="Quelby"]');
    assert.equal(await text(page, '#stRestSec .note'), '已選 0 天：無');
    assert.deepEqual(await weekRow(page, 1, '日'), { E: true, M: true, L: false, S: false });
  });
});

test('applying a rule regenerates the rota from the rewritten lists', async () => {
  await withPage(async (page) => {
    const oskel = () => page.$$eval('#schedTable tbody tr td:nth-child(3)', (ts) => ts.map((t) => t.textContent.trim()));
    assert.ok((await oskel()).some((c) => c !== 'X' && c !== '休' && c !== '–'));
    await openStaff(page);
    // Oskel: X on every weekday in both periods and no special dates.
    for (const table of [1, 2])
      for (const wd of ['一', '二', '三', '四', '五', '六', '日'])
        await page.click(`.wk-box:nth-child(${table}) button[data-wd="${wd}"]:text-is("X")`);
    while (await page.locator('[data-special-del]').count()) await page.click('[data-special-del="0"]');
    await page.click('#btnApplyStaffOne');
    assert.equal(await page.getAttribute('#panel-sched', 'class'), 'panel active');
    await generated(page);
    assert.deepEqual([...new Set(await oskel())], ['X']);
  });
});

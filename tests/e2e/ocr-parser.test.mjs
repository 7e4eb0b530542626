// The served ocr/ocr-parser script in the built page: OcrParser reaches the core once the
// app has loaded it, over http and from file://.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { join } from 'node:path';
import { openPage, webDir, useBrowser } from './lib/browser.mjs';

const env = useBrowser();

const TEXT = ['留言 2', 'S劉冠廷', '休：1/11-1/15', '1/10(含)前:', '一）O早 0O晚', '六）X早 X晚(可支援)',
  '6天前的 21:12', '郭欣怡 Ivy', '休：1/7、1/14'].join('\n');

for (const [how, url] of [['http', () => env.server.url], ['file://', () => pathToFileURL(join(webDir, 'index.html')).href]]) {
  test(`OcrParser parses chat text through the core in the page (${how})`, async () => {
    const { context, page, errors } = await openPage(env.browser, url());
    const r = await page.evaluate((text) => {
      const blocks = OcrParser.parseText(text, { month: 1, year: 2027, cutoff: { m: 1, d: 10 } });
      return {
        names: blocks.map((b) => b.name),
        rest: blocks[0].rest.map((d) => `${d.m}/${d.d}`),
        monday: blocks[0].patterns.before['1'].allowed,
        saturday: OcrParser.buildPerDate(blocks[0], { month: 1, year: 2027 })['2'],
        suggested: OcrParser.suggestPerson(blocks[0].name, ['劉冠', '劉冠廷']),
        map: OcrParser.DEFAULT_SHIFT_MAP,
      };
    }, TEXT);
    assert.deepEqual(r.names, ['S劉冠廷', '郭欣怡Ivy']);
    assert.deepEqual(r.rest, ['1/11', '1/12', '1/13', '1/14', '1/15']);
    assert.deepEqual(r.monday, ['E', 'M', 'L', 'S']);
    assert.deepEqual(r.saturday, { type: 'ok', shifts: ['M', 'S'], black: false, note: '可支援' });
    assert.equal(r.suggested, '劉冠廷');
    assert.deepEqual(Object.keys(r.map), ['早', '晚', '支援早', '支援晚', '寒早', '寒晚']);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

// The project's own chat-screenshot scenarios, rendered with the shared fixtures' generator
// (../shared/fixtures/chat-screenshots/generator.mjs) so that the import is measured on more
// than the shared five images: other names and devices, larger and smaller fonts, darker and
// paler greys, other scroll positions, a long thread of five screenshots, and copies of it
// downscaled and JPEG-compressed the way a chat app resends pictures.
//
//   node tests/data/chat-screenshots/scenarios.mjs      (Chromium on PATH, from the repository)
//
// Writes NAME.png (or .jpg), NAME.txt and NAME.json beside this file, and threads.json (the
// thread -> screenshots table and the extra roster names the bench adds). The PNG/JPG, TXT and
// JSON files are committed; run this again only when a scenario changes.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const ROOT = path.join(HERE, '..', '..', '..');
const shared = [process.env.TOLVENRY_SHARED, path.join(ROOT, '..', 'shared'), '/work/shared']
  .filter(Boolean).map((d) => path.join(d, 'fixtures', 'chat-screenshots', 'generator.mjs')).find((p) => fs.existsSync(p));
if (!shared) throw new Error('generator.mjs of the shared fixtures not found (set TOLVENRY_SHARED)');

// The generator renders the set at its end; take its engine part and hand it our set.
const src = fs.readFileSync(shared, 'utf8');
const engine = src.slice(0, src.indexOf('// ----------------------------------------------------------------- data: DEVELOPER set'));
const tmp = path.join(os.tmpdir(), `tolvenry-generator-${process.pid}.mjs`);
fs.writeFileSync(tmp, engine + '\nexport { main, DEVICES };\n');
process.argv.push('--deps', ROOT, '--out', HERE);
const { main, DEVICES } = await import(pathToFileURL(tmp).href);
fs.unlinkSync(tmp);

// Other phones: a taller 1080 screen with the larger system font, and a 1170-wide one.
DEVICES['1080x2400'] = { w: 360, h: 800, dpr: 3, sb: 26, ab: 48, ib: 54, fs: 17 };
DEVICES['1170x2532'] = { w: 390, h: 844, dpr: 3, sb: 47, ab: 44, ib: 50, fs: 14 };

const L = (s) => s.trim().split('\n').map((x) => x.trim());
const SET = {
  threads: [
    {
      // A long thread; the post's author must never be taken for a staff member whose
      // name shares a few letters with hers.
      id: 'NA', group: '小林早餐店 夥伴 (9)', clock: '09:12', battery: 71, style: { name: '#7d838c', ts: '#6b7078' },
      post: {
        author: '老闆娘Vivian', avatar: 'flower', when: '12月20日 晚上9:30', likes: 6, read: 9,
        text: ['1月班表調查', '休／黑休／只能支援 寫日期', '1/10 前後各寫一週（寒假班 1/11 起）'],
      },
      comments: [
        { id: 'NA1', name: '王小明', avatar: 'person', ts: '5天前的 22:01', lines: L(`
休：1/5、1/6、19、20
1/10(含)前:
一）O早 O晚
二）X早 O晚
三）O早 X晚
四）O早 O晚
五）X早 X晚
六）O早 O晚
日）O早 X晚
1/10(不含)後:
一）O寒早 O寒晚
二）X寒早 O寒晚
三）O寒早 X寒晚
四）O寒早 O寒晚
五）X早 X晚(可支援)
六）O寒早 X寒晚
日）X早 X晚`) },
        { id: 'NA2', name: 'Amy', avatar: 'text', avatarLabel: 'A', ts: '5天前的 23:40', lines: L(`
休假：1/14-1/17
黑休：1/2、1/3
一）O早 X晚
二）O早 X晚
三）O早 O晚
四）X早 O晚
五）X早 O晚
六）X早 X晚（沒人可以排
日）O早 O晚`) },
        { id: 'NA3', name: '陳怡君', avatar: 'photo', ts: '4天前的 08:15', lines: L(`
休：1/1、1/2、1/30、1/31
🎈：1/8、1/9（只能支援）
1/10(含)前:
一）X早 O晚
二）X早 O晚
三）X早 O晚
四）X早 O晚
五）O早 O晚
六）O早 O晚
日）X早 X晚
1/11(含)後:
一）O寒早 O寒晚
二）O寒早 O寒晚
三）X寒早 O寒晚
四）X寒早 O寒晚
五）O寒早 X寒晚
六）X早 X晚 O支援晚
日）X早 X晚 O支援晚`) },
        { id: 'NA4', name: '林志豪', avatar: 'cat', ts: '3天前的 19:02', lines: L(`
休：3、10、17、24、31
一）O早班 O晚班
二）O早班 O晚班
三）O早班 X晚班
四）O早班 X晚班
五）O早班 O晚班
六）X早班 O晚班
日）X早班 O晚班`) },
        { id: 'NA5', name: '張雅婷', avatar: 'flower', ts: '2天前的 12:30', lines: L(`
更正
休：1/7、1/21
嘿咻：1/12、1/13
1/10(含)前:
一）支援早
二）支援早
三）O早 O晚
四）O早 O晚
五）O早 X晚
六）X早 X晚
日）X早 X晚
1/10(不含)後:
一）O寒早 X寒晚
二）O寒早 X寒晚
三）O寒早 X寒晚
四）O寒早 X寒晚
五）O寒早 X寒晚
六）X早 X晚
日）X早 X晚`) },
        { id: 'NA6', name: 'Ken', avatar: 'text', avatarLabel: 'K', ts: '1天前的 21:45', lines: L(`
休：1/22-1/25
⭐：1/4、1/5（可支援）
一、O早 O晚
二、O早 O晚
三、X早 O晚
四、X早 O晚
五、O早 X晚
六、O早 O晚
日、O早 O晚`) },
      ],
    },
    {
      // Larger text, dark greys; the thread is scrolled so the first screenshot starts at
      // the post's end.
      id: 'NB', group: '阿明麵線 (5)', clock: '14:03', battery: 35, style: { name: '#5f656e', ts: '#5c6068' },
      css: '.bubble{font-size:17px}',
      post: {
        author: '明哥', avatar: 'person', when: '12月21日 下午2:10', likes: 1, read: 5,
        text: ['1月排班，請寫休和每週可上的班'],
      },
      comments: [
        { id: 'NB1', name: '黃建宏', avatar: 'cat', ts: '3天前的 15:20', lines: L(`
休：8、9、22、23
黑休：15
一）O早 O晚
二）O早 O晚
三）X早 O晚
四）X早 O晚
五）O早 O晚
六）O早 X晚
日）X早 X晚`) },
        { id: 'NB2', name: 'Mia', avatar: 'flower', ts: '3天前的 18:44', lines: L(`
休：1/1-1/3
📍：1/16、1/17（只能支援）
一）X早 X晚（沒人可以排
二）O早 O晚
三）O早 O晚
四）O早 O晚
五）O早 X晚
六）O早 O晚
日）O早 O晚`) },
        { id: 'NB3', name: '吳佩珊', avatar: 'photo', ts: '2天前的 09:05', lines: L(`
休：1/11、1/12、1/25、1/26
一）O早 X晚
二）O早 X晚
三）O早 X晚
四）X早 X晚
五）X早 O晚
六）O早 O晚
日）O早 O晚`) },
      ],
    },
    {
      // Small text and pale names on a 1170 phone; three screenshots.
      id: 'NC', group: '森林咖啡 內場 (6)', clock: '22:51', battery: 12, style: { name: '#9aa0a8', ts: '#a7abb2' },
      css: '.bubble{font-size:14px} .name{font-size:12px}',
      post: {
        author: '店長 Leo', avatar: 'cat', when: '12月19日 上午10:00', likes: 4, read: 6,
        text: ['下個月的班', '寒假 1/11 開始', '請寫 1/10 前後每週可以的班'],
      },
      comments: [
        { id: 'NC1', name: '蔡宗翰', avatar: 'person', ts: '6天前的 10:31', lines: L(`
休：1/4、1/5、1/18、1/19
1/10(含)前:
一）X早 O晚
二）X早 O晚
三）O早 O晚
四）O早 O晚
五）O早 O晚
六）X早 X晚(可支援)
日）X早 X晚(可支援)
1/10(不含)後:
一）X寒早 O寒晚
二）X寒早 O寒晚
三）O寒早 O寒晚
四）O寒早 O寒晚
五）O寒早 O寒晚
六）X早 X晚 O支援晚
日）X早 X晚 O支援晚`) },
        { id: 'NC2', name: '周杰', avatar: 'text', avatarLabel: '杰', ts: '5天前的 20:12', lines: L(`
休：1/9、1/10、1/23、1/24
黑休：1/16
1/18 早上要考試，只能晚班
一）O早 O晚
二）O早 O晚
三）O早 O晚
四）O早 O晚
五）X早 X晚
六）O早 O晚
日）O早 O晚`) },
        { id: 'NC3', name: 'Lulu 許', avatar: 'flower', ts: '4天前的 13:40', lines: L(`
休：1/1、1/2、1/3
1/10(含)前:
一）O早 O晚
二）O早 O晚
三）X早 X晚
四）O早 O晚
五）O早 O晚
六）O早 X晚
日）O早 X晚
1/10(不含)後:
一）O寒早 X寒晚
二）O寒早 X寒晚
三）X早 X晚
四）O寒早 X寒晚
五）O寒早 X寒晚
六）O寒早 O寒晚
日）O寒早 O寒晚`) },
        { id: 'NC4', name: '鄭家豪', avatar: 'cat', ts: '3天前的 11:11', lines: L(`
休：1/27-1/31
嘿咻：1/6、1/7
一）O早 O晚
二）X早 O晚
三）X早 O晚
四）O早 O晚
五）O早 O晚
六）X早 X晚
日）X早 X晚`) },
      ],
    },
  ],
  screens: [
    { file: 'n01', thread: 'NA', device: '1080x2400', top: 0 },
    { file: 'n02', thread: 'NA', device: '1080x2400', top: 500 },
    { file: 'n03', thread: 'NA', device: '1080x2400', top: 1000 },
    { file: 'n04', thread: 'NA', device: '1080x2400', top: 1500 },
    { file: 'n05', thread: 'NA', device: '1080x2400', top: 2000 },
    { file: 'n06', thread: 'NB', device: '750x1334', top: 180 },
    { file: 'n07', thread: 'NB', device: '750x1334', top: 600 },
    { file: 'n08', thread: 'NC', device: '1170x2532', top: 0 },
    { file: 'n09', thread: 'NC', device: '1170x2532', top: 560 },
    { file: 'n10', thread: 'NC', device: '1170x2532', top: 1120 },
  ],
};

await main(SET);

// The long thread again as a chat app resends pictures: half the size, JPEG quality 0.6.
const { chromium } = (await import(pathToFileURL(path.join(ROOT, 'node_modules', 'playwright-core', 'index.mjs')).href));
const exe = process.env.CHROMIUM || ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => fs.existsSync(p));
const browser = await chromium.launch({ executablePath: exe });
const page = await browser.newPage();
const copies = [];
for (const [from, to] of [['n01', 'j01'], ['n02', 'j02'], ['n03', 'j03'], ['n04', 'j04'], ['n05', 'j05']]) {
  const b64 = fs.readFileSync(path.join(HERE, from + '.png')).toString('base64');
  const jpg = await page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = Math.round(img.naturalWidth / 2);
    c.height = Math.round(img.naturalHeight / 2);
    const ctx = c.getContext('2d');
    ctx.imageSmoothingQuality = 'high';
    ctx.drawImage(img, 0, 0, c.width, c.height);
    return c.toDataURL('image/jpeg', 0.6).split(',')[1];
  }, b64);
  fs.writeFileSync(path.join(HERE, to + '.jpg'), Buffer.from(jpg, 'base64'));
  fs.copyFileSync(path.join(HERE, from + '.txt'), path.join(HERE, to + '.txt'));
  const meaning = JSON.parse(fs.readFileSync(path.join(HERE, from + '.json'), 'utf8'));
  meaning.image = to + '.jpg';
  meaning.copyOf = from + '.png, half size, JPEG quality 0.6';
  fs.writeFileSync(path.join(HERE, to + '.json'), JSON.stringify(meaning, null, 1) + '\n');
  copies.push(to);
}
await browser.close();

fs.writeFileSync(path.join(HERE, 'threads.json'), JSON.stringify({
  threads: { NA: ['n01', 'n02', 'n03', 'n04', 'n05'], NB: ['n06', 'n07'], NC: ['n08', 'n09', 'n10'], NJ: copies },
  // Roster names beside the chat names: look-alikes that must never be taken automatically.
  extraPersons: ['Kevin 林', '王小美', '陳怡'],
}, null, 1) + '\n');

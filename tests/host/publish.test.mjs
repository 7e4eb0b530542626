// Sending the rota to the staff from the real window: the LINE text copied by a real click
// and pasted back with a real key press, and the phone picture saved page by page through the
// window's save dialog into the folder it points at, as PNGs 1080 px wide.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import {
  until, sendUntil, pressKey, click, startXvfb, homeWithDownloads, x11, startDriver, outDir,
} from './lib/desktop.mjs';

let xvfb, driver, session, downloads;
before(async () => {
  xvfb = await startXvfb();
  let env;
  ({ downloads, env } = homeWithDownloads('publish', xvfb.display));
  driver = await startDriver(env);
  session = await driver.open();
  await session.ready();
});
after(async () => {
  await session?.close().catch(() => {});
  driver?.stop();
  xvfb?.stop();
});

function saveDialogs() {
  try {
    return x11(xvfb.display, 'xdotool', ['search', '--onlyvisible', '--name', '^儲存檔案$']).trim().split('\n').filter(Boolean);
  } catch {
    return [];  // none
  }
}

test('複製 LINE 文字 puts the text on the desktop clipboard, where a paste finds it', async () => {
  // A real click (WebKit lets only a person's gesture write the clipboard), where the button
  // stands once the scroll has settled (the same place two frames running).
  const box = await until(() => session.run(`const b = document.getElementById('btnLineText');
    b.scrollIntoView({ block: 'center' });
    const at = () => { const r = b.getBoundingClientRect(); return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)]; };
    const first = at();
    return new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(() => {
      const now = at();
      ok(now[0] === first[0] && now[1] === first[1] ? now : null);
    })));`), 'the button to stay in place');
  const [main] = x11(xvfb.display, 'xdotool', ['search', '--onlyvisible', '--name', 'Tolvenry']).trim().split('\n');
  // Clicked again if a click was lost: a second copy gives the same text and notice.
  await sendUntil(() => click(xvfb.display, main, box),
    () => session.run('return document.querySelector("#toast.show")?.textContent === "已複製 LINE 文字（依日期）"'), 'the copy notice');
  await session.run(`const t = document.createElement('textarea');
    t.id = 'pasteHere';
    document.body.prepend(t);`);
  // Pasted again into the emptied box if the keys were lost.
  const pasted = await sendUntil(async () => {
    await session.run('const t = document.getElementById("pasteHere"); t.value = ""; t.focus();');
    pressKey(xvfb.display, main, 'ctrl+v');
  }, () => session.run('return document.getElementById("pasteHere").value'), 'the pasted text');
  assert.match(pasted, /^Quorrin 116年1月 班表\n1\/1（五）【國定假日】連早 /);
  assert.equal(pasted, await session.run('return document.getElementById("pubText").value'));
  await session.run('document.getElementById("pasteHere").remove()');
});

test('下載圖片 saves every page of the picture through the save dialog, one dialog after another', async () => {
  await session.run('document.getElementById("btnPicture").click()');
  const names = ['Quorrin116年1月_班表_1.png', 'Quorrin116年1月_班表_2.png'];
  for (const name of names) {
    const id = await until(() => saveDialogs()[0], `the save dialog for ${name}`, 60000);
    await new Promise((ok) => setTimeout(ok, 500));  // time for a second dialog, if one were shown at once
    assert.deepEqual(saveDialogs(), [id]);
    // The suggested name in the downloads folder, answered again if the key was lost.
    await sendUntil(() => pressKey(xvfb.display, id, 'Return'), () => !saveDialogs().includes(id), `the save dialog for ${name} to close`);
    const saved = join(downloads, name);
    await until(() => existsSync(saved) && readFileSync(saved).subarray(-8, -4).toString() === 'IEND', `${name} saved whole`);
  }
  for (const name of names) {
    const bytes = readFileSync(join(downloads, name));
    assert.equal(bytes.subarray(1, 4).toString(), 'PNG');
    assert.equal(bytes.readUInt32BE(16), 1080);
    assert.ok(bytes.readUInt32BE(20) <= 1920);
  }
  mkdirSync(outDir, { recursive: true });
  writeFileSync(join(outDir, 'publish-picture-1.png'), readFileSync(join(downloads, names[0])));
});

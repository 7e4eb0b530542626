// Real user actions for the end-to-end tests: modal dialogs, downloads, the file chooser,
// typing into inputs, and reading local storage.
import { readFile } from 'node:fs/promises';

// Resolves with the next dialog's type and text after answering it (accept or dismiss).
export function nextDialog(page, accept = true) {
  return new Promise((resolve) => {
    page.once('dialog', async (d) => {
      const seen = { type: d.type(), message: d.message() };
      if (accept) await d.accept();
      else await d.dismiss();
      resolve(seen);
    });
  });
}

// Clicks the button and returns the offered download's name and text.
export async function download(page, selector) {
  const [dl] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  return { name: dl.suggestedFilename(), text: await readFile(await dl.path(), 'utf8') };
}

// Clicks the button, answers the file chooser with one file, and returns the dialog that
// the file brings up (every file chosen there ends in an alert).
export async function chooseFile(page, selector, file, { dialog = true } = {}) {
  const files = typeof file === 'string' ? file : {
    name: file.name, mimeType: 'application/json',
    buffer: Buffer.isBuffer(file.content) ? file.content : Buffer.from(
      typeof file.content === 'string' ? file.content : JSON.stringify(file.content, null, 2), 'utf8'),
  };
  const shown = dialog ? nextDialog(page) : null;
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click(selector)]);
  await chooser.setFiles(files);
  return shown ? await shown : null;
}

// Types into an input as a user does and leaves it, so its change event fires.
export async function typeInto(locator, text) {
  await locator.fill(text);
  await locator.blur();
}

export async function stored(page, key) {
  return page.evaluate((k) => localStorage.getItem(k), key);
}

export async function storedJson(page, key) {
  const text = await stored(page, key);
  return text === null ? null : JSON.parse(text);
}

export async function openTab(page, name) {
  await page.click(`.tab[data-tab="${name}"]`);
}

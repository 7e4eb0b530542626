// Draws every icon file from the one source web/icons/icon.svg: the web app's two PNGs and the
// desktop host's icons (PNG sizes and a Windows .ico). The results are committed, so building
// never needs the drawing tool; run this again after changing the SVG:
//   node scripts/draw-icons.mjs      (needs rsvg-convert, Debian package librsvg2-bin)
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const svg = join(root, 'web', 'icons', 'icon.svg');

const draw = (size) => execFileSync('rsvg-convert', ['-w', String(size), '-h', String(size), '--format', 'png', svg]);

// An .ico whose entries are PNG images, as Windows has read since Vista.
function ico(sizes) {
  const images = sizes.map(draw);
  const header = Buffer.alloc(6 + 16 * images.length);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(images.length, 4);
  let offset = header.length;
  images.forEach((png, i) => {
    const e = 6 + 16 * i;
    header.writeUInt8(sizes[i] >= 256 ? 0 : sizes[i], e);  // 0 stands for 256
    header.writeUInt8(sizes[i] >= 256 ? 0 : sizes[i], e + 1);
    header.writeUInt16LE(1, e + 4);   // colour planes
    header.writeUInt16LE(32, e + 6);  // bits per pixel
    header.writeUInt32LE(png.length, e + 8);
    header.writeUInt32LE(offset, e + 12);
    offset += png.length;
  });
  return Buffer.concat([header, ...images]);
}

// Colour type 6 in the IHDR chunk: 8-bit RGBA, which the manifest's icons must be.
function assertRgba(png, name) {
  if (png.readUInt32BE(16) === 0 || png[25] !== 6) throw new Error(name + ' is not an RGBA PNG');
}

const outputs = {
  'web/icons/icon-192.png': () => draw(192),
  'web/icons/icon-512.png': () => draw(512),
  'src/icons/32x32.png': () => draw(32),
  'src/icons/128x128.png': () => draw(128),
  'src/icons/128x128@2x.png': () => draw(256),
  'src/icons/icon.png': () => draw(512),
  'src/icons/icon.ico': () => ico([16, 24, 32, 48, 64, 128, 256]),
};
for (const [name, make] of Object.entries(outputs)) {
  const data = make();
  if (name.endsWith('.png')) assertRgba(data, name);
  writeFileSync(join(root, name), data);
  console.log(name, data.length, 'bytes');
}

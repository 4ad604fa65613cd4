#!/usr/bin/env node
// Draws the pictures of the page resources at twice the size the pages show them, so that
// they stay sharp on fine screens: the navigation buttons as 64x64 PNGs (shown at 32 px),
// the enlarge mark (20 px) and the trip-report arrows (24x16) as GIFs. Each is an SVG,
// drawn by headless Chromium through the browser test's driver.
//   node draw-art.js <folder>        (TESSALY_CHROMIUM names the browser)
'use strict';

const fs = require('fs');
const path = require('path');
const { chromium } = require(path.join(__dirname, '../../tests/browser/node_modules/playwright-core'));

const on = '#3a6ea5';
const off = '#b8bcc2';
const edge = '#1d3557';

// Name, fill colour and the white glyph (SVG shapes on the 32-unit grid).
const shapes = {
  first: '<rect x="9" y="9" width="2" height="14"/><polygon points="22,9 13,16 22,23"/>',
  prior: '<polygon points="21,9 11,16 21,23"/>',
  next: '<polygon points="11,9 21,16 11,23"/>',
  last: '<rect x="20" y="9" width="2" height="14"/><polygon points="10,9 19,16 10,23"/>',
};
const buttons = [];
for (const [name, glyph] of Object.entries(shapes)) {
  buttons.push([name, on, glyph]);
  buttons.push([name + 'd', off, glyph]);
}
buttons.push(['home', on, `<polygon points="16,7 7,16 10,16 10,24 22,24 22,16 25,16"/><rect x="14" y="18" width="3" height="6" fill="${on}"/>`]);
buttons.push(['back', on, '<polygon points="7,16 15,9 15,13 24,13 24,19 15,19 15,23"/>']);

// The GIFs: name, size on the page, SVG shapes on that grid, all in one colour.
const marks = [
  ['enlarge', 20, 20, `<g fill="none" stroke="${on}"><circle cx="8" cy="8" r="6" stroke-width="2"/>` +
                      '<line x1="12" y1="12" x2="18" y2="18" stroke-width="3"/>' +
                      '<path d="M5 8H11M8 5V11" stroke-width="1.5"/></g>'],
  ['tripreport_uparrow', 24, 16, `<polygon points="12,1 22,14 2,14" fill="${on}"/>`],
  ['tripreport_downarrow', 24, 16, `<polygon points="2,1 22,1 12,14" fill="${on}"/>`],
];

// A GIF of one colour on a transparent ground: index 0 is transparent, 1..15 are the colour
// blended onto white by coverage (the pages' default ground). The picture data is written
// with a clear code before the code width would grow, which every decoder reads.
function gif(width, height, rgba, colour) {
  const rgb = [1, 3, 5].map((i) => parseInt(colour.slice(i, i + 2), 16));
  const palette = Buffer.alloc(128 * 3, 0);
  for (let k = 1; k < 16; ++k)
    rgb.forEach((c, j) => { palette[k * 3 + j] = Math.round(255 - (255 - c) * k / 15); });
  const clear = 128, end = 129, codes = [clear];
  for (let i = 0, run = 0; i < width * height; ++i) {
    const a = rgba[i * 4 + 3];
    codes.push(a < 64 ? 0 : Math.max(1, Math.round(a / 255 * 15)));
    if (++run === 120) { codes.push(clear); run = 0; }
  }
  codes.push(end);
  const bytes = [];
  let acc = 0, bits = 0;
  for (const c of codes) {
    acc |= c << bits; bits += 8;
    while (bits >= 8) { bytes.push(acc & 0xff); acc >>= 8; bits -= 8; }
  }
  const blocks = [];
  for (let i = 0; i < bytes.length; i += 255) {
    const part = bytes.slice(i, i + 255);
    blocks.push(Buffer.from([part.length]), Buffer.from(part));
  }
  const u16 = (v) => [v & 0xff, v >> 8];
  return Buffer.concat([
    Buffer.from('GIF89a'), Buffer.from([...u16(width), ...u16(height), 0xf6, 0, 0]), palette,
    Buffer.from([0x21, 0xf9, 4, 1, 0, 0, 0, 0]),
    Buffer.from([0x2c, 0, 0, 0, 0, ...u16(width), ...u16(height), 0, 7]), ...blocks, Buffer.from([0, 0x3b])]);
}

function svg(fill, glyph) {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 32 32">` +
         `<g transform="translate(0.5 0.5)"><rect x="1" y="1" width="29" height="29" rx="7" ry="7" fill="${fill}" ` +
         `stroke="${edge}" stroke-width="1"/><g fill="#fff">${glyph}</g></g></svg>`;
}

async function main() {
  const out = path.resolve(process.argv[2] || path.join(__dirname, '../Templates/Resources'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: process.env.TESSALY_CHROMIUM || '/usr/bin/chromium', headless: true, args });
  try {
    const page = await browser.newPage();
    for (const [name, w, h, shapes] of marks) {
      const text = `<svg xmlns="http://www.w3.org/2000/svg" width="${2 * w}" height="${2 * h}" viewBox="0 0 ${w} ${h}">` +
                   `<g transform="translate(0.5 0.5)">${shapes}</g></svg>`;
      const rgba = await page.evaluate(async ([t, cw, ch]) => {
        const img = new Image();
        img.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(t);
        await img.decode();
        const c = document.createElement('canvas');
        c.width = cw; c.height = ch;
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0, cw, ch);
        return Array.from(g.getImageData(0, 0, cw, ch).data);
      }, [text, 2 * w, 2 * h]);
      fs.writeFileSync(path.join(out, name + '.gif'), gif(2 * w, 2 * h, rgba, on));
    }
    for (const [name, fill, glyph] of buttons) {
      // Drawn into a canvas and read back as PNG.
      const png = await page.evaluate(async (text) => {
        const img = new Image();
        img.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(text);
        await img.decode();
        const c = document.createElement('canvas');
        c.width = 64; c.height = 64;
        c.getContext('2d').drawImage(img, 0, 0, 64, 64);
        return c.toDataURL('image/png').split(',')[1];
      }, svg(fill, glyph));
      fs.writeFileSync(path.join(out, name + '.png'), Buffer.from(png, 'base64'));
    }
  } finally {
    await browser.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });

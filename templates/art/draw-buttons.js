#!/usr/bin/env node
// Draws the navigation buttons of the page resources as 64x64 PNGs (the pages show them at
// 32 px, so they stay sharp on fine screens). Each button is an SVG on a 32-unit grid,
// drawn by headless Chromium through the browser test's driver.
//   node draw-buttons.js <folder>        (TESSALY_CHROMIUM names the browser)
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

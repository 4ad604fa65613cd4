#!/usr/bin/env node
// Opens a built site in headless Chromium: from the home page it follows every link,
// loads every page and image and fails on a missing file, a failed request or a
// script error; it checks that a picture page of every gallery was opened and runs
// the slide show through two transitions.
//
//   node site.test.js <site folder>        (TESSALY_CHROMIUM names the browser)
'use strict';

const fs = require('fs');
const path = require('path');
const { pathToFileURL, fileURLToPath } = require('url');
const { chromium } = require('playwright-core');

const SKIP = 77;

function findBrowser() {
  if (process.env.TESSALY_CHROMIUM) return process.env.TESSALY_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch (e) { /* next */ }
    }
  }
  return null;
}

function fileOf(u) {
  const url = new URL(u);
  url.search = '';
  url.hash = '';
  return fileURLToPath(url);
}

async function main() {
  const site = path.resolve(process.argv[2] || '');
  const home = path.join(site, 'index.html');
  if (!fs.existsSync(home)) {
    console.error(`no built site at ${site}`);
    return 1;
  }
  const executablePath = findBrowser();
  if (!executablePath) {
    console.log('SKIP: no chromium found (set TESSALY_CHROMIUM)');
    return SKIP;
  }
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath, headless: true, args });
  const problems = [];
  try {
    const context = await browser.newContext();
    // The site needs no network: anything but a local file is a fault.
    await context.route(/^(?!file:)/, (route) => {
      problems.push(`network request: ${route.request().url()}`);
      route.abort();
    });
    const page = await context.newPage();
    let current = '';
    page.on('pageerror', (e) => problems.push(`script error on ${current}: ${e.message}`));
    page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error on ${current}: ${m.text()}`); });
    page.on('requestfailed', (r) => problems.push(`failed ${r.url()} on ${current}: ${r.failure().errorText}`));

    const root = pathToFileURL(site + path.sep).href;
    const queue = [pathToFileURL(home).href];
    const seen = new Set(queue);
    const visited = [];
    while (queue.length) {
      const u = queue.shift();
      current = u.slice(root.length);
      await page.goto(u, { waitUntil: 'load' });
      await page.waitForTimeout(50);
      visited.push(fileOf(u));
      const found = await page.evaluate(() => {
        const out = [];
        document.querySelectorAll('a[href], area[href], link[href]').forEach((a) => out.push(a.href));
        document.querySelectorAll('[onclick]').forEach((e) => {
          const m = /pageViewer(?:\.show)?\('([^']+)'/.exec(e.getAttribute('onclick'));
          if (m) out.push(new URL(m[1], document.baseURI).href);
        });
        const images = Array.from(document.images).map((i) => ({ src: i.currentSrc || i.src,
                                                                   ok: i.complete && i.naturalWidth > 0 }));
        return { links: out, images };
      });
      for (const img of found.images) {
        if (!img.ok) problems.push(`image not shown on ${current}: ${img.src}`);
      }
      for (const link of found.links) {
        if (!link.startsWith('file:')) {
          if (!/^(javascript|mailto|about|data):/.test(link)) problems.push(`outside link on ${current}: ${link}`);
          continue;
        }
        const key = link.split('#')[0];
        if (!key.startsWith(root)) {
          problems.push(`link out of the site on ${current}: ${link}`);
          continue;
        }
        if (!fs.existsSync(fileOf(key))) {
          problems.push(`missing ${decodeURI(key.slice(root.length))} linked from ${current}`);
          continue;
        }
        if (/\.html?(\?.*)?$/i.test(key) && !seen.has(key)) {
          seen.add(key);
          queue.push(key);
        }
      }
    }
    for (const g of ['HighRes', 'MedRes', 'LowRes']) {
      const pictures = visited.filter((f) => path.dirname(f) === path.join(site, g) && !/^index\d*\.html$/.test(path.basename(f)));
      if (!pictures.length) problems.push(`no picture page of ${g} was reached`);
    }

    // The slide show plays by itself: two transitions to the third picture.
    current = 'Flex/index.html';
    await page.goto(pathToFileURL(path.join(site, 'Flex', 'index.html')).href, { waitUntil: 'load' });
    const total = await page.evaluate(() => (window.g_album ? g_album.photos.length : 0));
    if (total < 3) {
      problems.push(`the slide show has ${total} pictures`);
    } else {
      for (const n of [2, 3]) {
        try {
          await page.waitForFunction((k) => {
            const c = document.querySelector('.ss-count');
            const layers = document.querySelectorAll('#slideshow .ss-layer');
            const img = layers.length === 1 && layers[0].querySelector('img');
            return c && c.textContent.startsWith(k + ' /') && img && img.complete && img.naturalWidth > 0;
          }, n, { timeout: 20000 });
        } catch (e) {
          problems.push(`the slide show did not reach picture ${n}`);
          break;
        }
      }
    }
    console.log(`opened ${visited.length} pages`);
  } finally {
    await browser.close();
  }
  for (const p of problems) console.error(p);
  return problems.length ? 1 : 0;
}

main().then((code) => process.exit(code), (e) => { console.error(e); process.exit(1); });

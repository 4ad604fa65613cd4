#!/usr/bin/env node
// Opens the transitions preview page (as the transitions dialog fills it with every
// entry of the catalogue) in headless Chromium and plays each transition in turn,
// failing on a script error, a console error or any network request.
//
//   node transitions.test.js <TransPreview.html>   (TESSALY_CHROMIUM names the browser)
'use strict';

const fs = require('fs');
const path = require('path');
const { pathToFileURL } = require('url');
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

(async () => {
  const file = process.argv[2];
  if (!file || !fs.existsSync(file)) {
    console.error(`no preview page: ${file}`);
    process.exit(1);
  }
  const executablePath = findBrowser();
  if (!executablePath) {
    console.log('SKIP: chromium not found');
    process.exit(SKIP);
  }
  const problems = [];
  const browser = await chromium.launch({ executablePath, args: ['--no-sandbox'] });
  try {
    const context = await browser.newContext();
    await context.route(/^(?!file:)/, (route) => {
      problems.push(`network request: ${route.request().url()}`);
      route.abort();
    });
    const page = await context.newPage();
    let current = '(opening)';
    page.on('pageerror', (e) => problems.push(`script error while playing ${current}: ${e.message}`));
    page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error while playing ${current}: ${m.text()}`); });
    await page.goto(pathToFileURL(file).href);
    // One at a time: the page's own round of all entries is switched off.
    await page.uncheck('#all');
    const options = await page.$$eval('#list option', (os) => os.map((o) => ({ value: o.value, name: o.textContent })));
    if (options.length < 2) problems.push(`only ${options.length} transitions offered`);
    for (let i = 0; i < options.length; i++) {
      current = options[i].name;
      const ms = await page.evaluate((f) => ssTransitions.parse(f).duration, options[i].value);
      await page.selectOption('#list', { index: i });
      await page.waitForTimeout(Math.min(Math.max(ms, 0), 5000) + 900);
      const layers = await page.$$eval('#stage .ss-layer', (ls) => ls.length);
      if (layers !== 1) problems.push(`${current}: ${layers} slides left on the stage after playing`);
    }
  } finally {
    await browser.close();
  }
  if (problems.length) {
    console.error(problems.join('\n'));
    process.exit(1);
  }
  console.log('transitions played without a fault');
})().catch((e) => { console.error(e); process.exit(1); });

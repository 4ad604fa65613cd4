#!/usr/bin/env node
// Opens a built site in headless Chromium and uses it as a visitor does:
//  - from the home page it follows every link, loads every page and image and fails on a
//    missing file, a failed request or a script error;
//  - it clicks every link of the home page and the navigation buttons of the galleries and
//    picture pages and checks where each lands; arrow keys and a swipe turn picture pages;
//  - it plays the slide show and drives it with the keyboard (arrow keys, Space on the page
//    and on a focused button, the pop-up viewer opened with Enter and closed with Escape),
//    checking that the picture changes once per press;
//  - on a 390x844 touch screen it checks that the home page and the galleries do not scroll
//    sideways, that the home page's title shows whole and that the pop-up viewer fits the screen.
//
//   node site.test.js <site folder> [links|visitor]   (TESSALY_CHROMIUM names the browser)
// "links" does the first two, "visitor" the slide show and the phone; both by default.
'use strict';

const fs = require('fs');
const path = require('path');
const { pathToFileURL, fileURLToPath } = require('url');
const { chromium } = require('playwright-core');

const SKIP = 77;
const problems = [];
let current = '';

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

// A context whose pages report every fault into `problems`; the site needs no network.
async function newContext(browser, options) {
  const context = await browser.newContext(options);
  await context.route(/^(?!file:)/, (route) => {
    problems.push(`network request: ${route.request().url()}`);
    route.abort();
  });
  const page = await context.newPage();
  page.setDefaultTimeout(5000);
  page.on('pageerror', (e) => problems.push(`script error on ${current}: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error on ${current}: ${m.text()}`); });
  page.on('requestfailed', (r) => problems.push(`failed ${r.url()} on ${current}: ${r.failure().errorText}`));
  // Every page opens in the visitor's window: a new tab or window is a fault.
  context.on('page', (p) => { if (p !== page) problems.push(`a new window opened from ${current}: ${p.url()}`); });
  return { context, page };
}

// Follows every link from the home page; returns the visited page URLs.
async function crawl(page, site, root) {
  const queue = [pathToFileURL(path.join(site, 'index.html')).href];
  const seen = new Set(queue);
  const visited = [];
  while (queue.length) {
    const u = queue.shift();
    current = u.slice(root.length);
    await page.goto(u, { waitUntil: 'load' });
    await page.waitForTimeout(20);
    visited.push(u);
    const found = await page.evaluate(() => {
      const out = [];
      document.querySelectorAll('a[href], area[href], link[href]').forEach((a) => out.push(a.href));
      document.querySelectorAll('[onclick]').forEach((e) => {
        const m = /pageViewer(?:\.show)?\('([^']+)'/.exec(e.getAttribute('onclick'));
        if (m) out.push(new URL(m[1], document.baseURI).href);
      });
      const images = Array.from(document.images).map((i) => ({ src: i.currentSrc || i.src,
                                                                 ok: i.complete && i.naturalWidth > 0 }));
      return { links: out, images, icon: !!document.querySelector('link[rel~="icon"]') };
    });
    // Without an icon link a browser asks a server for "/favicon.ico", which the site does not have.
    if (!found.icon) problems.push(`no icon link on ${current}`);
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
  return visited;
}

// Opens `from`, clicks the link that `selector` finds as number i and checks that the
// window lands on `expected`.
async function clickLands(page, root, from, selector, i, expected, what) {
  current = from.slice(root.length);
  await page.goto(from, { waitUntil: 'load' });
  await page.locator(selector).nth(i).click();
  try {
    await page.waitForURL(expected, { timeout: 5000, waitUntil: 'load' });
  } catch (e) {
    problems.push(`${what} on ${current} landed on ${page.url().slice(root.length)}, not ${expected.slice(root.length)}`);
  }
}

// Every link of the home page goes where it says: its onclick page where it has one.
async function homeLinks(page, site, root) {
  const home = pathToFileURL(path.join(site, 'index.html')).href;
  await page.goto(home, { waitUntil: 'load' });
  const links = await page.$$eval('a', (as) => as.map((a) => {
    const m = /pageViewer\('([^']+)'\)/.exec(a.getAttribute('onclick') || '');
    return { text: a.textContent.trim(), to: m ? new URL(m[1], document.baseURI).href : a.href };
  }));
  if (links.length < 7) problems.push(`the home page has ${links.length} links`);
  for (let i = 0; i < links.length; ++i)
    await clickLands(page, root, home, 'a', i, links[i].to, `home page link "${links[i].text}"`);
  // The two slide-show links open the show itself, not the page that asks for scripts.
  const shows = links.filter((l) => /\/Flex\/index\.html(\?NoScrollBars)?$/.test(l.to));
  if (shows.length !== 2) problems.push(`the home page links the slide show ${shows.length} times`);
}

// Clicks every navigation button of a page.
async function navigation(page, root, url) {
  current = url.slice(root.length);
  await page.goto(url, { waitUntil: 'load' });
  const selector = 'table.navbuttons a';
  const targets = await page.$$eval(selector, (as) => as.map((a) => a.href));
  for (let i = 0; i < targets.length; ++i)
    await clickLands(page, root, url, selector, i, targets[i], `link ${i + 1}`);
  return targets.length;
}

// The target of a page's navigation button, or "".
async function navTarget(page, name) {
  return page.evaluate((n) => {
    const img = document.querySelector(`table.navbuttons a img[alt="${n}"]`);
    return img ? img.closest('a').href : '';
  }, name);
}

// Arrow keys on a picture page go to the prior and next picture, and nowhere at the ends.
async function arrowKeys(page, root, url) {
  for (const [key, name] of [['ArrowRight', 'Next'], ['ArrowLeft', 'Prior']]) {
    current = url.slice(root.length);
    await page.goto(url, { waitUntil: 'load' });
    const to = await navTarget(page, name);
    await page.keyboard.press(key);
    if (to) {
      try {
        await page.waitForURL(to, { timeout: 5000, waitUntil: 'load' });
      } catch (e) {
        problems.push(`${key} on ${current} landed on ${page.url().slice(root.length)}, not ${to.slice(root.length)}`);
      }
    } else {
      await page.waitForTimeout(200);
      if (page.url() !== url) problems.push(`${key} on ${current} without a ${name} button went to ${page.url()}`);
    }
  }
}

const show = {
  count: (page) => page.$eval('.ss-count', (c) => parseInt(c.textContent, 10)),
  playing: (page) => page.$eval('.ss-bar button[aria-label="Pause"], .ss-bar button[aria-label="Play"]',
                                (b) => b.getAttribute('aria-label') === 'Pause'),
  // Waits until picture n stands alone on the stage, fully loaded.
  settled: (page, n, timeout) => page.waitForFunction((k) => {
    const c = document.querySelector('.ss-count');
    const layers = document.querySelectorAll('#slideshow .ss-layer');
    const img = layers.length === 1 && layers[0].querySelector('img');
    return c && c.textContent.startsWith(k + ' /') && img && img.complete && img.naturalWidth > 0;
  }, n, { timeout: timeout || 5000 }),
};

async function expectCount(page, n, what) {
  await page.waitForTimeout(120);
  const c = await show.count(page);
  if (c !== n) problems.push(`slide show: after ${what} the picture is ${c}, not ${n}`);
}

async function slideShow(page, site, root) {
  const url = pathToFileURL(path.join(site, 'Flex', 'index.html')).href;
  current = 'Flex/index.html';
  await page.goto(url, { waitUntil: 'load' });
  const total = await page.evaluate(() => (window.g_album ? g_album.photos.length : 0));
  if (total < 6) {
    problems.push(`the slide show has ${total} pictures`);
    return;
  }
  // It plays by itself.
  try {
    await show.settled(page, 2, 10000);
  } catch (e) {
    problems.push('the slide show did not reach picture 2 by itself');
    return;
  }
  // Space on the page pauses; each arrow press moves one picture, during a transition too.
  await page.evaluate(() => document.activeElement && document.activeElement.blur());
  await page.keyboard.press(' ');
  if (await show.playing(page)) problems.push('slide show: Space did not pause the show');
  let n = await show.count(page);
  await page.keyboard.press('ArrowRight');
  await expectCount(page, ++n, 'ArrowRight');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  n += 2;
  await expectCount(page, n, 'two quick ArrowRight presses');
  await page.keyboard.press('ArrowLeft');
  await expectCount(page, --n, 'ArrowLeft');
  await show.settled(page, n).catch(() => problems.push(`slide show: picture ${n} did not settle`));
  const alt = await page.$eval('#slideshow .ss-layer img', (i) => i.alt);
  if (!alt) problems.push('slide show: the picture has no alt text');

  // Space on a focused button presses that button, once.
  await page.focus('.ss-bar button[aria-label="Next"]');
  await page.keyboard.press(' ');
  await expectCount(page, ++n, 'Space on the Next button');
  if (await show.playing(page)) problems.push('slide show: Space on the Next button started the show');
  await page.focus('.ss-bar button[aria-label="Play"]');
  await page.keyboard.press(' ');
  if (!(await show.playing(page))) problems.push('slide show: Space on the Play button did not play');
  await show.settled(page, n + 1, 5000).catch(() => problems.push('slide show: it did not play on after Play'));
  n = await show.count(page);

  // The picture is reached with the keyboard; Enter opens the pop-up, which holds the focus,
  // stops the show and closes with Escape.
  await page.focus('#slideshow .ss-layer a.ss-pic');
  await page.keyboard.press('Enter');
  const viewer = await page.waitForSelector('.pv-overlay', { timeout: 3000 }).catch(() => null);
  if (!viewer) {
    problems.push('slide show: Enter on the picture did not open the pop-up viewer');
    return;
  }
  const state = await page.evaluate(() => {
    const o = document.querySelector('.pv-overlay');
    const close = o.querySelector('button');
    return { role: o.getAttribute('role'), modal: o.getAttribute('aria-modal'), focus: o.contains(document.activeElement),
             alt: o.querySelector('img').alt, close: close && close.getAttribute('aria-label'), drag: o.classList.contains('drag') };
  });
  if (state.role !== 'dialog' || state.modal !== 'true') problems.push('pop-up viewer: not a modal dialog');
  if (!state.focus) problems.push('pop-up viewer: it does not take the focus');
  if (!state.alt) problems.push('pop-up viewer: the picture has no alt text');
  if (state.close !== 'Close') problems.push(`pop-up viewer: the close button is named "${state.close}"`);
  if (state.drag) problems.push('pop-up viewer: the slide show without ?NoScrollBars pans by dragging');
  if (await show.playing(page)) problems.push('pop-up viewer: the show keeps playing under it');
  await page.keyboard.press('ArrowRight');
  await page.waitForTimeout(1500);
  await expectCount(page, n, 'ArrowRight and a wait with the pop-up open');
  await page.keyboard.press('Escape');
  if (await page.$('.pv-overlay')) problems.push('pop-up viewer: Escape did not close it');
  const back = await page.evaluate(() => !!document.activeElement.closest('#slideshow .ss-pic'));
  if (!back) problems.push('pop-up viewer: the focus did not go back to the picture');
  if (!(await show.playing(page))) problems.push('slide show: it did not play on after the pop-up closed');
  await page.evaluate(() => ssViewer.pause());

  // "?NoScrollBars": the pop-up pans by dragging.
  await page.goto(url + '?NoScrollBars', { waitUntil: 'load' });
  current = 'Flex/index.html?NoScrollBars';
  await page.click('#slideshow .ss-layer a.ss-pic');
  const drag = await page.waitForSelector('.pv-overlay.drag', { timeout: 3000 }).catch(() => null);
  if (!drag) problems.push('slide show: ?NoScrollBars does not make the pop-up pan by dragging');
}

// The pop-up viewer fits the window; a tap on a picture larger than the window shows it at full size.
async function viewerFits(page, what) {
  const box = await page.evaluate(() => {
    const o = document.querySelector('.pv-overlay');
    const img = o && o.querySelector('img');
    if (!img) return null;
    const r = img.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, w: innerWidth, h: innerHeight,
             natural: img.naturalWidth, shown: r.width };
  });
  if (!box) {
    problems.push(`${what}: no pop-up viewer`);
    return null;
  }
  if (box.left < 0 || box.top < 0 || box.right > box.w + 0.5 || box.bottom > box.h + 0.5)
    problems.push(`${what}: the pop-up picture (${JSON.stringify(box)}) does not fit the screen`);
  return box;
}

async function phone(browser, site, root) {
  const { context, page } = await newContext(browser, {
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  try {
    // The home page's frame fits the phone's width: nothing scrolls sideways and the
    // project's title shows whole.
    current = 'index.html';
    await page.goto(pathToFileURL(path.join(site, 'index.html')).href, { waitUntil: 'load' });
    const home = await page.evaluate(() => {
      const t = document.querySelector('.projecttitle').getBoundingClientRect();
      const f = document.querySelector('.frame').getBoundingClientRect();
      // A page wider than the phone makes the browser zoom out, which widens innerWidth: the
      // phone's own width is the measure.
      return { doc: document.scrollingElement.scrollWidth, win: Math.min(innerWidth, screen.width),
               title: [t.left, t.right],
               frame: [f.left, f.right] };
    });
    if (home.doc > home.win || home.frame[0] < 0 || home.frame[1] > home.win)
      problems.push(`the home page scrolls sideways on a phone: ${JSON.stringify(home)}`);
    if (home.title[0] < home.frame[0] || home.title[1] > home.frame[1])
      problems.push(`the home page's title is cut on a phone: ${JSON.stringify(home)}`);

    for (const g of ['HighRes', 'MedRes', 'LowRes']) {
      current = `${g}/index.html`;
      await page.goto(pathToFileURL(path.join(site, g, 'index.html')).href, { waitUntil: 'load' });
      const wide = await page.evaluate(() => {
        const m = document.querySelector('main');
        return { doc: document.scrollingElement.scrollWidth, win: innerWidth, main: m.scrollWidth, mainShown: m.clientWidth };
      });
      if (wide.doc > wide.win || wide.main > wide.mainShown + 1)
        problems.push(`${g} gallery scrolls sideways on a phone: ${JSON.stringify(wide)}`);
    }

    // A thumbnail's pop-up viewer fits the screen; a tap shows the picture at full size.
    current = 'Index/index.html';
    await page.goto(pathToFileURL(path.join(site, 'Index', 'index.html')).href, { waitUntil: 'load' });
    await page.tap('td.thumbnail a');
    await page.waitForFunction(() => { const i = document.querySelector('.pv-overlay img'); return i && i.complete; });
    const box = await viewerFits(page, 'project index on a phone');
    if (box && box.natural > box.shown + 1) {
      await page.tap('.pv-overlay img');
      const full = await page.$eval('.pv-overlay img', (i) => i.getBoundingClientRect().width);
      if (Math.abs(full - box.natural) > 1) problems.push(`pop-up viewer: a tap shows the picture ${full} px wide, not ${box.natural}`);
    }
    await page.tap('.pv-close');
    if (await page.$('.pv-overlay')) problems.push('pop-up viewer: the close button did not close it on a phone');

    current = 'Flex/index.html';
    await page.goto(pathToFileURL(path.join(site, 'Flex', 'index.html')).href, { waitUntil: 'load' });
    await page.evaluate(() => ssViewer.pause());
    await page.tap('#slideshow .ss-layer a.ss-pic');
    await page.waitForFunction(() => { const i = document.querySelector('.pv-overlay img'); return i && i.complete; });
    await viewerFits(page, 'slide show on a phone');
    const small = await page.evaluate(() => matchMedia('(pointer: coarse)').matches &&
      Array.from(document.querySelectorAll('.ss-bar button, .pv-close')).filter((b) => b.getBoundingClientRect().height < 44).length);
    if (small) problems.push(`slide show: ${small} buttons are smaller than 44 px on a touch screen`);

    // A swipe turns a picture page (one with both a Prior and a Next button).
    const cdp = await context.newCDPSession(page);
    current = 'HighRes/index.html';
    await page.goto(pathToFileURL(path.join(site, 'HighRes', 'index.html')).href, { waitUntil: 'load' });
    await page.goto(await page.$eval('main a[href]', (a) => a.href), { waitUntil: 'load' });
    const pictureUrl = await navTarget(page, 'Next');
    current = pictureUrl.slice(root.length);
    for (const [from, to, name] of [[320, 60, 'Next'], [60, 320, 'Prior']]) {
      await page.goto(pictureUrl, { waitUntil: 'load' });
      const target = await navTarget(page, name);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: from, y: 400 }] });
      for (let k = 1; k <= 5; ++k)
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: from + (to - from) * k / 5, y: 402 }] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      if (target) {
        await page.waitForURL(target, { timeout: 5000 }).catch(() =>
          problems.push(`a swipe towards ${name} on ${current} landed on ${page.url().slice(root.length)}`));
      }
    }
  } finally {
    await context.close();
  }
}

// The links part: the crawl, the home page's links, the navigation buttons, arrow keys and sizes.
async function links(page, site, root, lap) {
  const visited = await crawl(page, site, root);
  const pictures = {};
  for (const g of ['HighRes', 'MedRes', 'LowRes', 'TripReports', 'Index']) {
    pictures[g] = visited.filter((u) => path.dirname(fileOf(u)) === path.join(site, g) &&
                                        !/^index\d*\.html$/.test(path.basename(fileOf(u))));
    if (!pictures[g].length) problems.push(`no picture page of ${g} was reached`);
  }
  console.log(`opened ${visited.length} pages`);
  lap('crawl');

  await homeLinks(page, site, root);
  lap('home page');
  let clicks = 0;
  for (const g of ['HighRes', 'MedRes', 'LowRes']) {
    for (const u of visited.filter((v) => path.dirname(fileOf(v)) === path.join(site, g) &&
                                          /^index\d*\.html$/.test(path.basename(fileOf(v)))))
      clicks += await navigation(page, root, u);
  }
  // The first and the last picture page of one gallery, the first of the others.
  for (const g of Object.keys(pictures)) {
    const l = pictures[g];
    const list = g === 'HighRes' ? [...new Set([l[0], l[l.length - 1]])] : l.slice(0, 1);
    for (const u of list) clicks += await navigation(page, root, u);
  }
  console.log(`clicked ${clicks} navigation links`);
  lap('navigation');
  if (pictures.HighRes.length) {
    await arrowKeys(page, root, pictures.HighRes[0]);
    await arrowKeys(page, root, pictures.HighRes[Math.floor(pictures.HighRes.length / 2)]);
  }

  // Sizes: navigation buttons drawn at 64x64 show at 32 px; index thumbnails keep their width.
  current = 'HighRes picture page';
  if (pictures.HighRes.length) {
    await page.goto(pictures.HighRes[0], { waitUntil: 'load' });
    const icons = await page.$$eval('table.navbuttons img', (is) => is.map((i) => {
      const r = i.getBoundingClientRect();
      return `${i.naturalWidth}x${i.naturalHeight}@${r.width}x${r.height}`;
    }));
    for (const s of new Set(icons)) if (s !== '64x64@32x32') problems.push(`a navigation button shows as ${s}`);
  }
  // The trip report's marks likewise: drawn at twice the size they show.
  current = 'TripReports/index.html';
  await page.goto(pathToFileURL(path.join(site, 'TripReports', 'index.html')).href, { waitUntil: 'load' });
  const marks = await page.$$eval('img[src*="Resources/"]', (is) => is.map((i) => {
    const r = i.getBoundingClientRect();
    return { name: i.src.slice(i.src.lastIndexOf('/') + 1), ok: i.naturalWidth === 2 * r.width && i.naturalHeight === 2 * r.height };
  }));
  for (const m of marks) if (!m.ok) problems.push(`${m.name} on ${current} is not drawn at twice its size`);
  if (!marks.length) problems.push(`${current} shows no marks`);
  current = 'Index/index.html';
  await page.goto(pathToFileURL(path.join(site, 'Index', 'index.html')).href, { waitUntil: 'load' });
  const thumbs = await page.$$eval('td.thumbnail img', (is) => is.map((i) => i.getBoundingClientRect().width));
  for (const w of new Set(thumbs)) if (w !== 150) problems.push(`a project-index thumbnail shows ${w} px wide, not 150`);

}

async function main() {
  const site = path.resolve(process.argv[2] || '');
  const part = process.argv[3] || 'all';
  if (!fs.existsSync(path.join(site, 'index.html'))) {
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
  const root = pathToFileURL(site + path.sep).href;
  const times = [];
  let t0 = Date.now();
  const lap = (name) => { const t = Date.now(); times.push(`${name} ${((t - t0) / 1000).toFixed(1)} s`); t0 = t; };
  try {
    const { page } = await newContext(browser, { viewport: { width: 1280, height: 900 } });
    if (part !== 'visitor') {
      await links(page, site, root, lap);
      lap('keys and sizes');
    }
    if (part !== 'links') {
      await slideShow(page, site, root);
      lap('slide show');
      await phone(browser, site, root);
      lap('phone');
    }
  } catch (e) {
    problems.push(`stopped on ${current}: ${e.message.split('\n')[0]}`);
  } finally {
    await browser.close();
  }
  console.log(times.join(', '));
  for (const p of problems) console.error(p);
  return problems.length ? 1 : 0;
}

main().then((code) => process.exit(code), (e) => { console.error(e); process.exit(1); });

// What the browser tests and the benchmark share: the site served on 127.0.0.1, a headless
// browser with a profile of its own (Debian's Chromium driven by playwright-core, or Debian's
// Firefox ESR driven by puppeteer-core over WebDriver BiDi), one small page interface over the
// two, and the page's test hook.
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';

import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';

import { serve } from '../../scripts/serve.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
export const siteDir = process.env.SITE_DIR ?? join(here, '..', '..', 'build-web', 'site');
// Where a test keeps what it leaves for people to look at, such as its screenshots.
export const artifactDir = process.env.ARTIFACT_DIR ??
  join(here, '..', '..', 'build-web', 'tests', 'web', 'artifacts');
// The browser the tests run in: chromium (the default) or firefox.
export const engine = process.env.ENGINE ?? 'chromium';
// The program's first row, the prompt, as the page shows it.
export const PROMPT = '          ２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）';
// The line that names the keys, on the first screen only (and again after 9).
export const HINT = '          F1 or Ctrl-G: help    * then Enter: quit';
// The first screen: the prompt, an empty number and the line that names the keys.
export const FIRST_SCREEN = [PROMPT, '', '', HINT, ...Array(20).fill('')];

function executable(name, setting) {
  const path = process.env[setting] ?? execFileSync('sh', ['-c', `command -v ${name} || true`],
    { encoding: 'utf8' }).trim();
  if (!path) throw new Error(`${name} is not installed (Debian package ${name}; or set ${setting})`);
  return path;
}

// A page of either browser, with what the tests do to it.
class Page {
  constructor(page, kind) {
    this.page = page;
    this.kind = kind;
  }

  goto(url) { return this.page.goto(url); }
  reload() { return this.page.reload(); }
  close() { return this.page.close(); }
  evaluate(fn, arg) { return this.page.evaluate(fn, arg); }

  // Waits until fn(arg) in the page, awaited, is true; the value it gave. A navigation under
  // way only delays the next look.
  async waitFor(fn, arg, timeout = 10000) {
    const until = Date.now() + timeout;
    for (;;) {
      const value = await this.page.evaluate(fn, arg).catch(() => undefined);
      if (value) return value;
      if (Date.now() > until) throw new Error(`timed out after ${timeout} ms waiting for ${fn}`);
      await new Promise((done) => setTimeout(done, 10));
    }
  }

  type(text) { return this.page.keyboard.type(text); }
  // A key by its name (Enter, Backspace), or with modifiers as Control+V.
  async press(key) {
    const parts = key.split('+');
    const name = parts.pop();
    for (const modifier of parts) await this.page.keyboard.down(modifier);
    await this.page.keyboard.press(name);
    for (const modifier of parts.reverse()) await this.page.keyboard.up(modifier);
  }

  insertText(text) {
    return this.kind === 'playwright' ? this.page.keyboard.insertText(text)
      : this.page.keyboard.sendCharacter(text);
  }

  async mouseClick(x, y) { await this.page.mouse.click(x, y); }

  // Runs fn in each document the page opens, before the document's own scripts.
  addInitScript(fn) {
    return this.kind === 'playwright' ? this.page.addInitScript(fn)
      : this.page.evaluateOnNewDocument(fn);
  }

  // A tap with touch events on the middle of the element that selector finds.
  async tap(selector) {
    if (this.kind === 'playwright') return this.page.tap(selector);
    const box = await (await this.page.$(selector)).boundingBox();
    return this.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  }

  screenshot(path) { return this.page.screenshot({ path }); }

  setViewport(width, height) {
    return this.kind === 'playwright' ? this.page.setViewportSize({ width, height })
      : this.page.setViewport({ width, height });
  }

  // The accessibility tree's names, where the engine gives the tree (Chromium); else null.
  async accessibleNames() {
    if (this.kind !== 'playwright') return null;
    const cdp = await this.page.context().newCDPSession(this.page);
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    await cdp.detach();
    return nodes.filter((node) => !node.ignored).map((node) => node.name?.value ?? '')
      .filter((name) => name !== '');
  }
}

const chromiumArgs = ['--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// Firefox's settings for a page's looks: its colour scheme, and a touch screen as its pointer.
function firefoxPrefs({ scheme = 'dark', touch = false, javaScript = true }) {
  return {
    ...(javaScript ? {} : { 'javascript.enabled': false }),
    'layout.css.prefers-color-scheme.content-override': scheme === 'dark' ? 0 : 1,
    // Pointer capabilities are bits: 1 coarse, 2 fine, 4 hover; a finger is coarse alone.
    ...(touch ? { 'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1,
      'dom.w3c_touch_events.enabled': 1 } : {}),
    'browser.shell.checkDefaultBrowser': false,
    'datareporting.policy.dataSubmissionEnabled': false,
    'app.update.enabled': false,
  };
}

// Serves the site (with Cache-Control unless told otherwise) and opens pages in a headless
// browser of the engine asked for; close() ends the browsers and removes their profiles.
// Missing pieces fail here: no site, no browser.
// base: the path the site is served under; hold: see serve().
export async function start({ browser = engine, site = siteDir, cacheControl = true, base = '/',
  hold } = {}) {
  if (!existsSync(join(site, 'index.html'))) throw new Error(`no site at ${site}: make web`);
  const { server, url } = await serve(site, 0, { cacheControl, base, hold });
  const profiles = [];
  const open = [];  // what close() ends, each with its close()
  const profile = async () => {
    const dir = await mkdtemp(join(tmpdir(), `squaring-aid-${browser}-`));
    profiles.push(dir);
    return dir;
  };
  let chromiumBrowser = null;
  const firefoxes = new Map();  // by their settings

  // A new page in a fresh profile: no cache, no service worker. viewport {width, height};
  // mobile: a phone's touch screen; scheme: dark or light; javaScript: false to turn it off;
  // persistent: in Chromium, a profile on disk rather than an incognito one (which no app is
  // installed from).
  async function newPage({ width = 1280, height = 800, mobile = false, scheme = 'dark',
    javaScript = true, persistent = false } = {}) {
    if (browser === 'chromium') {
      const settings = {
        viewport: { width, height }, colorScheme: scheme, javaScriptEnabled: javaScript,
        ...(mobile ? { isMobile: true, hasTouch: true, deviceScaleFactor: 3 } : {}),
      };
      const launch = { executablePath: executable('chromium', 'CHROMIUM'), headless: true,
        args: chromiumArgs };
      if (persistent) {
        const context = await chromium.launchPersistentContext(await profile(),
          { ...launch, ...settings });
        open.push(context);
        return new Page(context.pages()[0] ?? await context.newPage(), 'playwright');
      }
      chromiumBrowser ??= await chromium.launch(launch);
      const context = await chromiumBrowser.newContext(settings);
      open.push(context);
      const page = await context.newPage();
      return new Page(page, 'playwright');
    }
    const key = JSON.stringify({ scheme, mobile, javaScript });
    if (!firefoxes.has(key)) {
      const started = await puppeteer.launch({
        browser: 'firefox', executablePath: executable('firefox-esr', 'FIREFOX'),
        headless: true, userDataDir: await profile(),
        extraPrefsFirefox: firefoxPrefs({ scheme, touch: mobile, javaScript }),
      });
      open.push(started);
      firefoxes.set(key, started);
    }
    const context = await firefoxes.get(key).createBrowserContext();
    open.push(context);
    const page = await context.newPage();
    await page.setViewport({ width, height, ...(mobile ? { hasTouch: true, isMobile: true } : {}) });
    return new Page(page, 'puppeteer');
  }

  const closeAll = async () => {
    for (const thing of open.reverse()) await thing.close().catch(() => {});
    await chromiumBrowser?.close();
    server.closeAllConnections();
    await new Promise((done) => server.close(done));
    for (const dir of profiles) await rm(dir, { recursive: true, force: true });
  };
  return { url, server, newPage, close: closeAll };
}

// The screen's 24 rows as the emulator shows them, trailing blanks removed.
export function rows(page) {
  return page.evaluate(() => window.squaringAid.rows());
}

// Waits until row y of the screen reads text; fails with the whole screen otherwise.
export async function waitForRow(page, y, text, timeout = 10000) {
  try {
    await page.waitFor(([row, want]) => window.squaringAid?.rows()[row] === want, [y, text],
      timeout);
  } catch {
    throw new Error(`row ${y} never read ${JSON.stringify(text)}; the screen:\n` +
      (await rows(page).catch(() => [])).join('\n'));
  }
}

// Types text into the page as keys, then Enter.
export async function enter(page, text) {
  if (text) await page.type(text);
  await page.press('Enter');
}

// The table for a number, worked out here with BigInt: each candidate and its square, as the
// screen's rows 4 to 23 show them.
export function table(number) {
  const out = [];
  for (let digit = 0; digit <= 9; ++digit) {
    const candidate = number + digit;
    const [whole, fraction] = candidate.split('.');
    const places = 2 * fraction.length;
    const square = (BigInt(whole + fraction) ** 2n).toString().padStart(places + 1, '0');
    out.push(candidate, `${square.slice(0, -places)}.${square.slice(-places)}`);
  }
  return out;
}

// A new page of site (from start()) at its address, once the program's prompt is on the screen.
export async function openPage(site, options) {
  const page = await site.newPage(options);
  await page.goto(site.url);
  await waitForRow(page, 0, PROMPT);
  return page;
}

// A screenshot kept in the artifacts, named by the engine and name, once the bell's flash has
// faded.
export async function screenshot(page, name) {
  await mkdir(artifactDir, { recursive: true });
  await page.waitFor(() => {
    const screen = document.getElementById('screen');
    return screen.offsetParent === null || getComputedStyle(screen, '::after').opacity === '0';
  });
  await page.screenshot(join(artifactDir, `${engine}-${name}.png`));
}

// Each row of the screen lies inside the window: the screen's box, and the last row's. Only at
// its smallest type may the screen scroll inside its frame, which then lies inside the window
// and shows the cursor's cell.
export async function outside(page) {
  return page.evaluate(() => {
    const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
    const frameBox = document.getElementById('frame');
    const frame = frameBox.getBoundingClientRect();
    const rowsBox = [...document.querySelectorAll('.xterm-rows > div')];
    const last = rowsBox[rowsBox.length - 1].getBoundingClientRect();
    const smallest = window.squaringAid.fontSize() <= window.squaringAid.minFontSize;
    const inside = (edge, frameEdge) => (smallest ? Math.min(edge, frameEdge) : edge);
    const bottom = inside(Math.max(screen.bottom, last.bottom), frame.bottom);
    const right = inside(screen.right, frame.right);
    const faults = [];
    if (right > frame.right + 0.5) faults.push(`right ${right} > the frame's ${frame.right}`);
    if (bottom > frame.bottom + 0.5) faults.push(`bottom ${bottom} > the frame's ${frame.bottom}`);
    if (rowsBox.length !== 24) faults.push(`${rowsBox.length} rows drawn`);
    if (bottom > window.innerHeight) faults.push(`bottom ${bottom} > ${window.innerHeight}`);
    if (right > window.innerWidth) faults.push(`right ${right} > ${window.innerWidth}`);
    if (screen.top < 0 || screen.left < 0) faults.push(`starts at ${screen.left},${screen.top}`);
    const [x, y] = window.squaringAid.cursor();
    const cell = rowsBox[y].getBoundingClientRect();
    const cellX = cell.left + (x * cell.width) / 81;
    const scrolled = frameBox.clientWidth < frameBox.scrollWidth ? frameBox.clientWidth : frame.width;
    if (cell.top < frame.top - 0.5 || cell.bottom > frame.top + frameBox.clientHeight + 0.5 ||
      cellX < frame.left - 0.5 || cellX > frame.left + scrolled)
      faults.push(`the cursor at ${x},${y} is out of the frame's view`);
    return faults.join('; ');
  });
}

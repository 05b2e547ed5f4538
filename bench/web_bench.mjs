// The page's benchmark (make bench-web), in headless Chromium (or ENGINE=firefox):
// - page load to the first prompt on the screen, cold (a new profile: nothing cached, no
//   service worker) and warm (a reload once the service worker keeps the site);
// - Enter to the full table painted, beside the floor measured in the same run: the same keys
//   typed and the same piece of output written on Enter to a bare xterm.js of the same size,
//   from the key to the paint.
//   Passes and floors take turns, ROUNDS of each, so that both see the machine alike;
// - the site's size gzipped.
import { readFile, readdir } from 'node:fs/promises';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { PROMPT, enter, siteDir, start, table, waitForRow } from '../tests/web/browser.mjs';

const LOADS = Number(process.env.LOADS ?? 7);
const ROUNDS = Number(process.env.ROUNDS ?? 20);
// √2 to 19 places, each Enter bringing a whole new table.
const WALK = ['1.', ...'4142135623730950488'];
const BUDGET_KB = 300;
const FRAME_MS = 1000 / 60;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(1)} ms`;
const spread = (xs) => `median ${ms(median(xs))} over ${xs.length} (${ms(Math.min(...xs))} to ` +
  `${ms(Math.max(...xs))})`;

// The time at which the emulator had painted everything it was sent, once it has.
function whenPainted(page) {
  return page.waitFor(() => {
    const h = window.squaringAid;
    return h.parsed > 0 && h.painted === h.parsed && h.paintedAt;
  });
}

async function loads(browser, cold, warm) {
  const page = await browser.newPage();
  await page.goto(browser.url);
  await waitForRow(page, 0, PROMPT);
  cold.push(await whenPainted(page));
  await page.waitFor(() => navigator.serviceWorker.controller !== null);
  await page.reload();
  await waitForRow(page, 0, PROMPT);
  warm.push(await whenPainted(page));
  await page.close();
}

// A bare emulator as the page makes it, in a page of its own.
async function floorPage(browser, fontSize) {
  const xterm = join(fileURLToPath(new URL('..', import.meta.url)), 'node_modules', '@xterm');
  const floor = await browser.newPage();
  await floor.page.setContent('<!doctype html><body style="margin:0;background:#1c1c1c"><div id="t"></div>');
  await floor.page.addStyleTag({ path: join(xterm, 'xterm', 'css', 'xterm.css') });
  await floor.page.addScriptTag({ path: join(xterm, 'xterm', 'lib', 'xterm.js') });
  await floor.page.addScriptTag({ path: join(xterm, 'addon-unicode11', 'lib', 'addon-unicode11.js') });
  await floor.evaluate((size) => {
    const term = new Terminal({ cols: 81, rows: 24, scrollback: 0, allowProposedApi: true,
      cursorBlink: false, fontSize: size,
      fontFamily: 'Menlo, Consolas, "DejaVu Sans Mono", "Noto Sans Mono CJK JP", IPAGothic, "MS Gothic", monospace',
      theme: { background: '#1c1c1c', foreground: '#d0d0d0', cursor: '#d0d0d0', yellow: '#af8700' } });
    term.loadAddon(new Unicode11Addon.Unicode11Addon());
    term.unicode.activeVersion = '11';
    term.open(document.getElementById('t'));
    // Enter writes window.piece; window.floor resolves, once it is painted, to the time from
    // the key to the paint, as the page's pass is timed. Other keys are echoed, as the page
    // echoes them: the frame that paints an echo sets when the next one comes, and a paint
    // can come no sooner than the next frame.
    let result = null;
    window.floor = () => result;
    document.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter') {
        term.write(event.key);
        return;
      }
      result = null;
      let parsed = false;
      const painted = term.onRender(() => {
        if (!parsed) return;
        painted.dispose();
        result = performance.now() - event.timeStamp;
      });
      term.write(window.piece, () => { parsed = true; });
    }, true);
    term.focus();
  }, fontSize);
  return floor;
}

async function passes(browser, tables, programs, floors) {
  const page = await browser.newPage();
  await page.goto(browser.url);
  await waitForRow(page, 0, PROMPT);
  await page.evaluate(() => document.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') window.enterAt = e.timeStamp;
  }, true));
  const floor = await floorPage(browser, await page.evaluate(() => window.squaringAid.fontSize()));
  let number = '';
  for (const typed of WALK.slice(0, ROUNDS)) {
    number += typed;
    await page.page.bringToFront();
    await enter(page, typed);
    // The last square comes with the pass's last piece of output.
    await waitForRow(page, 23, table(number)[19]);
    const paintedAt = await whenPainted(page);
    const [enterAt, handedAt] = await page.evaluate(() => [window.enterAt, window.squaringAid.handedAt]);
    tables.push(paintedAt - enterAt);
    programs.push(handedAt - enterAt);
    const piece = await page.evaluate(() => window.squaringAid.lastPiece);
    await floor.page.bringToFront();
    await floor.evaluate((text) => { window.piece = text; }, piece);
    await enter(floor, typed);
    floors.push(await floor.waitFor(() => window.floor()));
  }
  await floor.close();
  await page.close();
}

async function gzipped(names) {
  let total = 0;
  for (const name of names) total += gzipSync(await readFile(join(siteDir, name)), { level: 9 }).length;
  return total / 1000;
}

const browser = await start();
const [cold, warm, tables, programs, floors] = [[], [], [], [], []];
try {
  for (let i = 0; i < LOADS; ++i) await loads(browser, cold, warm);
  await passes(browser, tables, programs, floors);
} finally {
  await browser.close();
}
console.log(`page load to first prompt, cold: ${spread(cold)}`);
console.log(`page load to first prompt, warm: ${spread(warm)}`);
console.log(`Enter to full table: ${spread(tables)}`);
console.log(`  of which Enter to the output handed to the emulator: ${spread(programs)}`);
console.log(`floor, the same output to a bare xterm.js: ${spread(floors)}`);
const ratio = median(tables) / median(floors);
console.log(`pass / floor: ${ratio.toFixed(2)} (at most 2 wanted); the median pass is ` +
  `${median(tables) <= FRAME_MS ? 'within' : 'more than'} one frame (${ms(FRAME_MS)}) of Enter`);

const files = await readdir(siteDir);
const named = (start, end) => files.filter((f) => f.startsWith(start) && f.endsWith(end));
const wasm = await gzipped(named('squaring-aid.', '.wasm'));
const js = await gzipped([...named('squaring-aid.', '.js'), ...named('page.', '.js'), 'service-worker.js']);
const page = await gzipped(['index.html', ...named('page.', '.css'), ...named('favicon.', '.svg')]);
const emulator = await gzipped([...named('xterm.', '.js'), ...named('xterm.', '.css'),
  ...named('addon-unicode11.', '.js')]);
console.log(`site gzipped: wasm ${wasm.toFixed(1)} kB + js ${js.toFixed(1)} kB = ` +
  `${(wasm + js).toFixed(1)} kB (under ${BUDGET_KB} kB wanted); html, css and icon ` +
  `${page.toFixed(1)} kB; the emulator ${emulator.toFixed(1)} kB`);
if (wasm + js >= BUDGET_KB) {
  console.log(`over the ${BUDGET_KB} kB budget`);
  process.exitCode = 1;
}

// The page's benchmark (make bench-web), in headless Chromium (or ENGINE=firefox):
// - page load to the first prompt on the screen, cold (a new profile: nothing cached, no
//   service worker) and warm (a reload once the service worker keeps the site), each beside
//   its floor: a bare xterm.js of the same size in a page of its own, served from 127.0.0.1
//   too (its files kept by the HTTP cache for the warm load), writing the page's first screen;
// - Enter to the full table painted, beside the floor measured in the same run: the same keys
//   typed and the same piece of output written on Enter to a bare xterm.js of the same size,
//   from the key to the paint. The pass is split at the points the page marks: the keydown
//   read by the page, the typing taken in from the emulator, the output handed back to it
//   (the program's part ends here), parsed by it, painted, and the live region's text.
//   Passes and floors take turns, ROUNDS of each, so that both see the machine alike;
// - each goal, MET or NOT MET;
// - the site's size gzipped.
import { createServer } from 'node:http';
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
// Goals on a quiet machine: the program's part of a pass (from the keydown read by the page to
// the output handed to the emulator), and the load to the first prompt.
const PROGRAM_MS = 0.5;
const COLD_MS = 150;
const WARM_MS = 80;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(x < 10 ? 2 : 1)} ms`;
const goal = (xs, most) => `${median(xs) <= most ? 'MET' : 'NOT MET'} (at most ${ms(most)})`;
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
  const first = await page.evaluate(() => [window.squaringAid.fontSize(),
    Array.from(window.squaringAid.lastPiece)]);
  await page.close();
  return first;
}

const xterm = join(fileURLToPath(new URL('..', import.meta.url)), 'node_modules', '@xterm');
// The emulator's settings, as the page makes it.
const terminalOptions = (fontSize) => ({ cols: 81, rows: 24, scrollback: 0,
  allowProposedApi: true, cursorBlink: false, fontSize,
  fontFamily: 'Menlo, Consolas, "DejaVu Sans Mono", "Noto Sans Mono CJK JP", IPAGothic, "MS Gothic", monospace',
  theme: { background: '#1c1c1c', foreground: '#d0d0d0', cursor: '#d0d0d0', yellow: '#af8700' } });

// The load floor: a page with nothing but the emulator, which writes the page's first screen
// and notes when it is painted. Its files may be kept an hour, as a warm load keeps the site's.
async function serveFloor(fontSize, firstScreen) {
  const html = `<!doctype html><html><head><meta charset="utf-8">
<link rel="stylesheet" href="xterm.css"></head>
<body style="margin:0;background:#1c1c1c"><div id="t"></div>
<script src="xterm.js"></script><script src="addon-unicode11.js"></script>
<script>
const term = new Terminal(${JSON.stringify(terminalOptions(fontSize))});
term.loadAddon(new Unicode11Addon.Unicode11Addon());
term.unicode.activeVersion = '11';
term.open(document.getElementById('t'));
let parsed = false;
const painted = term.onRender(() => {
  if (!parsed) return;
  painted.dispose();
  window.paintedAt = performance.now();
});
term.write(new Uint8Array(${JSON.stringify(firstScreen)}), () => { parsed = true; });
</script></body></html>`;
  const files = {
    '/floor.html': ['text/html; charset=utf-8', html],
    '/xterm.css': ['text/css', await readFile(join(xterm, 'xterm', 'css', 'xterm.css'))],
    '/xterm.js': ['text/javascript', await readFile(join(xterm, 'xterm', 'lib', 'xterm.js'))],
    '/addon-unicode11.js': ['text/javascript',
      await readFile(join(xterm, 'addon-unicode11', 'lib', 'addon-unicode11.js'))],
  };
  const server = createServer((request, response) => {
    const file = files[new URL(request.url, 'http://localhost').pathname];
    if (!file) return response.writeHead(404).end();
    response.writeHead(200, { 'Content-Type': file[0], 'Cache-Control': 'max-age=3600' });
    return response.end(file[1]);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return { server, url: `http://127.0.0.1:${server.address().port}/floor.html` };
}

async function floorLoads(browser, url, cold, warm) {
  const page = await browser.newPage();
  await page.goto(url);
  cold.push(await page.waitFor(() => window.paintedAt));
  await page.reload();
  warm.push(await page.waitFor(() => window.paintedAt));
  await page.close();
}

// A bare emulator as the page makes it, in a page of its own.
async function floorPage(browser, fontSize) {
  const floor = await browser.newPage();
  await floor.page.setContent('<!doctype html><body style="margin:0;background:#1c1c1c"><div id="t"></div>');
  await floor.page.addStyleTag({ path: join(xterm, 'xterm', 'css', 'xterm.css') });
  await floor.page.addScriptTag({ path: join(xterm, 'xterm', 'lib', 'xterm.js') });
  await floor.page.addScriptTag({ path: join(xterm, 'addon-unicode11', 'lib', 'addon-unicode11.js') });
  await floor.evaluate((options) => {
    const term = new Terminal(options);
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
  }, terminalOptions(fontSize));
  return floor;
}

async function passes(browser, figures) {
  const page = await browser.newPage();
  await page.goto(browser.url);
  await waitForRow(page, 0, PROMPT);
  // Listens first, before the emulator's own listener on its text field.
  await page.evaluate(() => document.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter') return;
    window.enterAt = e.timeStamp;
    window.readAt = performance.now();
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
    // The live region's text is put together just after the paint.
    await page.waitFor(() => window.squaringAid.painted === window.squaringAid.parsed &&
      new Promise((done) => setTimeout(() => done(true), 0)));
    const at = await page.evaluate(() => {
      const h = window.squaringAid;
      return { enterAt: window.enterAt, readAt: window.readAt, typedAt: h.typedAt,
        handedAt: h.handedAt, parsedAt: h.parsedAt, bellMs: h.bellMs, announceMs: h.announceMs };
    });
    figures.tables.push(paintedAt - at.enterAt);
    figures.dispatch.push(at.readAt - at.enterAt);
    figures.programs.push(at.handedAt - at.readAt);
    figures.keys.push(at.typedAt - at.readAt);
    figures.wasm.push(at.handedAt - at.typedAt);
    figures.bells.push(at.bellMs);
    figures.parse.push(at.parsedAt - at.handedAt);
    figures.paint.push(paintedAt - at.parsedAt);
    figures.announce.push(at.announceMs);
    const piece = await page.evaluate(() => Array.from(window.squaringAid.lastPiece));
    await floor.page.bringToFront();
    await floor.evaluate((bytes) => { window.piece = new Uint8Array(bytes); }, piece);
    await enter(floor, typed);
    figures.floors.push(await floor.waitFor(() => window.floor()));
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
const [cold, warm, floorCold, floorWarm] = [[], [], [], []];
const figures = Object.fromEntries(['tables', 'dispatch', 'programs', 'keys', 'wasm', 'bells',
  'parse', 'paint', 'announce', 'floors'].map((name) => [name, []]));
let floorSite = null;
try {
  // Page loads and floor loads take turns too, once the first load has given the floor its
  // font size and first screen.
  for (let i = 0; i < LOADS; ++i) {
    const [fontSize, firstScreen] = await loads(browser, cold, warm);
    floorSite ??= await serveFloor(fontSize, firstScreen);
    await floorLoads(browser, floorSite.url, floorCold, floorWarm);
  }
  await passes(browser, figures);
} finally {
  await browser.close();
  floorSite?.server.close();
}
console.log(`page load to first prompt, cold: ${spread(cold)}; ${goal(cold, COLD_MS)}`);
console.log(`  floor, a bare xterm.js writing the first screen: ${spread(floorCold)}`);
console.log(`page load to first prompt, warm: ${spread(warm)}; ${goal(warm, WARM_MS)}`);
console.log(`  floor, a bare xterm.js writing the first screen: ${spread(floorWarm)}`);
const { tables, floors } = figures;
console.log(`Enter to full table: ${spread(tables)}`);
console.log(`  the key event to the keydown read by the page (the browser): ${spread(figures.dispatch)}`);
console.log(`  the program's part, the keydown read to the output handed to the emulator: ` +
  `${spread(figures.programs)}; ${goal(figures.programs, PROGRAM_MS)}`);
console.log(`    the keydown to the typing taken in from the emulator: ${spread(figures.keys)}`);
console.log(`    the program in WebAssembly, to the output handed over: ${spread(figures.wasm)}`);
console.log(`  the bells' tone and flash, just after the hand-over: ${spread(figures.bells)}`);
console.log(`  the emulator's parse, from the hand-over: ${spread(figures.parse)}`);
console.log(`  the emulator's paint, from the parse: ${spread(figures.paint)}`);
console.log(`  after the paint, the live region's text: ${spread(figures.announce)}`);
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

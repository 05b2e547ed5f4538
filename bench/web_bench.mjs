// The page's benchmark (make bench-web): page load to the first prompt, Enter to the full
// table, medians over several runs, and the site's size gzipped. Each run has a new browser
// profile, so every load is a first visit: nothing cached, no service worker yet.
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { enter, siteDir, start, table, waitForRow } from '../tests/web/browser.mjs';

const RUNS = Number(process.env.RUNS ?? 7);
const WALK = ['1.', '4', '1', '4', '2'];  // each Enter brings a whole new table
const BUDGET_KB = 300;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(1)} ms`;

// The time at which the emulator had painted everything it was sent, once it has.
function whenPainted(page) {
  return page.waitForFunction(() => {
    const h = window.squaringAid;
    return h.parsed > 0 && h.painted === h.parsed && h.paintedAt;
  }, null, { polling: 'raf' }).then((handle) => handle.jsonValue());
}

async function run(loads, tables) {
  const browser = await start();
  try {
    const page = await browser.context.newPage();
    await page.goto(browser.url);
    await waitForRow(page, 0, '          ２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）');
    loads.push(await whenPainted(page));
    await page.evaluate(() => document.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') window.enterAt = e.timeStamp;
    }, true));
    let number = '';
    for (const typed of WALK) {
      number += typed;
      await enter(page, typed);
      // The last square comes with the pass's last piece of output.
      await waitForRow(page, 23, table(number)[19]);
      const paintedAt = await whenPainted(page);
      tables.push(paintedAt - await page.evaluate(() => window.enterAt));
    }
  } finally {
    await browser.close();
  }
}

async function gzipped(names) {
  let total = 0;
  for (const name of names) total += gzipSync(await readFile(join(siteDir, name)), { level: 9 }).length;
  return total / 1000;
}

const loads = [];
const tables = [];
for (let i = 0; i < RUNS; ++i) await run(loads, tables);
console.log(`page load to first prompt: median ${ms(median(loads))} over ${loads.length} loads` +
  ` (${ms(Math.min(...loads))} to ${ms(Math.max(...loads))})`);
console.log(`Enter to full table: median ${ms(median(tables))} over ${tables.length} passes` +
  ` (${ms(Math.min(...tables))} to ${ms(Math.max(...tables))})`);

const wasm = await gzipped(['squaring-aid.wasm']);
const js = await gzipped(['squaring-aid.js', 'page.js', 'service-worker.js']);
const page = await gzipped(['index.html', 'page.css']);
const emulator = await gzipped(['xterm.js', 'xterm.css', 'addon-unicode11.js']);
console.log(`site gzipped: wasm ${wasm.toFixed(1)} kB + js ${js.toFixed(1)} kB = ` +
  `${(wasm + js).toFixed(1)} kB (under ${BUDGET_KB} kB wanted); html and css ${page.toFixed(1)} kB;` +
  ` the emulator ${emulator.toFixed(1)} kB`);
if (wasm + js >= BUDGET_KB) {
  console.log(`over the ${BUDGET_KB} kB budget`);
  process.exitCode = 1;
}

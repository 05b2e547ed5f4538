// The page in a real browser: Debian's Chromium, headless, against the site served on
// 127.0.0.1. Each test opens the page afresh and reads the screen from the terminal
// emulator's buffer, as a person would read it.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { artifactDir, enter, rows, start, table, waitForRow } from './browser.mjs';

const PROMPT = '          ２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）';
const PROGRESS = '          次の桁を加え、結果を出力します。';
const QUIT = '     終了しますか。（Ｙ＝１，はじめに＝９）　　　　';
const TOO_LONG = '     桁数が多すぎます。何かキーを押してください。';
const HIGHLIGHT = 3;  // the palette colour the page gives the highlight

function screenAfterPass(number) {
  return [PROMPT, number, '', PROGRESS, ...table(number)];
}

let browser;
before(async () => { browser = await start(); });
after(async () => { await browser?.close(); });

async function openPage() {
  const page = await browser.context.newPage();
  page.on('pageerror', (error) => { throw error; });
  await page.goto(browser.url);
  await waitForRow(page, 0, PROMPT);
  return page;
}

const bells = (page) => page.evaluate(() => window.squaringAid.bells);

test('the start screen is the prompt alone', async () => {
  const page = await openPage();
  assert.deepEqual(await rows(page), [PROMPT, ...Array(23).fill('')]);
  await page.close();
});

test('the square root of 2: 1., 4, 1, every table exact and its squares highlighted', async () => {
  const page = await openPage();
  let number = '';
  for (const typed of ['1.', '4', '1']) {
    number += typed;
    await enter(page, typed);
    await waitForRow(page, 23, table(number)[19]);
    assert.deepEqual(await rows(page), screenAfterPass(number), `after ${typed}`);
  }
  for (let y = 4; y < 24; ++y) {
    const used = (await page.evaluate((row) => window.squaringAid.colours(row), y)).slice(0, 8);
    assert.deepEqual(used, Array(8).fill(y % 2 ? HIGHLIGHT : -1), `colours of row ${y}`);
  }
  await page.close();
});

test('ten bells a pass', async () => {
  const page = await openPage();
  const before = await bells(page);
  await enter(page, '2');
  await waitForRow(page, 23, '8.41');
  assert.equal(await bells(page) - before, 10);
  await page.close();
});

test('- removes the last character', async () => {
  const page = await openPage();
  await enter(page, '12');
  await waitForRow(page, 23, '166.41');
  await enter(page, '-');
  await waitForRow(page, 1, '1');
  assert.deepEqual(await rows(page), [PROMPT, '1', ...Array(22).fill('')]);
  await page.close();
});

test('* then 9 starts again with an empty number', async () => {
  const page = await openPage();
  await enter(page, '3');
  await waitForRow(page, 23, '15.21');
  await enter(page, '*');
  await waitForRow(page, 23, QUIT);
  await page.keyboard.type('y9');
  await waitForRow(page, 23, '');
  assert.deepEqual(await rows(page), [PROMPT, ...Array(23).fill('')]);
  await page.close();
});

test('* then 1 ends the program, and the page offers to start again', async () => {
  const page = await openPage();
  await enter(page, '*');
  await waitForRow(page, 23, QUIT);
  await page.keyboard.type('1');
  await page.waitForFunction(() => window.squaringAid.ended);
  const ended = page.locator('#ended');
  assert.match(await ended.innerText(), /プログラムは終了しました。\s*The program has ended\./);
  assert.equal(await page.locator('#screen').isVisible(), false);
  await page.locator('#again').click();
  await waitForRow(page, 0, PROMPT);
  await enter(page, '5');
  await waitForRow(page, 23, '34.81');
  await page.close();
});

test('a number past 39 bytes brings the message, and any key the quit prompt', async () => {
  const page = await openPage();
  await enter(page, '1234567890'.repeat(4));
  await waitForRow(page, 23, TOO_LONG);
  await page.keyboard.type('9');
  await waitForRow(page, 23, QUIT);
  await page.close();
});

test('text from an input method arrives whole; what Shift_JIS cannot hold rings the bell', async () => {
  const page = await openPage();
  const before = await bells(page);
  await page.keyboard.insertText('€');
  await page.waitForFunction((n) => window.squaringAid.bells === n + 1, before);
  await page.keyboard.insertText('２');
  await waitForRow(page, 1, '２');
  await page.keyboard.press('Enter');
  await waitForRow(page, 4, '２.0');
  await page.close();
});

test('a screenshot after a pass, kept with the test results', async () => {
  const page = await openPage();
  await enter(page, '1.4');
  await waitForRow(page, 23, '2.2201');
  await page.waitForFunction(() => !document.querySelector('#screen.flash'));
  await mkdir(artifactDir, { recursive: true });
  const path = join(artifactDir, 'page-after-a-pass.png');
  const png = await page.screenshot({ path });
  assert.ok(png.length > 10000, `${path} is too small to show the screen`);
  await page.close();
});

test('once loaded, the page opens again without a network', async () => {
  const page = await openPage();
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
    { timeout: 10000 });
  await browser.context.setOffline(true);
  try {
    await page.reload();
    await waitForRow(page, 0, PROMPT);
    await enter(page, '7');
    await waitForRow(page, 23, '62.41');
  } finally {
    await browser.context.setOffline(false);
  }
  await page.close();
});

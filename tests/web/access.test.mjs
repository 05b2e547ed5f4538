// The page for whoever uses it: with the keyboard alone, at every zoom, where the program cannot
// start, on a touch screen, and with a screen reader (as the accessibility tree and the live
// region tell it). Each test waits for the state it checks, never for a moment.
import assert from 'node:assert/strict';
import { cp, mkdtemp, readdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { HINT, PROMPT, enter, openPage, outside, screenshot, siteDir, start, table, waitForRow }
  from './browser.mjs';

let browser;
before(async () => { browser = await start(); });
after(async () => { await browser?.close(); });

const focused = (page) => page.evaluate(() => {
  const active = document.activeElement;
  return active.classList.contains('xterm-helper-textarea') ? 'screen' : active.id || active.tagName;
});
const bells = (page) => page.evaluate(() => window.squaringAid.bells);

test('Tab and Shift+Tab leave the screen and come back; Escape stays the program\'s', async () => {
  const page = await openPage(browser, { width: 1366, height: 768 });
  assert.equal(await focused(page), 'screen');
  const leave = await page.evaluate(() => document.getElementById('leave').innerText);
  assert.match(leave, /Tab/);
  const rung = await bells(page);
  await page.press('Tab');
  await page.waitFor(() => !document.activeElement.classList.contains('xterm-helper-textarea'));
  assert.equal(await focused(page), 'back');
  await page.press('Shift+Tab');
  await page.waitFor(() => document.activeElement.classList.contains('xterm-helper-textarea'));
  await page.press('Shift+Tab');
  await page.waitFor(() => document.activeElement.classList.contains('skip'));
  await page.press('Tab');
  await page.waitFor(() => document.activeElement.classList.contains('xterm-helper-textarea'));
  assert.equal(await bells(page), rung, 'no bell for Tab');
  // Escape is a key of the program's: the screen keeps the focus, and the line still works.
  await page.press('Escape');
  assert.equal(await focused(page), 'screen');
  await enter(page, '3');
  await waitForRow(page, 23, '15.21');
  await page.close();
});

test('the skip link reaches the help, and the help\'s link the screen', async () => {
  const page = await openPage(browser, { width: 1366, height: 768 });
  await page.press('Shift+Tab');
  await page.waitFor(() => document.activeElement.classList.contains('skip'));
  const shown = await page.evaluate(() => {
    const r = document.activeElement.getBoundingClientRect();
    return r.top >= 0 && r.bottom <= window.innerHeight;
  });
  assert.equal(shown, true, 'the skip link is in view once it has the focus');
  await page.press('Enter');
  await page.waitFor(() => document.activeElement.id === 'help');
  await page.press('Tab');
  await page.waitFor(() => document.activeElement.id === 'back');
  await page.press('Enter');
  await page.waitFor(() => document.activeElement.classList.contains('xterm-helper-textarea'));
  await enter(page, '4');
  await waitForRow(page, 23, '24.01');
  await page.close();
});

test('with the focus outside the screen the page scrolls with End, Home, PageDown and Space',
  async () => {
    // A short window, so that the help's end is below it.
    const page = await openPage(browser, { width: 1366, height: 500 });
    // Waits until the page has scrolled to where `where` says and come to rest there: a key
    // pressed during a smooth scroll may be taken for its end.
    const rest = (where) => page.waitFor((to) => new Promise((done) => {
      const at = window.scrollY;
      const max = document.documentElement.scrollHeight - window.innerHeight;
      const there = { top: at === 0, bottom: at >= max - 1, down: at > 0 }[to];
      requestAnimationFrame(() => requestAnimationFrame(() => done(there && window.scrollY === at)));
    }), where);
    const bottom = () => rest('bottom');
    const top = () => rest('top');
    assert.ok(await page.evaluate(() =>
      document.documentElement.scrollHeight > window.innerHeight), 'the page is taller than the window');
    await page.press('Tab');
    await page.waitFor(() => document.activeElement.id === 'back');
    await page.evaluate(() => document.activeElement.blur());
    await page.press('End');
    await bottom();
    await page.press('Home');
    await top();
    await page.press('PageDown');
    await rest('down');
    await page.press('Home');
    await top();
    await page.press(' ');
    await rest('down');
    await page.press('Control+End');
    await bottom();
    await page.close();
  });

// CSS viewports of windows zoomed from 200 % to 400 %: 1280x720 and 1366x768, and a phone on its
// side, where the type reaches its smallest and the screen scrolls in its frame.
const ZOOMED = [[640, 360], [512, 288], [427, 240], [320, 180], [683, 384], [342, 192]];

for (const [width, height] of ZOOMED) {
  test(`${width}x${height}: no row cut, the cursor in view, every row reached by scrolling`,
    async () => {
      const page = await openPage(browser, { width, height });
      assert.equal(await outside(page), '', 'at the start');
      await enter(page, '1.4');
      await waitForRow(page, 23, table('1.4')[19]);
      assert.equal(await outside(page), '', 'after a pass');
      // The frame scrolls (by wheel, swipe or scroll bar) to its last row, which is then whole
      // inside the window.
      const last = await page.evaluate(() => {
        const frame = document.getElementById('frame');
        const scrolls = (overflow) => ['auto', 'scroll'].includes(overflow);
        const style = getComputedStyle(frame);
        const reachable = (frame.scrollHeight <= frame.clientHeight || scrolls(style.overflowY)) &&
          (frame.scrollWidth <= frame.clientWidth || scrolls(style.overflowX));
        frame.scrollTop = frame.scrollHeight;
        frame.scrollLeft = 0;
        const row = [...document.querySelectorAll('.xterm-rows > div')][23].getBoundingClientRect();
        const box = frame.getBoundingClientRect();
        return { reachable,
          inFrame: row.bottom <= box.top + frame.clientHeight + 0.5 && row.top >= box.top - 0.5,
          inWindow: row.bottom <= window.innerHeight };
      });
      assert.deepEqual(last, { reachable: true, inFrame: true, inWindow: true });
      await screenshot(page, `zoom-${width}x${height}`);
      await page.close();
    });
}

test('at 125 % and 175 % the screen fits without scrolling', async () => {
  for (const [width, height] of [[1024, 576], [731, 411]]) {
    const page = await openPage(browser, { width, height });
    assert.equal(await outside(page), '', `${width}x${height}`);
    const scrolls = await page.evaluate(() => {
      const frame = document.getElementById('frame');
      return frame.scrollHeight > frame.clientHeight || frame.scrollWidth > frame.clientWidth;
    });
    assert.equal(scrolls, false, `${width}x${height}`);
    await page.close();
  }
});

// A copy of the site, without the files named (as named before the build stamps them).
async function siteWithout(...names) {
  const dir = await mkdtemp(join(tmpdir(), 'squaring-aid-broken-'));
  await cp(siteDir, dir, { recursive: true });
  const stamped = (file) => file.replace(/\.[0-9a-f]{12}\./, '.');
  for (const file of await readdir(dir)) {
    if (names.includes(stamped(file))) await rm(join(dir, file));
  }
  return dir;
}

const FAILED = {
  unsupported: /このブラウザーでは動きません。\s*This browser cannot run the program\./,
  download: /プログラムを読み込めませんでした。.*\s*The program could not be loaded/,
  error: /プログラムを始められませんでした。.*\s*The program could not start/,
};

// What the page shows where the program cannot start; the notice's text, once it shows.
async function notice(page) {
  await page.waitFor(() => !document.getElementById('failed').hidden);
  return page.evaluate(() => ({
    text: document.getElementById('failed').innerText,
    why: document.getElementById('failed').dataset.why,
    frame: document.getElementById('frame').hidden,
    english: document.querySelector('#failed [lang=en]') !== null,
  }));
}

test('a notice where the program cannot start: no WebAssembly, a failed download, an error',
  async () => {
    const cases = [
      ['unsupported', () => { delete window.WebAssembly; }],
      ['error', () => {
        const broken = () => { throw new TypeError('broken on purpose'); };
        WebAssembly.instantiate = broken;
        WebAssembly.instantiateStreaming = broken;
      }],
    ];
    for (const [why, script] of cases) {
      const page = await browser.newPage();
      await page.addInitScript(script);
      await page.goto(browser.url);
      const shown = await notice(page);
      assert.match(shown.text, FAILED[why], why);
      assert.deepEqual([shown.why, shown.frame, shown.english], [why, true, true], why);
      await screenshot(page, `cannot-start-${why}`);
      await page.close();
    }
    // The program's files missing: its WebAssembly, or the script that loads it too.
    for (const missing of [['squaring-aid.wasm'], ['squaring-aid.wasm', 'squaring-aid.js']]) {
      const dir = await siteWithout(...missing);
      const broken = await start({ site: dir });
      try {
        const page = await broken.newPage();
        await page.goto(broken.url);
        const shown = await notice(page);
        assert.match(shown.text, FAILED.download, missing.join(' '));
        assert.deepEqual([shown.why, shown.frame], ['download', true], missing.join(' '));
        await page.close();
      } finally {
        await broken.close();
        await rm(dir, { recursive: true, force: true });
      }
    }
  });

test('where the WebAssembly cannot be compiled as it streams in, the program starts all the same',
  async () => {
    const page = await browser.newPage();
    // As where a server names the file with another type.
    await page.addInitScript(() => {
      WebAssembly.compileStreaming = () => Promise.reject(new TypeError('Incorrect response MIME type'));
    });
    await page.goto(browser.url);
    await waitForRow(page, 0, PROMPT);
    await enter(page, '2');
    await waitForRow(page, 23, '8.41');
    assert.equal(await page.evaluate(() => document.getElementById('failed').hidden), true);
    await page.close();
  });

test('with JavaScript off the page says it needs it', async () => {
  const page = await browser.newPage({ javaScript: false });
  await page.goto(browser.url);
  const text = await page.page.content();
  assert.match(text, /<noscript>.*JavaScript/s);
  await screenshot(page, 'no-javascript');
  await page.close();
});

// The phone of the page's tests: a touch screen, held upright or on its side.
const PHONE = { width: 390, height: 844, mobile: true };
const PHONE_SIDEWAYS = { width: 844, height: 390, mobile: true };

test('a phone: no on-screen keyboard while the keypad types, the cursor drawn, the keypad\'s help',
  async () => {
    const page = await openPage(browser, PHONE);
    const field = () => page.evaluate(() => {
      const area = document.querySelector('.xterm-helper-textarea');
      return { inputmode: area.getAttribute('inputmode'), focused: document.activeElement === area,
        pressed: document.getElementById('keyboard').getAttribute('aria-pressed') };
    });
    await page.tap('.xterm-screen');
    assert.deepEqual(await field(), { inputmode: 'none', focused: true, pressed: 'false' });
    await page.tap('#keypad button[data-key="7"]');
    await waitForRow(page, 1, '7');
    const cursor = await page.evaluate(() => {
      const [x, y] = window.squaringAid.cursor();
      const drawn = document.querySelector('.xterm-rows .xterm-cursor');
      return { at: [x, y], drawn: drawn !== null,
        row: drawn && [...document.querySelectorAll('.xterm-rows > div')].indexOf(drawn.parentElement) };
    });
    assert.deepEqual(cursor, { at: [1, 1], drawn: true, row: 1 });
    // The keyboard button offers the on-screen keyboard, and takes it back.
    await page.tap('#keyboard');
    assert.deepEqual(await field(), { inputmode: null, focused: true, pressed: 'true' });
    await page.tap('#keyboard');
    assert.deepEqual(await field(), { inputmode: 'none', focused: true, pressed: 'false' });
    const help = await page.evaluate(() => document.getElementById('help').innerText);
    assert.match(help, /⌫/);
    assert.doesNotMatch(help, /Ctrl|F1|arrow|矢印/);
    // Each key says what it does, and no two alike.
    const labels = await page.evaluate(() => [...document.querySelectorAll('#keypad button')]
      .map((b) => b.getAttribute('aria-label') ?? b.textContent.trim()));
    assert.equal(new Set(labels).size, labels.length, labels.join(' | '));
    await screenshot(page, 'phone-keypad');
    await page.close();
  });

test('a phone on its side: the screen fits its frame, the keypad beside it', async () => {
  for (const scheme of ['dark', 'light']) {
    const page = await openPage(browser, { ...PHONE_SIDEWAYS, scheme });
    await page.tap('#keypad button[data-key="2"]');
    await page.tap('#keypad .enter');
    await waitForRow(page, 23, '8.41');
    const fit = await page.evaluate(() => {
      const frame = document.getElementById('frame');
      const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
      const keypad = document.getElementById('keypad').getBoundingClientRect();
      return { across: frame.scrollWidth <= frame.clientWidth,
        inside: screen.right <= frame.getBoundingClientRect().right + 0.5,
        beside: keypad.left >= screen.right && keypad.bottom <= window.innerHeight };
    });
    assert.deepEqual(fit, { across: true, inside: true, beside: true }, scheme);
    assert.equal(await outside(page), '', scheme);
    await screenshot(page, `phone-sideways-${scheme}`);
    await page.close();
  }
});

// The live region's lines, each with its language.
const spoken = (page) => page.evaluate(() => [...document.getElementById('spoken').children]
  .map((line) => [line.lang || (line.querySelector('[lang=en]') ? 'ja+en' : ''), line.textContent]));

// Waits until the painted screen has been looked at for the live region.
async function lookedAt(page) {
  await page.waitFor(() => window.squaringAid.painted === window.squaringAid.parsed);
  const painted = await page.evaluate(() => window.squaringAid.painted);
  await page.waitFor((n) => window.squaringAid.painted === n &&
    new Promise((done) => setTimeout(() => done(true), 0)), painted);
  return page.evaluate(() => window.squaringAid.looked);
}

test('the live region: a typed digit says nothing, Enter says the table, the help in its languages',
  async () => {
    const page = await openPage(browser);
    await enter(page, '1.4');
    await waitForRow(page, 23, '2.2201');
    await page.waitFor(() => document.getElementById('spoken').lastElementChild?.textContent === '2.2201');
    const afterPass = await spoken(page);
    assert.deepEqual(afterPass.slice(-20).map(([, text]) => text), table('1.4'));
    // A digit typed is echoed on the screen and only there.
    const looked = await lookedAt(page);
    await page.type('5');
    await waitForRow(page, 1, '1.45');
    await page.waitFor((n) => window.squaringAid.looked > n, looked);
    await lookedAt(page);
    assert.deepEqual(await spoken(page), afterPass);
    // The help screen, each English line marked so.
    await page.press('F1');
    await page.waitFor(() => [...document.getElementById('spoken').children]
      .some((line) => line.textContent.startsWith('squaring-aid')));
    const help = await spoken(page);
    assert.equal(help.find(([, text]) => text.startsWith('Type a number'))?.[0], 'en');
    assert.equal(help.find(([, text]) => text.startsWith('平方根を'))?.[0], '');
    assert.equal(help.find(([, text]) => text.startsWith('Press any key'))?.[0], 'ja+en');
    const english = await page.evaluate(() =>
      document.querySelector('#spoken [lang=en]')?.closest('[lang]').lang);
    assert.equal(english, 'en');
    // Back from the help, only the row that differs from what was said before it: the number.
    await page.press('Escape');
    await waitForRow(page, 23, '2.2201');
    await page.waitFor(() => document.getElementById('spoken').firstElementChild?.textContent === '1.45');
    await lookedAt(page);
    assert.deepEqual((await spoken(page)).map(([, text]) => text), ['1.45']);
    const names = await page.accessibleNames();
    if (names) assert.ok(names.includes('1.45'), 'in the accessibility tree');
    await page.close();
  });

test('the live region says that the program has ended, in Japanese and English', async () => {
  const page = await openPage(browser);
  await enter(page, '*');
  await waitForRow(page, 23, '     終了しますか。（Ｙ＝１，はじめに＝９）　　　　');
  await page.type('1');
  await page.waitFor(() => window.squaringAid.ended);
  // The quit prompt's announcement has two lines as well: wait for the end's own words.
  await page.waitFor(() => document.getElementById('spoken').textContent.includes('The program has ended.'));
  assert.deepEqual(await spoken(page),
    [['', 'プログラムは終了しました。'], ['en', 'The program has ended.']]);
  await page.close();
});

test('the start screen read out once, without its English in a Japanese voice', async () => {
  const page = await openPage(browser);
  await page.waitFor(() => document.getElementById('spoken').children.length > 0);
  assert.deepEqual(await spoken(page), [['', PROMPT.trim()], ['en', HINT.trim()]]);
  // The page's own English lines all carry their language.
  const unmarked = await page.evaluate(() => {
    const found = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.textContent.trim();
      if (/[A-Za-z]{3}/.test(text) && !/[^\x20-\x7e]/.test(text) &&
        node.parentElement.closest('[lang]').lang !== 'en' && !node.parentElement.closest('script, style, noscript, #screen'))
        found.push(text);
    }
    return found;
  });
  assert.deepEqual(unmarked, []);
  await page.close();
});

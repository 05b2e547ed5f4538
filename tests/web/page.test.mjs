// The page in a real browser, Debian's Chromium or Firefox ESR (ENGINE), headless, against the
// site served on 127.0.0.1. Each test opens the page afresh and reads the screen from the
// terminal emulator's buffer, as a person would read it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { FIRST_SCREEN, PROMPT, enter, openPage as open, outside, rows, screenshot, start, table, waitForRow }
  from './browser.mjs';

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

const openPage = (options, site = browser) => open(site, options);

const bells = (page) => page.evaluate(() => window.squaringAid.bells);

test('the start screen is the prompt and the line that names the keys', async () => {
  const page = await openPage();
  assert.deepEqual(await rows(page), FIRST_SCREEN);
  await page.close();
});

test('the help screen shows no cursor, and the screen it goes back to shows it again', async () => {
  const page = await openPage();
  const drawn = () => page.evaluate(() => document.querySelector('.xterm-rows .xterm-cursor') !== null);
  await page.type('7');
  await waitForRow(page, 1, '7');
  assert.equal(await drawn(), true);
  await page.press('F1');
  await page.waitFor(() => window.squaringAid.painted === window.squaringAid.parsed &&
    document.querySelector('.xterm-rows').textContent.includes('squaring-aid'));
  assert.equal(await drawn(), false);
  await page.press('Escape');
  await waitForRow(page, 1, '7');
  await page.waitFor(() => document.querySelector('.xterm-rows .xterm-cursor') !== null);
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

test('ten bells a pass, and the pass handed to the emulator as one piece', async () => {
  const page = await openPage();
  const before = await page.evaluate(() => [window.squaringAid.bells, window.squaringAid.parsed]);
  await enter(page, '2');
  await waitForRow(page, 23, '8.41');
  const now = await page.evaluate(() => [window.squaringAid.bells, window.squaringAid.parsed]);
  assert.equal(now[0] - before[0], 10);
  // One for the 2 echoed, one for the whole pass.
  assert.equal(now[1] - before[1], 2);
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
  await page.type('y9');
  await waitForRow(page, 23, '');
  assert.deepEqual(await rows(page), FIRST_SCREEN);
  await page.close();
});

test('* Enter 1 Enter ends the program and the notice stays; a key a moment later starts again',
  async () => {
    const page = await openPage();
    await enter(page, '*');
    await waitForRow(page, 23, QUIT);
    await enter(page, '1');
    await page.waitFor(() => window.squaringAid.ended);
    const notice = await page.evaluate(() => document.getElementById('ended').innerText);
    assert.match(notice, /プログラムは終了しました。\s*The program has ended\./);
    // The habitual Enter has come and gone, and the notice is still there.
    await new Promise((done) => setTimeout(done, 300));
    assert.equal(await page.evaluate(() => window.squaringAid.ended), true);
    assert.equal(await page.evaluate(() => document.getElementById('frame').hidden), true);
    await screenshot(page, 'ended');
    await new Promise((done) => setTimeout(done, 500));
    await page.press('Enter');
    await waitForRow(page, 0, PROMPT);
    assert.equal(await page.evaluate(() => window.squaringAid.ended), false);
    await enter(page, '5');
    await waitForRow(page, 23, '34.81');
    await page.close();
  });

test('a click on Start again starts again at once', async () => {
  const page = await openPage();
  await enter(page, '*');
  await waitForRow(page, 23, QUIT);
  await page.type('1');
  await page.waitFor(() => window.squaringAid.ended);
  const box = await page.evaluate(() => {
    const r = document.getElementById('again').getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  await page.mouseClick(box.x, box.y);
  await waitForRow(page, 0, PROMPT);
  await page.close();
});

test('a number past 39 bytes brings the message, and any key the quit prompt', async () => {
  const page = await openPage();
  await enter(page, '1234567890'.repeat(4));
  await waitForRow(page, 23, TOO_LONG);
  await page.type('9');
  await waitForRow(page, 23, QUIT);
  await page.close();
});

test('text from an input method arrives whole; what Shift_JIS cannot hold rings the bell', async () => {
  const page = await openPage();
  const before = await bells(page);
  await page.insertText('€');
  await page.waitFor((n) => window.squaringAid.bells === n + 1, before);
  await page.insertText('２');
  await waitForRow(page, 1, '２');
  await page.press('Enter');
  await waitForRow(page, 4, '２.0');
  await page.close();
});

test('Ctrl+V pastes what was copied, typed as if typed', async (t) => {
  const page = await openPage();
  // The clipboard is the system's; a headless browser has one of its own, filled by a copy.
  const copied = await page.evaluate(async () => {
    const field = document.createElement('textarea');
    field.value = '1.41';
    document.body.append(field);
    field.select();
    const done = document.execCommand('copy');
    field.remove();
    window.squaringAid.focus();
    return done;
  });
  if (!copied) t.skip('this browser will not copy without a person');
  const before = await bells(page);
  await page.press('Control+V');
  await waitForRow(page, 1, '1.41');
  assert.equal(await bells(page), before, 'no bell: the paste is not a control character');
  await page.press('Enter');
  await waitForRow(page, 23, table('1.41')[19]);
  const help = await page.evaluate(() => document.getElementById('help').innerText);
  assert.match(help, /Ctrl\+V/);
  await page.close();
});

// roomy: the window has room for type larger than the page's smallest, which the fit takes.
const VIEWPORTS = [
  { name: '1366x768', width: 1366, height: 768, roomy: true },
  { name: '1920x1080', width: 1920, height: 1080, roomy: true },
  { name: '800x600', width: 800, height: 600, roomy: true },
  { name: 'phone-upright', width: 390, height: 844, mobile: true },
  { name: 'phone-on-its-side', width: 844, height: 390, mobile: true },
];

for (const view of VIEWPORTS) {
  for (const scheme of ['dark', 'light']) {
    test(`${view.name} ${scheme}: every row inside the window, type 11 px or more`, async () => {
      const page = await openPage({ ...view, scheme });
      await enter(page, '1.4');
      await waitForRow(page, 23, table('1.4')[19]);
      assert.equal(await outside(page), '');
      const [size, least] = await page.evaluate(
        () => [window.squaringAid.fontSize(), window.squaringAid.minFontSize]);
      assert.ok(least >= 11, `the page's smallest type is ${least} px`);
      if (view.roomy) assert.ok(size > least, `type ${size} px where the window has room for more`);
      else assert.ok(size >= least, `type ${size} px`);
      await page.waitFor(() => !document.querySelector('#screen.flash'));
      await screenshot(page, `${view.name}-${scheme}`);
      await page.close();
    });
  }
}

test('every row inside the window after a sweep of heights, up and down', async () => {
  const page = await openPage({ width: 1920, height: 939 });
  const cut = [];
  const heights = [];
  for (let h = 400; h <= 1394; h += 7) heights.push(h);
  for (const h of [...heights, ...heights.reverse(), 939, 946]) {
    await page.setViewport(1920, h);
    // The page refits on the window's resize event: two frames later it has.
    await page.waitFor((want) => window.innerHeight === want &&
      new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true)))), h);
    const fault = await outside(page);
    if (fault) cut.push(`${h}: ${fault}`);
  }
  assert.deepEqual(cut, []);
  await page.close();
});

test('a click outside the screen gives it the keyboard back; without it the screen is dimmed',
  async () => {
    const page = await openPage({ width: 1366, height: 768 });
    const state = () => page.evaluate(() => ({
      focused: document.activeElement === document.querySelector('.xterm-helper-textarea'),
      dimmed: document.body.classList.contains('unfocused'),
      hint: getComputedStyle(document.getElementById('hint')).display !== 'none',
    }));
    assert.deepEqual(await state(), { focused: true, dimmed: false, hint: false });
    // The header, the margin beside the screen, the help and the empty area below the screen.
    const places = await page.evaluate(() => {
      const header = document.querySelector('header').getBoundingClientRect();
      const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
      const help = document.getElementById('help').getBoundingClientRect();
      return [[header.x + 5, header.y + 5], [3, screen.y + 50], [help.x + 20, help.y + 5],
        [screen.x + 40, Math.min(window.innerHeight - 2, screen.bottom + 4)]];
    });
    for (const [x, y] of places) {
      await page.evaluate(() => document.activeElement.blur());
      assert.deepEqual(await state(), { focused: false, dimmed: true, hint: true });
      await screenshot(page, 'unfocused');
      await page.mouseClick(x, y);
      assert.deepEqual(await state(), { focused: true, dimmed: false, hint: false }, `at ${x},${y}`);
    }
    await enter(page, '7');
    await waitForRow(page, 23, '62.41');
    await page.close();
  });

test('the keypad types a whole walk to the square root of 2 on a phone', async () => {
  const page = await openPage({ width: 390, height: 844, mobile: true });
  assert.equal(await page.evaluate(() => document.getElementById('keypad').hidden), false);
  const keys = await page.evaluate(() =>
    [...document.querySelectorAll('#keypad button')].map((b) => b.dataset.key));
  const tap = (key) => page.tap(`#keypad button:nth-child(${keys.indexOf(key) + 1})`);
  let number = '';
  for (const typed of ['1.', '4', '1', '4', '2']) {
    for (const key of typed) await tap(key);
    number += typed;
    await tap('\r');
    await waitForRow(page, 23, table(number)[19]);
    assert.deepEqual(await rows(page), screenAfterPass(number));
  }
  // Delete takes back a digit typed; - and Enter one of the number.
  await tap('3');
  await waitForRow(page, 1, '1.41423');
  await tap('\x7f');
  await waitForRow(page, 1, '1.4142');
  await tap('-');
  await tap('\r');
  await waitForRow(page, 1, '1.414');
  // The screen scrolls sideways, the cursor (after 1.414) in view.
  await tap('2');
  await waitForRow(page, 1, '1.4142');
  const view = await page.evaluate(() => {
    const frame = document.getElementById('frame');
    const x = window.squaringAid.cursor()[0] * (frame.scrollWidth / 81);
    return { scrolls: frame.scrollWidth > frame.clientWidth,
      cursorShown: x >= frame.scrollLeft && x < frame.scrollLeft + frame.clientWidth,
      focus: document.activeElement.tagName };
  });
  assert.deepEqual(view, { scrolls: true, cursorShown: true, focus: 'TEXTAREA' });
  await screenshot(page, 'keypad');
  await page.close();
});

// The contrast of two CSS colours, as WCAG reckons it.
function contrast(a, b) {
  const luminance = (css) => {
    const [r, g, b2] = css.match(/\d+/g).slice(0, 3).map(Number).map((v) => {
      const c = v / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b2;
  };
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

// After a pass: the colour of the first square, and the backgrounds of the screen and the page.
async function coloursAfterPass(page) {
  await enter(page, '2');
  await waitForRow(page, 23, '8.41');
  // The buffer holds the table before the emulator has painted it into the DOM.
  await page.waitFor(() => document.querySelectorAll('.xterm-rows > div')[23]?.textContent
    .trim() === '8.41');
  return page.evaluate(() => {
    const square = [...document.querySelectorAll('.xterm-rows > div')][5].querySelector('span');
    return [getComputedStyle(square).color,
      getComputedStyle(document.querySelector('.xterm-scrollable-element')).backgroundColor,
      getComputedStyle(document.body).backgroundColor];
  });
}

for (const scheme of ['dark', 'light']) {
  test(`the ${scheme} theme: the highlight has 4.5:1 or more, on the page's own surface, at every visit`,
    async () => {
      const page = await openPage({ scheme });
      const [highlight, screen, body] = await coloursAfterPass(page);
      assert.equal(screen, body);
      assert.ok(contrast(highlight, screen) >= 4.5, `${highlight} on ${screen}`);
      // The colour the rule every edition shares gives a dark or a light background.
      const wanted = scheme === 'dark' ? 'rgb(175, 135, 0)' : 'rgb(175, 95, 0)';
      assert.equal(highlight, wanted);
      assert.equal(contrast(body, 'rgb(28, 28, 28)') < 1.1, scheme === 'dark', body);
      const icon = await page.evaluate(async () =>
        (await fetch(document.querySelector('link[rel=icon]').href)).ok);
      assert.equal(icon, true, 'the favicon is there');
      // A return visit starts with the colours kept from the last; where those are not the
      // program's (an older deploy's), the program's win.
      for (const kept of ['["#010101","#020202"]', null]) {
        if (kept) await page.evaluate((json) => localStorage.setItem('squaring-aid-highlights', json), kept);
        await page.reload();
        await waitForRow(page, 0, PROMPT);
        assert.equal((await coloursAfterPass(page))[0], wanted, `kept ${kept ?? 'from the last visit'}`);
      }
      await page.close();
    });
}

test('the help in English and Japanese, and a pass read out to a screen reader in order',
  async () => {
    const page = await openPage();
    // The help is laid out just after the first screen is painted.
    await page.waitFor(() => document.querySelector('#help-text [lang]') !== null);
    const help = await page.evaluate(() => [...document.querySelectorAll('#help-text [lang]')]
      .map((p) => [p.lang, p.textContent]));
    assert.ok(help.some(([lang, text]) => lang === 'en' && /Type a number and press Enter/.test(text)));
    assert.ok(help.some(([lang, text]) => lang === 'ja' && /数を入力して Enter を押すと/.test(text)));
    await enter(page, '1.4');
    await waitForRow(page, 23, table('1.4')[19]);
    await page.waitFor((last) => document.getElementById('spoken').lastElementChild?.textContent === last,
      table('1.4')[19]);
    const spoken = await page.evaluate(() => {
      const region = document.getElementById('spoken');
      return { live: region.getAttribute('aria-live'),
        lines: [...region.children].map((p) => p.textContent) };
    });
    assert.equal(spoken.live, 'polite');
    assert.deepEqual(spoken.lines.slice(-20), table('1.4'));
    const names = await page.accessibleNames();
    if (names) {
      // The tree holds them too, in the same order.
      const found = names.filter((name) => table('1.4').includes(name));
      assert.deepEqual(found.slice(-20), table('1.4'));
    }
    await page.close();
  });

test('a screenshot after a pass, kept with the test results', async () => {
  const page = await openPage();
  await enter(page, '1.4');
  await waitForRow(page, 23, '2.2201');
  await page.waitFor(() => !document.querySelector('#screen.flash'));
  await screenshot(page, 'after-a-pass');
  await page.close();
});

test('the first screen is in the emulator soon after the page has loaded', async () => {
  const page = await browser.newPage();
  await page.goto(browser.url);
  // The program starts once the WebAssembly is compiled, which a busy machine delays past
  // the load event: the screen is waited for, up to a bound that says what it found.
  await waitForRow(page, 0, PROMPT, 30000);
  await page.waitFor(() => window.squaringAid.painted > 0);
  await screenshot(page, 'at-load');
  await page.close();
});

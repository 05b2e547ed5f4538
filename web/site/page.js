// The page's side of squaring-aid: the terminal emulator that shows the 81x24 screen, the keys
// typed into it (or tapped on the keypad), the bell, the help beside the screen, what a screen
// reader announces, and the end of the program. The program itself runs in WebAssembly and
// reaches this side through Module.page (web/page_backend.cpp).
'use strict';

(() => {
  const COLS = 81;
  const ROWS = 24;
  // Smallest type the screen is drawn in; where the window is too narrow for all 81 columns at
  // this size, the screen scrolls sideways instead (a phone held upright).
  const MIN_FONT = 12;
  // How long the ended notice is shown before a key starts the program again: a habitual Enter
  // after the 1 that ended it must not.
  const NOTICE_SETTLES_MS = 600;

  const screenBox = document.getElementById('screen');
  const frame = document.getElementById('frame');
  const endedBox = document.getElementById('ended');
  const againButton = document.getElementById('again');
  const keypad = document.getElementById('keypad');
  const keyboardButton = document.getElementById('keyboard');
  const spoken = document.getElementById('spoken');
  const failedBox = document.getElementById('failed');

  // Where the program cannot start, the page says so rather than stay blank: no WebAssembly (or
  // no emulator), a download that failed, an error thrown while it starts.
  const FAILURES = {
    unsupported: null,  // the notice as the page has it
    download: ['プログラムを読み込めませんでした。ネットワークを確かめて、ページを読み込み直してください。',
      'The program could not be loaded: check the network and reload the page.'],
    error: ['プログラムを始められませんでした。ページを読み込み直してください。',
      'The program could not start: reload the page.'],
  };
  let started = false;  // the program's first screen has been painted
  function cannotStart(why) {
    if (!failedBox.hidden) return;
    if (FAILURES[why]) {
      const [ja, en] = FAILURES[why];
      const english = document.createElement('span');
      english.lang = 'en';
      english.textContent = en;
      failedBox.replaceChildren(ja, english);
    }
    failedBox.dataset.why = why;
    for (const id of ['leave', 'frame', 'keypad', 'ended', 'help']) document.getElementById(id).hidden = true;
    failedBox.hidden = false;
  }
  if (typeof WebAssembly !== 'object') {
    cannotStart('unsupported');
    return;
  }
  if (typeof Terminal !== 'function' || typeof createSquaringAid !== 'function') {
    cannotStart('download');  // a script of the page's that did not arrive
    return;
  }
  // Until the first screen, any error is the start's; the runtime's abort, at any time.
  window.addEventListener('error', () => { if (!started) cannotStart('error'); });
  window.addEventListener('unhandledrejection', () => { if (!started) cannotStart('error'); });
  const aborted = (what) =>
    cannotStart(/fetch|load|wasm binary|NetworkError/i.test(String(what)) ? 'download' : 'error');

  // The program starts first, so that its WebAssembly is made ready while the emulator opens;
  // it first runs once this script has.
  const wasm = document.getElementById('wasm').href;
  // The compile begun in the page's head, or, where it could not stream (a server that names
  // another type, say), the whole file compiled once it is here.
  const compiling = window.squaringAidCompiling;
  const instantiateWasm = (imports, receive) => {
    compiling
      .catch(() => fetch(wasm, { credentials: 'same-origin' }).then((response) => {
        if (!response.ok) throw new Error(`failed to load wasm binary: ${response.status}`);
        return response.arrayBuffer();
      }).then((bytes) => WebAssembly.compile(bytes)))
      .then((module) => WebAssembly.instantiate(module, imports))
      .then((instance) => receive(instance))
      .catch(aborted);
    return {};
  };
  createSquaringAid({
    page: { nextInput, bell, ended, help, highlights },
    locateFile: (name) => (name.endsWith('.wasm') ? wasm : name),
    ...(compiling ? { instantiateWasm } : {}),
    onAbort: aborted,
  }).catch(aborted);

  const themes = {
    // The highlight is palette colour 3, yellow, whose colour for each theme the program gives
    // (highlights below) before it draws anything.
    dark: { background: '#1c1c1c', foreground: '#d0d0d0', cursor: '#d0d0d0' },
    light: { background: '#fafafa', foreground: '#1c1c1c', cursor: '#1c1c1c',
      selectionBackground: '#b0c4de' },
  };
  // The highlight's colours as the program gave them at the last visit, so that the emulator
  // starts with them: a new theme costs it a new style sheet for every colour.
  const KEPT_HIGHLIGHTS = 'squaring-aid-highlights';
  try {
    const [dark, light] = JSON.parse(localStorage.getItem(KEPT_HIGHLIGHTS)) ?? [];
    if (/^#[0-9a-f]{6}$/.test(dark) && /^#[0-9a-f]{6}$/.test(light))
      [themes.dark.yellow, themes.light.yellow] = [dark, light];
  } catch {
    // no storage here, or something else in it: the program's colours come all the same
  }
  const lightScheme = matchMedia('(prefers-color-scheme: light)');
  const touchScreen = matchMedia('(pointer: coarse)');

  const term = new Terminal({
    cols: COLS,
    rows: ROWS,
    scrollback: 0,
    allowProposedApi: true,
    cursorBlink: false,
    // A touch screen types from the keypad with the focus elsewhere at times: the cursor shows
    // where the next key goes all the same.
    cursorInactiveStyle: 'block',
    fontFamily: 'Menlo, Consolas, "DejaVu Sans Mono", "Noto Sans Mono CJK JP", IPAGothic, "MS Gothic", monospace',
    // A first guess from the room the screen has, which the fit then makes exact: each size
    // tried costs a measure and a repaint.
    fontSize: firstGuess(),
    theme: lightScheme.matches ? themes.light : themes.dark,
  });
  term.loadAddon(new Unicode11Addon.Unicode11Addon());
  term.unicode.activeVersion = '11';
  term.open(screenBox);
  term.textarea.setAttribute('aria-label',
    '平方根を一桁ずつ求める画面 / the screen for working out a square root');
  term.textarea.setAttribute('aria-describedby', 'help');
  lightScheme.addEventListener('change', () => {
    term.options.theme = lightScheme.matches ? themes.light : themes.dark;
  });

  // For the page's tests and benchmark; nothing here reads it.
  const hook = {
    bells: 0,          // bells rung since the page was loaded
    ended: false,      // the program has ended and the page offers to start again
    parsed: 0,         // pieces of output the emulator has taken in
    painted: 0,        // of those, how many were on the screen at its last paint
    paintedAt: null,   // performance.now() at that paint
    lastPiece: null,   // the last piece of output, the UTF-8 bytes the emulator was handed
    // performance.now() when the last piece of typing was taken in (typedAt), its output was
    // handed over (handedAt) and the emulator had parsed it (parsedAt); the milliseconds the
    // last bell's tone and flash took, and the last announcement.
    typedAt: null,
    handedAt: null,
    parsedAt: null,
    bellMs: 0,
    announceMs: 0,
    looked: 0,         // times the painted screen was looked at for what to announce
    rows: () => Array.from({ length: ROWS },
      (_, y) => term.buffer.active.getLine(y).translateToString(true)),
    // The foreground of each cell of a row: -1 the default, else a palette number.
    colours: (y) => {
      const line = term.buffer.active.getLine(y);
      return Array.from({ length: COLS },
        (_, x) => (line.getCell(x).isFgDefault() ? -1 : line.getCell(x).getFgColor()));
    },
    fontSize: () => term.options.fontSize,
    minFontSize: MIN_FONT,  // the smallest type the fit goes down to
    focus: () => term.focus(),
    cursor: () => [term.buffer.active.cursorX, term.buffer.active.cursorY],
  };
  window.squaringAid = hook;

  // The room the screen has inside the frame: what the frame is given across, and what is left
  // of the window below its top.
  function room() {
    const style = getComputedStyle(frame);
    const box = frame.getBoundingClientRect();
    return {
      width: frame.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
      height: window.innerHeight - (box.top + window.scrollY) -
        parseFloat(getComputedStyle(frame.parentElement).paddingBottom || '0') - 2,
    };
  }

  // A cell of the monospace fonts named above is about 0.602 of the font size across (Menlo
  // and DejaVu Sans Mono) and at most 1.2 down: the guess is then mostly the fit itself.
  function firstGuess() {
    const { width, height } = room();
    return Math.max(MIN_FONT, Math.floor(Math.min(width / COLS / 0.602, height / ROWS / 1.2) * 4) / 4);
  }

  // The drawn screen's size at a font size, from the emulator's own measure.
  function drawnAt(size) {
    if (term.options.fontSize !== size) term.options.fontSize = size;
    return screenBox.querySelector('.xterm-screen').getBoundingClientRect();
  }

  // The largest font (in quarter pixels) at which the whole screen lies inside the window: the
  // space is what the frame is given across and what is left of the window below its top. The
  // cell size does not grow evenly with the font (it is rounded to device pixels), so the size
  // the proportion gives is checked, and stepped down until it fits. Where even the smallest
  // type does not fit, the frame keeps to the window and scrolls: sideways, or up and down.
  let fitted = '';  // the space the font was last fitted to, and the fonts then loaded
  function fitFont() {
    if (frame.hidden) return;
    const { width, height } = room();
    // Each size tried costs the emulator a new measure and a repaint: none where nothing changed.
    const space = `${width}x${height}x${document.fonts?.size}x${document.fonts?.status}`;
    if (space === fitted) return;
    fitted = space;
    const fits = (r) => r.width <= width && r.height <= height;
    let size = term.options.fontSize;
    for (let i = 0; i < 4; ++i) {
      const drawn = drawnAt(size);
      const scale = Math.min(width / drawn.width, height / drawn.height);
      const next = Math.max(MIN_FONT, Math.floor(size * scale * 4) / 4);
      if (next === size) break;
      size = next;
    }
    while (size > MIN_FONT && !fits(drawnAt(size))) size -= 0.25;
    const drawn = drawnAt(size);
    // A frame of a few rows at least, where the window has less: the page then scrolls too.
    const tallNow = drawn.height > height;
    frame.classList.toggle('tall', tallNow);
    frame.style.maxHeight = tallNow ? `${Math.max(height, 4 * (drawn.height / ROWS))}px` : '';
    tall = tallNow;
    sideways = frame.scrollWidth > frame.clientWidth;
    keepCursorInView();
  }

  // Where the screen is larger than its frame, the cursor's cell is kept in view.
  let sideways = false;  // the screen is wider than its frame, as fitted
  let tall = false;      // the screen is taller than its frame, as fitted
  function keepCursorInView() {
    const { cursorX, cursorY } = term.buffer.active;
    if (sideways) {
      const cell = frame.scrollWidth / COLS;
      const x = cursorX * cell;
      if (x < frame.scrollLeft + cell || x > frame.scrollLeft + frame.clientWidth - 2 * cell)
        frame.scrollLeft = Math.max(0, x - frame.clientWidth / 2);
    }
    if (tall) {
      const cell = screenBox.offsetHeight / ROWS;
      const y = cursorY * cell;
      if (y < frame.scrollTop || y + cell > frame.scrollTop + frame.clientHeight)
        frame.scrollTop = Math.max(0, y + cell / 2 - frame.clientHeight / 2);
    }
  }

  // What was typed, in pieces as the emulator gives them, until the program asks for it.
  const typed = [];
  let wake = null;
  function input(data) {
    if (hook.ended) return;
    typed.push(data);
    typedSince += data;
    hook.typedAt = performance.now();
    if (wake) wake();
  }
  term.onData(input);

  // Keys the emulator leaves to the browser. Ctrl+V (Cmd+V on a Mac) is the browser's paste,
  // which the emulator then hands over as typed; without this it would send ^V. Tab and
  // Shift+Tab move the focus along the page, as on any page: the program has no use for Tab.
  term.attachCustomKeyEventHandler((event) => {
    if (event.type !== 'keydown') return true;
    const paste = (event.ctrlKey || event.metaKey) && !event.altKey &&
      event.key.toLowerCase() === 'v';
    const tab = event.key === 'Tab' && !event.ctrlKey && !event.metaKey && !event.altKey;
    return !(paste || tab);
  });

  term.onRender(() => {
    // The help is laid out once the first screen is painted, so as not to delay it.
    if (helpText !== null) setTimeout(showHelp, 0, helpText);
    helpText = null;
    if (hook.parsed > 0 && !started) {
      started = true;
      // What the first screen does not need waits until it is painted.
      setTimeout(keepForOffline, 0);
    }
    if (hook.painted === hook.parsed) return;
    hook.painted = hook.parsed;
    hook.paintedAt = performance.now();
    // What a screen reader says is put together once the screen is painted, not before.
    setTimeout(announce, 0);
  });

  // The rows as the emulator painted them, each read again only once it has been painted anew.
  const paintedText = Array(ROWS).fill('');
  let paintedFrom = 0;  // the rows painted since they were last read, from and to
  let paintedTo = ROWS - 1;
  term.onRender(({ start, end }) => {
    paintedFrom = Math.min(paintedFrom, start);
    paintedTo = Math.max(paintedTo, end);
  });
  function paintedRows() {
    for (let y = paintedFrom; y <= paintedTo; ++y)
      paintedText[y] = term.buffer.active.getLine(y).translateToString(true);
    paintedFrom = ROWS;
    paintedTo = -1;
    return [...paintedText];
  }

  // What the screen showed at the last announcement, to say only what has changed since; while
  // the help screen is up, what it showed before, to say after the help only what differs.
  let announced = Array(ROWS).fill('');
  let beforeHelp = null;
  let helpFirstLine = null;  // the help screen's first row, by which it is known
  let typedSince = '';       // what was typed since the last announcement

  // A row for the live region; its English in a language of its own. The help's rows are
  // English or Japanese, or both parted by a wide gap.
  function spokenLine(text) {
    const line = document.createElement('p');
    const english = (piece) => /[A-Za-z]/.test(piece) && !/[^\x20-\x7e]/.test(piece);
    const pieces = text.trim().split(/( {2,})/);
    // A row all of whose words are English, however they are spaced, is English whole.
    if (pieces.some(english) && pieces.every((piece) => !piece.trim() || english(piece))) line.lang = 'en';
    else {
      line.append(...pieces.map((piece) => {
        if (!english(piece)) return piece;
        const span = document.createElement('span');
        span.lang = 'en';
        span.textContent = piece;
        return span;
      }));
    }
    if (line.lang === 'en') line.textContent = text.trim();
    return line;
  }

  function say(lines) {
    spoken.replaceChildren(...lines.map(spokenLine));
  }

  // The rows that changed, in order, for a screen reader: after Enter, each candidate and its
  // square. A key typed into the line only echoes it, which the reader says itself.
  function announce() {
    const begun = performance.now();
    hook.looked += 1;
    announceChanges();
    hook.announceMs = performance.now() - begun;
  }

  function announceChanges() {
    // Once the program has ended, that is what is said: a screen painted late must not say
    // itself over it.
    if (hook.ended) return;
    const now = paintedRows();
    const typedKeys = typedSince;
    typedSince = '';
    const inHelp = helpFirstLine !== null && now.some((text) => text.trim() === helpFirstLine);
    if (inHelp && beforeHelp === null) beforeHelp = announced;
    if (!inHelp && beforeHelp !== null) {
      announced = beforeHelp;
      beforeHelp = null;
    }
    const rowsChanged = now.map((text, y) => y).filter((y) => now[y] !== announced[y]);
    const printable = [...typedKeys].every((key) => key.codePointAt(0) >= 0x20);
    const echo = typedKeys !== '' && printable &&
      rowsChanged.every((y) => y === term.buffer.active.cursorY);
    if (echo) return;
    const changed = rowsChanged.map((y) => now[y]).filter((text) => text.trim() !== '');
    announced = now;
    if (changed.length > 0) say(changed);
  }

  // The program gathers its output until it waits for a key, and hands it over then as one
  // piece of UTF-8, which the emulator decodes itself and draws in one frame.
  // The bells come after the output is handed over: the emulator parses it no sooner for
  // that, but the program's own part of a pass ends there.
  function flush(bytes) {
    if (bytes.length > 0) {
      hook.lastPiece = bytes;
      hook.handedAt = performance.now();
      term.write(bytes, () => {
        hook.parsed += 1;
        hook.parsedAt = performance.now();
        keepCursorInView();
      });
    }
    if (bellRung) ring();
  }

  async function nextInput(output) {
    flush(output);
    while (typed.length === 0) await new Promise((resolve) => { wake = resolve; });
    wake = null;
    return typed.shift();
  }

  let audio = null;
  let toneEnds = 0;
  let flashTimer = 0;

  // A short tone; bells that come while one is sounding ring as that one.
  function tone() {
    try {
      audio ??= new AudioContext();
    } catch {
      return;  // no sound here; the flash still shows the bell
    }
    if (audio.state === 'suspended') audio.resume();
    const now = audio.currentTime;
    if (now < toneEnds) return;
    toneEnds = now + 0.12;
    const oscillator = new OscillatorNode(audio, { frequency: 880 });
    const gain = new GainNode(audio);
    gain.gain.setValueAtTime(0.1, now);
    gain.gain.exponentialRampToValueAtTime(0.001, toneEnds);
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start(now);
    oscillator.stop(toneEnds);
  }

  // The highlight's colour on the dark theme and on the light one, as the program's rule for a
  // background chooses them.
  function highlights(dark, light) {
    if (themes.dark.yellow === dark && themes.light.yellow === light) return;
    try {
      localStorage.setItem(KEPT_HIGHLIGHTS, JSON.stringify([dark, light]));
    } catch {
      // kept only for this visit
    }
    themes.dark.yellow = dark;
    themes.light.yellow = light;
    // A new object: the emulator takes a theme only when it is not the one it has.
    term.options.theme = { ...(lightScheme.matches ? themes.light : themes.dark) };
  }

  // The bells of a pass (ten) ring as one, with the output they came with: one tone, one flash.
  let bellRung = false;
  function bell() {
    hook.bells += 1;
    bellRung = true;
  }

  function ring() {
    const begun = performance.now();
    bellRung = false;
    tone();
    screenBox.classList.add('flash');
    clearTimeout(flashTimer);
    flashTimer = setTimeout(() => screenBox.classList.remove('flash'), 150);
    hook.bellMs = performance.now() - begun;
  }

  // The program has ended: say so, and come back when the person clearly asks to start again,
  // with a click, or with a key once the notice has been seen for a moment.
  function ended(output) {
    flush(output);
    hook.ended = true;
    typed.length = 0;
    frame.hidden = true;
    keypad.hidden = true;
    endedBox.hidden = false;
    say(['プログラムは終了しました。', 'The program has ended.']);
    const shownAt = performance.now();
    const settled = () => performance.now() - shownAt >= NOTICE_SETTLES_MS;
    againButton.focus();
    return new Promise((resolve) => {
      const again = () => {
        againButton.onclick = null;
        document.removeEventListener('keydown', onKey, true);
        hook.ended = false;
        endedBox.hidden = true;
        frame.hidden = false;
        keypad.hidden = !touchScreen.matches;
        setInputMode();
        term.reset();
        announced = Array(ROWS).fill('');
        beforeHelp = null;
        typedSince = '';
        term.focus();
        fitFont();
        resolve();
      };
      // A click made with the keyboard (Enter or Space on the button) has no pointer details.
      againButton.onclick = (event) => {
        if (event.detail !== 0 || settled()) again();
      };
      function onKey(event) {
        if (['Shift', 'Control', 'Alt', 'Meta', 'Tab'].includes(event.key)) return;
        event.preventDefault();
        if (settled() && !event.repeat) again();
      }
      document.addEventListener('keydown', onKey, true);
    });
  }

  // The help beside the screen: the terminal program's own help text, its English and its
  // Japanese paragraphs. Its last paragraph says how to leave the help screen, which this is not.
  let helpText = null;
  function help(text) {
    helpText = text;
    helpFirstLine = text.split('\n')[0].trim();
  }

  function showHelp(text) {
    const paragraphs = text.trimEnd().split(/\n\s*\n/).map((p) => p.split('\n'));
    const box = document.getElementById('help-text');
    box.replaceChildren(...paragraphs.slice(0, 2).flatMap((lines, i) => {
      const lang = i === 0 ? 'en' : 'ja';
      const made = [];
      // A line with a wide gap is a title, with the keys that open the help screen at its right.
      if (/ {3,}/.test(lines[0])) {
        const [name, keys] = lines.shift().trim().split(/ {3,}/);
        const title = document.createElement('h2');
        title.lang = lang;
        title.textContent = `${name} `;
        if (keys) {
          const held = document.createElement('span');
          held.className = 'keys';
          held.textContent = `(${keys})`;
          title.append(held);
        }
        made.push(title);
      }
      const p = document.createElement('p');
      p.lang = lang;
      p.textContent = lines.map((line) => line.trim()).join(lang === 'en' ? ' ' : '');
      made.push(p);
      return made;
    }));
  }

  // The keypad on a touch screen types the program's keys as the keyboard would send them.
  for (const button of keypad.querySelectorAll('button')) {
    // Keeps the focus where it is, so that no on-screen keyboard opens.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    if (button.dataset.key) button.addEventListener('click', () => input(button.dataset.key));
  }
  // While the keypad is shown the screen's text field asks for no on-screen keyboard, wherever
  // the screen is tapped; the keyboard button asks for one, and takes it back.
  let keyboardWanted = false;
  function setInputMode() {
    const none = !keypad.hidden && !keyboardWanted;
    if (none) term.textarea.setAttribute('inputmode', 'none');
    else term.textarea.removeAttribute('inputmode');
    keyboardButton.setAttribute('aria-pressed', String(keyboardWanted));
  }
  keyboardButton.addEventListener('click', () => {
    keyboardWanted = !keyboardWanted;
    // The field is focused anew, for the browser to look at its input mode again.
    term.textarea.blur();
    setInputMode();
    term.focus();
  });
  function showKeypad() {
    keypad.hidden = hook.ended || !touchScreen.matches;
    document.body.classList.toggle('touch', touchScreen.matches);
    setInputMode();
    fitFont();
  }
  touchScreen.addEventListener('change', showKeypad);

  // The skip link's target and the help's way back: the screen is reached by its text field.
  document.getElementById('back').addEventListener('click', (event) => {
    event.preventDefault();
    frame.scrollIntoView({ block: 'nearest' });
    term.focus();
  });

  // Any click that is not on a control gives the screen the keyboard back; a tap on a touch
  // screen, which scrolls the page or the help, leaves the focus where it is.
  document.addEventListener('pointerup', (event) => {
    if (hook.ended || event.pointerType === 'touch') return;
    if (event.target.closest('button, a, input, select, textarea, summary, label')) return;
    if (window.getSelection()?.toString()) return;  // leave text being selected, such as help
    term.focus();
  });
  const showFocus = () => {
    document.body.classList.toggle('unfocused',
      document.activeElement !== term.textarea && !touchScreen.matches);
  };
  term.textarea.addEventListener('focus', showFocus);
  term.textarea.addEventListener('blur', showFocus);

  showKeypad();
  window.addEventListener('resize', fitFont);
  // The frame's width also changes with the layout around it (the help column, a scrollbar).
  let framedWidth = 0;
  new ResizeObserver(() => {
    if (frame.clientWidth === framedWidth) return;
    framedWidth = frame.clientWidth;
    fitFont();
  }).observe(frame);
  document.fonts?.ready.then(fitFont);
  term.focus();
  showFocus();

  // The worker shows the version it holds whole. A new deploy's worker takes over once it holds
  // every file of the new version; the page then shows that version at once, unless something
  // has been typed here, which a reload would lose: then at the next visit.
  if ('serviceWorker' in navigator) {
    const returning = navigator.serviceWorker.controller !== null;
    let typedAny = false;
    term.onData(() => { typedAny = true; });
    for (const button of keypad.querySelectorAll('button[data-key]'))
      button.addEventListener('click', () => { typedAny = true; });
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (returning && !typedAny && !hook.ended) window.location.reload();
    });
  }
  // Called once the first screen is painted: the worker's install fetches the whole site again.
  function keepForOffline() {
    navigator.serviceWorker?.register('service-worker.js', { updateViaCache: 'none' });
  }
})();

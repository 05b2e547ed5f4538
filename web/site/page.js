// The page's side of squaring-aid: the terminal emulator that shows the 81x24 screen, the keys
// typed into it, the bell, and the end of the program. The program itself runs in WebAssembly
// and reaches this side through Module.page (web/page_backend.cpp).
'use strict';

(() => {
  const COLS = 81;
  const ROWS = 24;
  const screenBox = document.getElementById('screen');
  const endedBox = document.getElementById('ended');
  const againButton = document.getElementById('again');

  // For the page's tests and benchmark; nothing here reads it.
  const hook = {
    bells: 0,          // bells rung since the page was loaded
    ended: false,      // the program has ended and the page offers to start again
    parsed: 0,         // pieces of output the emulator has taken in
    painted: 0,        // of those, how many were on the screen at its last paint
    paintedAt: null,   // performance.now() at that paint
    rows: () => Array.from({ length: ROWS },
      (_, y) => term.buffer.active.getLine(y).translateToString(true)),
    // The foreground of each cell of a row: -1 the default, else a palette number.
    colours: (y) => {
      const line = term.buffer.active.getLine(y);
      return Array.from({ length: COLS },
        (_, x) => (line.getCell(x).isFgDefault() ? -1 : line.getCell(x).getFgColor()));
    },
  };
  window.squaringAid = hook;

  const term = new Terminal({
    cols: COLS,
    rows: ROWS,
    scrollback: 0,
    allowProposedApi: true,
    cursorBlink: false,
    fontFamily: 'Menlo, Consolas, "DejaVu Sans Mono", "Noto Sans Mono CJK JP", IPAGothic, "MS Gothic", monospace',
    fontSize: 16,
    // The highlight is palette colour 3, yellow; the page's style says why this one.
    theme: { background: '#1c1c1c', foreground: '#d0d0d0', cursor: '#d0d0d0', yellow: '#af8700' },
  });
  term.loadAddon(new Unicode11Addon.Unicode11Addon());
  term.unicode.activeVersion = '11';
  term.open(screenBox);

  // The largest font at which the whole screen fits the window.
  function fitFont() {
    const avail = screenBox.parentElement.getBoundingClientRect();
    const style = getComputedStyle(screenBox.parentElement);
    const width = avail.width - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const height = avail.height - parseFloat(style.paddingBottom);
    for (let i = 0; i < 3; ++i) {
      const drawn = screenBox.querySelector('.xterm-screen').getBoundingClientRect();
      const scale = Math.min(width / drawn.width, height / drawn.height);
      const size = Math.max(6, Math.floor(term.options.fontSize * scale * 4) / 4);
      if (size === term.options.fontSize) break;
      term.options.fontSize = size;
    }
  }
  fitFont();
  window.addEventListener('resize', fitFont);

  // What was typed, in pieces as the emulator gives them, until the program asks for it.
  const typed = [];
  let wake = null;
  term.onData((data) => {
    if (hook.ended) return;
    typed.push(data);
    if (wake) wake();
  });

  term.onRender(() => {
    if (hook.painted === hook.parsed) return;
    hook.painted = hook.parsed;
    hook.paintedAt = performance.now();
  });

  function write(text) {
    term.write(text, () => { hook.parsed += 1; });
  }

  async function nextInput() {
    while (typed.length === 0) await new Promise((resolve) => { wake = resolve; });
    wake = null;
    return typed.shift();
  }

  let audio = null;
  let toneEnds = 0;
  let flashTimer = 0;

  // A short tone; bells that come while one is sounding (ten in a pass) ring as that one.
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

  function bell() {
    hook.bells += 1;
    tone();
    screenBox.classList.add('flash');
    clearTimeout(flashTimer);
    flashTimer = setTimeout(() => screenBox.classList.remove('flash'), 150);
  }

  // The program has ended: say so, and come back when the person starts it again.
  function ended() {
    hook.ended = true;
    typed.length = 0;
    screenBox.hidden = true;
    endedBox.hidden = false;
    againButton.focus();
    return new Promise((resolve) => {
      againButton.onclick = () => {
        againButton.onclick = null;
        hook.ended = false;
        endedBox.hidden = true;
        screenBox.hidden = false;
        term.reset();
        term.focus();
        resolve();
      };
    });
  }

  screenBox.addEventListener('click', () => term.focus());
  term.focus();

  createSquaringAid({ page: { write, nextInput, bell, ended } }).catch(() => {
    screenBox.hidden = true;
    document.getElementById('failed').hidden = false;
  });

  if ('serviceWorker' in navigator) navigator.serviceWorker.register('service-worker.js');
})();

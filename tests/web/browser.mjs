// What the browser tests and the benchmark share: the site served on 127.0.0.1, Debian's
// Chromium driven by playwright-core, and the page's test hook.
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';

import { chromium } from 'playwright-core';

import { serve } from '../../scripts/serve.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
export const siteDir = process.env.SITE_DIR ?? join(here, '..', '..', 'build-web', 'site');
// Where a test keeps what it leaves for people to look at, such as its screenshot.
export const artifactDir = process.env.ARTIFACT_DIR ??
  join(here, '..', '..', 'build-web', 'tests', 'web', 'artifacts');

function chromiumPath() {
  const path = process.env.CHROMIUM ?? execFileSync('sh', ['-c', 'command -v chromium'],
    { encoding: 'utf8' }).trim();
  if (!path) throw new Error('chromium is not installed (Debian package chromium)');
  return path;
}

// Serves the site and starts a headless Chromium with a profile of its own, which close()
// removes again. Missing pieces fail here: no site, no browser.
export async function start() {
  if (!existsSync(join(siteDir, 'index.html'))) throw new Error(`no site at ${siteDir}: make web`);
  const { server, url } = await serve(siteDir, 0);
  const profile = await mkdtemp(join(tmpdir(), 'squaring-aid-chromium-'));
  const stop = async (context) => {
    await context?.close();
    server.closeAllConnections();
    await new Promise((done) => server.close(done));
    await rm(profile, { recursive: true, force: true });
  };
  try {
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: chromiumPath(),
      headless: true,
      viewport: { width: 1280, height: 800 },
      args: ['--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    });
    return { url, context, close: () => stop(context) };
  } catch (error) {
    await stop(null);
    throw error;
  }
}

// The screen's 24 rows as the emulator shows them, trailing blanks removed.
export function rows(page) {
  return page.evaluate(() => window.squaringAid.rows());
}

// Waits until row y of the screen reads text; fails with the whole screen otherwise.
export async function waitForRow(page, y, text, timeout = 10000) {
  try {
    await page.waitForFunction(([row, want]) => window.squaringAid?.rows()[row] === want,
      [y, text], { timeout, polling: 10 });
  } catch {
    throw new Error(`row ${y} never read ${JSON.stringify(text)}; the screen:\n` +
      (await rows(page).catch(() => [])).join('\n'));
  }
}

// Types text into the page as keys, then Enter.
export async function enter(page, text) {
  if (text) await page.keyboard.type(text);
  await page.keyboard.press('Enter');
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

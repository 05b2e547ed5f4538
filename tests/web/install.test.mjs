// The page as an app: its manifest and icons, installable (as Chromium judges it) under a
// sub-path of a server, opening offline there; and a new deploy shown only once it is held
// whole for offline use, whatever the server's caching.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFile, cp, mkdtemp, readdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { serve } from '../../scripts/serve.mjs';
import { PROMPT, enter, engine, openPage, start, waitForRow } from './browser.mjs';

const BASE = '/apps/squaring-aid/';

// A server's end: no more answers, and those under way cut off.
async function stop(server) {
  server.closeAllConnections();
  await new Promise((done) => server.close(done));
}

test('under a sub-path: a manifest and icons that work there, installable, opening offline',
  async () => {
    const site = await start({ base: BASE });
    try {
      const page = await openPage(site, { width: 1366, height: 768, persistent: true });
      const found = await page.evaluate(async () => {
        const link = document.querySelector('link[rel=manifest]');
        const manifest = await (await fetch(link.href)).json();
        const at = (src) => new URL(src, link.href).href;
        const icons = await Promise.all(manifest.icons.map((icon) => new Promise((done) => {
          const image = new Image();
          image.onload = () => done(`${icon.purpose ?? 'any'} ${image.naturalWidth}x${image.naturalHeight} ${icon.sizes} ${icon.type}`);
          image.onerror = () => done(`${icon.src} did not load`);
          image.src = at(icon.src);
        })));
        const touch = document.querySelector('link[rel=apple-touch-icon]');
        return { name: manifest.name, short: manifest.short_name, display: manifest.display,
          start: at(manifest.start_url), scope: at(manifest.scope),
          colours: [manifest.theme_color, manifest.background_color].every((c) => /^#[0-9a-f]{6}$/.test(c)),
          icons, touch: touch && (await fetch(touch.href)).headers.get('content-type'),
          description: document.querySelector('meta[name=description]')?.content.length > 50,
          theme: document.querySelectorAll('meta[name=theme-color]').length > 0 };
      });
      assert.deepEqual(found, {
        name: 'squaring-aid: 平方根を一桁ずつ / square roots digit by digit', short: 'squaring-aid',
        display: 'standalone', start: site.url, scope: site.url, colours: true,
        icons: ['any 192x192 192x192 image/png', 'any 512x512 512x512 image/png',
          'maskable 512x512 512x512 image/png'],
        touch: 'image/png', description: true, theme: true,
      });
      const scope = await page.waitFor(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return registration?.active && navigator.serviceWorker.controller && registration.scope;
      });
      assert.equal(scope, site.url);
      if (engine === 'chromium') {
        const cdp = await page.page.context().newCDPSession(page.page);
        const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
        await cdp.detach();
        assert.deepEqual(installabilityErrors, []);
      }
      // The app as installed: its start address, with the server gone.
      await stop(site.server);
      await page.goto(site.url);
      await waitForRow(page, 0, PROMPT);
      await enter(page, '6');
      await waitForRow(page, 23, '47.61');
      await page.close();
    } finally {
      await site.close().catch(() => {});
    }
  });

// Makes in dir a site from the build's parts, page.js and page.css marked with mark.
async function deploy(dir, mark) {
  const parts = await mkdtemp(join(tmpdir(), 'squaring-aid-parts-'));
  try {
    await cp(process.env.SITE_PARTS, parts, { recursive: true });
    await appendFile(join(parts, 'page.js'), `window.squaringAidMark = '${mark}';\n`);
    await appendFile(join(parts, 'page.css'), `/* ${mark} */\n`);
    execFileSync(process.env.CMAKE_COMMAND ?? 'cmake',
      [`-DPARTS=${parts}`, `-DSITE=${dir}`, '-P', process.env.SITE_STAMP]);
  } finally {
    await rm(parts, { recursive: true, force: true });
  }
  return readdir(dir);
}

// The version the page shows, and whether each file it loaded is one of files.
const shown = (page, files) => page.evaluate((names) => ({
  mark: window.squaringAidMark,
  whole: [...document.querySelectorAll('script[src], link[href]')]
    .map((e) => new URL(e.src || e.href).pathname.split('/').pop())
    .every((name) => names.includes(name)),
}), files);

for (const cacheControl of [false, true]) {
  test(`a new deploy is shown once it is held whole (server ${cacheControl ? 'with no-cache' : 'with no Cache-Control'})`,
    { skip: !process.env.SITE_PARTS && 'SITE_PARTS and SITE_STAMP name the build\'s parts' },
    async () => {
      const dir = await mkdtemp(join(tmpdir(), 'squaring-aid-deploy-'));
      const v1 = await deploy(dir, 'v1');
      // Files of a later deploy wait while held is set: the new worker is then caught keeping them.
      let held = null;
      const hold = (name) => (held && !v1.includes(name) && name !== 'service-worker.js' &&
        name !== '' && name !== 'index.html' ? held.promise : undefined);
      const site = await start({ site: dir, cacheControl, hold });
      try {
        const page = await openPage(site, {});
        await page.waitFor(() => navigator.serviceWorker.controller !== null);
        await page.reload();
        await waitForRow(page, 0, PROMPT);
        assert.deepEqual(await shown(page, v1), { mark: 'v1', whole: true });

        // A new deploy, whose files come slowly: until they are held, the page stays the first.
        held = {};
        held.promise = new Promise((done) => { held.release = done; });
        const v2 = await deploy(dir, 'v2');
        await page.reload();
        await waitForRow(page, 0, PROMPT);
        await page.waitFor(async () => Boolean((await navigator.serviceWorker.getRegistration())?.installing));
        assert.deepEqual(await shown(page, v1), { mark: 'v1', whole: true });
        // Offline now, the new worker's files cut off: the first version, whole, still works.
        const { port } = site.server.address();
        await stop(site.server);
        held.release();
        await page.reload();
        await waitForRow(page, 0, PROMPT);
        assert.deepEqual(await shown(page, v1), { mark: 'v1', whole: true });
        await enter(page, '7');
        await waitForRow(page, 23, '62.41');

        // Online again: the new version is kept, then shown without a reload of one's own.
        held = null;
        const again = await serve(dir, port, { cacheControl, hold });
        try {
          assert.equal(again.url, site.url);
          await page.reload();
          await page.waitFor(() => window.squaringAidMark === 'v2', undefined, 30000);
          await waitForRow(page, 0, PROMPT);
          assert.deepEqual(await shown(page, v2), { mark: 'v2', whole: true });
          const cache = `squaring-aid-${(await (await fetch(`${site.url}service-worker.js`)).text())
            .match(/squaring-aid-([0-9a-f]+)/)[1]}`;
          await page.waitFor((name) => caches.keys().then((k) => k.length === 1 && k[0] === name), cache);
        } finally {
          await stop(again.server);
        }
        await page.reload();
        await waitForRow(page, 0, PROMPT);
        assert.deepEqual(await shown(page, v2), { mark: 'v2', whole: true });
        await enter(page, '8');
        await waitForRow(page, 23, '79.21');
        await page.close();
      } finally {
        await site.close().catch(() => {});
        await rm(dir, { recursive: true, force: true });
      }
    });
}

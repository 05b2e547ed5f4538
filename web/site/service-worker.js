// Keeps the site so that the page opens again without a network, and so that a visitor sees
// each deploy whole and held for offline use. The build names every file the page loads by its
// content and this cache by the whole site, and lists the files below. So:
// - the page and its files come from this worker's cache, one whole version, online or not;
// - a new deploy brings a new worker (the browser compares this file at each visit, past any
//   HTTP cache), which keeps every file of the new version, the page fetched past the HTTP
//   cache (a server that sends no Cache-Control lets the browser keep an old page a while),
//   and only then takes over and deletes the old caches: the page shows the new version then.
'use strict';

const CACHE = 'squaring-aid-@BUILD@';
const FILES = [
  // @FILES@
];
const PAGE = new URL('./', self.location).href;

// The page as fetched must be this deploy's: one that names a file this worker does not keep
// comes from a later deploy, whose own worker will keep it. The install then fails, and the
// browser tries again at a later visit.
async function keep() {
  const page = await fetch(PAGE, { cache: 'no-cache' });
  if (!page.ok) throw new Error(`the page: ${page.status}`);
  const named = [...(await page.clone().text()).matchAll(/(?:src|href)="([^"]+)"/g)]
    .map((found) => found[1]).filter((name) => /\.[0-9a-f]{12}\./.test(name));
  const strange = named.filter((name) => !FILES.includes(name));
  if (strange.length > 0) throw new Error(`the page is another deploy's: ${strange.join(' ')}`);
  const cache = await caches.open(CACHE);
  await cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' })));
  await cache.put(PAGE, page);
}

self.addEventListener('install', (event) => {
  event.waitUntil(keep().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

function isPage(request) {
  const url = new URL(request.url);
  return request.mode === 'navigate' || url.href === PAGE || url.href === `${PAGE}index.html`;
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || !request.url.startsWith(PAGE)) return;
  const kept = caches.open(CACHE)
    .then((cache) => cache.match(isPage(request) ? PAGE : request, { ignoreSearch: true }));
  event.respondWith(kept.then((found) => found ?? fetch(request)));
});

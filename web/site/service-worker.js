// Keeps the site so that the page opens again without a network, and so that a returning
// visitor sees each new deploy whole. The build names every file the page loads by its content
// and this cache by the whole site, and lists the files below. So:
// - the page itself is fetched from the network first, past any HTTP cache (a server that
//   sends no Cache-Control lets the browser keep an old page for a while), from here offline;
// - every other file is named by its content, so a copy here is never stale and comes first;
// - a new deploy brings a new worker, which keeps the new files and deletes the old caches.
'use strict';

const CACHE = 'squaring-aid-@BUILD@';
const FILES = [
  // @FILES@
];
const PAGE = new URL('./', self.location).href;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll([PAGE, ...FILES].map((file) => new Request(file, { cache: 'no-cache' })))));
  self.skipWaiting();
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
  if (isPage(request)) {
    // A navigation's own request cannot be sent with other settings; its address can.
    event.respondWith(fetch(request.url, { cache: 'no-cache', credentials: 'same-origin' })
      .catch(() => caches.open(CACHE).then((cache) => cache.match(PAGE))));
    return;
  }
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((kept) => kept ?? fetch(request)));
});

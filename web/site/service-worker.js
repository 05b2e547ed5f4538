// Keeps the site's files so that the page opens again without a network. Each file is fetched
// from the network first, so that a new version is seen at once, and from the cache when that
// fails.
'use strict';

const CACHE = 'squaring-aid-1';
const FILES = [
  './', 'index.html', 'page.js', 'page.css', 'squaring-aid.js', 'squaring-aid.wasm',
  'xterm.js', 'xterm.css', 'addon-unicode11.js',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
  self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(
    fetch(event.request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(event.request, copy));
        }
        return response;
      })
      .catch(() => caches.match(event.request, { ignoreSearch: true })));
});

// offline.js - the page's service worker: every file the page fetched is
// kept, so the game starts again without a network. A file whose name
// carries its content hash never changes: it comes from the cache when it
// is there. The page and the other files go to the network first, so a
// new build is seen as soon as the server has it.
'use strict';
const CACHE = 'tallyvox-2';
const kHashed = /\.[0-9a-f]{12}\.[a-z]+$/;

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (e) => e.waitUntil(
  caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim())));

function fetchAndKeep(req) {
  return fetch(req).then((res) => {
    if (res.ok) {
      const copy = res.clone();
      caches.open(CACHE).then((c) => c.put(req, copy));
    }
    return res;
  });
}

self.addEventListener('fetch', (e) => {
  const req = e.request;
  const url = new URL(req.url);
  if (req.method !== 'GET' || url.origin !== self.location.origin) return;
  if (kHashed.test(url.pathname)) {
    e.respondWith(caches.match(req).then((hit) => hit || fetchAndKeep(req)));
    return;
  }
  e.respondWith(fetchAndKeep(req).catch(() => caches.match(req).then((hit) => hit || Response.error())));
});

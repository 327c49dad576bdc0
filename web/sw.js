// Offline play: every file of the game is kept in the browser's cache when
// the page is first loaded, and served from there after; a newer copy from
// the server replaces it in the background (the next load plays it).
const CACHE = 'tumblepaw-1';
const FILES = ['tumblepaw.html', 'tumblepaw.js', 'tumblepaw.wasm', 'tumblepaw.data', 'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const kept = await cache.match(event.request, { ignoreSearch: true });
    const fresh = fetch(event.request).then((response) => {
      if (response.ok && new URL(event.request.url).origin === self.location.origin) cache.put(event.request, response.clone());
      return response;
    });
    if (kept) {
      fresh.catch(() => {});  // offline: the kept copy is all there is
      return kept;
    }
    return fresh;
  }));
});

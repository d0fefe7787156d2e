// The page's service worker: the page's files kept on the device at the
// first visit, so that it starts offline afterwards; served from the cache
// at once and refreshed from the network behind it. Relative to its own
// folder, so the page works from any sub-path.
"use strict";

const CACHE = "tarvel-@TARVEL_PAGE_VERSION@";
const FILES = ["./", "index.html", "tarvel.js", "manifest.webmanifest", "icon-256.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

// Earlier versions' caches go once this one is in charge.
self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("tarvel-") && n !== CACHE)
                                        .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    // The address's parameters (?period=5&draw) do not make another file.
    const cached = await cache.match(request, { ignoreSearch: true });
    const fresh = fetch(request).then((response) => {
      if (response.ok) cache.put(request.url.split("?")[0], response.clone());
      return response;
    });
    if (cached) {
      fresh.catch(() => {});  // offline: the cached copy is all there is
      return cached;
    }
    return fresh;
  }));
});

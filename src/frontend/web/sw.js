// The page's service worker: one build of the page kept on the device as a
// whole, so that it starts offline afterwards. The build's files and their
// SHA-256 are stamped in below; the worker keeps them only when every one
// the server gives matches (during a copy of a new build some are old and
// some new), fetched past the browser's HTTP cache. A new build on the
// server is a new worker script (its hashes changed), which the browser
// checks at every visit; it installs the new set whole and the page offers
// a reload. Relative to its own folder, so the page works from any sub-path.
"use strict";

const VERSION = "@TARVEL_PAGE_VERSION@";
const FILES = @TARVEL_PAGE_FILES@;
const ENTRY = "index.html";
const SCOPE = self.registration.scope;
// Per folder: two copies of the page under one origin keep their own files.
const PREFIX = "tarvel " + SCOPE + " ";
const CACHE = PREFIX + VERSION;

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");

// A file of the build from the server, never the HTTP cache's copy
// unchecked (an ordinary server's Last-Modified without Cache-Control lets
// the browser keep an earlier copy for days), checked against its hash.
// What went wrong, for the page to say in its language: the file, and the
// server's status, or 0 when it could not be fetched, or -1 when it is
// another build's.
class NotThisBuild extends Error {
  constructor(file, status) {
    super(`${file}: ${status}`);
    this.file = file;
    this.status = status;
  }
}

async function fetchChecked(name, mode) {
  let response;
  try {
    response = await fetch(new Request(new URL(name, SCOPE), { cache: mode }));
  } catch (e) {
    throw new NotThisBuild(name, 0);
  }
  if (!response.ok) throw new NotThisBuild(name, response.status);
  const body = await response.arrayBuffer();
  if (hex(await crypto.subtle.digest("SHA-256", body)) !== FILES[name]) throw new NotThisBuild(name, -1);
  // (The length for the page's progress while it loads.)
  const headers = { "Content-Length": String(body.byteLength) };
  const type = response.headers.get("Content-Type");
  if (type) headers["Content-Type"] = type;
  return new Response(body, { headers });
}

// Tells the page's open windows (offline.js shows it on the notice line).
async function tell(message) {
  const windows = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
  for (const client of windows) client.postMessage(Object.assign({ version: VERSION }, message));
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    let responses;
    try {
      // Checked with the server first (no-cache: what the page just
      // fetched comes back as "not modified"), fetched again whole past
      // the HTTP cache when that is not this build's (a new file with an
      // earlier time).
      responses = await Promise.all(Object.keys(FILES).map(async (name) => {
        const response = await fetchChecked(name, "no-cache").catch((e) => {
          if (e.status === -1) return fetchChecked(name, "reload");
          throw e;
        });
        return [name, response];
      }));
    } catch (e) {
      // The earlier build stays in charge, whole.
      await tell({ type: "not-kept", file: e.file, status: e.status });
      throw e;
    }
    const cache = await caches.open(CACHE);
    for (const [name, response] of responses) await cache.put(new URL(name, SCOPE), response);
    // The folder's address without its slash is the server's redirect to
    // the folder; a permanent redirect stays in the browser's cache, and
    // offline it then leads here too.
    const bare = SCOPE.replace(/\/$/, "");
    if (new URL(bare).pathname !== "") await fetch(bare, { cache: "no-cache" }).catch(() => {});
    await self.skipWaiting();
  })());
});

// Earlier builds' files go once this one is in charge.
self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// What of the build the cache lacks.
async function missing() {
  const cache = await caches.open(CACHE);
  const lacking = [];
  for (const name of Object.keys(FILES)) {
    if (!(await cache.match(new URL(name, SCOPE)))) lacking.push(name);
  }
  return lacking;
}

self.addEventListener("message", (event) => {
  if (event.data && event.data.type === "status" && event.source) {
    event.waitUntil(missing().then((lacking) => {
      event.source.postMessage({ type: "status", version: VERSION, missing: lacking });
    }));
  }
});

const fileName = (url) => {
  const name = url.pathname.slice(new URL(SCOPE).pathname.length);
  return name === "" ? ENTRY : name;
};

// A file the copy lacks offline: said, instead of a network error or a
// page that never starts.
function lacking(name) {
  const text = `The offline copy of this page is incomplete (${name} is missing). ` +
               "Open the page once with a network connection to keep it again.";
  if (name.endsWith(".html")) {
    const html = `<!DOCTYPE html><meta charset="utf-8"><title>tarvel</title>` +
                 `<p style="font: 16px sans-serif">${text}</p>`;
    return new Response(html, { status: 503, headers: { "Content-Type": "text/html; charset=utf-8" } });
  }
  return new Response(text, { status: 503, headers: { "Content-Type": "text/plain; charset=utf-8" } });
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || !request.url.startsWith(SCOPE)) return;
  const name = fileName(url);
  if (!Object.prototype.hasOwnProperty.call(FILES, name)) return;  // not the build's
  event.respondWith((async () => {
    // The address's parameters (?period=5&draw) do not make another file.
    const cache = await caches.open(CACHE);
    const cached = await cache.match(new URL(name, SCOPE));
    if (cached) return cached;
    // Lost from the cache: from the server, kept again when it is this
    // build's.
    try {
      const fresh = await fetchChecked(name, "no-cache");
      await cache.put(new URL(name, SCOPE), fresh.clone());
      return fresh;
    } catch (e) {
      return lacking(name);
    }
  })());
});

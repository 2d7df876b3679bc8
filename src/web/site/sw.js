// The service worker of the web build: it keeps every file of the game in a cache named after
// the build, so the game starts and plays without a network once it has been opened. The
// assembling step (src/web/tools/assemble.mjs) fills in the build's version and its files.
"use strict";

const CACHE = "soulroad-@VERSION@";
const FILES = @FILES@;

self.addEventListener("install", (event) => {
  // A new build takes over at once: a running page already holds all of its own files. Every
  // file comes from the host, never from the browser's HTTP cache, which a host's max-age may
  // still fill with the previous build's files.
  const fresh = FILES.map((file) => new Request(file, { cache: "reload" }));
  event.waitUntil(
    caches.open(CACHE).then((cache) => cache.addAll(fresh)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names
        .filter((name) => name.startsWith("soulroad-") && name !== CACHE)
        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // Cache first: the files of one build never change. The page itself is kept as index.html,
  // whatever address it was opened at (a query string such as ?seed=3 included).
  const wanted = request.mode === "navigate" ? "index.html" : request;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(wanted, { ignoreSearch: true }))
      .then((hit) => hit || fetch(request)));
});

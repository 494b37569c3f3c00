// Keeps the site for offline play: the page and the game are kept when the worker
// installs, stage pictures as they are fetched. Each build names its cache after
// its files' digest, so a new build replaces the old one's files whole.
'use strict';
var CACHE = 'wimbo-dash-@SITE_VERSION@';
var CORE = [@SITE_FILES@];

// NOTE: fetched past the browser's HTTP cache: on a host that lets files be
// cached for minutes, that cache still holds the old build's files.
self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(CORE.map(function (file) { return new Request(file, { cache: 'reload' }); }));
  }));
});

// A new build waits while a page still runs the old one, until that page has its
// game whole and says so: a page never gets its script from one build and its
// .wasm from another.
self.addEventListener('message', function (event) {
  if (event.data === 'take-over') self.skipWaiting();
});

// The old builds' caches go once this one is complete and in charge.
self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf('wimbo-dash-') === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

// The kept file when there is one (the address's query does not matter), else the
// network's, kept for next time.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, { ignoreSearch: true }).then(function (kept) {
      return kept || fetch(request).then(function (response) {
        if (response.ok && response.type === 'basic') cache.put(request, response.clone());
        return response;
      });
    });
  }));
});

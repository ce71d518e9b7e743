// The service worker of velmok's site (the page index.html on a web
// server, which registers it): the app's files, cached when it installs in
// a cache named after the version, are served from that cache first, so
// that the app opens without a connection after the first visit.  A new
// version, published later, is a new service worker (its version differs):
// at the next visit it caches the new files, takes over at once and
// deletes the caches of older versions, so that nobody stays on an old
// version and no file is cached twice.  The page reloads itself when a new
// version takes over before anything has been typed (web/page.js).
'use strict';

var cacheName = 'velmok-@VERSION@';
var files = @FILES@;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(cacheName).then(function (cache) {
    // Past the browser's own cache, which may still hold the older files.
    return cache.addAll(files.map(function (file) { return new Request(file, {cache: 'reload'}); }));
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('velmok-') === 0 && name !== cacheName;
    }).map(function (name) {
      return caches.delete(name);
    }));
  }).then(function () {
    return self.clients.claim();
  }));
});

// The app's address (its folder) and index.html are the one page, cached
// once as index.html; anything else comes from the cache if it is there.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  var address = new URL(request.url);
  if (request.method !== 'GET' || address.origin !== self.location.origin) return;
  var folder = new URL('./', self.location.href).pathname;
  var page = address.pathname === folder || address.pathname === folder + 'index.html';
  event.respondWith(caches.open(cacheName).then(function (cache) {
    return cache.match(page ? 'index.html' : request, {ignoreSearch: page});
  }).then(function (cached) {
    return cached || fetch(request);
  }));
});

// The first script of velmok.html, in the oldest JavaScript, so that every
// browser with JavaScript runs it: it keeps the page's errors
// (window.velmokErrors, which the browser test reads), and where the
// program cannot start (no WebAssembly, a script that this browser cannot
// read, a failed start) it shows the message of the page in Russian and
// English instead of a black terminal: velmokCannotStart(reason).  Without
// JavaScript the page's <noscript> style shows the same message.
(function () {
  'use strict';
  var errors = [];
  window.velmokErrors = errors;

  window.velmokCannotStart = function (reason) {
    var message = document.getElementById('unavailable');
    if (message.hidden === false) return;
    document.getElementById('unavailable-reason').textContent = reason;
    document.getElementById('terminal').style.display = 'none';
    document.getElementById('status').style.display = 'none';
    message.hidden = false;
  };

  // An error before the page has started its first session means that the
  // program cannot start.
  window.addEventListener('error', function (event) {
    var text = String(event.message || event.error || 'error');
    errors.push(text);
    if (!window.velmok) window.velmokCannotStart(text);
  });
  window.addEventListener('unhandledrejection', function (event) {
    errors.push('unhandled rejection: ' + String(event.reason));
  });

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    window.velmokCannotStart('WebAssembly: ' + typeof WebAssembly);
  }
})();

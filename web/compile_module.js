// The second script of velmok.html: the program's module, which
// make_page.mjs writes here in base64, decoded and compiled as soon as the
// page starts, before the terminal's script is read; web/page.js makes
// each session's instance from it (window.velmokModule, a promise of the
// compiled module).  Compiled at once, not through the engine's promise:
// that promise is kept only when the page's scripts have all run, and the
// engine may lay out and draw the page before it keeps it, so that the
// program would start later (WebKit: the menu a fifth later).  An engine
// that compiles no large module at once (older Chromes refuse more than
// 4 KB on the page's thread) compiles it through the promise.  Where
// the engine decodes base64 itself (Uint8Array.fromBase64) it does, in far
// less time than the copy of atob's string of bytes that the others need.
(function () {
  'use strict';

  // web/start_check.js has shown why the program cannot start here.
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.compile !== 'function') return;

  var text = '@MODULE_BASE64@';
  var bytes;
  if (typeof Uint8Array.fromBase64 === 'function') {
    bytes = Uint8Array.fromBase64(text);
  } else {
    var binary = atob(text);
    bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  }
  try {
    window.velmokModule = Promise.resolve(new WebAssembly.Module(bytes));
  } catch (error) {
    if (!(error instanceof RangeError)) throw error;
    window.velmokModule = WebAssembly.compile(bytes);
    // A module that does not compile is reported by the page when it makes
    // the first instance, not as an unhandled rejection before that.
    window.velmokModule.catch(function () {});
  }
})();

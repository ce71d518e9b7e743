// The active calls of the module as the engine names them, for the stack
// trace of a diagnostic (runtime/wasm/stack_trace.cpp): one line per frame
// of WebAssembly code, innermost first, "offset name", the offset of the
// call in the module in hexadecimal and the name, as the module's name
// section gives it (demangled: "rt::write_stack_trace(bool)"), empty where
// the engine gives none.  The stack texts of V8 (Chromium, Node: "at name
// (wasm://...:wasm-function[7]:0x1a2)"), of SpiderMonkey (Firefox:
// "name@...:wasm-function[7]:0x1a2") and of JavaScriptCore (Safari's
// engine, which gives no offset: "name@<?>:wasm-function[7]", and in
// WebKit 2.38 to 2.48 "<?>.wasm-function[name]@[wasm code]", the module's
// name in place of <?> where it has one) are read; the offset
// of a frame without one is 0.  Another engine's lines name no frame of the
// module, and the trace then has none.
mergeInto(LibraryManager.library, {
  velmok_stack_frames: function(text, size) {
    var limit = Error.stackTraceLimit;
    Error.stackTraceLimit = 256;
    var stack = String(new Error().stack || '');
    Error.stackTraceLimit = limit;
    var frames = '';
    stack.split('\n').forEach(function(line) {
      var place = /wasm-function\[\d+\]:0x([0-9a-f]+)/.exec(line);
      var v8 = /^\s*at (.+) \([^()]*wasm-function\[/.exec(line);
      var named = /^([^@]+)@[^@]*wasm-function\[\d+\]/.exec(line);
      var olderWebKit = /^(?:<\?>|.+?)\.wasm-function\[(.*)\]@\[wasm code\]$/.exec(line);
      if (!place && !named && !olderWebKit) return;
      var name = v8 ? v8[1] : named ? named[1] : olderWebKit ? olderWebKit[1] : '';
      // V8 and SpiderMonkey put the module's own name, where the name
      // section gives one, before the function's, and emscripten 3.1.69
      // names a module after the file that it links: "velmok-page.wasm.chislo".
      name = name.replace(/^[\w-]+\.wasm\./, '');
      frames += (place ? place[1] : '0') + ' ' + name.replace(/\n/g, ' ') + '\n';
    });
    return stringToUTF8(frames, text, size);
  },
});

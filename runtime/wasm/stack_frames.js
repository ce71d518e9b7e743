// The active calls of the module, for its stack trace (stack_trace.cpp):
// a line "offset name" per frame of WebAssembly code, innermost first, the
// call's offset in hexadecimal (0 where the engine gives none) and the name
// of the name section (empty where it gives none).  The stack texts that it
// reads: V8's (Chromium, Node) "at name (wasm://...:wasm-function[7]:0x1a2)",
// SpiderMonkey's (Firefox) "name@...:wasm-function[7]:0x1a2", and
// JavaScriptCore's (Safari), without offsets, "name@<?>:wasm-function[7]",
// in WebKit 2.38 to 2.48 "<?>.wasm-function[name]@[wasm code]" (<?>: the
// module's name, where it has one); another engine's lines name no frame.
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

// The page's side of velmok.html: the terminal (xterm.js), the line
// discipline between it and the program (xterm-pty: echo, editing with
// Backspace, Ctrl+C, Ctrl+D, a pasted text read line by line), and the
// program itself, a new instance of the module for each session
// (createVelmok, with web/terminal_io.js for its descriptors).
(function () {
  'use strict';

  // web/start_check.js has shown why the program cannot start here.
  if (typeof WebAssembly !== 'object') return;

  var box = document.getElementById('terminal');
  var status = document.getElementById('status');
  var fontFamily = '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, "Courier New", monospace';

  // The size of a character cell of the terminal's font at `fontSize`.
  function cellSize(fontSize) {
    var probe = document.createElement('span');
    probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;font-family:' +
      fontFamily + ';font-size:' + fontSize + 'px;line-height:normal';
    probe.textContent = 'ЖЖЖЖЖЖЖЖЖЖ';
    document.body.appendChild(probe);
    var size = {width: probe.getBoundingClientRect().width / 10, height: probe.getBoundingClientRect().height};
    document.body.removeChild(probe);
    return size;
  }

  // A touch screen: a phone or a tablet, typed on through its on-screen
  // keyboard.
  var touch = !!(window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  // The widest line that the program writes from the start of a line: the
  // menu's two items, 64 columns (a diagnostic's longest line has 62).
  var dialogueColumns = 64;

  // The room that the page gives the terminal: the window, less the screen's
  // safe areas (a notch, rounded corners) and the on-screen keyboard,
  // which covers the bottom of the visual viewport; below the terminal the
  // status line, which may take three lines on a narrow screen.
  function room() {
    var style = window.getComputedStyle(document.body);
    var view = window.visualViewport;
    return {
      width: window.innerWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - 16,
      height: (view ? view.height : window.innerHeight) - parseFloat(style.paddingTop) -
              parseFloat(style.paddingBottom) - 96,
    };
  }

  // At a desktop: 80 columns and 24 rows at least, in the largest font (up
  // to 18 px) in which 80 columns fit the width, and more rows where the
  // window is taller.  On a touch screen: as many rows as the room above
  // the on-screen keyboard holds, and 80 columns held sideways; held
  // upright, the columns of the dialogue's widest line, so that none wraps,
  // in the largest font in which they fit the width (up to 24 px).
  // ?size=COLSxROWS fixes the size instead.
  function layout() {
    var fixed = /[?&]size=(\d+)x(\d+)/.exec(location.search);
    var space = room();
    var upright = touch && window.innerHeight > window.innerWidth;
    var cols = fixed ? Math.max(20, +fixed[1]) : upright ? dialogueColumns : 80;
    // A font's cell grows with its size: a quarter-pixel step below the
    // size at which the columns just fit.
    var largest = upright ? 24 : 18;
    var fontSize = Math.min(largest, Math.floor(4 * space.width / cols / (cellSize(100).width / 100)) / 4);
    while (fontSize > 6 && cellSize(fontSize).width * cols > space.width) fontSize -= 0.25;
    // Type no smaller than 9 CSS pixels, 36 device pixels at 400 % zoom (a
    // window 320 CSS pixels wide): where the columns do not fit in it, the
    // terminal has fewer, and a longer line wraps as at a narrow terminal,
    // with no scrolling sideways.
    var smallest = 9;
    if (!fixed && fontSize < smallest) {
      fontSize = smallest;
      cols = Math.max(20, Math.floor(space.width / cellSize(smallest).width));
    }
    var fitting = Math.floor(space.height / cellSize(fontSize).height);
    return {
      fontSize: fontSize,
      cols: cols,
      rows: fixed ? Math.max(5, +fixed[2]) : touch ? Math.max(5, fitting) : Math.max(24, fitting),
    };
  }

  // An instance of the program, made from the module that
  // web/compile_module.js has compiled, and the session that takes it sets
  // what its descriptors do.  The instance is made as soon as the module
  // is compiled, at once where it already is, without waiting for the
  // engine's next task, before which it may lay out and draw the page.
  function loadProgram() {
    var descriptors = {};
    var ready = new Promise(function (resolve, reject) {
      createVelmok({
        terminalWrite: function (fd, bytes) { descriptors.write(fd, bytes); },
        terminalRead: function (length) { return descriptors.read(length); },
        onExit: function (code) { descriptors.exit(code); },
        print: function () {},
        printErr: function () {},
        instantiateWasm: function (imports, receiveInstance) {
          window.velmokModule.then(function (module) {
            var instance;
            try {
              instance = new WebAssembly.Instance(module, imports);
            } catch (error) {
              // Older Chromes make an instance of a module of more than 4 KB
              // on the page's thread only through a promise.
              if (!(error instanceof RangeError)) throw error;
              return WebAssembly.instantiate(module, imports).then(function (made) {
                receiveInstance(made, module);
              });
            }
            receiveInstance(instance, module);
          }).catch(reject);
          return {};
        },
      }).then(resolve, reject);
    });
    return {descriptors: descriptors, ready: ready};
  }

  var size = layout();
  var terminal = new Terminal({
    cols: size.cols,
    rows: size.rows,
    fontFamily: fontFamily,
    fontSize: size.fontSize,
    // The screen's text is kept in the page for a screen reader too.
    screenReaderMode: true,
    cursorBlink: true,
    scrollback: 1000,
  });
  terminal.open(box);
  // The screen reader hears the page's own messages (web/spoken.js), each
  // once; the terminal's rows stay for its review.
  var spoken = window.velmokSpoken(document.getElementById('spoken'), terminal.element);

  // The terminal follows the room it has: a turned screen, a resized
  // window, an on-screen keyboard coming up, which shrinks the visual
  // viewport and may scroll it (the page's top then moves with it), so that
  // the line being typed stays above the keyboard.
  function fit() {
    var next = layout();
    if (next.fontSize !== terminal.options.fontSize) terminal.options.fontSize = next.fontSize;
    if (next.cols !== terminal.cols || next.rows !== terminal.rows) terminal.resize(next.cols, next.rows);
    if (window.visualViewport) {
      document.body.style.transform = window.visualViewport.offsetTop > 0
        ? 'translateY(' + window.visualViewport.offsetTop + 'px)' : '';
    }
  }
  window.addEventListener('resize', fit);
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', fit);
    window.visualViewport.addEventListener('scroll', fit);
  }

  // Text that an on-screen keyboard or an input method commits arrives as an
  // input event of the terminal's text area without a key event of its own
  // (or after one of the "Unidentified" key): it is typed into the terminal
  // here.  A key of a hardware keyboard is the terminal's own.
  var keyPending = false;
  terminal.textarea.addEventListener('keydown', function (event) {
    keyPending = event.key !== 'Unidentified' && event.keyCode !== 229;
  }, true);
  // A key's own input event comes before it is released.
  terminal.textarea.addEventListener('keyup', function () {
    keyPending = false;
  }, true);
  terminal.textarea.addEventListener('input', function (event) {
    var typedByKey = keyPending;
    keyPending = false;
    if (typedByKey || event.isComposing) return;
    if (event.inputType === 'insertLineBreak') {
      terminal.input('\r', true);
    } else if ((event.inputType === 'insertText' || event.inputType === 'insertReplacementText') && event.data) {
      terminal.input(event.data, true);
    } else {
      return;
    }
    terminal.textarea.value = '';
  });

  var session = null, typed = false;
  window.velmok = {terminal: terminal, sessions: 0, firstReadAt: null, exitStatus: null};

  // The line under the terminal, spoken too.
  function say(text) {
    status.textContent = text;
    spoken.say(text);
  }

  // On a touch screen the on-screen keyboard comes up only when the
  // terminal is touched: the line under it says so until the first key.
  var tapToType = 'Коснитесь терминала, чтобы печатать (tap to type)';
  if (touch) status.textContent = tapToType;

  // From a web server the page is an app that works offline, whose service
  // worker keeps its files (web/service-worker.js); the site's page names
  // its manifest, the page of a file neither (a service worker needs an
  // address).  When a new version takes over, a page that nobody has typed
  // into yet is reloaded from it at once; otherwise the next visit shows it.
  function becomeAnApp() {
    if (!('serviceWorker' in navigator) || !document.querySelector('link[rel="manifest"]')) return;
    var updating = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (updating && !typed) location.reload();
    });
    navigator.serviceWorker.register('service-worker.js').catch(function (error) {
      window.velmokErrors.push('service worker: ' + error);
    });
  }

  // The bytes that the program writes as the list of numbers that the line
  // discipline takes, copied one by one: Array.from, the obvious way, takes
  // 2 ms at its first call in WPE WebKit 2.38, a tenth of the page's own
  // time to the menu there.
  function byteList(bytes) {
    var list = new Array(bytes.length);
    for (var i = 0; i < bytes.length; ++i) list[i] = bytes[i];
    return list;
  }

  // One run of the program, on a line discipline of its own.
  function startSession() {
    var pty = openpty();
    var ended = false;
    var thisSession = {ended: false, master: pty.master};
    session = thisSession;
    terminal.loadAddon(pty.master);
    window.velmok.sessions += 1;
    window.velmok.exitStatus = null;
    if (typed || !touch) say('');

    function end(code) {
      if (ended) return;
      ended = true;
      thisSession.ended = true;
      window.velmok.exitStatus = code;
      status.textContent = 'velmok завершилась, код возврата ' + code + '. Любая клавиша начинает новый сеанс. ' +
                           '(velmok ended, exit status ' + code + '; press any key to start again.)';
      // The program's last records (a report) and then the status line, in
      // one message: two would not keep their order in every browser.
      spoken.screen(status.textContent);
    }

    // Ctrl+C ends the program at once, the screen kept, with the status of
    // a Linux program ended by SIGINT; Ctrl+\ and Ctrl+Z do nothing.
    pty.slave.onSignal(function (signal) {
      if (signal === 'SIGINT') end(130);
    });

    var program = loadProgram();
    program.descriptors.write = function (fd, bytes) {
      if (ended) return;
      pty.slave.write(byteList(bytes));
      spoken.written(bytes);
    };
    program.descriptors.exit = end;
    program.descriptors.read = function (length) {
      var first = window.velmok.firstReadAt === null;
      if (first) {
        window.velmok.firstReadAt = performance.now();
        // The terminal takes the keyboard once the menu is there: focusing
        // it lays the page out, a fifth of the time to the menu before.
        terminal.focus();
        becomeAnApp();
      }
      // The program waits for a line: its screen is complete.
      spoken.screen();
      // On a touch screen the hint follows the first menu.
      if (first && touch && !typed) spoken.say(tapToType);
      return new Promise(function (resolve) {
        function take() {
          if (ended || !pty.slave.readable) return false;
          resolve(Uint8Array.from(pty.slave.read(length)));
          return true;
        }
        if (take()) return;
        // The line discipline hands over a line, or at Ctrl+D what stands
        // before it on its line: nothing, at the start of a line, which
        // the program reads as the end of input.
        var waiting = pty.slave.onReadable(function () {
          waiting.dispose();
          if (!ended) resolve(Uint8Array.from(pty.slave.read(length)));
        });
      });
    };
    program.ready.then(function (instance) {
      // main runs across its waits for the terminal; when it returns, exit()
      // ends the program as its return does on Linux: the run time's
      // shutdown, then the exit status (onExit).  An exit() of the program
      // itself ends it the same way, from inside.
      return instance.ccall('main', 'number', ['number', 'number'], [0, 0], {async: true}).then(function (code) {
        instance._exit(code);
      });
    }).catch(function (error) {
      // exit() from inside the program, while its run resumes after a wait,
      // arrives here as emscripten's ExitStatus.
      if (error && error.name === 'ExitStatus' && typeof error.status === 'number') end(error.status);
      else if (window.velmok.firstReadAt === null) window.velmokCannotStart(String(error));
      else if (!ended) say('velmok could not run: ' + error);
    });
  }

  // After the end, a key starts a new session on a cleared screen.
  terminal.onData(function () {
    if (!typed) {
      typed = true;
      if (status.textContent === tapToType) say('');
    }
    if (session === null || !session.ended) return;
    var previous = session;
    session = null;
    setTimeout(function () {
      previous.master.dispose();
      terminal.reset();
      startSession();
    }, 0);
  });

  startSession();
})();

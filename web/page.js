// The page's side of velmok.html: the terminal (xterm.js), the line
// discipline between it and the program (xterm-pty: echo, editing with
// Backspace, Ctrl+C, Ctrl+D, a pasted text read line by line), and the
// program itself, a new instance of the module for each session
// (createVelmok, with web/terminal_io.js for its descriptors).
(function () {
  'use strict';

  // web/start_check.js has shown why the program cannot start here.
  if (typeof WebAssembly !== 'object') return;

  var minimumColumns = 80, minimumRows = 24;
  var box = document.getElementById('terminal');
  var status = document.getElementById('status');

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

  // 80 columns and 24 rows at least, in the largest font (up to 18 px) in
  // which 80 columns fit the window's width; more rows where the window is
  // taller.  ?size=COLSxROWS fixes the size instead.
  var fontFamily = '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, "Courier New", monospace';
  function layout() {
    var fixed = /[?&]size=(\d+)x(\d+)/.exec(location.search);
    var fontSize = 18;
    while (fontSize > 6 && cellSize(fontSize).width * minimumColumns > window.innerWidth - 16) fontSize -= 1;
    var cell = cellSize(fontSize);
    // Room is left under the terminal for the status line, which may take
    // three lines on a narrow screen.
    var rows = Math.max(minimumRows, Math.floor((window.innerHeight - 96) / cell.height));
    return {
      fontSize: fontSize,
      cols: fixed ? Math.max(20, +fixed[1]) : minimumColumns,
      rows: fixed ? Math.max(5, +fixed[2]) : rows,
    };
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

  var session = null;
  window.velmok = {terminal: terminal, sessions: 0, firstReadAt: null, exitStatus: null};

  function say(text) {
    status.textContent = text;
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
    say('');

    function end(code) {
      if (ended) return;
      ended = true;
      thisSession.ended = true;
      window.velmok.exitStatus = code;
      say('velmok завершилась, код возврата ' + code + '. Любая клавиша начинает новый сеанс. ' +
          '(velmok ended, exit status ' + code + '; press any key to start again.)');
    }

    // Ctrl+C ends the program at once, the screen kept, with the status of
    // a Linux program ended by SIGINT; Ctrl+\ and Ctrl+Z do nothing.
    pty.slave.onSignal(function (signal) {
      if (signal === 'SIGINT') end(130);
    });

    createVelmok({
      terminalWrite: function (fd, bytes) {
        if (!ended) pty.slave.write(Array.from(bytes));
      },
      terminalRead: function (length) {
        if (window.velmok.firstReadAt === null) {
          window.velmok.firstReadAt = performance.now();
          // The terminal takes the keyboard once the menu is there: focusing
          // it lays the page out, a fifth of the time to the menu before.
          terminal.focus();
        }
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
      },
      onExit: end,
      print: function () {},
      printErr: function () {},
    }).then(function (program) {
      // main runs across its waits for the terminal; when it returns, exit()
      // ends the program as its return does on Linux: the run time's
      // shutdown, then the exit status (onExit).  An exit() of the program
      // itself ends it the same way, from inside.
      return program.ccall('main', 'number', ['number', 'number'], [0, 0], {async: true}).then(function (code) {
        program._exit(code);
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

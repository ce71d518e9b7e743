// The page velmok.html in a real browser engine (tests/web/browsers.mjs:
// chromium, firefox, webkitgtk or wpe), opened from a file as a user opens
// it.  The same scenario in each:
// - the session of the read-me files typed key by key (1, 3, 4, y, 2, 100,
//   50, n), the screen after each answer, and the first, the same as the
//   Linux program's at a real terminal of the same size (a tmux pane) for
//   the same keys; the exit status 0 after the last answer, and the status
//   line under the terminal saying so;
// - a key then starts a new session, in which н, typed as the key of a
//   Russian keyboard, repeats; Ctrl+D at a value prompt ends the program
//   with the End of file report of the Linux program (the trace's lines
//   name chislo, velmok and main, without source lines), and the status
//   line gives the exit status 2;
// - a key starts a third session, into which a session is pasted: the
//   screens the same as the Linux program's when the same text is pasted
//   into its terminal;
// - no error in the page, and (where the engine tells) no request beyond
//   the file; a screenshot of the page in the build tree.
// In chromium also:
// - the session again in a phone's emulation held upright, every value
//   typed as an on-screen keyboard commits text (Input.insertText): the
//   terminal as wide as the dialogue's widest line, no line wrapped, "tap
//   to type" under it until the first key (and spoken after the menu), the same screens as the Linux
//   program's at the same size; held sideways with the viewport shrunk as
//   when the keyboard is up, the prompt line stays in view;
// - the message of the page in Russian and English, and no terminal, with
//   JavaScript switched off, with WebAssembly removed before the page's
//   scripts run, and when the program fails to start.
//   node browser_test.mjs ENGINE PAGE LINUX_PROGRAM NODE_MODULES SCREENSHOT_DIRECTORY
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';

import {launch, missing, openPage, pageScreen as browserScreen, settled, sleep, until} from './browsers.mjs';

const [engine, pagePath, linuxProgram, nodeModules, screenshots] = process.argv.slice(2);
const lacking = missing(engine);
if (lacking) {
  console.log(`${engine}: ${lacking}`);
  process.exit(77);
}

// The terminal's size: 80 by 24 at the desktop, the page's own on the phone.
let columns = 80, rows = 24;
const work = mkdtempSync(join(tmpdir(), `velmok-browser-${engine}-`));
let failures = 0, compared = 0;
function fail(message) {
  failures += 1;
  console.log(`FAIL: ${engine}: ${message}`);
}
const screenshot = (name) => join(screenshots, `velmok-page-${name}.png`);

// ---- The Linux program in a tmux pane of the same size --------------------------
writeFileSync(join(work, 'tmux.conf'), 'set-option -g remain-on-exit on\nset-option -g remain-on-exit-format ""\n');
function tmux(...args) {
  return execFileSync('tmux', ['-f', join(work, 'tmux.conf'), '-S', join(work, 'tmux'), ...args],
                      {encoding: 'utf8', env: {...process.env, LC_ALL: 'C.UTF-8'}, stdio: ['ignore', 'pipe', 'pipe']});
}
// The screen as lines without their trailing blanks, `count` of them.
function linuxScreen() {
  const lines = tmux('capture-pane', '-p').split('\n').slice(0, rows).map((line) => line.replace(/ +$/, ''));
  while (lines.length < rows) lines.push('');
  return lines;
}
const linux = {
  start() { tmux('new-session', '-d', '-x', String(columns), '-y', String(rows), `'${linuxProgram}'`); },
  type(keys) { tmux('send-keys', '-l', keys); tmux('send-keys', 'Enter'); },
  // As a terminal pastes: the lines' ends become carriage returns.
  paste(text) { tmux('set-buffer', '--', text); tmux('paste-buffer'); },
  stop() { try { tmux('kill-server'); } catch {} },
};

// ---- The page ----------------------------------------------------------------------
const pageScreen = (page) => browserScreen(page, rows);
const exitStatus = (page) => until(() => page.evaluate('window.velmok.exitStatus'), (code) => code !== null);
const statusLine = (page) => page.evaluate('document.getElementById("status").textContent');

async function compareScreens(page, what) {
  const expected = await settled(linuxScreen);
  const actual = await until(() => pageScreen(page), (screen) => screen.join('\n') === expected.join('\n'));
  compared += 1;
  if (actual.join('\n') !== expected.join('\n')) {
    fail(`${what}: the page shows\n${actual.join('\n')}\n---- the Linux program shows\n${expected.join('\n')}`);
  }
}

async function opened(browser, url, options) {
  const {page, shown} = await openPage(browser, url, options);
  if (!shown) fail(`${url}: the menu did not appear`);
  return page;
}

// Types `keys` as a user at a keyboard, or as an on-screen keyboard commits
// them (chromium), then Enter.
async function type(page, keys, how = 'keyboard') {
  if (how === 'keyboard') {
    await page.type(keys);
  } else {
    const client = await page.puppeteer.createCDPSession();
    await client.send('Input.insertText', {text: keys});
    await client.detach();
  }
  await page.press('Enter');
}

// A key after the end starts a new session.
async function newSession(page, number) {
  await page.press(' ');
  const sessions = await until(() => page.evaluate('window.velmok.sessions'), (count) => count === number);
  if (sessions !== number) fail(`a key after the end: ${sessions} sessions, not ${number}`);
}

async function expectStatusLine(page, code, what) {
  const line = await until(() => statusLine(page), (text) => text.includes(`код возврата ${code}.`));
  if (!line.includes(`код возврата ${code}.`) || !line.includes(`exit status ${code};`)) {
    fail(`${what}: the status line says "${line}"`);
  }
}

// Each step a list of the keys of one line, compared with the Linux program's screen after it.
async function playLines(page, lines, label, how, after = async () => {}) {
  for (const keys of lines) {
    linux.type(keys);
    await type(page, keys, how);
    await compareScreens(page, `${label}: after ${keys}`);
    await after(keys);
  }
}

const session = ['1', '3', '4', 'y', '2', '100', '50', 'n'];

async function playSession(page, how, label, after) {
  linux.start();
  try {
    await compareScreens(page, `${label}: the first screen`);
    await playLines(page, session, label, how, after);
    const status = await exitStatus(page);
    if (status !== 0) fail(`${label}: exit status ${status} after the last answer`);
  } finally {
    linux.stop();
  }
}

// The desktop scenario, the same in every engine.
async function desktopScenario(browser) {
  const page = await opened(browser, pathToFileURL(pagePath).href + `?size=${columns}x${rows}`);
  const menuAfter = await page.evaluate('window.velmok.firstReadAt');
  console.log(`${browser.version}: menu on screen ${Number(menuAfter).toFixed(0)} ms after the page began to load`);
  await playSession(page, 'keyboard', 'desktop');
  await expectStatusLine(page, 0, 'after the session');

  // A key starts a new session; н from a Russian keyboard repeats.
  await newSession(page, 2);
  linux.start();
  try {
    await compareScreens(page, 'new session: the first screen');
    await playLines(page, ['1', '3', '4'], 'new session');
    linux.type('н');
    await page.russianKey('н');
    await page.press('Enter');
    await compareScreens(page, 'new session: after н, the menu again');
  } finally {
    linux.stop();
  }
  // Ctrl+D at a value prompt: the end of input.
  await type(page, '1');
  await until(() => pageScreen(page), (screen) => screen.some((line) => line.includes('соединения')));
  await page.control('d');
  const status = await exitStatus(page);
  if (status !== 2) fail(`Ctrl+D at a value prompt: exit status ${status}`);
  // The report's lines as written: a line that the terminal wrapped at its
  // edge joined again.  The program has ended once its status is known, but
  // the terminal may still be drawing the last of its output: the screen is
  // read until the trace's last frame is on it.
  const joined = (screen) => screen.map((line) => line.length === columns ? line : line + '\n').join('');
  const report = joined(await until(() => pageScreen(page), (screen) => joined(screen).includes(' in main\n')));
  for (const line of ['At line 13 of file velmok (unit = 5, file = \'stdin\')', 'Fortran runtime error: End of file',
                      'Error termination. Backtrace:']) {
    if (!report.includes(line)) fail(`Ctrl+D at a value prompt: no "${line}" on the screen:\n${report}`);
  }
  if (!/#0  0x[0-9a-f]+ in chislo\n#1  0x[0-9a-f]+ in velmok\n#2  0x[0-9a-f]+ in main/.test(report)) {
    fail(`Ctrl+D at a value prompt: the trace does not name chislo, velmok, main:\n${report}`);
  }
  await expectStatusLine(page, 2, 'after Ctrl+D');
  // The terminal draws its buffer at a later animation frame, in WPE's
  // headless cog some frames later.
  await sleep(1000);
  await page.screenshot(screenshot(engine));

  // A pasted session: the lines are read one by one as if typed.
  await newSession(page, 3);
  linux.start();
  try {
    await compareScreens(page, 'pasted session: the first screen');
    const pasted = '2\n100\n50\n';
    linux.paste(pasted);
    const how = await page.evaluate(`(function (text) {
      var data = typeof DataTransfer === 'function' ? new DataTransfer() : null;
      if (data) data.setData('text/plain', text);
      var event = new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true});
      // Firefox gives a paste event of a page's own an empty clipboard:
      // the text then goes through the terminal's own paste.
      if (!event.clipboardData || event.clipboardData.getData('text/plain') !== text) {
        window.velmok.terminal.paste(text);
        return "the terminal's paste";
      }
      window.velmok.terminal.textarea.dispatchEvent(event);
      return 'a paste event';
    })(${JSON.stringify(pasted)})`);
    await compareScreens(page, `pasted session (through ${how}): after ${JSON.stringify(pasted)}`);
    await playLines(page, ['n'], 'pasted session');
    const pastedStatus = await exitStatus(page);
    if (pastedStatus !== 0) fail(`pasted session: exit status ${pastedStatus}`);
  } finally {
    linux.stop();
  }

  if (page.requests && page.requests.length) fail(`requests made: ${page.requests.join(', ')}`);
  const errors = await page.evaluate('window.velmokErrors');
  if (errors.length) fail(`errors in the page: ${errors.join('; ')}`);
  await page.close();
}

// The lines of the terminal's buffer that continue a line wrapped at its edge.
const wrappedLines = (page) => page.evaluate(`(function () {
  var buffer = window.velmok.terminal.buffer.active, wrapped = [];
  for (var y = 0; y < buffer.length; ++y) {
    if (buffer.getLine(y).isWrapped) wrapped.push(buffer.getLine(y - 1).translateToString(true) + buffer.getLine(y).translateToString(true));
  }
  return wrapped;
})()`);

// On a phone held upright (Pixel 5): the terminal as wide as the
// dialogue's widest line (64 columns) and as tall as the screen, "tap to
// type" under it until the first key; the session typed as an on-screen
// keyboard commits text, each screen the same as the Linux program's at the
// same size, no line wrapped.  Then, in a new session, the phone held
// sideways with its viewport shrunk as when the keyboard is up: the prompt
// line stays in view above it.
async function phoneScenario(browser) {
  const device = browser.puppeteer.KnownDevices['Pixel 5'];
  const page = await opened(browser, pathToFileURL(pagePath).href, {device});
  const [pageColumns, pageRows] = await page.evaluate('[velmok.terminal.cols, velmok.terminal.rows]');
  if (pageColumns !== 64) fail(`phone: ${pageColumns} columns, not the 64 of the dialogue's widest line`);
  const hint = await statusLine(page);
  if (!hint.includes('tap to type')) fail(`phone: the line under the terminal says "${hint}", not "tap to type"`);
  // A screen reader hears the hint after the menu (web/spoken.js).
  // (Its messages wait for the page's load.)
  const heard = await until(() => page.evaluate('Array.from(document.getElementById("spoken").children, (message) => message.textContent)'),
                            (messages) => messages.length >= 2);
  if (heard.length !== 2 || !heard[0].endsWith('Нажмите клавишу 1 или 2:') || !heard[1].includes('tap to type')) {
    fail(`phone: a screen reader hears ${JSON.stringify(heard)}, not the menu and then "tap to type"`);
  }
  [columns, rows] = [pageColumns, pageRows];
  await page.puppeteer.tap('#terminal');
  await playSession(page, 'on-screen keyboard', 'phone', async (keys) => {
    if (keys === session[0] && (await statusLine(page)).includes('tap to type')) {
      fail('phone: "tap to type" is still there after the first key');
    }
    const wrapped = await wrappedLines(page);
    if (wrapped.length) fail(`phone: lines wrapped after ${keys}: ${wrapped.join(' | ')}`);
    // The results of the second conversion on the screen, for the read-me files.
    if (keys === '50') await page.screenshot(screenshot('phone'));
  });

  // Held sideways with the keyboard up, the room left is a few lines high.
  await newSession(page, 2);
  await page.puppeteer.setViewport({...device.viewport, width: device.viewport.height, height: 180, isLandscape: true});
  for (const keys of ['1', '3', '4']) await type(page, keys, 'on-screen keyboard');
  const prompt = await until(() => page.evaluate(`(function () {
    var terminal = window.velmok.terminal, buffer = terminal.buffer.active;
    var row = terminal.element.querySelectorAll('.xterm-rows > div')[buffer.cursorY].getBoundingClientRect();
    var bottom = window.visualViewport ? window.visualViewport.height : window.innerHeight;
    return {text: buffer.getLine(buffer.viewportY + buffer.cursorY).translateToString(true),
            visible: row.top >= 0 && row.bottom <= bottom, top: row.top, bottom: row.bottom, height: bottom};
  })()`), (line) => line.visible && line.text.includes('(Y/N)'));
  if (!prompt.visible || !prompt.text.includes('(Y/N)')) {
    fail(`phone with the keyboard up: the prompt line "${prompt.text}" is at ${prompt.top}-${prompt.bottom} px, ` +
         `outside the ${prompt.height} px above the keyboard`);
  }
  await sleep(500);
  await page.screenshot(screenshot('phone-keyboard'));
  if (page.requests.length) fail(`requests made on the phone: ${page.requests.join(', ')}`);
  const errors = await page.evaluate('window.velmokErrors');
  if (errors.length) fail(`errors in the page on the phone: ${errors.join('; ')}`);
  await page.close();
  [columns, rows] = [80, 24];
}

// Where the program cannot start, the message instead of the terminal.
async function messageScenario(browser) {
  const cases = [
    {name: 'no-javascript', what: 'JavaScript switched off', before: (page) => page.setJavaScriptEnabled(false)},
    {name: 'no-webassembly', what: 'WebAssembly removed',
     before: (page) => page.evaluateOnNewDocument(() => { delete window.WebAssembly; })},
    // Refused both ways that the page may make its instance.
    {name: 'start-failure', what: 'the module refused',
     before: (page) => page.evaluateOnNewDocument(() => {
       WebAssembly.Instance = function () { throw new Error('refused by the test'); };
       WebAssembly.instantiate = () => Promise.reject(new Error('refused by the test'));
     })},
  ];
  for (const c of cases) {
    const page = await browser.open(pathToFileURL(pagePath).href, {before: c.before});
    // The page's own scripts may be off: the message is read through the
    // DevTools protocol's evaluation, which they do not stop.
    const shown = await until(() => page.evaluate(`(function () {
      var message = document.getElementById('unavailable'), terminal = document.getElementById('terminal');
      return {message: getComputedStyle(message).display !== 'none' ? message.innerText : '',
              terminal: getComputedStyle(terminal).display !== 'none'};
    })()`), (state) => state.message !== '');
    if (!/Нужен браузер с включённым JavaScript и с WebAssembly/.test(shown.message) ||
        !/It needs a browser with JavaScript switched on and with WebAssembly/.test(shown.message)) {
      fail(`${c.what}: no message in Russian and English, the page shows "${shown.message}"`);
    }
    if (shown.terminal) fail(`${c.what}: the terminal is shown beside the message`);
    await page.screenshot(screenshot(c.name));
    await page.close();
  }
}

let browser = null;
try {
  browser = await launch(engine, nodeModules, join(work, 'browser'));
  await desktopScenario(browser);
  if (engine === 'chromium') {
    await phoneScenario(browser);
    await messageScenario(browser);
  }
} catch (error) {
  fail(error.stack || String(error));
} finally {
  if (browser) await browser.close().catch(() => {});
  linux.stop();
  rmSync(work, {recursive: true, force: true});
}
console.log(`${engine}: ${compared} screens compared with the Linux program's`);
console.log(`${failures === 0 ? 1 : 0} passed, ${failures === 0 ? 0 : 1} failed`);
process.exit(failures === 0 ? 0 : 1);

// The page velmok.html in a real browser (Debian's chromium, headless,
// driven by puppeteer-core), opened from a file as a user opens it:
// - it makes no request of any kind beyond the file itself;
// - the session of the read-me files typed key by key (1, 3, 4, y, 2, 100,
//   50, n), the screen after each answer, and the first, the same as the
//   Linux program's at a real terminal of the same size (a tmux pane) for
//   the same keys; the exit status 0 after the last answer;
// - a key then starts a new session, in which н, typed as a key of a
//   Russian keyboard, repeats; Ctrl+D at a value prompt ends the program
//   with the End of file report of the Linux program (its first two
//   lines; the trace's lines name the routines without source lines);
// - the session again in a phone's emulation, every value typed as an
//   on-screen keyboard commits text (Input.insertText), the same screens;
// - a screenshot of the page in the build tree.
//   node browser_test.mjs PAGE LINUX_PROGRAM NODE_MODULES SCREENSHOT
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';

const [pagePath, linuxProgram, nodeModules, screenshot] = process.argv.slice(2);
const require = createRequire(join(resolve(nodeModules), 'index.js'));
const puppeteer = require('puppeteer-core');

const columns = 80, rows = 24;
const work = mkdtempSync(join(tmpdir(), 'velmok-browser-'));
let failures = 0, compared = 0;
function fail(message) {
  failures += 1;
  console.log(`FAIL: ${message}`);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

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
  stop() { try { tmux('kill-server'); } catch {} },
};

// A screen waiting for the user ends with a prompt (":  ", "= ", ") "), or
// is empty once the program has ended.
const waiting = (screen) => {
  const text = screen.filter((line) => line !== '');
  return text.length === 0 || /[:=)]$/.test(text[text.length - 1]);
};
// Looks at `read` until `done` holds for what it gives, for ten seconds at most.
async function until(read, done) {
  let value = await read();
  for (let i = 0; i < 200 && !done(value); ++i) {
    await sleep(50);
    value = await read();
  }
  return value;
}
// Until a screen has stayed the same for 200 ms and waits for the user.
async function settled(read) {
  let previous = null, same = 0;
  return until(async () => {
    const screen = await read();
    same = previous !== null && previous.join('\n') === screen.join('\n') ? same + 1 : 0;
    previous = screen;
    return screen;
  }, (screen) => same >= 4 && waiting(screen));
}

// ---- The page ----------------------------------------------------------------------
// The terminal's lines as its buffer holds them (what xterm.js shows, and
// what its screen-reader mode reads out), trailing blanks cut; the rows
// beyond `rows` must be empty.
async function pageScreen(page) {
  return page.evaluate((rowCount) => {
    const buffer = window.velmok.terminal.buffer.active;
    const lines = [];
    for (let y = 0; y < window.velmok.terminal.rows; ++y) {
      const line = buffer.getLine(buffer.viewportY + y);
      lines.push(line ? line.translateToString(true).replace(/ +$/, '') : '');
    }
    const extra = lines.slice(rowCount).filter((line) => line !== '');
    return extra.length ? lines : lines.slice(0, rowCount);
  }, rows);
}

async function compareScreens(page, what) {
  const expected = await settled(linuxScreen);
  const actual = await until(() => pageScreen(page), (screen) => screen.join('\n') === expected.join('\n'));
  compared += 1;
  if (actual.join('\n') !== expected.join('\n')) {
    fail(`${what}: the page shows\n${actual.join('\n')}\n---- the Linux program shows\n${expected.join('\n')}`);
  }
}

const session = ['1', '3', '4', 'y', '2', '100', '50', 'n'];

async function opened(browser, url, device) {
  const page = await browser.newPage();
  const requests = [];
  page.on('request', (request) => {
    // A data: address is the page's own bytes, not a request to a network.
    if (request.url() !== url && !request.url().startsWith('data:')) requests.push(request.url());
  });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  if (device) await page.emulate(device);
  const started = Date.now();
  await page.goto(url);
  await until(() => page.evaluate(() => window.velmok && window.velmok.firstReadAt !== null), (ready) => ready);
  const menuAfter = await page.evaluate(() => window.velmok.firstReadAt);
  return {page, requests, errors, menuAfter, started};
}

// Types `keys` as a user at a keyboard, or as an on-screen keyboard commits
// them, then Enter.
async function type(page, keys, how) {
  if (how === 'keyboard') {
    await page.keyboard.type(keys);
  } else {
    const client = await page.createCDPSession();
    await client.send('Input.insertText', {text: keys});
    await client.detach();
  }
  await page.keyboard.press('Enter');
}

async function playSession(page, how, label) {
  linux.start();
  try {
    await compareScreens(page, `${label}: the first screen`);
    for (const keys of session) {
      linux.type(keys);
      await type(page, keys, how);
      await compareScreens(page, `${label}: after ${keys}`);
    }
    const status = await until(() => page.evaluate(() => window.velmok.exitStatus), (code) => code !== null);
    if (status !== 0) fail(`${label}: exit status ${status} after the last answer`);
  } finally {
    linux.stop();
  }
}

const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  userDataDir: join(work, 'profile'),
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
         '--disable-sync', '--no-first-run', '--disable-default-apps', '--disable-extensions'],
});
try {
  // At a desktop, the terminal at 80 by 24.
  const url = pathToFileURL(pagePath).href + `?size=${columns}x${rows}`;
  const desktop = await opened(browser, url);
  await desktop.page.setViewport({width: 1000, height: 700});
  console.log(`menu on screen ${desktop.menuAfter.toFixed(0)} ms after the page began to load`);
  await playSession(desktop.page, 'keyboard', 'desktop');

  // A key starts a new session; н from a Russian keyboard repeats.
  await desktop.page.keyboard.press('Space');
  await until(() => desktop.page.evaluate(() => window.velmok.sessions), (count) => count === 2);
  linux.start();
  try {
    await compareScreens(desktop.page, 'new session: the first screen');
    for (const keys of ['1', '3', '4']) {
      linux.type(keys);
      await type(desktop.page, keys, 'keyboard');
      await compareScreens(desktop.page, `new session: after ${keys}`);
    }
    linux.type('н');
    const client = await desktop.page.createCDPSession();
    await client.send('Input.dispatchKeyEvent', {type: 'keyDown', key: 'н', code: 'KeyY', text: 'н',
                                                 unmodifiedText: 'н', windowsVirtualKeyCode: 89});
    await client.send('Input.dispatchKeyEvent', {type: 'keyUp', key: 'н', code: 'KeyY', windowsVirtualKeyCode: 89});
    await client.detach();
    await desktop.page.keyboard.press('Enter');
    await compareScreens(desktop.page, 'new session: after н, the menu again');
  } finally {
    linux.stop();
  }
  // Ctrl+D at a value prompt: the end of input.
  await type(desktop.page, '1', 'keyboard');
  await until(() => pageScreen(desktop.page), (screen) => screen.some((line) => line.includes('соединения')));
  await desktop.page.keyboard.down('Control');
  await desktop.page.keyboard.press('KeyD');
  await desktop.page.keyboard.up('Control');
  const status = await until(() => desktop.page.evaluate(() => window.velmok.exitStatus), (code) => code !== null);
  if (status !== 2) fail(`Ctrl+D at a value prompt: exit status ${status}`);
  // The report's lines as written: a line that the terminal wrapped at its
  // edge joined again.  The program has ended once its status is known, but
  // the terminal may still be drawing the last of its output: the screen is
  // read until the trace's last frame is on it.
  const joined = (screen) => screen.map((line) => line.length === columns ? line : line + '\n').join('');
  const report = joined(await until(() => pageScreen(desktop.page), (screen) => joined(screen).includes(' in main\n')));
  for (const line of ['At line 13 of file velmok (unit = 5, file = \'stdin\')', 'Fortran runtime error: End of file',
                      'Error termination. Backtrace:']) {
    if (!report.includes(line)) fail(`Ctrl+D at a value prompt: no "${line}" on the screen:\n${report}`);
  }
  if (!/#0  0x[0-9a-f]+ in chislo\n#1  0x[0-9a-f]+ in velmok\n#2  0x[0-9a-f]+ in main/.test(report)) {
    fail(`Ctrl+D at a value prompt: the trace does not name chislo, velmok, main:\n${report}`);
  }
  await desktop.page.screenshot({path: screenshot});
  if (desktop.requests.length) fail(`requests made: ${desktop.requests.join(', ')}`);
  if (desktop.errors.length) fail(`errors in the page: ${desktop.errors.join('; ')}`);

  // On a phone, typed through the on-screen keyboard's path.
  const phone = await opened(browser, pathToFileURL(pagePath).href, puppeteer.KnownDevices['Pixel 5']);
  await phone.page.tap('#terminal');
  await playSession(phone.page, 'on-screen keyboard', 'phone');
  await phone.page.screenshot({path: screenshot.replace(/\.png$/, '-phone.png')});
  if (phone.requests.length) fail(`requests made on the phone: ${phone.requests.join(', ')}`);
  if (phone.errors.length) fail(`errors in the page on the phone: ${phone.errors.join('; ')}`);
} finally {
  await browser.close();
  linux.stop();
  rmSync(work, {recursive: true, force: true});
}
console.log(`${compared} screens compared with the Linux program's`);
console.log(`${failures === 0 ? 1 : 0} passed, ${failures === 0 ? 0 : 1} failed`);
process.exit(failures === 0 ? 0 : 1);

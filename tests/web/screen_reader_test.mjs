// The page velmok.html heard through a real screen reader: Orca (Debian's
// orca) reads it in a browser window (chromium or firefox) on a virtual X
// display of the test's own, with a session bus, the accessibility bus
// and Orca's settings of its own (a temporary HOME); what Orca speaks is
// taken from its debug log (the lines "SPEECH OUTPUT: '…'"), with no
// speech synthesizer.  The keys are typed with xdotool, as a user types
// them: a whole session (1, 3, 4, н, 2, 100, -50, n), then a key for a new
// session and Ctrl+D at its menu.  Each screen, as the terminal shows it
// (the lines that the answer brought, or the whole screen after a clear,
// and the status line after the end), must be spoken after the previous
// one, in Russian as shown, before the next key; no line more often than
// the screens show it, no escape sequence, no empty "alert".  Each wait
// ends on the expected speech, or after a minute.  What Orca spoke is kept
// in the build tree (velmok-orca-ENGINE.txt), with a screenshot.
//   node screen_reader_test.mjs ENGINE PAGE NODE_MODULES OUTPUT_DIRECTORY
import {execFileSync, spawn} from 'node:child_process';
import {accessSync, constants, copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync,
        statSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';

import {launch, missing, pageScreen, settled, started, until, virtualDisplay} from './browsers.mjs';

const [engine, pagePath, nodeModules, output] = process.argv.slice(2);
// The Orcas of this user: those that run, or also those that have ended
// and not yet been waited for (Orca counts these too, and does not start).
function orcas({ended = false} = {}) {
  let pids = [];
  try {
    pids = execFileSync('pgrep', ['-u', String(process.getuid()), '-x', 'orca'], {encoding: 'utf8'}).trim().split('\n');
  } catch {}
  return pids.filter((pid) => {
    try {
      return ended || !/^\d+ \(.*\) Z /.test(readFileSync(`/proc/${pid}/stat`, 'latin1'));
    } catch {
      return false;
    }
  });
}
const lacking = (() => {
  if (engine !== 'chromium' && engine !== 'firefox') return `${engine}: no driver for a shown window of it here`;
  for (const program of ['/usr/bin/orca', '/usr/bin/xdotool', '/usr/bin/dbus-daemon', '/usr/bin/Xvfb',
                         '/usr/libexec/at-spi-bus-launcher', '/usr/share/dbus-1/services/org.a11y.Bus.service', '/usr/bin/script', '/usr/bin/pgrep', '/usr/bin/xmodmap']) {
    try {
      accessSync(program, program.endsWith('.service') ? constants.R_OK : constants.X_OK);
    } catch {
      return `${program} is not installed (tools/install-deps check installs it)`;
    }
  }
  // Orca starts only where no other Orca of the same user runs (an Orca
  // that has ended and not yet been waited for is none).
  const others = orcas();
  if (others.length) return `another Orca of this user is running (${others.join(', ')}): Orca runs once per user`;
  return missing(engine);
})();
if (lacking) {
  console.log(`${engine}: ${lacking}`);
  process.exit(77);
}

const rows = 24;
// A screen's wait: far beyond what a loaded machine takes.
const patience = 60;
let failures = 0;
function fail(message) {
  failures += 1;
  console.log(`FAIL: ${engine}: ${message}`);
}

// ---- The desktop of the test ---------------------------------------------------------
const work = mkdtempSync(join(tmpdir(), `velmok-orca-${engine}-`));
const home = join(work, 'home');
for (const dir of ['home', 'run', 'config', 'data', 'cache', 'orca']) mkdirSync(join(work, dir), {recursive: true, mode: 0o700});
const orcaLog = join(work, 'orca.log');
const env = {...process.env, HOME: home, XDG_RUNTIME_DIR: join(work, 'run'), XDG_CONFIG_HOME: join(work, 'config'),
             XDG_DATA_HOME: join(work, 'data'), XDG_CACHE_HOME: join(work, 'cache'), LANG: 'C.UTF-8',
             // No dconf: the desktop's settings stay in each process.
             GSETTINGS_BACKEND: 'memory',
             // Chromium's accessibility on, whatever the desktop says; Firefox
             // asks the accessibility bus, where Orca has said that it runs
             // (GNOME_ACCESSIBILITY would have GTK's part of Firefox show up
             // as an application of its own, the same process, whose key
             // events Orca would take in browse mode).
             ...(engine === 'chromium' ? {ACCESSIBILITY_ENABLED: '1'} : {}),
             // No speech synthesizer: Orca logs what it would speak.
             SPEECHD_CMD: '/bin/false'};
delete env.NO_AT_BRIDGE;
delete env.DBUS_SESSION_BUS_ADDRESS;
delete env.AT_SPI_BUS_ADDRESS;

const processes = [];
// Everything the test started, with what these started (the accessibility
// bus and its registry, started by the session bus): each carries the
// test's own XDG_RUNTIME_DIR.
async function stopAll() {
  for (const child of processes.reverse()) {
    try { await child.kill(); } catch {}
  }
  const marker = `XDG_RUNTIME_DIR=${env.XDG_RUNTIME_DIR}\0`;
  const ours = () => readdirSync('/proc').filter((name) => /^\d+$/.test(name)).filter((pid) => {
    try {
      return readFileSync(`/proc/${pid}/environ`, 'latin1').includes(marker);
    } catch {
      return false;
    }
  });
  // Each is asked to end, then made to: Orca first, so that script(1)
  // waits for it, and the next test's Orca can start.
  const comm = (pid) => { try { return readFileSync(`/proc/${pid}/comm`, 'latin1').trim(); } catch { return ''; } };
  for (const which of [(pid) => comm(pid) === 'orca', () => true]) {
    for (const signal of ['SIGTERM', 'SIGKILL']) {
      for (const pid of ours().filter(which)) {
        try { process.kill(Number(pid), signal); } catch {}
      }
      await until(() => ours().filter(which), (left) => left.length === 0, 5);
    }
  }
  await until(() => orcas({ended: true}), (left) => left.length === 0, 10);
}

// What Orca spoke, in order: "SPEECH OUTPUT: 'text'" and the voice after
// it (a text may hold line ends).
function spoken() {
  if (!existsSync(orcaLog)) return [];
  return [...readFileSync(orcaLog, 'utf8').replace(/\r/g, '').matchAll(/SPEECH OUTPUT: '([^]*?)'\s*(?:voice=\S+\s*)?(?:\{.*\})?$/gm)]
    .map((match) => match[1]);
}
// The text without its blanks: a screen reader reads the blanks that align
// a column as one, and none before "=".
const plain = (text) => text.replace(/\s+/g, '');

// Waits until Orca has handled what came (its debug log still for a
// second), or a minute.
async function quiet(log) {
  let size = -1, since = Date.now();
  await until(() => {
    const now = existsSync(log) ? statSync(log).size : 0;
    if (now !== size) [size, since] = [now, Date.now()];
    return Date.now() - since;
  }, (still) => still >= 1000, patience);
}

function xdotool(...args) {
  return execFileSync('xdotool', args, {env, encoding: 'utf8'});
}

async function desktop() {
  const x = await virtualDisplay();
  processes.push({kill: x.stop});
  env.DISPLAY = x.display;
  // A session bus that starts the accessibility bus and nothing else (no
  // portal that would mount its files in XDG_RUNTIME_DIR).
  const services = join(work, 'services');
  mkdirSync(services);
  copyFileSync('/usr/share/dbus-1/services/org.a11y.Bus.service', join(services, 'org.a11y.Bus.service'));
  writeFileSync(join(work, 'bus.conf'), `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=${work}</listen>
  <auth>EXTERNAL</auth>
  <servicedir>${services}</servicedir>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
`);
  const bus = started('dbus-daemon', [`--config-file=${join(work, 'bus.conf')}`, '--nofork', '--nopidfile', '--print-address=3'],
                      env, true);
  processes.push(bus);
  env.DBUS_SESSION_BUS_ADDRESS = await new Promise((resolveAddress, reject) => {
    let text = '';
    bus.stdio[3].on('data', (bytes) => {
      text += bytes;
      if (text.includes('\n')) resolveAddress(text.trim());
    });
    bus.on('exit', () => reject(new Error(`dbus-daemon ended: ${bus.log}`)));
  });
  // An Orca that has ended, not yet waited for by its parent, keeps this
  // one from starting.
  const ended = await until(() => orcas({ended: true}), (left) => left.length === 0, patience);
  if (ended.length) throw new Error(`Orca ${ended.join(', ')} has ended and has not been waited for`);
  // Orca's debug log is written line by line only to a terminal: script(1)
  // gives it one and copies what it writes to orcaLog as it comes.  Its
  // input stays open until the end.
  const orca = spawn('script', ['-qfec', `orca --debug-file /dev/tty -u '${join(work, 'orca')}'`, orcaLog],
                     {env, stdio: ['pipe', 'ignore', 'pipe']});
  orca.log = '';
  orca.stderr.on('data', (bytes) => { orca.log = (orca.log + bytes).slice(-4000); });
  processes.push(orca);
  const ready = await until(() => spoken().length, (count) => count > 0, patience);
  if (!ready) throw new Error(`Orca did not start:\n${orca.log}`);
  // The key н of a Russian keyboard on a key of its own, the last free key
  // code (the first, 8, is no key), given once Orca has loaded its keyboard
  // map and before the browser starts: xdotool would map it for the moment
  // of the key only, and a browser may read the key before it learns the
  // new map.
  const free = [...execFileSync('xmodmap', ['-pke'], {env, encoding: 'utf8'}).matchAll(/^keycode\s+(\d+) =\s*$/gm)].pop();
  if (!free) throw new Error('no free key code on the virtual display for the key н');
  execFileSync('xmodmap', ['-e', `keycode ${free[1]} = Cyrillic_en Cyrillic_EN`], {env});
  return orca;
}

// ---- The session -------------------------------------------------------------------
// The line of the cursor (where the answer will be typed), by its place in
// the buffer, and its text.
const cursorLine = (page) => page.evaluate(`(function () {
  var buffer = window.velmok.terminal.buffer.active, y = buffer.baseY + buffer.cursorY;
  return {y: y - buffer.viewportY, text: buffer.getLine(y).translateToString(true)};
})()`);
const status = (page) => page.evaluate('[window.velmok.exitStatus, document.getElementById("status").textContent]');

// What a screen shows that the user has not heard yet: what follows the
// typed keys on the line typed on (the report after Ctrl+D) and the lines
// below it, or the whole screen when it has been cleared; and the status
// line once the program has ended.
function newLines(screen, before, keys, statusText) {
  const prompt = before ? before.text.replace(/ +$/, '') : '';
  const typedOn = prompt !== '' && screen[before.y] !== undefined && screen[before.y].startsWith(prompt);
  let lines = screen;
  if (typedOn) {
    const rest = screen[before.y].slice(prompt.length).trim();
    lines = [rest.startsWith(keys) ? rest.slice(keys.length) : rest, ...screen.slice(before.y + 1)];
  }
  lines = lines.filter((line) => line.trim() !== '');
  if (statusText) lines.push(statusText);
  return lines;
}

const transcript = [];   // [{step, lines}] as expected, in order
let heard = 0;           // the lines of Orca's speech taken by the screens before

// Waits until Orca has spoken `lines`, in order, after what it spoke for
// the screens before.
async function expectSpoken(step, lines) {
  transcript.push({step, lines});
  const wanted = plain(lines.join(''));
  const said = await until(() => spoken().slice(heard), (list) => plain(list.join('')).includes(wanted), patience);
  if (!plain(said.join('')).includes(wanted)) {
    fail(`${step}: the screen was not spoken within ${patience} s:\n  shown: ${lines.join(' / ')}\n  spoken: ${said.join(' | ')}`);
    heard += said.length;
    return;
  }
  // The speech up to the utterance that ends the screen is this screen's.
  let end = 0;
  while (!plain(said.slice(0, end + 1).join('')).includes(wanted)) ++end;
  heard += end + 1;
}

// The session: each line typed, and what its screen is once complete.
// `shows`: what the screen's new lines hold, so that a key lost on its way
// is told apart from a screen unspoken.
const menu = /Нажмите клавишу 1 или 2:$/;
const session = [
  {keys: '1', shows: /последовательного соединения +=$/},
  {keys: '3', shows: /^ Реактивная часть последовательного соединения +=$/},
  {keys: '4', shows: / 6\.250j$/},
  {keys: 'н', shows: menu},
  {keys: '2', shows: /параллельного соединения +=$/},
  {keys: '100', shows: /^ Реактивная часть параллельного соединения +=$/},
  {keys: '-50', shows: / -40\.000j$/},
  // The program ends on a cleared screen.
  {keys: 'n', ends: (screen) => screen.every((line) => line === ''), shows: /код возврата 0\./},
  // A key starts a new session: its menu.
  {keys: 'a key', xdotool: ['key', 'space'], fresh: true, shows: menu},
  // The end of input at the menu: the report, its trace out to main.
  {keys: 'Ctrl+D', xdotool: ['key', 'ctrl+d'], ends: (screen) => screen.some((line) => / in main$/.test(line)),
   shows: /^At line 25 of file velmok/},
];

async function step(page, {keys, xdotool: stroke, ends, fresh, shows}) {
  const before = fresh ? null : await cursorLine(page);
  const sessions = await page.evaluate('window.velmok.sessions');
  if (stroke) {
    xdotool(...stroke);
  } else {
    for (const key of keys) {
      if (key === 'н') xdotool('key', 'Cyrillic_en');
      else xdotool('type', '--', key);
    }
    xdotool('key', 'Return');
  }
  let screen, statusText = '';
  if (ends) {
    const [code] = await until(() => status(page), ([exit]) => exit !== null, patience);
    if (code === null) fail(`after ${keys}: the program has not ended`);
    screen = await until(() => pageScreen(page, rows), ends, patience);
    statusText = (await status(page))[1];
  } else {
    // The line typed on has changed (the answer echoed, a new session),
    // then the screen waits for the next line.
    await until(async () => (before ? JSON.stringify(await cursorLine(page)) !== JSON.stringify(before)
                                    : (await page.evaluate('window.velmok.sessions')) > sessions), (changed) => changed, patience);
    screen = await settled(() => pageScreen(page, rows), patience);
  }
  const lines = newLines(screen, before, keys, statusText);
  if (!lines.some((line) => shows.test(line))) {
    fail(`after ${keys}: the screen shows no ${shows}:\n${screen.join('\n')}`);
  }
  await expectSpoken(`after ${keys}`, lines);
}

// The lines of the screens, each as often as the screens show it, and not
// more often in Orca's speech; no escape sequence; no role spoken alone.
function checkWhole() {
  const all = spoken();
  const text = all.join('\n');
  const counts = new Map();
  for (const {lines} of transcript) for (const line of lines.map(plain)) counts.set(line, (counts.get(line) || 0) + 1);
  const joined = plain(all.join(''));
  for (const [line, expected] of counts) {
    const times = joined.split(line).length - 1;
    if (times > expected) fail(`"${line}" spoken ${times} times, shown ${expected}`);
  }
  if (/\x1b|\[\d*[HJ]/.test(text)) fail(`an escape sequence spoken: ${JSON.stringify(all.filter((l) => /\x1b|\[\d*[HJ]/.test(l)))}`);
  const bare = all.filter((line) => /^(alert|log|status)\.?$/i.test(line.trim()));
  if (bare.length) fail(`a live region announced with no words: ${bare.join(', ')}`);
}

// Stopped from outside (a time limit): what the test started goes too.
for (const signal of ['SIGTERM', 'SIGINT']) {
  process.on(signal, () => stopAll().finally(() => process.exit(1)));
}

let browser = null;
const startedAt = Date.now();
try {
  await desktop();
  const url = pathToFileURL(pagePath).href + `?size=80x${rows}`;
  // The browser opens on an empty tab, and its window takes the keyboard
  // as a window manager gives it to a new window (there is none here);
  // once Orca has taken in the window, the page's address is typed into
  // the address bar, as a user opens it.  (Given the keyboard while the
  // page loads, Firefox's window sends Orca 43 events of a second
  // application of its process, and Orca hands that one's browse mode to
  // the page.)  The address bar's suggestions are closed before the page
  // is opened: their closing, after the page has loaded, would take Orca
  // 48's attention back to the address bar, which drops the live region's
  // waiting messages (the menu).
  browser = await launch(engine, nodeModules, join(work, 'browser'), {display: env.DISPLAY, env, url: 'about:blank'});
  processes.push({kill: () => browser.close()});
  const page = await browser.first();
  const windows = xdotool('search', '--sync', '--onlyvisible', '--pid', String(browser.pid)).trim().split('\n');
  xdotool('windowfocus', '--sync', windows[0]);
  await quiet(orcaLog);
  xdotool('key', 'ctrl+l');
  xdotool('type', '--', url);
  await quiet(orcaLog);
  xdotool('key', 'Escape');
  await quiet(orcaLog);
  xdotool('key', 'Return');
  // While the page loads, there may be nothing to ask yet.
  const menu = await until(() => page.evaluate('window.velmok ? window.velmok.firstReadAt : null').catch(() => null),
                           (time) => time !== null, patience);
  if (menu === null) throw new Error('the menu did not appear');
  console.log(`${browser.version} with Orca ${execFileSync('orca', ['--version'], {env, encoding: 'utf8'}).trim()}`);
  await expectSpoken('the page opened', newLines(await settled(() => pageScreen(page, rows), patience), null, '', ''));
  for (const line of session) await step(page, line);
  checkWhole();
  await page.screenshot(join(output, `velmok-orca-${engine}.png`));
  const errors = await page.evaluate('window.velmokErrors');
  if (errors.length) fail(`errors in the page: ${errors.join('; ')}`);
} catch (error) {
  fail(error.stack || String(error));
} finally {
  writeFileSync(join(output, `velmok-orca-${engine}.txt`), spoken().map((line) => `SPEECH OUTPUT: '${line}'\n`).join(''));
  if (failures) {
    console.log(`Orca's speech:\n${spoken().join('\n')}`);
    // Orca's whole debug log, for what it made of the page's events.
    if (existsSync(orcaLog)) copyFileSync(orcaLog, join(output, `velmok-orca-${engine}.log`));
  }
  await stopAll();
  rmSync(work, {recursive: true, force: true, maxRetries: 10});
}
console.log(`${engine}: ${transcript.length} screens spoken in ${((Date.now() - startedAt) / 1000).toFixed(0)} s`);
console.log(`${failures === 0 ? 1 : 0} passed, ${failures === 0 ? 0 : 1} failed`);
process.exit(failures === 0 ? 0 : 1);

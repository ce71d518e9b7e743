// The four browser engines that the page is tried in, each behind the same
// few calls, so that a test or a benchmark is written once for all:
// - chromium: Debian's chromium, headless, through puppeteer-core (CDP);
// - firefox: Debian's firefox-esr, headless, through puppeteer-core over
//   WebDriver BiDi, in a fresh profile;
// - webkitgtk: WebKitGTK's MiniBrowser through WebKitWebDriver, in a
//   virtual X display of its own (Xvfb), since it has no headless mode;
// - wpe: WPE WebKit through WPEWebDriver and cog's headless platform.
// The two WebKit drivers speak W3C WebDriver over HTTP only: a small client
// here sends their commands with fetch.  No engine tells the same things
// about a page's errors: the page keeps its own (window.velmokErrors).
//
// launch(engine, nodeModules, work) gives a browser: {name, version,
// open(url, {width, height}), close()}; open gives a page: {evaluate(expression),
// type(text), press(key), control(letter), russianKey(letter),
// screenshot(path), requests (the addresses asked for beyond the page, or
// null where the engine cannot tell), close(), puppeteer (chromium and
// firefox: the puppeteer page)}; launch(engine, nodeModules, work, {display,
// env, url}) a chromium or firefox window on an X display at `url`, with
// its accessibility on, whose tab first() gives.  until(read, done) and
// sleep(ms) wait for what a page shows; pageScreen(page, rows) reads the
// terminal's lines, settled(read) waits until a screen waits for the user.
// virtualDisplay() starts an Xvfb, started(command, args, env) a process
// whose standard error is kept.
import {spawn, spawnSync} from 'node:child_process';
import {accessSync, constants, mkdirSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {createServer} from 'node:net';
import {join, resolve} from 'node:path';

export const engines = ['chromium', 'firefox', 'webkitgtk', 'wpe'];

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Looks at `read` every 50 ms until `done` holds for what it gives, for
// `seconds` at most; gives what it gave last.
export async function until(read, done, seconds = 20) {
  const deadline = Date.now() + seconds * 1000;
  let value = await read();
  while (!done(value) && Date.now() < deadline) {
    await sleep(50);
    value = await read();
  }
  return value;
}

// Opens `url` in a new tab of `browser` and waits until the program has
// asked for its first line, the menu on the screen: {page, shown}, shown
// false where that did not come in twenty seconds.
export async function openPage(browser, url, options) {
  const page = await browser.open(url, options);
  const started = await until(() => page.evaluate('window.velmok ? window.velmok.firstReadAt : null'),
                              (time) => time !== null);
  return {page, shown: started !== null};
}

// The terminal's lines as its buffer holds them (what xterm.js shows, and
// what its rows give a screen reader), trailing blanks cut; the rows beyond
// `rowCount` must be empty.
const screenExpression = (rowCount) => `(function (rowCount) {
  var terminal = window.velmok.terminal, buffer = terminal.buffer.active, lines = [];
  for (var y = 0; y < terminal.rows; ++y) {
    var line = buffer.getLine(buffer.viewportY + y);
    lines.push(line ? line.translateToString(true).replace(/ +$/, '') : '');
  }
  var extra = lines.slice(rowCount).filter(function (line) { return line !== ''; });
  return extra.length ? lines : lines.slice(0, rowCount);
})(${rowCount})`;
export const pageScreen = (page, rowCount) => page.evaluate(screenExpression(rowCount));

// A screen waiting for the user ends with a prompt (":  ", "= ", ") "), or
// is empty once the program has ended.
export const waiting = (screen) => {
  const text = screen.filter((line) => line !== '');
  return text.length === 0 || /[:=)]$/.test(text[text.length - 1]);
};
// Until a screen has stayed the same for 200 ms and waits for the user.
export async function settled(read, seconds = 20) {
  let previous = null, same = 0;
  return until(async () => {
    const screen = await read();
    same = previous !== null && previous.join('\n') === screen.join('\n') ? same + 1 : 0;
    previous = screen;
    return screen;
  }, (screen) => same >= 4 && waiting(screen), seconds);
}

const programs = {
  chromium: ['/usr/bin/chromium'],
  firefox: ['/usr/bin/firefox-esr'],
  webkitgtk: ['/usr/bin/WebKitWebDriver', '/usr/bin/Xvfb'],
  wpe: ['/usr/bin/WPEWebDriver', '/usr/bin/cog'],
};

// What an engine needs and this machine lacks, or null.
export function missing(engine) {
  for (const program of programs[engine]) {
    try {
      accessSync(program, constants.X_OK);
    } catch {
      return `${program} is not installed (tools/install-deps check installs it)`;
    }
  }
  return null;
}

export async function launch(engine, nodeModules, work, shown = null) {
  mkdirSync(work, {recursive: true});
  if (engine === 'chromium' || engine === 'firefox') return launchPuppeteer(engine, nodeModules, work, shown);
  return launchWebDriver(engine, work);
}

// ---- Through puppeteer-core ---------------------------------------------------------
// Headless, or with `shown` ({display, env, url}) a window on that X display
// opened at `url` as its one tab (browser.first() gives it), with its
// accessibility on, for a screen reader.
async function launchPuppeteer(engine, nodeModules, work, shown) {
  const puppeteer = createRequire(join(resolve(nodeModules), 'index.js'))('puppeteer-core');
  const env = shown ? {...process.env, ...shown.env, DISPLAY: shown.display} : process.env;
  const start = shown ? [shown.url] : [];
  const browser = await puppeteer.launch(engine === 'chromium' ? {
    executablePath: '/usr/bin/chromium',
    headless: !shown,
    env,
    userDataDir: join(work, 'chromium-profile'),
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--no-first-run', '--disable-default-apps', '--disable-extensions',
           ...(shown ? ['--force-renderer-accessibility', '--window-position=0,0', '--window-size=1200,900',
                        '--disable-session-crashed-bubble', '--noerrdialogs', '--password-store=basic'] : []),
           ...start],
  } : {
    browser: 'firefox',
    executablePath: '/usr/bin/firefox-esr',
    headless: !shown,
    env,
    userDataDir: join(work, 'firefox-profile'),
    args: shown ? ['--width=1200', '--height=900', ...start] : [],
    // Accessibility on from the start, whatever the desktop says.
    extraPrefsFirefox: shown ? {'accessibility.force_disabled': -1} : {},
  });
  function wrap(page, url, requests) {
    return {
      puppeteer: page,
      requests,
      evaluate: (expression) => page.evaluate(expression),
      type: (text) => page.keyboard.type(text),
      press: (key) => page.keyboard.press(key),
      async control(letter) {
        await page.keyboard.down('Control');
        await page.keyboard.press(letter);
        await page.keyboard.up('Control');
      },
      async russianKey(letter) {
        if (engine === 'firefox') return page.keyboard.type(letter);
        // Chromium's keyboard of puppeteer knows only the US layout's keys:
        // the key Y of a Russian layout is sent as the DevTools protocol's
        // key events, as a real key arrives.
        const client = await page.createCDPSession();
        await client.send('Input.dispatchKeyEvent', {type: 'keyDown', key: letter, code: 'KeyY', text: letter,
                                                     unmodifiedText: letter, windowsVirtualKeyCode: 89});
        await client.send('Input.dispatchKeyEvent', {type: 'keyUp', key: letter, code: 'KeyY', windowsVirtualKeyCode: 89});
        await client.detach();
      },
      screenshot: (path) => page.screenshot({path}),
      close: () => page.close(),
    };
  }
  return {
    name: engine,
    version: await browser.version(),
    puppeteer,
    browser,
    pid: browser.process() ? browser.process().pid : null,
    async open(url, {width = 1000, height = 700, device = null, before = null} = {}) {
      const page = await browser.newPage();
      const requests = [];
      page.on('request', (request) => {
        // A data: address is the page's own bytes, not a request to a network.
        if (request.url() !== url && !request.url().startsWith('data:')) requests.push(request.url());
      });
      if (device) await page.emulate(device);
      else await page.setViewport({width, height});
      if (before) await before(page);
      await page.goto(url);
      return wrap(page, url, requests);
    },
    // The tab that a shown browser was started with.
    async first() {
      const pages = await until(() => browser.pages(), (list) => list.some((page) => page.url() === shown.url));
      const page = pages.find((candidate) => candidate.url() === shown.url);
      if (!page) throw new Error(`${engine}: no tab of ${shown.url}, only ${pages.map((p) => p.url()).join(', ')}`);
      return wrap(page, shown.url, null);
    },
    close: () => browser.close(),
  };
}

// ---- Through W3C WebDriver over HTTP --------------------------------------------------
const keys = {Enter: '\uE007', Control: '\uE009', ' ': ' '};

function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolvePort(port));
    });
  });
}

// A process whose standard error is kept for the message of a failed start.
export function started(command, args, env, extraFd = false) {
  const child = spawn(command, args, {env, stdio: ['ignore', 'ignore', 'pipe', ...(extraFd ? ['pipe'] : [])]});
  child.log = '';
  child.stderr.on('data', (bytes) => { child.log = (child.log + bytes).slice(-4000); });
  return child;
}

// Xvfb on the first free display, which it names on a descriptor of its own.
export async function virtualDisplay() {
  const xvfb = started('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], process.env, true);
  const display = await new Promise((resolveDisplay, reject) => {
    let text = '';
    xvfb.stdio[3].on('data', (bytes) => {
      text += bytes;
      if (text.includes('\n')) resolveDisplay(`:${text.trim()}`);
    });
    xvfb.on('exit', () => reject(new Error(`Xvfb ended: ${xvfb.log}`)));
  });
  return {display, stop: () => xvfb.kill()};
}

// Whether WebKit can put its web processes in their sandbox: bubblewrap
// needs namespaces of its own, which a process in a chroot (a Debian root
// entered to try a release) cannot make.  Without them WebKit 2.48 ends at
// once, and the page, a file of the test's own, is shown unsandboxed.
function sandboxRefused() {
  const bwrap = spawnSync('bwrap', ['--dev-bind', '/', '/', 'true'], {stdio: 'ignore'});
  return bwrap.error === undefined && bwrap.status !== 0;
}

async function launchWebDriver(engine, work) {
  const x = engine === 'webkitgtk' ? await virtualDisplay() : null;
  const env = {...process.env, NO_AT_BRIDGE: '1', HOME: work, XDG_RUNTIME_DIR: work,
               ...(x ? {DISPLAY: x.display} : {}),
               ...(sandboxRefused() ? {WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: '1'} : {})};
  const port = await freePort();
  const driver = started(engine === 'webkitgtk' ? 'WebKitWebDriver' : 'WPEWebDriver', [`--port=${port}`], env);
  const stop = () => {
    driver.kill();
    if (x) x.stop();
  };
  const base = `http://127.0.0.1:${port}`;
  async function send(method, path, body) {
    const response = await fetch(base + path, {method, headers: {'content-type': 'application/json'},
                                               body: body === undefined ? undefined : JSON.stringify(body)});
    const answer = await response.json();
    if (!response.ok) throw new Error(`${engine}: ${method} ${path}: ${JSON.stringify(answer.value)}`);
    return answer.value;
  }
  try {
    for (let i = 0; ; ++i) {
      try {
        await send('GET', '/status');
        break;
      } catch (error) {
        if (i === 100) throw error;
        await sleep(100);
      }
    }
    const capabilities = engine === 'wpe'
      ? {'wpe:browserOptions': {binary: 'cog', args: ['--automation', '--platform=headless']}}
      : {};
    const created = await send('POST', '/session', {capabilities: {alwaysMatch: capabilities}});
    const session = `/session/${created.sessionId}`;
    const actions = (list) => send('POST', `${session}/actions`, {actions: [{type: 'key', id: 'keyboard', actions: list}]});
    const stroke = (key) => [{type: 'keyDown', value: key}, {type: 'keyUp', value: key}];
    return {
      name: engine,
      version: `${created.capabilities.browserName} ${created.capabilities.browserVersion}`,
      async open(url, {width = 1000, height = 700} = {}) {
        // cog's headless platform has a fixed size.
        if (engine === 'webkitgtk') await send('POST', `${session}/window/rect`, {width, height});
        await send('POST', `${session}/url`, {url});
        return {
          requests: null,
          evaluate: (expression) => send('POST', `${session}/execute/sync`, {script: `return (${expression});`, args: []}),
          type: (text) => actions([...text].flatMap(stroke)),
          press: (key) => actions(stroke(keys[key])),
          control: (letter) => actions([{type: 'keyDown', value: keys.Control}, ...stroke(letter),
                                        {type: 'keyUp', value: keys.Control}]),
          russianKey: (letter) => actions(stroke(letter)),
          async screenshot(path) {
            writeFileSync(path, Buffer.from(await send('GET', `${session}/screenshot`), 'base64'));
          },
          close: async () => {},
        };
      },
      async close() {
        try {
          await send('DELETE', session);
        } finally {
          stop();
        }
      },
    };
  } catch (error) {
    stop();
    throw new Error(`${error.message}\n${driver.log}`);
  }
}

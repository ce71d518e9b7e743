// The site (index.html, its manifest, its service worker and its icons) on
// a small web server of this test, bound to 127.0.0.1, in a real browser
// (tests/web/browsers.mjs).  In chromium:
// - the page can be installed as an app: Page.getInstallabilityErrors gives
//   none, and the manifest's fields are those of web/manifest.webmanifest
//   (names, start address and scope relative, standalone, the colours, the
//   icons at 192 and 512 pixels, one of them maskable);
// - after a reload the service worker controls the page, and its cache,
//   named after the version, holds the app's files once each;
// - with the server stopped, a reload shows the menu, and a whole session
//   gives 8.333 / 6.250j and the exit status 0;
// - a new version published afterwards (another version in the page and
//   the service worker) replaces the old one at the next visit, and the old
//   cache is gone;
// - a screenshot of the page as an app on a phone with a notch (the safe
//   areas of an iPhone's screen, the app in standalone display).
// In firefox the offline part: the service worker's control after a reload,
// and the menu and a whole session with the server stopped.
//   node site_test.mjs ENGINE SITE_DIRECTORY NODE_MODULES SCREENSHOT_DIRECTORY
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {extname, join, normalize} from 'node:path';

import {launch, missing, sleep, until} from './browsers.mjs';

const [engine, siteDirectory, nodeModules, screenshots] = process.argv.slice(2);
const lacking = missing(engine);
if (lacking) {
  console.log(`${engine}: ${lacking}`);
  process.exit(77);
}

const work = mkdtempSync(join(tmpdir(), `velmok-site-${engine}-`));
let failures = 0;
function fail(message) {
  failures += 1;
  console.log(`FAIL: ${engine}: ${message}`);
}

// ---- The web server: the files of a folder, as a static host serves them ----------
const site = join(work, 'site');
cpSync(siteDirectory, site, {recursive: true});
const types = {'.html': 'text/html; charset=utf-8', '.webmanifest': 'application/manifest+json',
               '.js': 'text/javascript', '.png': 'image/png'};
let server = null, port = 0;
const sockets = new Set();
async function serve() {
  server = createServer((request, response) => {
    let path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = join(site, normalize(path));
    try {
      const bytes = readFileSync(file);
      response.writeHead(200, {'content-type': types[extname(file)] || 'application/octet-stream'});
      response.end(bytes);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  port = server.address().port;
}
async function stopServing() {
  for (const socket of sockets) socket.destroy();
  await new Promise((resolve) => server.close(resolve));
  server = null;
}

// ---- The page ----------------------------------------------------------------------
const screen = (page) => page.evaluate(`(function () {
  var buffer = window.velmok.terminal.buffer.active, lines = [];
  for (var y = 0; y < buffer.length; ++y) lines.push(buffer.getLine(y).translateToString(true));
  return lines.join('\\n');
})()`);
const menuShown = (page) => until(() => page.evaluate('window.velmok ? window.velmok.firstReadAt : null'),
                                  (time) => time !== null);
const controlled = (page) => until(() => page.evaluate('!!navigator.serviceWorker.controller'), (yes) => yes);
const cacheNames = (page) => page.evaluate('caches.keys()');

// A whole session typed at the menu: 1, 3, 4 give 8.333 and 6.250j, n ends it.
async function session(page, what) {
  for (const keys of ['1', '3', '4']) {
    await page.type(keys);
    await page.press('Enter');
  }
  const text = await until(() => screen(page), (lines) => /= +8\.333\n.*= +6\.250j/.test(lines));
  if (!/= +8\.333\n.*= +6\.250j/.test(text)) fail(`${what}: no 8.333 / 6.250j on the screen:\n${text}`);
  await page.type('n');
  await page.press('Enter');
  const status = await until(() => page.evaluate('window.velmok.exitStatus'), (code) => code !== null);
  if (status !== 0) fail(`${what}: exit status ${status}`);
}

async function reload(page) {
  if (page.puppeteer) await page.puppeteer.reload();
  else await page.evaluate('location.reload()');
}

// Opened from the server, then controlled by the service worker after a reload.
async function controlledPage(browser, address) {
  const page = await browser.open(address);
  if ((await menuShown(page)) === null) fail('the menu did not appear from the server');
  await until(() => page.evaluate('navigator.serviceWorker.getRegistration().then(function (r) { return !!(r && r.active); })'),
              (active) => active);
  await reload(page);
  await menuShown(page);
  if (!(await controlled(page))) fail('the service worker does not control the page after a reload');
  return page;
}

// With the server stopped, a reload and a whole session.
async function offline(page) {
  await stopServing();
  await reload(page);
  if ((await menuShown(page)) === null) fail('no menu with the server stopped');
  else await session(page, 'offline');
}

// The manifest and the installability, as Chromium's own install menu sees
// them, and the cache.
async function installable(page, address) {
  const client = await page.puppeteer.createCDPSession();
  const {installabilityErrors} = await client.send('Page.getInstallabilityErrors');
  if (installabilityErrors.length) fail(`not installable: ${JSON.stringify(installabilityErrors)}`);
  const {url, errors, data} = await client.send('Page.getAppManifest');
  if (url !== `${address}manifest.webmanifest` || errors.length) fail(`manifest ${url}: ${JSON.stringify(errors)}`);
  const manifest = JSON.parse(data);
  const expected = {name: 'velmok', short_name: 'velmok', start_url: './', scope: './', display: 'standalone',
                    background_color: '#000000', theme_color: '#000000'};
  for (const [field, value] of Object.entries(expected)) {
    if (manifest[field] !== value) fail(`the manifest's ${field} is ${JSON.stringify(manifest[field])}, not ${value}`);
  }
  const icons = (manifest.icons || []).map((icon) => `${icon.src} ${icon.sizes} ${icon.purpose}`).sort();
  const expectedIcons = ['icon-192.png 192x192 any', 'icon-512.png 512x512 any', 'icon-512.png 512x512 maskable'];
  if (icons.join('\n') !== expectedIcons.join('\n')) fail(`the manifest's icons: ${icons.join(', ')}`);
  await client.detach();

  // One cache, named after the version, with each of the app's files once.
  const names = await cacheNames(page);
  if (names.join() !== `velmok-${await version(page)}`) fail(`caches ${names.join(', ')} for ${await version(page)}`);
  const cached = await page.evaluate(`caches.open(${JSON.stringify(names[0])}).then(function (cache) {
    return cache.keys();
  }).then(function (requests) {
    return requests.map(function (request) { return new URL(request.url).pathname; }).sort();
  })`);
  const files = ['/apple-touch-icon.png', '/icon-192.png', '/icon-512.png', '/index.html', '/manifest.webmanifest'];
  if (cached.join() !== files.join()) fail(`the cache holds ${cached.join(', ')}`);
}
const version = async (page) => (await page.evaluate('document.title')).replace('velmok ', '');

// A new version on the server: the next visit takes it, and the old cache goes.
async function update(page, address) {
  const old = await version(page);
  const next = `${old}-next`;
  for (const file of ['index.html', 'service-worker.js']) {
    writeFileSync(join(site, file), readFileSync(join(site, file), 'utf8').split(old).join(next));
  }
  await serve();
  await page.puppeteer.goto(address);
  const shown = await until(() => version(page).catch(() => ''), (text) => text === next);
  if (shown !== next) fail(`the next visit after the new version ${next} shows ${shown}`);
  const after = await until(() => cacheNames(page).catch(() => []), (list) => list.join() === `velmok-${next}`);
  if (after.join() !== `velmok-${next}`) fail(`caches after the new version: ${after.join(', ')}`);
  if ((await menuShown(page)) === null) fail('no menu in the new version');
}

// On a phone with a notch, opened as an app: the page keeps out of the
// safe areas.
async function standalone(browser, address) {
  const phone = await browser.open(address, {device: browser.puppeteer.KnownDevices['iPhone 13']});
  const client = await phone.puppeteer.createCDPSession();
  await client.send('Emulation.setSafeAreaInsetsOverride', {insets: {top: 47, left: 0, bottom: 34, right: 0}});
  await client.send('Emulation.setEmulatedMedia', {features: [{name: 'display-mode', value: 'standalone'}]});
  await phone.puppeteer.reload();
  await menuShown(phone);
  const top = await phone.evaluate('window.velmok.terminal.element.getBoundingClientRect().top');
  if (top < 47) fail(`as an app on a phone with a notch, the terminal starts at ${top} px, under the notch`);
  for (const keys of ['1', '3', '4']) {
    await phone.type(keys);
    await phone.press('Enter');
  }
  await until(() => screen(phone), (lines) => lines.includes('6.250j'));
  await sleep(500);
  await phone.screenshot(join(screenshots, 'velmok-site-standalone.png'));
  await client.detach();
  await phone.close();
}

let browser = null;
try {
  await serve();
  const address = `http://127.0.0.1:${port}/`;
  browser = await launch(engine, nodeModules, join(work, 'browser'));
  const page = await controlledPage(browser, address);
  if (engine === 'chromium') await installable(page, address);
  await offline(page);
  const errors = await page.evaluate('window.velmokErrors || ["not the page of velmok"]');
  if (errors.length) fail(`errors in the page: ${errors.join('; ')}`);
  if (engine === 'chromium') {
    await update(page, address);
    await standalone(browser, address);
  }
} catch (error) {
  fail(error.stack || String(error));
} finally {
  if (browser) await browser.close().catch(() => {});
  if (server) await stopServing();
  rmSync(work, {recursive: true, force: true});
}
console.log(`${failures === 0 ? 1 : 0} passed, ${failures === 0 ? 0 : 1} failed`);
process.exit(failures === 0 ? 0 : 1);

// The page's figures for make bench: the size of velmok.html against the
// aim of 1 MiB, and the time from the start of loading the page, opened
// from its file in headless chromium, to the menu on the screen (the
// program's first wait for a typed line), the median of several loads,
// against the aim of 300 ms.  A load time is a wall-clock time of this
// machine under its present load: read it beside the aim, not as a ratio.
//   node page_bench.mjs PAGE NODE_MODULES [LOADS]
import {mkdtempSync, rmSync, statSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';

const [page, nodeModules, loadsText] = process.argv.slice(2);
const loads = Number(loadsText || 9);
const require = createRequire(join(resolve(nodeModules), 'index.js'));
const puppeteer = require('puppeteer-core');

const bytes = statSync(page).size;
const profile = mkdtempSync(join(tmpdir(), 'velmok-page-bench-'));
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium', headless: true, userDataDir: profile,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
         '--disable-sync', '--no-first-run'],
});
const times = [];
try {
  for (let i = 0; i < loads; ++i) {
    const tab = await browser.newPage();
    await tab.goto(pathToFileURL(page).href);
    await tab.waitForFunction(() => window.velmok && window.velmok.firstReadAt !== null, {timeout: 30000});
    times.push(await tab.evaluate(() => window.velmok.firstReadAt));
    await tab.close();
  }
} finally {
  await browser.close();
  rmSync(profile, {recursive: true, force: true});
}
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log('velmok.html');
console.log(`  size            ${bytes} bytes (${(bytes / 1024).toFixed(0)} KiB), ${(100 * bytes / 1048576).toFixed(1)} % of the aim of 1 MiB`);
console.log(`  menu on screen  ${median.toFixed(0)} ms after the page began to load (median of ${loads} loads; ` +
            `fastest ${times[0].toFixed(0)} ms, slowest ${times[times.length - 1].toFixed(0)} ms); the aim is 300 ms`);

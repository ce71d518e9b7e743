// The page velmok.html and the site's page (site/index.html) seen as a user
// who does not see well or uses no mouse sees them, in chromium:
// - axe-core (npm, web/package-lock.json) finds no violation of the WCAG
//   2.2 rules of levels A and AA that it checks, on the menu and on a
//   screen of results (colour contrast among them: 4.5:1 for text);
// - a whole session with the keyboard alone, the terminal's focus visible
//   (an outline around it while it has the keyboard);
// - at 200 % zoom of a 1280 by 900 window, and in a window 320 CSS pixels
//   wide (400 % zoom), no scrolling sideways: the page no wider than the
//   window, every row of the terminal inside it, its type at least 9 CSS
//   pixels; screenshots velmok-zoom-200.png and velmok-width-320.png in the
//   build tree.
//   node axe_test.mjs PAGE SITE_PAGE NODE_MODULES OUTPUT_DIRECTORY
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';

import {launch, missing, openPage, pageScreen, settled} from './browsers.mjs';

const [pagePath, sitePage, nodeModules, output] = process.argv.slice(2);
const lacking = missing('chromium');
if (lacking) {
  console.log(`chromium: ${lacking}`);
  process.exit(77);
}

let failures = 0;
function fail(message) {
  failures += 1;
  console.log(`FAIL: ${message}`);
}
const axeSource = readFileSync(join(nodeModules, 'axe-core', 'axe.min.js'), 'utf8');
const tags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22a', 'wcag22aa'];

async function opened(browser, url, options) {
  const {page, shown} = await openPage(browser, url, options);
  if (!shown) fail(`${url}: the menu did not appear`);
  return page;
}

async function axe(page, what) {
  await page.evaluate(axeSource);
  const result = await page.evaluate(`axe.run(document, {runOnly: {type: 'tag', values: ${JSON.stringify(tags)}}})
    .then(function (result) {
      return {violations: result.violations.map(function (rule) {
        return rule.id + ' (' + rule.impact + '): ' + rule.help + ': ' +
               rule.nodes.map(function (node) { return node.target.join(' '); }).join(', ');
      }), passes: result.passes.length, version: axe.version};
    })`);
  for (const violation of result.violations) fail(`${what}: ${violation}`);
  console.log(`axe-core ${result.version}, ${what}: ${result.passes} rules passed, ${result.violations.length} violations`);
}

// Types a line with the keyboard alone; the screen then waits again.
async function typed(page, keys, rows) {
  await page.type(keys);
  await page.press('Enter');
  return settled(() => pageScreen(page, rows));
}

// The page no wider than the window, each row of the terminal inside it,
// its type not below `smallest` CSS pixels.
async function fits(page, what, smallest) {
  const shown = await page.evaluate(`(function () {
    var rows = document.querySelectorAll('#terminal .xterm-rows > div'), widest = 0;
    for (var i = 0; i < rows.length; ++i) {
      var range = document.createRange();
      range.selectNodeContents(rows[i]);
      widest = Math.max(widest, range.getBoundingClientRect().right);
    }
    return {page: document.documentElement.scrollWidth, window: window.innerWidth, widest: widest,
            fontSize: window.velmok.terminal.options.fontSize, cols: window.velmok.terminal.cols};
  })()`);
  if (shown.page > shown.window) fail(`${what}: the page is ${shown.page} CSS pixels wide in a window of ${shown.window}`);
  if (shown.widest > shown.window) fail(`${what}: a row of the terminal reaches ${shown.widest} of ${shown.window} CSS pixels`);
  if (shown.fontSize < smallest) fail(`${what}: type of ${shown.fontSize} CSS pixels`);
  console.log(`${what}: ${shown.cols} columns in type of ${shown.fontSize} CSS pixels, window ${shown.window} CSS pixels wide`);
}

const work = mkdtempSync(join(tmpdir(), 'velmok-axe-'));
let browser = null;
try {
  browser = await launch('chromium', nodeModules, join(work, 'browser'));
  console.log(browser.version);

  // The menu, and the results of a session typed with the keyboard alone,
  // the terminal's outline on while it has the keyboard.
  const page = await opened(browser, pathToFileURL(pagePath).href, {width: 1280, height: 900});
  await axe(page, 'the page, its menu');
  const outline = await page.evaluate(`(function () {
    var style = getComputedStyle(document.getElementById('terminal'));
    return {focused: document.activeElement === window.velmok.terminal.textarea,
            outline: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2};
  })()`);
  if (!outline.focused) fail('the terminal does not have the keyboard at the menu');
  if (!outline.outline) fail('the terminal has the keyboard and no outline shows it');
  const rows = await page.evaluate('window.velmok.terminal.rows');
  for (const keys of ['1', '3', '4']) await typed(page, keys, rows);
  const results = await pageScreen(page, rows);
  if (!results.some((line) => line.includes('6.250j'))) fail(`the keyboard alone: no results on the screen:\n${results.join('\n')}`);
  await axe(page, 'the page, its results');
  await page.close();

  const site = await opened(browser, pathToFileURL(sitePage).href, {width: 1280, height: 900});
  await axe(site, 'the site');
  await site.close();

  // 200 % zoom of a 1280 by 900 window: 640 by 450 CSS pixels, two device
  // pixels each; 320 CSS pixels wide, as at 400 % zoom.
  for (const {name, width, height} of [{name: 'zoom-200', width: 640, height: 450},
                                       {name: 'width-320', width: 320, height: 600}]) {
    const zoomed = await opened(browser, pathToFileURL(pagePath).href, {
      before: (puppeteerPage) => puppeteerPage.setViewport({width, height, deviceScaleFactor: 2}),
    });
    const zoomedRows = await zoomed.evaluate('window.velmok.terminal.rows');
    for (const keys of ['1', '3', '4']) await typed(zoomed, keys, zoomedRows);
    await fits(zoomed, name, 9);
    await zoomed.screenshot(join(output, `velmok-${name}.png`));
    await zoomed.close();
  }
} catch (error) {
  fail(error.stack || String(error));
} finally {
  if (browser) await browser.close().catch(() => {});
  rmSync(work, {recursive: true, force: true, maxRetries: 10});
}
console.log(`${failures === 0 ? 1 : 0} passed, ${failures === 0 ? 0 : 1} failed`);
process.exit(failures === 0 ? 0 : 1);

// The page's figures for make bench: the size of velmok.html against the
// aim of 1 MiB, and in each browser engine of tests/web/browsers.mjs the
// time from the start of loading the page, opened from its file, to the
// menu handed to the terminal (the program's first wait for a typed line),
// beside the time that a bare page of the same terminal takes to be handed
// the same text without the program: the same file with the line
// discipline, the program and the page's script replaced by a few lines
// that open the terminal at the same size and write the text.  The ratio of
// the two medians, loads of both taken in turn in the same browser, is the
// program's own cost; the aim is 1.5 at most, and 300 ms in chromium.
//   node page_bench.mjs PAGE NODE_PROGRAM NODE_MODULES [LOADS]
import {spawnSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';

import {engines, launch, missing, until} from '../tests/web/browsers.mjs';

const [page, nodeProgram, nodeModules, loadsText] = process.argv.slice(2);
const loads = Number(loadsText || 7);
const work = mkdtempSync(join(tmpdir(), 'velmok-page-bench-'));

// What the program writes before its first read, with the line ends that
// the line discipline gives a terminal.
const menu = spawnSync(process.execPath, [nodeProgram], {input: '', stdio: ['pipe', 'pipe', 'ignore']})
  .stdout.toString('utf8').replace(/\n/g, '\r\n');

// The bare page: velmok.html's start check and terminal, its first and
// third scripts, and then a script of its own instead of the other four
// (the module's compilation, the line discipline, the module's script and
// the page's script).
function barePage(fontSize) {
  const html = readFileSync(page, 'utf8');
  const scripts = [...html.matchAll(/<script>[^]*?<\/script>\n?/g)];
  if (scripts.length !== 6) throw new Error(`${page}: ${scripts.length} scripts, not the six of make_page.mjs`);
  const end = (script) => script.index + script[0].length;
  const own = `<script>
var terminal = new Terminal({cols: 80, rows: 24, fontSize: ${fontSize}, screenReaderMode: true, cursorBlink: true, scrollback: 1000,
  fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, "Courier New", monospace'});
terminal.open(document.getElementById('terminal'));
terminal.write(${JSON.stringify(menu)});
window.bareShownAt = performance.now();
</script>
`;
  const file = join(work, `bare-${fontSize}.html`);
  writeFileSync(file, html.slice(0, scripts[1].index) + html.slice(scripts[2].index, end(scripts[2])) + own +
                      html.slice(end(scripts[5])));
  return pathToFileURL(file).href;
}

async function timeToText(browser, url, expression) {
  const tab = await browser.open(url);
  const time = await until(() => tab.evaluate(expression), (shown) => shown !== null, 30);
  await tab.close();
  if (time === null) throw new Error(`${url}: nothing shown in 30 s`);
  return time;
}

const median = (times) => [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];
const bytes = statSync(page).size;
console.log('velmok.html');
console.log(`  size  ${bytes} bytes (${(bytes / 1024).toFixed(0)} KiB), ${(100 * bytes / 1048576).toFixed(1)} % of the aim of 1 MiB`);
console.log(`  menu handed to the terminal, median of ${loads} loads each, against a bare page of the same terminal:`);
try {
  for (const engine of engines) {
    const lacking = missing(engine);
    if (lacking) {
      console.log(`  ${engine.padEnd(10)} not measured: ${lacking}`);
      continue;
    }
    const browser = await launch(engine, nodeModules, join(work, engine));
    try {
      const pageUrl = pathToFileURL(page).href + '?size=80x24';
      const probe = await browser.open(pageUrl);
      const fontSize = await until(() => probe.evaluate('window.velmok ? velmok.terminal.options.fontSize : null'),
                                   (size) => size !== null, 30);
      await probe.close();
      if (fontSize === null) throw new Error(`${pageUrl}: no terminal in 30 s`);
      const bareUrl = barePage(fontSize);
      const pageTimes = [], bareTimes = [];
      for (let i = 0; i < loads; ++i) {
        pageTimes.push(await timeToText(browser, pageUrl, 'window.velmok ? velmok.firstReadAt : null'));
        bareTimes.push(await timeToText(browser, bareUrl, 'window.bareShownAt === undefined ? null : bareShownAt'));
      }
      const [p, b] = [median(pageTimes), median(bareTimes)];
      const spread = (times) => `${Math.min(...times).toFixed(0)}-${Math.max(...times).toFixed(0)}`;
      console.log(`  ${engine.padEnd(10)} page ${p.toFixed(0).padStart(4)} ms (${spread(pageTimes)}), bare ${b.toFixed(0).padStart(4)} ms ` +
                  `(${spread(bareTimes)}), ratio ${(p / b).toFixed(2)}  [${browser.version}]`);
    } finally {
      await browser.close();
    }
  }
} finally {
  rmSync(work, {recursive: true, force: true});
}
console.log('  the aim: a ratio of 1.5 at most in every engine, and the page at 300 ms at most in chromium on an idle machine');

// Makes velmok.html, one file that needs nothing else: the page's template
// with the terminal's style sheet and script (@xterm/xterm), the line
// discipline (xterm-pty), the program (the module's script, the module
// embedded in it) and the page's own scripts written into it, each script
// built down by esbuild to the JavaScript of the oldest browsers that the
// page serves (`baseline`).
//   node make_page.mjs TEMPLATE OUTPUT VERSION NODE_MODULES MODULE_JS PAGE_JS START_CHECK_JS
import {readFileSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {join, resolve} from 'node:path';

const [template, output, version, nodeModules, moduleJs, pageJs, startCheckJs] = process.argv.slice(2);
const esbuild = createRequire(join(resolve(nodeModules), 'index.js'))('esbuild');

// The oldest browsers that run the page.  The language is built down to
// them here; what they must have of their own: WebAssembly, WeakRef
// (xterm.js: Chrome 84, Firefox 79, Safari 14.1) and Element.replaceChildren
// (xterm.js's rows: Chrome 86, Firefox 78, Safari 14).  Safari 15 is the
// last of iPhones that stay on iOS 15 (iPhone 6s, 7, the first SE).
const baseline = ['chrome86', 'edge86', 'firefox79', 'safari15', 'ios15'];

// A script built down to the baseline, and minified: xterm.js comes
// minified, and the others then take a fifth less room.  A script inside a
// page ends at the first "</script"; "<!--" may change how the rest is
// read.  Both are written differently with the same meaning in JavaScript
// (in a string, a template or a regular expression alike).
function script(file) {
  const built = esbuild.transformSync(readFileSync(file, 'utf8'), {target: baseline, minify: true, charset: 'utf8',
                                                                  legalComments: 'inline'});
  return built.code.replace(/<\/(script)/gi, '<\\/$1').replace(/<!--/g, '<\\!--');
}

const parts = {
  '@VERSION@': version,
  '@XTERM_CSS@': readFileSync(join(nodeModules, '@xterm/xterm/css/xterm.css'), 'utf8'),
  '@START_CHECK_JS@': script(startCheckJs),
  '@XTERM_JS@': script(join(nodeModules, '@xterm/xterm/lib/xterm.js')),
  '@PTY_JS@': script(join(nodeModules, 'xterm-pty/index.js')),
  '@MODULE_JS@': script(moduleJs),
  '@PAGE_JS@': script(pageJs),
};
let page = readFileSync(template, 'utf8');
for (const [marker, text] of Object.entries(parts)) {
  if (!page.includes(marker)) throw new Error(`${template} has no ${marker}`);
  page = page.split(marker).join(text);
}
writeFileSync(output, page);

// Makes velmok.html, one file that needs nothing else: the page's template
// with the terminal's style sheet and script (@xterm/xterm), the line
// discipline (xterm-pty), the program (the module's script, the module
// embedded in it) and the page's own script written into it.
//   node make_page.mjs TEMPLATE OUTPUT VERSION NODE_MODULES MODULE_JS PAGE_JS
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

const [template, output, version, nodeModules, moduleJs, pageJs] = process.argv.slice(2);

// A script inside a page ends at the first "</script"; "<!--" may change how
// the rest is read.  Both are written differently with the same meaning in
// JavaScript (in a string, a template or a regular expression alike).
function inline(text) {
  return text.replace(/<\/(script)/gi, '<\\/$1').replace(/<!--/g, '<\\!--')
    .replace(/\n\/\/# sourceMappingURL=.*$/gm, '');
}

const parts = {
  '@VERSION@': version,
  '@XTERM_CSS@': readFileSync(join(nodeModules, '@xterm/xterm/css/xterm.css'), 'utf8'),
  '@XTERM_JS@': inline(readFileSync(join(nodeModules, '@xterm/xterm/lib/xterm.js'), 'utf8')),
  '@PTY_JS@': inline(readFileSync(join(nodeModules, 'xterm-pty/index.js'), 'utf8')),
  '@MODULE_JS@': inline(readFileSync(moduleJs, 'utf8')),
  '@PAGE_JS@': inline(readFileSync(pageJs, 'utf8')),
};
let page = readFileSync(template, 'utf8');
for (const [marker, text] of Object.entries(parts)) {
  if (!page.includes(marker)) throw new Error(`${template} has no ${marker}`);
  page = page.split(marker).join(text);
}
writeFileSync(output, page);

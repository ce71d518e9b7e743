// Makes velmok.html, one file that needs nothing else: the page's template
// (velmok.html.in) with the terminal's style sheet and script
// (@xterm/xterm), the line discipline (xterm-pty), the program (its
// module in base64 in compile_module.js, which compiles it before the
// terminal's script is read, and the module's script, emscripten's, which
// makes an instance of it) and the page's own scripts (start_check.js,
// spoken.js, page.js) written into it, each script built down by esbuild to the
// JavaScript of the oldest browsers that the page serves (`baseline`).
// With a SITE_DIRECTORY, also the site, velmok as an app that installs and
// works offline: the same page as index.html with the links of the app,
// its manifest (manifest.webmanifest), its service worker
// (service-worker.js) and its icons, drawn from icon.svg by rsvg-convert.
//   node make_page.mjs OUTPUT VERSION NODE_MODULES MODULE_JS MODULE_WASM [SITE_DIRECTORY RSVG_CONVERT]
import {execFileSync} from 'node:child_process';
import {mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

const [output, version, nodeModules, moduleJs, moduleWasm, siteDirectory, rsvgConvert] = process.argv.slice(2);
const web = dirname(fileURLToPath(import.meta.url));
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
function script(text) {
  const built = esbuild.transformSync(text, {target: baseline, minify: true, charset: 'utf8', legalComments: 'inline'});
  return built.code.replace(/<\/(script)/gi, '<\\/$1').replace(/<!--/g, '<\\!--');
}
const scriptFile = (file) => script(readFileSync(file, 'utf8'));

// Each marker of `template` replaced by its text.
function filled(template, parts) {
  let text = readFileSync(join(web, template), 'utf8');
  for (const [marker, part] of Object.entries(parts)) {
    if (!text.includes(marker)) throw new Error(`${template} has no ${marker}`);
    text = text.split(marker).join(part);
  }
  return text;
}

// The page asks for nothing beyond itself; the site's page also for its
// manifest, its icons and its service worker, from its own folder.
// 'unsafe-eval' beside 'wasm-unsafe-eval': Safari before 16 and Chrome
// before 97 compile WebAssembly only under the former.
const policy = "default-src 'none'; script-src 'unsafe-inline' 'unsafe-eval' 'wasm-unsafe-eval'; " +
               "style-src 'unsafe-inline'; img-src data:; font-src data:";
const sitePolicy = policy.replace('img-src data:', "img-src 'self' data:") + "; manifest-src 'self'; worker-src 'self'";

const scripts = {
  '@XTERM_CSS@': readFileSync(join(nodeModules, '@xterm/xterm/css/xterm.css'), 'utf8'),
  '@START_CHECK_JS@': scriptFile(join(web, 'start_check.js')),
  '@COMPILE_MODULE_JS@': script(filled('compile_module.js', {'@MODULE_BASE64@': readFileSync(moduleWasm).toString('base64')})),
  '@XTERM_JS@': scriptFile(join(nodeModules, '@xterm/xterm/lib/xterm.js')),
  '@PTY_JS@': scriptFile(join(nodeModules, 'xterm-pty/index.js')),
  '@MODULE_JS@': scriptFile(moduleJs),
  '@SPOKEN_JS@': scriptFile(join(web, 'spoken.js')),
  '@PAGE_JS@': scriptFile(join(web, 'page.js')),
};
const page = (contentSecurityPolicy, siteLinks) => filled('velmok.html.in', {
  '@VERSION@': version, '@CONTENT_SECURITY_POLICY@': contentSecurityPolicy, '@SITE_LINKS@': siteLinks, ...scripts});
writeFileSync(output, page(policy, ''));

if (siteDirectory) {
  mkdirSync(siteDirectory, {recursive: true});
  // The icons: 192 and 512 pixels for the manifest, the larger one also
  // maskable (the drawing keeps inside the circle that a mask leaves), and
  // the 180 pixels of the home screen of an iPhone or iPad.
  const icons = [{file: 'icon-192.png', size: 192}, {file: 'icon-512.png', size: 512},
                 {file: 'apple-touch-icon.png', size: 180}];
  for (const {file, size} of icons) {
    execFileSync(rsvgConvert, ['--width', String(size), '--height', String(size), '--format', 'png',
                               '--output', join(siteDirectory, file), join(web, 'icon.svg')]);
  }
  const manifestIcons = [
    {src: 'icon-192.png', sizes: '192x192', type: 'image/png', purpose: 'any'},
    {src: 'icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'any'},
    {src: 'icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable'},
  ];
  const links = '<link rel="manifest" href="manifest.webmanifest">\n' +
                '<link rel="icon" type="image/png" sizes="192x192" href="icon-192.png">\n' +
                '<link rel="apple-touch-icon" href="apple-touch-icon.png">';
  writeFileSync(join(siteDirectory, 'index.html'), page(sitePolicy, links));
  writeFileSync(join(siteDirectory, 'manifest.webmanifest'),
                filled('manifest.webmanifest', {'@ICONS@': JSON.stringify(manifestIcons, null, 2).replace(/\n/g, '\n  ')}));
  const cached = ['index.html', 'manifest.webmanifest', ...icons.map((icon) => icon.file)];
  writeFileSync(join(siteDirectory, 'service-worker.js'),
                script(filled('service-worker.js', {'@VERSION@': version, '@FILES@': JSON.stringify(cached)})));
}

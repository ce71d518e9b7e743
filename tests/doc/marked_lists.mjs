// The lists that the developer documents give of what the tree defines,
// against the tree.  Each list is marked by HTML comments, which do not
// show when the Markdown is rendered: it begins after
// `<!-- list: KIND -->` and ends at `<!-- end of list -->` or at the end of
// its paragraph, list item or table (a blank line, the next item, a
// heading).  Its items are the names in backquotes without a blank (in a
// table, those of its first column), without `build/` before them or `:`
// after them, and they must be the whole set of KIND and nothing else:
//   presets             the configure presets of CMakePresets.json, the
//                       hidden ones aside
//   builds              the Makefile's BUILDS: the trees that make check
//                       (before the sanitizer build) and make package build
//   linux-processors    the presets of the Linux processors, the rows of
//                       cmake/linux_processors.txt
//   linux-cross-builds  those of them whose programs run under qemu
//   suite-prefixes      the prefixes of the names of the suites that the
//                       release build runs on another build's programs
//                       (suitePrefixes below)
//   FOLDER/             the files of that folder
// Each kind but FOLDER/ is marked once at least.
import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {trackedFiles} from './tree_paths.mjs';

const read = (tree, path) => readFileSync(join(tree, path), 'utf8');

// The rows of cmake/linux_processors.txt, each as its columns.
function processorRows(tree) {
  return read(tree, 'cmake/linux_processors.txt').split('\n')
      .filter((line) => !line.startsWith('#') && line.trim() !== '')
      .map((line) => line.trim().split(/\s+/));
}
const crossBuilds = (tree) => processorRows(tree).filter((row) => row[4] !== '-').map((row) => row[0]);

// The prefixes of the suites of other builds' programs, from the tests'
// CMake files: the names given to velmok_windows_suites (the Windows
// builds under Wine), the presets of the Linux cross builds when
// velmok_emulated_suites runs their suites under qemu, and every prefix
// written out in a test's name or in VELMOK_TEST_PREFIX ("wasm:"); their
// comments aside.
function suitePrefixes(tree) {
  const wiring = trackedFiles(tree).filter((path) => /^tests\/(?:.*\/)?(?:CMakeLists\.txt|[^/]*\.cmake)$/.test(path))
      .map((path) => read(tree, path).replace(/(^|\s)#.*$/gm, '$1')).join('\n');
  const prefixes = new Set();
  for (const [, prefix] of wiring.matchAll(/\bvelmok_windows_suites\((\w+)\s/g)) prefixes.add(prefix);
  if (/\bvelmok_emulated_suites\(\$\{preset\}/.test(wiring)) crossBuilds(tree).forEach((preset) => prefixes.add(preset));
  for (const [, prefix] of wiring.matchAll(/(?:\bNAME\s+|\bTEST_PREFIX\s+"|\bvelmok_page_test\()([a-z][a-z0-9]*):/g)) {
    prefixes.add(prefix);
  }
  return [...prefixes];
}

// The Makefile's BUILDS, as make expands it (not as a part of a make that
// runs the tests, whose options it would take).
function makeBuilds(tree) {
  const env = {...process.env};
  for (const name of ['MAKEFLAGS', 'MFLAGS', 'MAKELEVEL', 'MAKEOVERRIDES']) delete env[name];
  const output = execFileSync('make', ['-s', '--no-print-directory', '-C', tree, '-f', 'Makefile',
                                       '--eval=velmok-list-builds: ; @echo $(BUILDS)', 'velmok-list-builds'],
                              {encoding: 'utf8', env});
  return output.trim().split(/\s+/);
}

const kinds = {
  'presets': (tree) => JSON.parse(read(tree, 'CMakePresets.json')).configurePresets
      .filter((preset) => !preset.hidden).map((preset) => preset.name),
  'builds': makeBuilds,
  'linux-processors': (tree) => processorRows(tree).map((row) => row[0]),
  'linux-cross-builds': crossBuilds,
  'suite-prefixes': suitePrefixes,
};

// The files of a folder of the tree.
const folderFiles = (tree, folder) => trackedFiles(tree)
    .filter((path) => path.startsWith(folder) && !path.slice(folder.length).includes('/'))
    .map((path) => path.slice(folder.length));

// The items of the list that begins at `start` of `text`.
function itemsAt(text, start) {
  const rest = text.slice(start);
  const end = rest.search(/<!-- end of list -->|\n[ \t]*\n|\n[ \t]*(?:[-*+]|\d+\.)[ \t]|\n#/);
  const list = end < 0 ? rest : rest.slice(0, end);
  // In a table, its first column; the row of dashes has none.
  const table = /^\s*\n?\s*\|/.test(list);
  const parts = table ? list.split('\n').map((row) => /^\s*\|([^|]*)\|/.exec(row)?.[1] ?? '') : [list];
  return parts.flatMap((part) => [...part.matchAll(/`([^`\s]+)`/g)].map((match) =>
    match[1].replace(/^build\//, '').replace(/:$/, '')));
}

// Checks every marked list of `documents` ({label, text}); calls
// fail(where, message) for each that is wrong.  Returns the number of
// lists checked.
export function checkMarkedLists(tree, documents, fail) {
  const sets = new Map();
  const setOf = (kind) => {
    if (!sets.has(kind)) sets.set(kind, kind.endsWith('/') ? folderFiles(tree, kind) : kinds[kind](tree));
    return sets.get(kind);
  };
  const marked = new Set();
  let checked = 0;
  for (const {label, text} of documents) {
    for (const match of text.matchAll(/(?<!`)<!-- list: (\S+) -->/g)) {  // not one shown in backquotes
      const [, kind] = match;
      const where = `${label}:${text.slice(0, match.index).split('\n').length}`;
      if (!(kind in kinds) && !kind.endsWith('/')) {
        fail(where, `a list of ${kind}: no such kind (${Object.keys(kinds).join(', ')}, FOLDER/)`);
        continue;
      }
      checked += 1;
      marked.add(kind);
      const items = itemsAt(text, match.index + match[0].length);
      const real = setOf(kind);
      const missing = real.filter((name) => !items.includes(name));
      const other = items.filter((name) => !real.includes(name));
      if (missing.length > 0) fail(where, `the list of ${kind} does not name ${missing.join(', ')}`);
      if (other.length > 0) fail(where, `the list of ${kind} names ${other.join(', ')}, not of them`);
    }
  }
  for (const kind of Object.keys(kinds)) {
    if (!marked.has(kind)) fail(documents.map(({label}) => label).join(', '), `no list of ${kind} is marked`);
  }
  return checked;
}

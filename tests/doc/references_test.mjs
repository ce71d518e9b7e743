// The developer documents and the comments of the sources against the
// source tree.  In the documents: every path they name in backquotes exists
// (a folder with its slash, `<name>` standing for any one folder or file
// name, `{a,b}` for each of a and b, `*` for any part of a name); every
// routine named just before a file, as in
// "`read_next_chunk` (`console/unit.cpp`)", is in that file; every
// `path:line` names a line of that file, and the routine named just before
// it is on that line; every marked list of presets, builds, processors,
// suites' prefixes or a folder's files names that whole set
// (marked_lists.mjs).  A path is read from the top of the tree, or from
// the folder that its list item or table begins with, or that its
// section's heading names ("### runtime/").  Not paths of the tree:
// `build/...`, absolute paths, `../...`, and names with a dot in a folder
// (test names, build files).  In the sources: every path of the tree that
// a comment names exists (comment_paths.mjs).  In every text file: no mark
// of a merge conflict (conflict_markers.mjs).  A failure names the file's
// line.
//   node references_test.mjs SOURCE_TREE DOCUMENT...
import {readFileSync, statSync} from 'node:fs';
import {join, relative, resolve} from 'node:path';
import {checkCommentPaths} from './comment_paths.mjs';
import {checkConflictMarkers} from './conflict_markers.mjs';
import {checkMarkedLists} from './marked_lists.mjs';
import {expand, matches as matchesIn} from './tree_paths.mjs';

const [tree, ...documents] = process.argv.slice(2).map((path) => resolve(path));
let failures = 0, checked = 0;
function fail(where, message) {
  failures += 1;
  console.log(`${where}: ${message}`);
}

// A path of the source tree, as the documents write one: a folder or a file
// name, at least one slash, no blank.
function isSourcePath(text) {
  if (!/^[A-Za-z0-9_.<>{},*-]+(\/[A-Za-z0-9_.<>{},*-]*)+$/.test(text)) return false;
  if (text.startsWith('build/') || text.startsWith('../')) return false;
  return !text.split('/').slice(0, -1).some((folder) => folder.includes('.'));
}

// The files and folders of the tree that `pattern` names, read from `base`.
const matches = (pattern, base = '') => matchesIn(tree, pattern, base);

// The routine's own name: the last part of a qualified name, without its
// arguments.
const ownName = (name) => name.replace(/\(.*\)$/, '').split('::').pop();
const namedIn = (name, text) => new RegExp(`\\b${ownName(name).replace(/[.*+?^$()|[\]\\]/g, '\\$&')}\\b`).test(text);

// The folders that a path at `offset` of `text` may be read from: the top
// of the tree, the folder that begins its list item, the folder that its
// section's heading names.
function basesAt(text, offset) {
  const before = text.slice(0, offset).split('\n');
  const bases = [''];
  for (let i = before.length - 1; i >= 0; --i) {
    if (before[i] === '' || /^#/.test(before[i])) break;
    if (/^\s*- /.test(before[i])) {
      const folder = /`([\w.-]+(?:\/[\w.-]+)*\/)`/.exec(before[i]);
      if (folder) bases.push(folder[1]);
      break;
    }
  }
  const heading = before.reverse().find((line) => /^#{1,4} /.test(line));
  const folder = heading && /^#{1,4} `?([\w.-]+(?:\/[\w.-]+)*\/)`?\s*$/.exec(heading);
  if (folder) bases.push(folder[1]);
  return bases;
}

// The folder of `bases` that holds the first folder or file of `path`.
function baseOf(path, bases) {
  const first = path.split('/')[0];
  return bases.find((base) => expand(first).some((name) => matches(name, base).length > 0)) ?? '';
}

for (const document of documents) {
  const text = readFileSync(document, 'utf8');
  const label = relative(tree, document);
  const lineOf = (offset) => text.slice(0, offset).split('\n').length;

  // Every path in backquotes.
  for (const match of text.matchAll(/`([^`\s]+)`/g)) {
    const [path, line] = match[1].split(/:(?=\d+(?:-\d+)?$)/);
    if (!isSourcePath(path)) continue;
    const where = `${label}:${lineOf(match.index)}`;
    checked += 1;
    const base = baseOf(path, basesAt(text, match.index));
    for (const alternative of expand(path)) {
      const found = matches(alternative, base);
      if (found.length === 0) {
        fail(where, `\`${match[1]}\`: no ${join(base, alternative)} in the tree`);
      } else if (line !== undefined) {
        const [first, last = first] = line.split('-').map(Number);
        const lines = readFileSync(found[0], 'utf8').split('\n');
        if (last > lines.length || first < 1 || first > last) fail(where, `\`${match[1]}\`: ${alternative} has ${lines.length} lines`);
      }
    }
  }

  // A routine before the file it is in: `name` (`path`), `name` call
  // (`path`: ...), or several names joined by commas and "and" or "or"; a
  // routine before path:line.
  const flat = text.replace(/\n/g, ' ');
  const routineThenFile =
      /((?:`[A-Za-z_~][\w:~<>]*(?:\(\))?`(?:,? (?:and|or) |, ))*`[A-Za-z_~][\w:~<>]*(?:\(\))?`)(?: calls?)? \(`([^`]+)`[):;]/g;
  for (const match of flat.matchAll(routineThenFile)) {
    const [path, line] = match[2].split(/:(?=\d+(?:-\d+)?$)/);
    if (!isSourcePath(path) || expand(path).length !== 1 || /[<*]/.test(path)) continue;
    const where = `${label}:${lineOf(match.index)}`;
    const found = matches(path, baseOf(path, basesAt(text, match.index))).filter((file) => statSync(file).isFile());
    if (found.length === 0) continue;  // said above
    let lines = readFileSync(found[0], 'utf8');
    if (line !== undefined) {
      const [first, last = first] = line.split('-').map(Number);
      lines = lines.split('\n').slice(first - 1, last).join('\n');
    }
    for (const name of match[1].match(/`[^`]+`/g).map((quoted) => quoted.slice(1, -1))) {
      checked += 1;
      if (!namedIn(name, lines)) fail(where, `\`${name}\` is not in ${match[2]}`);
    }
  }
}

const lists = checkMarkedLists(tree, documents.map((document) => ({
  label: relative(tree, document), text: readFileSync(document, 'utf8')})), fail);
const commentPaths = checkCommentPaths(tree, fail);
const textFiles = checkConflictMarkers(tree, fail);
console.log(`${checked} references and ${lists} lists checked in ${documents.length} documents, ` +
            `${commentPaths} paths in the sources' comments, ${textFiles} text files without a merge conflict; ` +
            `${failures} wrong`);
process.exit(failures === 0 ? 0 : 1);

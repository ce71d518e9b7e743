// The files and folders that the comments of the sources name: each path
// of the tree that a comment gives exists.  The sources: C and C++ (.c,
// .cpp, .hpp), JavaScript (.js, .mjs), CMake (CMakeLists.txt, .cmake) and
// the shell (.sh, the Makefile, the scripts of tools/ and .ci/).  A path in
// a comment is a word with a slash whose first folder is one of the tree's
// top-level folders or one beside the file (in its folder or one above
// it), read from there; `<name>` and `*` stand for any name, `{a,b}` for
// each.  Not paths of the tree: absolute paths, ../..., build/... (the
// build trees), paths that begin with a variable (`$`, `<name>/`).
import {readFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {expand, isWildcard, matches, trackedFiles} from './tree_paths.mjs';

const cLike = /\.(?:c|cpp|hpp|js|mjs)$/;
const hashCommented = /(?:^|\/)(?:CMakeLists\.txt|Makefile|[^/]+\.(?:cmake|sh))$|^(?:tools|\.ci)\/[^/]+$/;

// The comments of a C, C++ or JavaScript file, each with its offset:
// `//` to the end of the line and `/* ... */`, outside strings, characters,
// template texts and (in JavaScript) regular expressions.
function cLikeComments(text, javascript) {
  const comments = [];
  let i = 0;
  let last = '';  // the last character of code that is not a blank
  while (i < text.length) {
    const c = text[i];
    if (c === '/' && text[i + 1] === '/') {
      const end = text.indexOf('\n', i);
      const stop = end < 0 ? text.length : end;
      comments.push([i, text.slice(i + 2, stop)]);
      i = stop;
    } else if (c === '/' && text[i + 1] === '*') {
      const end = text.indexOf('*/', i + 2);
      const stop = end < 0 ? text.length : end;
      comments.push([i, text.slice(i + 2, stop)]);
      i = stop + 2;
    } else if (c === '"' || c === "'" || (javascript && c === '`') ||
               (javascript && c === '/' && (last === '' || /[(,=:[!&|?{};+\-*%<>~^]/.test(last)))) {
      // A string, a character, a template text or a regular expression: to
      // its closing quote, past escaped characters (and for a regular
      // expression, past its character classes).
      let j = i + 1;
      let inClass = false;
      while (j < text.length && (text[j] !== c || inClass) && !(c !== '`' && text[j] === '\n')) {
        if (text[j] === '\\') j += 1;
        else if (c === '/' && text[j] === '[') inClass = true;
        else if (c === '/' && text[j] === ']') inClass = false;
        j += 1;
      }
      i = j + 1;
      last = c;
    } else {
      if (!/\s/.test(c)) last = c;
      i += 1;
    }
  }
  return comments;
}

// The comments of a CMake file, a shell script or a Makefile: from a `#`
// that begins a word, outside quotes, to the end of its line.
function hashComments(text) {
  const comments = [];
  let quote = '';
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (quote) {
      if (c === '\\' && quote === '"') i += 1;
      else if (c === quote) quote = '';
    } else if (c === '"' || (c === "'" && /[\s=(]/.test(text[i - 1] ?? ' '))) {
      quote = c;
    } else if (c === '#' && /\s/.test(text[i - 1] ?? '\n')) {
      const end = text.indexOf('\n', i);
      const stop = end < 0 ? text.length : end;
      comments.push([i, text.slice(i + 1, stop)]);
      i = stop;
    }
  }
  return comments;
}

// The words of a comment that are written as paths: names joined by
// slashes, not after another part of a path, an address or a variable.
const pathWords = (comment) => [...comment.matchAll(/(?<![\w.<>*}$~:/-])((?:[\w.<>*-]|\{[\w.,-]*\})+(?:\/(?:[\w.<>*-]|\{[\w.,-]*\})*)+)/g)]
    .map((match) => [match.index, match[1].replace(/\.+$/, '')]);

// Checks every path in the comments of the tree's sources; calls
// fail(where, message) for each that is not there.  Returns the number of
// paths checked.
export function checkCommentPaths(tree, fail) {
  const topFolders = new Set(matches(tree, '*/').map((path) => path.slice(tree.replace(/\/$/, '').length + 1)));
  let checked = 0;
  for (const file of trackedFiles(tree)) {
    const javascript = /\.m?js$/.test(file);
    if (!cLike.test(file) && !hashCommented.test(file)) continue;
    const text = readFileSync(join(tree, file), 'utf8');
    const comments = cLike.test(file) ? cLikeComments(text, javascript) : hashComments(text);
    // The folders that a path may be read from: the file's own and those
    // above it, then the top of the tree.
    const bases = [];
    for (let folder = dirname(file); folder !== '.'; folder = dirname(folder)) bases.push(folder);
    bases.push('');
    for (const [offset, comment] of comments) {
      for (const [at, path] of pathWords(comment)) {
        const first = path.split('/')[0];
        if (first === '' || first === '.' || first === '..' || first === 'build' || isWildcard(first)) continue;
        const candidates = bases.filter((base) => base === '' ? expand(first).some((name) => topFolders.has(name)) :
          expand(first).some((name) => matches(tree, name + '/', base).length > 0));
        if (candidates.length === 0) continue;
        checked += 1;
        if (candidates.some((base) => expand(path).every((alternative) => matches(tree, alternative, base).length > 0))) continue;
        const line = text.slice(0, offset).split('\n').length + comment.slice(0, at).split('\n').length - 1;
        fail(`${file}:${line}`, `the comment names ${path}, which is not in the tree`);
      }
    }
  }
  return checked;
}

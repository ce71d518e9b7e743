// The files and folders of the source tree, as the developer documents and
// the comments of the sources name them: `<name>` and `*` stand for any one
// name or any part of one, `{a,b}` for each of a and b, a trailing slash
// for a folder.
import {execFileSync} from 'node:child_process';
import {existsSync, readdirSync, statSync} from 'node:fs';
import {join} from 'node:path';

// The alternatives of {a,b}, each in turn.
export function expand(pattern) {
  const brace = /\{([^{}]*)\}/.exec(pattern);
  if (!brace) return [pattern];
  return brace[1].split(',').flatMap((choice) =>
    expand(pattern.slice(0, brace.index) + choice + pattern.slice(brace.index + brace[0].length)));
}

// Whether one part of a path stands for any name.
export const isWildcard = (part) => /^(?:<[^>]*>|\*)$/.test(part);

// The files and folders under `tree`/`base` that `pattern` names.
export function matches(tree, pattern, base = '') {
  const folder = pattern.endsWith('/');
  const parts = pattern.replace(/\/$/, '').split('/');
  let found = [join(tree, base)];
  for (const part of parts) {
    const wanted = new RegExp('^' + part.replace(/[.+?^$()|[\]\\]/g, '\\$&').replace(/<[^>]*>|\*/g, '[^/]*') + '$');
    found = found.flatMap((at) => {
      if (!existsSync(at) || !statSync(at).isDirectory()) return [];
      return readdirSync(at).filter((name) => name !== '.git' && wanted.test(name)).map((name) => join(at, name));
    });
  }
  return found.filter((path) => !folder || statSync(path).isDirectory());
}

// The files of the tree, relative to it: those that git tracks, or, out of
// a git checkout, every file but those of build/ and of hidden folders.
export function trackedFiles(tree) {
  try {
    return execFileSync('git', ['-C', tree, 'ls-files', '-z'], {encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore']})
        .split('\0').filter((path) => path !== '' && existsSync(join(tree, path)));
  } catch {
    const walk = (folder) => readdirSync(join(tree, folder), {withFileTypes: true}).flatMap((entry) => {
      const path = folder === '' ? entry.name : `${folder}/${entry.name}`;
      if (entry.isDirectory()) return entry.name.startsWith('.') || path === 'build' ? [] : walk(path);
      return [path];
    });
    return walk('');
  }
}

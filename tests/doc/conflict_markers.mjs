// No text file of the tree holds what git leaves of a merge that it could
// not make: a line that begins with seven '<' or seven '>' and a blank (or
// ends there), and a line of seven '=' between them.
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {trackedFiles} from './tree_paths.mjs';

const ours = new RegExp(`^${'<'.repeat(7)}(?: |$)`);
const theirs = new RegExp(`^${'>'.repeat(7)}(?: |$)`);
const between = '='.repeat(7);

// Checks every text file of the tree; calls fail(where, message) for each
// marker.  Returns the number of files checked.
export function checkConflictMarkers(tree, fail) {
  let checked = 0;
  for (const file of trackedFiles(tree)) {
    const bytes = readFileSync(join(tree, file));
    if (bytes.subarray(0, 8000).includes(0)) continue;  // not text
    checked += 1;
    let open = false;
    bytes.toString('utf8').split('\n').forEach((line, index) => {
      const where = `${file}:${index + 1}`;
      if (ours.test(line)) {
        open = true;
        fail(where, 'the start of a merge conflict');
      } else if (theirs.test(line)) {
        open = false;
        fail(where, 'the end of a merge conflict');
      } else if (open && line.replace(/\r$/, '') === between) {
        fail(where, 'the middle of a merge conflict');
      }
    });
  }
  return checked;
}

// What a screen reader says of the page: each screen of the program once,
// in order, as the program wrote it.  The terminal's own live region is
// filled character by character as the rows are drawn, emptied at every
// key, and repeats a line that is drawn again; instead the page gathers
// the records that the program writes and, when the program waits for a
// line (a read) or has ended, hands what it wrote since as one message
// to a polite live region with the role of a log (#spoken, read by every
// screen reader that reads live regions).  The terminal's rows stay in the
// page for the screen reader's review.
//   var spoken = velmokSpoken(region, terminalElement);
//                           the terminal's own live region (in its element)
//                           off and hidden
//   spoken.written(bytes)   a record of the program (UTF-8 bytes)
//   spoken.screen(after)    the program waits or has ended: speak what it
//                           wrote, and then `after`, a line of the page
//   spoken.say(text)        a message of the page (the status line, the hint)
window.velmokSpoken = function (region, terminalElement) {
  'use strict';
  var decoder = new TextDecoder('utf-8');
  var gathered = '';
  // A log that is read once: older messages go, so that the page stays
  // small however long it is used (a removal is not announced).
  var kept = 20;

  var own = terminalElement.querySelector('.live-region');
  if (own) {
    own.setAttribute('aria-live', 'off');
    own.setAttribute('aria-hidden', 'true');
  }

  // A message waits, and those after it with it, in order:
  // - until the page has loaded and the browser has told the screen reader
  //   so: Orca starts the page's live regions anew at that news and drops
  //   what they said before (the menu, written while the page loads).  One
  //   frame after the load event, the news has gone;
  // - a screen's, until the terminal has redrawn its rows for the screen
  //   reader (at once after it has drawn the screen, or up to a second
  //   later when it redrew them in the last second): a screen reader that
  //   is handed many changes at once drops the additions among them (Orca
  //   43 does when more than 50 wait), and a new screen changes every row.
  //   The message comes after the rows, when few wait behind it; if the
  //   rows do not change, after a second and a half.
  var waiting = [];
  var loaded = document.readyState === 'complete';
  // The wait for the rows, while a screen's message waits for them.
  var rowsDue = null;

  function release() {
    if (!loaded || rowsDue !== null) return;
    var messages = waiting;
    waiting = [];
    messages.forEach(add);
  }
  function rowsRedrawn() {
    if (rowsDue === null) return;
    clearTimeout(rowsDue);
    rowsDue = null;
    release();
  }
  if (!loaded) {
    window.addEventListener('load', function () {
      requestAnimationFrame(function () {
        setTimeout(function () {
          loaded = true;
          release();
        }, 0);
      });
    });
  }
  var rows = terminalElement.querySelector('.xterm-accessibility-tree');
  if (rows) {
    // The rows of one redrawing change in one task: the message follows
    // in the next.
    new MutationObserver(function () {
      if (rowsDue !== null) setTimeout(rowsRedrawn, 0);
    }).observe(rows, {childList: true, subtree: true, characterData: true});
  }

  // A message in a paragraph of its own: an addition to the log, which
  // screen readers speak as it comes.
  function add(text) {
    var message = document.createElement('p');
    message.textContent = text;
    region.appendChild(message);
    while (region.childNodes.length > kept) region.removeChild(region.firstChild);
  }

  // The text of the screen's lines as spoken: no escape sequence (the
  // screen's clearing), the blanks that align a column as one, no empty
  // line; the lines joined by a blank, as every browser gives them.
  function readable(text) {
    return text.replace(/\x1b\[[0-?]*[ -\/]*[@-~]/g, '').replace(/\x1b[@-_]/g, '')
      .split(/[\r\n]+/).map(function (line) {
        return line.replace(/[\x00-\x1f\x7f]/g, '').replace(/\s+/g, ' ').trim();
      }).filter(function (line) { return line !== ''; }).join(' ');
  }

  return {
    written: function (bytes) {
      gathered += decoder.decode(bytes, {stream: true});
    },
    screen: function (after) {
      var text = readable(gathered + decoder.decode() + '\n' + (after || ''));
      gathered = '';
      if (text === '') return;
      waiting.push(text);
      if (rows && rowsDue === null) {
        rowsDue = setTimeout(rowsRedrawn, 1500);
      }
      release();
    },
    say: function (text) {
      text = readable(text);
      if (text === '') return;
      waiting.push(text);
      release();
    },
  };
};

// Text pasted into the screen typed as keys, as a terminal types a paste for
// glyf: each character as its key, a line break as Enter, a tab as Tab, so
// that pasted lines go out as names one after another. The browser's own
// paste keys (Ctrl+V, Shift+Insert) stay with it (web/page/page_keys.js) so
// that it raises the paste event.
'use strict';

function pastedKeys(text) {
  const keys = [];
  const key = (name, character) =>
    ({name, character, shift: false, ctrl: false, alt: false});
  const lines = text.split(/\r\n|\r|\n/);
  for (let i = 0; i < lines.length; ++i) {
    if (i > 0) keys.push(key('Enter', 0));
    for (const c of lines[i]) {
      if (c === '\t') keys.push(key('Tab', 0));
      else if (c.codePointAt(0) >= 0x20 && c.codePointAt(0) !== 0x7F) keys.push(key('', c.codePointAt(0)));
    }
  }
  return keys;
}

// onKey(key) gets each key of a paste into element.
function typePastes(element, onKey) {
  element.addEventListener('paste', (event) => {
    event.preventDefault();
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    for (const key of pastedKeys(text)) onKey(key);
  });
}

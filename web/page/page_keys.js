// Which keys the page keeps from the browser: only those the program acts on
// (the README's list: the keys that type, the editing keys, the send keys
// and Escape). A key the program would only refuse with a beep is worth
// more to the browser (zoom, find, print, the developer tools), so it goes
// there. Ctrl+F6 and Ctrl+Shift+F6, which the program has no use for, move
// the focus out of the screen, as Tab does elsewhere on the page.
'use strict';

// With Ctrl held, the PC keys the program acts on; Shift changes none of
// them (Ctrl wins on the PC's keyboard).
const kProgramCtrlNames = new Set(['Enter', 'Home', 'End', 'Backspace']);
const kProgramCtrlCharacters = new Set(['a', 'g']);
// Function keys the program uses, with nothing held.
const kProgramFunctionKeys = new Set(['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10']);

// key: as browserKeyOf (web/page/keyboard.js) makes it.
function programActsOn(key) {
  if (key.alt) return false;
  if (!key.name) {
    if (!key.ctrl) return true;  // typing: the field takes it or beeps
    return kProgramCtrlCharacters.has(String.fromCodePoint(key.character).toLowerCase());
  }
  if (/^F\d+$/.test(key.name)) return !key.shift && !key.ctrl && kProgramFunctionKeys.has(key.name);
  if (key.ctrl) return kProgramCtrlNames.has(key.name);
  // Shift+Insert pastes, as in a terminal (web/page/paste.js types the text).
  if (key.shift && key.name === 'Insert') return false;
  return true;
}

// The key that takes the focus out of the screen: 1 forwards, -1 backwards,
// 0 for any other key.
function leaveDirection(event) {
  if (event.key !== 'F6' || !event.ctrlKey || event.altKey) return 0;
  return event.shiftKey ? -1 : 1;
}

// What Tab would reach from element, in the page's order: the next (or,
// backwards, previous) control that takes the focus and can be seen.
function focusNeighbour(element, direction) {
  const all = [...document.querySelectorAll(
      'a[href], button, input, select, textarea, [tabindex]:not([tabindex="-1"])')]
    .filter((e) => e === element || (!e.disabled && e.getClientRects().length > 0));
  const at = all.indexOf(element);
  return at < 0 ? null : all[at + direction] || null;
}

// Moves the focus out of element at the leave key, before its own handlers.
function letFocusLeave(element) {
  element.addEventListener('keydown', (event) => {
    const direction = leaveDirection(event);
    if (direction === 0) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    const next = focusNeighbour(element, direction);
    if (next) next.focus();
    else element.blur();
  });
}

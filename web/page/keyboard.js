// Keyboard events as keys for the PC: the keys that type nothing by their
// position (KeyboardEvent.code), so that no layout moves them; the others by
// the character they type (KeyboardEvent.key), or with Ctrl or Alt held by
// their position's US character, as the PC's scan codes go by position. The
// PC key codes themselves are the C++ side's (web/browser_key.cc).
'use strict';

// DOM key names of the keys that type nothing, as web/browser_key.cc knows them.
const kNamedKeys = new Set([
  'Escape', 'Enter', 'Tab', 'Backspace', 'Insert', 'Delete', 'Home', 'End', 'PageUp',
  'PageDown', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'F1', 'F2', 'F3', 'F4', 'F5',
  'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12',
]);

// The US character of each key position a PC scan code stands for.
const kUsCharacters = {
  Minus: '-', Equal: '=', BracketLeft: '[', BracketRight: ']', Semicolon: ';', Quote: "'",
  Backquote: '`', Backslash: '\\', Comma: ',', Period: '.', Slash: '/', Space: ' ',
  IntlBackslash: '\\',
};

function usCharacterOf(code) {
  let m = /^Key([A-Z])$/.exec(code);
  if (m) return m[1].toLowerCase();
  m = /^(?:Digit|Numpad)([0-9])$/.exec(code);
  if (m) return m[1];
  return code in kUsCharacters ? kUsCharacters[code] : null;
}

// The key an event stands for: {name, character, shift, ctrl, alt}, or null.
function browserKeyOf(event) {
  if (event.isComposing || event.key === 'Dead' || event.key === 'Process') return null;
  // AltGr types a character (Windows reports it as Ctrl+Alt).
  const altGraph = event.getModifierState && event.getModifierState('AltGraph');
  const key = {
    name: '',
    character: 0,
    shift: event.shiftKey,
    ctrl: event.ctrlKey && !altGraph,
    alt: event.altKey && !altGraph,
  };
  const code = event.code === 'NumpadEnter' ? 'Enter' : event.code;
  if (kNamedKeys.has(code)) {
    key.name = code;
  } else if (kNamedKeys.has(event.key)) {
    key.name = event.key;  // the keypad's keys with Num Lock off, and keys with no code
  } else if ((key.ctrl || key.alt) && usCharacterOf(event.code) !== null) {
    key.character = usCharacterOf(event.code).codePointAt(0);
  } else if ([...event.key].length === 1) {
    key.character = event.key.codePointAt(0);
  } else {
    return null;
  }
  return key;
}

// Takes the keys of a focusable element for the PC while it has the focus,
// keeping the browser's own shortcuts (F1 help, F5 reload, Ctrl+A, Ctrl+G,
// Backspace, Tab) from acting on them. onKey(key) gets each key for which
// keeps(key) is true; the others are the browser's.
class PcKeyboard {
  constructor(element, onKey, keeps) {
    element.addEventListener('keydown', (event) => {
      if (event.key === 'Alt' || event.key === 'AltGraph') {
        event.preventDefault();  // a lone Alt would move the focus to the browser's menu
        return;
      }
      const key = browserKeyOf(event);
      if (key === null || !keeps(key)) return;
      event.preventDefault();
      onKey(key);
    });
  }
}

// The PC's keyboard on a phone or tablet: a tap on the screen brings up the
// on-screen keyboard (a hidden text field over the screen, whose input
// becomes key presses), and the keys such a keyboard lacks are buttons
// beside the screen. Keys a keyboard does send (a hardware one, or Enter
// and Backspace on some on-screen ones) still reach the screen's own key
// handler, as the field sits inside the screen.
'use strict';

// What the field holds between inputs: one character for Backspace to take.
const kFieldRest = ' ';
// How far a finger may move for its touch to count as a tap, in CSS pixels.
const kTapSlopPx = 10;

class TouchKeys {
  // screen: the focusable screen; field: the text field inside it; buttons:
  // the box of buttons, each with data-key naming its DOM key.
  constructor(screen, field, buttons, onKey) {
    this.field = field;
    this.onKey = onKey;
    this.composing = false;
    field.value = kFieldRest;
    // A tap, not the end of a swipe that scrolled the page. Taken before
    // the mouse events a tap makes, which would give the focus to the
    // screen itself and close the on-screen keyboard again.
    let start = null;
    screen.addEventListener('touchstart', (event) => {
      const t = event.changedTouches[0];
      start = {x: t.clientX, y: t.clientY};
    }, {passive: true});
    screen.addEventListener('touchend', (event) => {
      const t = event.changedTouches[0];
      const moved = !start || Math.hypot(t.clientX - start.x, t.clientY - start.y) > kTapSlopPx;
      start = null;
      if (moved) return;
      event.preventDefault();
      this.openKeyboard();
    });
    field.addEventListener('compositionstart', () => { this.composing = true; });
    field.addEventListener('compositionend', () => {
      this.composing = false;
      this.typed();
    });
    field.addEventListener('input', () => { if (!this.composing) this.typed(); });
    for (const button of buttons.querySelectorAll('button[data-key]')) {
      // Pressing a button leaves the focus (and the on-screen keyboard) where it is.
      button.addEventListener('mousedown', (event) => event.preventDefault());
      button.addEventListener('click', () => this.press({name: button.dataset.key, character: 0}));
    }
    const touch = matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
    buttons.hidden = !touch;
    window.addEventListener('touchstart', () => { buttons.hidden = false; }, {once: true, passive: true});
  }

  openKeyboard() {
    if (document.activeElement !== this.field) this.field.focus({preventScroll: true});
  }

  press(key) {
    this.onKey(Object.assign({shift: false, ctrl: false, alt: false}, key));
  }

  // What the field holds now against its rest: characters added are typed,
  // the rest character gone is a Backspace.
  typed() {
    const value = this.field.value;
    if (value.startsWith(kFieldRest)) {
      for (const ch of value.slice(kFieldRest.length)) {
        if (ch === '\n') this.press({name: 'Enter', character: 0});
        else this.press({name: '', character: ch.codePointAt(0)});
      }
    } else {
      this.press({name: 'Backspace', character: 0});  // and whatever replaced the rest
      for (const ch of value) this.press({name: '', character: ch.codePointAt(0)});
    }
    this.field.value = kFieldRest;
  }
}

// A steady cursor (and steady blinking text) for users who ask their system
// for reduced motion: the painter's blink timer runs only while they do not.
'use strict';

function followReducedMotion(painter) {
  const query = window.matchMedia('(prefers-reduced-motion: reduce)');
  const apply = () => {
    if (query.matches && painter.timer !== null) {
      clearInterval(painter.timer);
      painter.timer = null;
      painter.blinkPhase = 0;  // cursor and characters shown
      painter.paint();
    } else if (!query.matches && painter.timer === null) {
      painter.timer = setInterval(() => painter.tick(), kBlinkMs / 2);
    }
  };
  query.addEventListener('change', apply);
  apply();
}

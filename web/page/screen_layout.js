// How big the screen is in the window: as wide as its box, and short enough
// that what must stay in view below it (the status line, the MIDI output and
// the download) does so without scrolling, down to a height that keeps the
// screen usable. Refitted when the window or the device scale changes.
'use strict';

// CSS pixels of screen height below which the page scrolls instead.
const kSmallestScreenHeight = 150;
// Room kept under the last element that stays in view.
const kBottomMarginPx = 6;

class ScreenLayout {
  // box: the screen's box (its width bounds the screen); lastInView: the
  // element whose bottom edge must stay inside the window.
  constructor(painter, box, lastInView) {
    this.painter = painter;
    this.box = box;
    this.lastInView = lastInView;
    window.addEventListener('resize', () => this.fit());
    // What shows and hides around the screen (the note on MIDI, the end of a
    // run) moves the controls below it.
    new ResizeObserver(() => requestAnimationFrame(() => this.fit())).observe(box.parentElement);
    this.watchDeviceScale();
  }

  // Everything else on the page keeps its height whatever the screen's, so
  // what the window has left for the screen is its height less theirs; a
  // second pass catches lines that wrapped.
  fit() {
    for (let pass = 0; pass < 3; ++pass) {
      const screenHeight = this.painter.canvas.getBoundingClientRect().height;
      const bottom = this.lastInView.getBoundingClientRect().bottom + window.scrollY;
      const height = window.innerHeight - kBottomMarginPx - (bottom - screenHeight);
      const before = this.painter.fitted;
      this.painter.fit(this.box.clientWidth, Math.max(kSmallestScreenHeight, height));
      if (this.painter.fitted === before) break;
    }
    this.alignToDevicePixels();
  }

  // Text above the screen ends at fractions of a device pixel; a canvas
  // there would be resampled across two device pixels and blur. It moves
  // down and right by the fraction instead.
  alignToDevicePixels() {
    const canvas = this.painter.canvas;
    const ratio = window.devicePixelRatio || 1;
    canvas.style.position = 'relative';
    canvas.style.left = '0px';
    canvas.style.top = '0px';
    const r = canvas.getBoundingClientRect();
    const x = r.left + window.scrollX, y = r.top + window.scrollY;
    const nudge = (at) => (Math.ceil(at * ratio - 0.01) - at * ratio) / ratio;
    canvas.style.left = `${nudge(x)}px`;
    canvas.style.top = `${nudge(y)}px`;
  }

  // Zoom and moving the window to another monitor change the device scale,
  // not always with a resize.
  watchDeviceScale() {
    const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener('change', () => {
      this.fit();
      this.watchDeviceScale();
    }, {once: true});
  }
}

// The PC's text screen on a canvas: code page 437 glyphs, the 16
// colours of the colour adapter (or the monochrome adapter's attributes),
// blinking characters and the BIOS cursor in its shape. Cells are whole
// device pixels, so the screen stays crisp at any size; only cells that
// changed are painted again.
'use strict';

// A VGA text cell is 9 by 16 pixels.
const kCellAspect = 16 / 9;
// Device pixels across the narrowest cell: 80 of them fit a 320 px phone
// held upright at device scale 1.
const kSmallestCell = 3;

// The colour adapter's palette, by attribute colour number (blue 1, green 2,
// red 4, intensity 8; brown instead of dark yellow).
const kPcColours = [
  '#000000', '#0000AA', '#00AA00', '#00AAAA', '#AA0000', '#AA00AA', '#AA5500', '#AAAAAA',
  '#555555', '#5555FF', '#55FF55', '#55FFFF', '#FF5555', '#FF55FF', '#FFFF55', '#FFFFFF',
];
// A green monochrome monitor: off, normal and intense.
const kMonoColours = ['#000000', '#22BB44', '#88FF99'];

const kAttributeBlink = 0x80;
const kCursorHidden = 0x2000;  // start line bit 5 switches the cursor off
// Scan lines of a character cell as the BIOS counts them for the cursor.
const kColourCursorLines = 8;
const kMonoCursorLines = 14;
// The PC blinks characters at about 2 Hz and the cursor twice as fast.
const kBlinkMs = 267;

const kFontFamilies =
  '"DejaVu Sans Mono", "Cascadia Mono", Consolas, Menlo, "Liberation Mono", monospace';

// How a cell in an attribute looks: its foreground and background colours,
// whether it is underlined and whether it blinks. On the monochrome adapter
// (the rules tests/cases/monochrome_attributes.txt states) 00h, 08h, 80h and
// 88h show nothing, 70h is reverse, foreground 1 underlines and bit 3 is
// intensity.
function cellLook(attribute, mono) {
  const blink = (attribute & kAttributeBlink) !== 0;
  if (!mono) {
    return {fg: kPcColours[attribute & 0x0F], bg: kPcColours[(attribute >> 4) & 7], underline: false,
            blink};
  }
  const fg = attribute & 0x07;
  const bg = (attribute >> 4) & 0x07;
  const intense = (attribute & 0x08) !== 0;
  if (fg === 0 && bg === 0) return {fg: kMonoColours[0], bg: kMonoColours[0], underline: false, blink};
  if (fg === 0 && bg === 7) return {fg: kMonoColours[0], bg: kMonoColours[1], underline: false, blink};
  return {fg: kMonoColours[intense ? 2 : 1], bg: kMonoColours[0], underline: fg === 1, blink};
}

// cellLook of every attribute, per adapter, worked out once.
const kCellLooks = new Map();
function cellLooks(mono) {
  let looks = kCellLooks.get(mono);
  if (!looks) {
    looks = [];
    for (let attribute = 0; attribute < 256; ++attribute) looks.push(cellLook(attribute, mono));
    kCellLooks.set(mono, looks);
  }
  return looks;
}

class ScreenPainter {
  // rows and columns: the screen's size, as the simulated PC states it.
  constructor(canvas, glyphs, rows, columns) {
    this.canvas = canvas;
    this.rows = rows;
    this.columns = columns;
    this.ctx = canvas.getContext('2d', {alpha: false});
    this.glyphs = glyphs;  // the character of each code page 437 byte
    this.cells = new Uint16Array(this.rows * this.columns).fill(0x0720);
    this.cursor = {row: 0, column: 0, shape: 0x0607};
    this.mono = false;
    this.painted = new Int32Array(this.cells.length).fill(-1);
    this.blinkPhase = 0;  // counts half periods of the cursor
    this.cellWidth = 9;
    this.cellHeight = 16;
    this.fitted = '';  // the cell size and device scale the canvas was last fitted to
    this.shapeGlyphs = new Map();
    this.glyphsFitting = new Map();  // by code, for the font in use
    this.shown = false;  // the program has shown a screen
    this.timer = setInterval(() => this.tick(), kBlinkMs / 2);
  }

  // Fits the screen into a box of CSS pixels with whole device pixels per
  // cell. The canvas shows one of its pixels per device pixel, so its CSS
  // size follows the device scale (browser zoom changes it too).
  fit(cssWidth, cssHeight) {
    const ratio = window.devicePixelRatio || 1;
    const byWidth = Math.floor((cssWidth * ratio) / this.columns);
    const byHeight = Math.floor((cssHeight * ratio) / (this.rows * kCellAspect));
    const [w, h] = this.exactCell(Math.max(kSmallestCell, Math.min(byWidth, byHeight)), ratio,
                                  Math.max(kSmallestCell, Math.floor((cssHeight * ratio) / this.rows)));
    const fitted = `${w} ${h} ${ratio}`;
    if (fitted === this.fitted) return;
    this.fitted = fitted;
    this.cellWidth = w;
    this.cellHeight = h;
    this.canvas.width = w * this.columns;
    this.canvas.height = h * this.rows;
    this.canvas.style.width = `${(w * this.columns) / ratio}px`;
    this.canvas.style.height = `${(h * this.rows) / ratio}px`;
    // The largest size at which a wide glyph still fits the cell.
    this.ctx.font = `100px ${kFontFamilies}`;
    const wide = this.ctx.measureText('W').width / 100;
    this.fontPx = Math.max(1, Math.floor(Math.min(h * 0.82, w / wide)));
    this.font = `${this.fontPx}px ${kFontFamilies}`;
    this.shapeGlyphs = new Map();
    this.glyphsFitting = new Map();
    this.painted.fill(-1);
    this.paint();
  }

  // A cell at most `widest` wide and `tallest` high whose screen's CSS size
  // the browser holds exactly (in 64ths of a CSS pixel): where it cannot, as
  // 2560 device pixels at device scale 3 would be, it resamples the canvas
  // and blurs it. The height may leave the VGA's proportion by a pixel for it.
  exactCell(widest, ratio, tallest) {
    const exact = (pixels) => Math.abs((pixels * 64) / ratio - Math.round((pixels * 64) / ratio)) < 1e-6;
    for (let w = widest; w >= Math.max(kSmallestCell, widest - 4); --w) {
      const h0 = Math.min(tallest, Math.round(w * kCellAspect));
      for (const h of [h0, h0 - 1, h0 + 1]) {
        if (h >= 1 && h <= tallest && exact(w * this.columns) && exact(h * this.rows)) return [w, h];
      }
    }
    return [widest, Math.min(tallest, Math.round(widest * kCellAspect))];
  }

  setMono(mono) {
    this.mono = mono;
    this.painted.fill(-1);
    this.paint();
  }

  // The machine's screen as it stands: cells character low, attribute high.
  show(cells, row, column, shape) {
    this.cells.set(cells);
    this.cursor = {row, column, shape};
    this.shown = true;
    this.blinkPhase = 0;  // the cursor shows at once where it moved
    this.paint();
  }

  charactersShown() {
    return Math.floor(this.blinkPhase / 2) % 2 === 0;
  }

  // Paints the cells whose look changed: first their backgrounds, a run of
  // neighbours in one colour as one rectangle, then what is drawn on them.
  // Nothing is drawn outside its cell, so the order changes no pixel; the
  // canvas replays its drawing at the next display frame, where fewer
  // operations make a quicker frame.
  paint() {
    // Until the program's first screen the canvas stays as a resize leaves
    // it: black, as blank cells are on either adapter.
    if (!this.shown) return;
    const {ctx, cellWidth: w, cellHeight: h, columns} = this;
    const looks = cellLooks(this.mono);
    const blinkOn = this.charactersShown();
    const cursorAt = this.cursor.row * columns + this.cursor.column;
    const cursorOn = this.blinkPhase % 2 === 0 && this.cursorVisible();
    const cursorLook = (1 << 17) | ((this.cursor.shape & 0x1F1F) << 18);
    const changed = [];
    for (let r = 0; r < this.rows; ++r) {
      let runStart = 0, runLength = 0, runBg = null;
      const flush = () => {
        if (runLength === 0) return;
        ctx.fillStyle = runBg;
        ctx.fillRect(runStart * w, r * h, runLength * w, h);
        runLength = 0;
      };
      for (let c = 0; c < columns; ++c) {
        const i = r * columns + c;
        const cell = this.cells[i];
        const look = looks[cell >> 8];
        // What this cell looks like now: the cell, the blink state if it
        // blinks, the cursor if it stands here.
        const now = cell | (look.blink && !blinkOn ? 1 << 16 : 0) | (i === cursorAt && cursorOn ? cursorLook : 0);
        if (this.painted[i] === now) {
          flush();
          continue;
        }
        this.painted[i] = now;
        changed.push(i);
        if (runLength > 0 && runBg !== look.bg) flush();
        if (runLength === 0) {
          runStart = c;
          runBg = look.bg;
        }
        ++runLength;
      }
      flush();
    }
    if (changed.length === 0) return;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.font = this.font;
    // Line, block and shade glyphs side by side in one look fill as one
    // rectangle with the glyph's pattern, whose tiles fall on the cells.
    let run = null;
    const flushRun = () => {
      if (run === null) return;
      ctx.fillStyle = run.pattern;
      ctx.fillRect(run.x, run.y, run.width, h);
      run = null;
    };
    for (const i of changed) {
      const cell = this.cells[i];
      const code = cell & 0xFF;
      const {fg, underline, blink: blinking} = looks[cell >> 8];
      const x = (i % columns) * w;
      const y = Math.floor(i / columns) * h;
      if ((!blinking || blinkOn) && isShapeGlyph(code)) {
        const pattern = this.shapeGlyph(code, fg);
        if (run !== null && run.pattern === pattern && run.next === i && x !== 0) {
          run.width += w;
          ++run.next;
        } else {
          flushRun();
          run = {pattern, x, y, width: w, next: i + 1};
        }
        // An underline or cursor over it is in the same colour, opaque as
        // the glyph's lines: drawn before or after them, the same pixels.
        if (underline) this.drawUnderline(fg, x, y);
      } else if (!blinking || blinkOn) {
        this.drawGlyph(code, fg, underline, x, y);
      }
      if (i === cursorAt && cursorOn) this.drawCursor(fg, x, y);
    }
    flushRun();
  }

  // A character of the font (line, block and shade glyphs are paint()'s).
  drawGlyph(code, fg, underline, x, y) {
    const {ctx, cellWidth: w, cellHeight: h} = this;
    ctx.fillStyle = fg;
    if (code !== 0x00 && code !== 0x20 && code !== 0xFF) {
      // Cut at the cell's edges, so that a glyph wider than a small cell
      // never reaches into its neighbours; one whose ink the font keeps
      // inside the cell needs no cut.
      if (this.glyphFits(code)) {
        ctx.fillText(this.glyphs[code], x + w / 2, y + h / 2 + 1);
      } else {
        ctx.save();
        ctx.beginPath();
        ctx.rect(x, y, w, h);
        ctx.clip();
        ctx.fillText(this.glyphs[code], x + w / 2, y + h / 2 + 1);
        ctx.restore();
      }
    }
    if (underline) this.drawUnderline(fg, x, y);
  }

  drawUnderline(fg, x, y) {
    const {ctx, cellWidth: w, cellHeight: h} = this;
    ctx.fillStyle = fg;
    ctx.fillRect(x, y + h - Math.max(1, Math.round(h / 14)), w, Math.max(1, Math.round(h / 14)));
  }

  // Whether the glyph's ink, drawn where drawGlyph draws it, stays a pixel
  // inside the cell (measured once per glyph and font; the context holds
  // the font and alignment paint() set).
  glyphFits(code) {
    let fits = this.glyphsFitting.get(code);
    if (fits === undefined) {
      const {cellWidth: w, cellHeight: h} = this;
      const m = this.ctx.measureText(this.glyphs[code]);
      fits = m.actualBoundingBoxLeft <= w / 2 - 1 && m.actualBoundingBoxRight <= w / 2 - 1 &&
             m.actualBoundingBoxAscent <= h / 2 && m.actualBoundingBoxDescent <= h / 2 - 2;
      this.glyphsFitting.set(code, fits);
    }
    return fits;
  }

  // Line, block and shade glyphs drawn once per colour and cell size, as a
  // pattern of the cell. The first screen needs some twenty: an offscreen
  // canvas is quicker to make than an element, which a browser without one
  // gets instead.
  shapeGlyph(code, fg) {
    const key = `${code} ${fg}`;
    let pattern = this.shapeGlyphs.get(key);
    if (!pattern) {
      const {cellWidth: w, cellHeight: h} = this;
      const glyph = typeof OffscreenCanvas === 'function'
        ? new OffscreenCanvas(w, h) : Object.assign(document.createElement('canvas'), {width: w, height: h});
      const g = glyph.getContext('2d');
      g.fillStyle = fg;
      drawShapeGlyph(g, code, 0, 0, w, h);
      pattern = this.ctx.createPattern(glyph, 'repeat');
      this.shapeGlyphs.set(key, pattern);
    }
    return pattern;
  }

  cursorVisible() {
    const start = (this.cursor.shape >> 8) & 0x1F;
    const end = this.cursor.shape & 0x1F;
    return (this.cursor.shape & kCursorHidden) === 0 && start <= end;
  }

  // The BIOS shape in scan lines of the adapter's cell, scaled to ours. The
  // colour adapter's shapes count 8 lines; a VGA shows them in its 16-line
  // cell as its BIOS does, the underline two lines thin above the last.
  drawCursor(fg, x, y) {
    let start = (this.cursor.shape >> 8) & 0x1F;
    let end = this.cursor.shape & 0x1F;
    let lines = kMonoCursorLines;
    if (!this.mono) {
      lines = 2 * kColourCursorLines;
      start = Math.min(start, kColourCursorLines - 1) * 2;
      end = Math.min(end, kColourCursorLines - 1) * 2 + 1;
      if (end === lines - 1) end -= 1;
      if (end - start === 2) start += 1;
    }
    start = Math.min(start, lines - 1);
    end = Math.min(end, lines - 1);
    const top = Math.round((start * this.cellHeight) / lines);
    const bottom = Math.round(((end + 1) * this.cellHeight) / lines);
    this.ctx.fillStyle = fg;
    this.ctx.fillRect(x, y + top, this.cellWidth, Math.max(1, bottom - top));
  }

  tick() {
    this.blinkPhase = (this.blinkPhase + 1) % 4;
    this.paint();
  }

  // The screen as the program left it: its text, one line per row.
  text() {
    let lines = '';
    for (let r = 0; r < this.rows; ++r) {
      for (let c = 0; c < this.columns; ++c)
        lines += this.glyphs[this.cells[r * this.columns + c] & 0xFF];
      lines += '\n';
    }
    return lines;
  }
}

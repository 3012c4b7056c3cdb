// Code page 437's line and block glyphs, drawn as shapes instead of taken
// from a font: fonts draw box lines at their own widths and heights, so lines
// of neighbouring cells would not meet. Every line here runs on the same
// axes in every cell, so a window's frame joins as on the PC.
'use strict';

// The arms of each box-drawing character, B3h-DAh: up, right, down, left;
// 0 none, 1 single, 2 double.
const kBoxArms = {
  0xB3: [1, 0, 1, 0], 0xB4: [1, 0, 1, 1], 0xB5: [1, 0, 1, 2], 0xB6: [2, 0, 2, 1],
  0xB7: [0, 0, 2, 1], 0xB8: [0, 0, 1, 2], 0xB9: [2, 0, 2, 2], 0xBA: [2, 0, 2, 0],
  0xBB: [0, 0, 2, 2], 0xBC: [2, 0, 0, 2], 0xBD: [2, 0, 0, 1], 0xBE: [1, 0, 0, 2],
  0xBF: [0, 0, 1, 1], 0xC0: [1, 1, 0, 0], 0xC1: [1, 1, 0, 1], 0xC2: [0, 1, 1, 1],
  0xC3: [1, 1, 1, 0], 0xC4: [0, 1, 0, 1], 0xC5: [1, 1, 1, 1], 0xC6: [1, 2, 1, 0],
  0xC7: [2, 1, 2, 0], 0xC8: [2, 2, 0, 0], 0xC9: [0, 2, 2, 0], 0xCA: [2, 2, 0, 2],
  0xCB: [0, 2, 2, 2], 0xCC: [2, 2, 2, 0], 0xCD: [0, 2, 0, 2], 0xCE: [2, 2, 2, 2],
  0xCF: [1, 2, 0, 2], 0xD0: [2, 1, 0, 1], 0xD1: [0, 2, 1, 2], 0xD2: [0, 1, 2, 1],
  0xD3: [2, 1, 0, 0], 0xD4: [1, 2, 0, 0], 0xD5: [0, 2, 1, 0], 0xD6: [0, 1, 2, 0],
  0xD7: [2, 1, 2, 1], 0xD8: [1, 2, 1, 2], 0xD9: [1, 0, 0, 1], 0xDA: [0, 1, 1, 0],
};

// Shades B0h-B2h as the VGA font draws them, by font pixel (a cell is 9 by
// 16): one pixel in four, every other pixel, three in four.
const kShades = {
  0xB0: (fx, fy) => fx % 4 === (fy % 2 === 0 ? 2 : 0),
  0xB1: (fx, fy) => (fx + fy) % 2 === 0,
  0xB2: (fx, fy) => fx % 4 !== (fy % 2 === 0 ? 2 : 0),
};

// Blocks DBh-DFh as parts of the cell: [left, top, right, bottom] in halves.
const kBlocks = {
  0xDB: [0, 0, 2, 2], 0xDC: [0, 1, 2, 2], 0xDD: [0, 0, 1, 2], 0xDE: [1, 0, 2, 2],
  0xDF: [0, 0, 2, 1],
};

function isShapeGlyph(code) {
  return code in kBoxArms || code in kShades || code in kBlocks;
}

// Draws a line or block glyph into the cell at (x, y) of width w and height
// h in device pixels, in the context's current fill style.
function drawShapeGlyph(ctx, code, x, y, w, h) {
  if (code in kShades) {
    const lit = kShades[code];
    const xs = (fx) => Math.round((fx * w) / 9);
    const ys = (fy) => Math.round((fy * h) / 16);
    for (let fy = 0; fy < 16; ++fy)
      for (let fx = 0; fx < 9; ++fx)
        if (lit(fx, fy)) ctx.fillRect(x + xs(fx), y + ys(fy), xs(fx + 1) - xs(fx), ys(fy + 1) - ys(fy));
    return;
  }
  if (code in kBlocks) {
    const [l, t, r, b] = kBlocks[code];
    const xs = [0, Math.round(w / 2), w];
    const ys = [0, Math.round(h / 2), h];
    ctx.fillRect(x + xs[l], y + ys[t], xs[r] - xs[l], ys[b] - ys[t]);
    return;
  }
  const [up, right, down, left] = kBoxArms[code];
  const t = Math.max(1, Math.round(h / 16));  // the line width: one pixel of a 16-line cell
  const gap = Math.max(t + 1, Math.round(w / 5));  // half the distance of a double line's two
  // Each line's centre: the middle, and either side of it for a double line.
  const cx = Math.floor(w / 2), cy = Math.floor(h / 2);
  const L = cx - gap, R = cx + gap, T = cy - gap, B = cy + gap;
  const hline = (yc, x1, x2) => {
    const a = Math.max(0, Math.min(x1, x2) - (t >> 1));
    const e = Math.min(w, Math.max(x1, x2) + t - (t >> 1));
    ctx.fillRect(x + a, y + yc - (t >> 1), e - a, t);
  };
  const vline = (xc, y1, y2) => {
    const a = Math.max(0, Math.min(y1, y2) - (t >> 1));
    const e = Math.min(h, Math.max(y1, y2) + t - (t >> 1));
    ctx.fillRect(x + xc - (t >> 1), y + a, t, e - a);
  };
  // Where an arm from an edge stops: a single arm at the nearer line of a
  // double one that crosses it, at the farther of a double one that turns
  // there, at the middle otherwise; a double arm's two lines each stop at
  // the line of the crossing arm on their own side.
  const across = (before, after, near, far, middle) => {
    if (before === 2 && after === 2) return near;
    if (before === 2 || after === 2) return far;
    return middle;
  };
  const doubleStop = (ownSide, otherSide, near, far, middle) => {
    if (ownSide === 2) return near;
    if (otherSide === 2) return far;
    return middle;
  };
  if (left === 1) hline(cy, 0, across(up, down, L, R, cx));
  if (right === 1) hline(cy, w, across(up, down, R, L, cx));
  if (left === 2) {
    hline(T, 0, doubleStop(up, down, L, R, cx));
    hline(B, 0, doubleStop(down, up, L, R, cx));
  }
  if (right === 2) {
    hline(T, w, doubleStop(up, down, R, L, cx));
    hline(B, w, doubleStop(down, up, R, L, cx));
  }
  if (up === 1) vline(cx, 0, across(left, right, T, B, cy));
  if (down === 1) vline(cx, h, across(left, right, B, T, cy));
  if (up === 2) {
    vline(L, 0, doubleStop(left, right, T, B, cy));
    vline(R, 0, doubleStop(right, left, T, B, cy));
  }
  if (down === 2) {
    vline(L, h, doubleStop(left, right, B, T, cy));
    vline(R, h, doubleStop(right, left, B, T, cy));
  }
}

// The page's screen as pixels: box-drawing lines that meet across cells, the
// 16 colours, blinking, the cursor's shapes, the monochrome attributes and
// whole device pixels per cell at any zoom. Cells are put on the painter
// directly and read back from its canvas.
'use strict';

const assert = require('node:assert/strict');
const {test, before, after} = require('node:test');
const h = require('./harness');

let browser;
before(async () => { browser = await h.launch(); });
after(async () => { if (browser) await browser.close(); });

const kConfig = {'glyphcaster.GLYF.CFG': '330\r\n'};

// Runs in the page: paints cells ({row, column, cell} from row 0 column 0)
// on a blank screen with the blink phase given, and answers
// pixel(row, column, x, y) -> [r, g, b] inside a cell, plus the cell size.
function paintAndRead({cells, phase, cursor, probes, mono}) {
  const p = GlyfPage.painter;
  const screen = new Uint16Array(p.rows * p.columns).fill(0x0720);
  for (const c of cells) screen[c.row * p.columns + c.column] = c.cell;
  p.mono = !!mono;
  p.shapeGlyphs = new Map();
  p.painted.fill(-1);
  p.show(screen, cursor ? cursor.row : p.rows - 1, cursor ? cursor.column : p.columns - 1,
         cursor ? cursor.shape : 0x2000);
  p.blinkPhase = phase || 0;
  p.paint();
  const ctx = p.canvas.getContext('2d');
  const w = p.cellWidth, hh = p.cellHeight;
  return {
    w, h: hh,
    pixels: probes.map(([row, column, x, y]) =>
      Array.from(ctx.getImageData(column * w + x, row * hh + y, 1, 1).data.slice(0, 3))),
  };
}

async function paint(page, scene) {
  return page.evaluate(paintAndRead, scene);
}

// Lit rows of a cell's column x (or lit columns of its row y), as a string.
async function edge(page, cell, vertical, at) {
  const {w, h: height} = await paint(page, {cells: [], probes: []});
  const n = vertical ? height : w;
  const probes = [];
  for (let i = 0; i < n; ++i) probes.push(vertical ? [2, 2, at(w, height), i] : [2, 2, i, at(w, height)]);
  const {pixels} = await paint(page, {cells: [{row: 2, column: 2, cell}], probes});
  return pixels.map((px) => (px[0] > 128 ? '#' : '.')).join('');
}

const kBoxArms = {  // up, right, down, left as in code page 437
  0xB3: [1, 0, 1, 0], 0xB4: [1, 0, 1, 1], 0xBA: [2, 0, 2, 0], 0xBB: [0, 0, 2, 2],
  0xBF: [0, 0, 1, 1], 0xC0: [1, 1, 0, 0], 0xC4: [0, 1, 0, 1], 0xC5: [1, 1, 1, 1],
  0xC9: [0, 2, 2, 0], 0xCD: [0, 2, 0, 2], 0xCE: [2, 2, 2, 2], 0xD5: [0, 2, 1, 0],
  0xB8: [0, 0, 1, 2], 0xD4: [1, 2, 0, 0], 0xBE: [1, 0, 0, 2], 0xD6: [0, 1, 2, 0],
  0xB7: [0, 0, 2, 1], 0xC7: [2, 1, 2, 0], 0xB6: [2, 0, 2, 1], 0xD1: [0, 2, 1, 2],
};

test('box lines meet their neighbours at the cell edges', async () => {
  const p = await h.openPage(browser, {storage: kConfig});
  const white = 0x0F00;
  const codes = Object.keys(kBoxArms).map(Number);
  const edges = {};
  for (const code of codes) {
    edges[code] = {
      left: await edge(p, white | code, true, () => 0),
      right: await edge(p, white | code, true, (w) => w - 1),
      top: await edge(p, white | code, false, () => 0),
      bottom: await edge(p, white | code, false, (w, height) => height - 1),
    };
  }
  for (const a of codes) {
    for (const b of codes) {
      if (kBoxArms[a][1] !== 0 && kBoxArms[a][1] === kBoxArms[b][3])
        assert.equal(edges[a].right, edges[b].left, `${a.toString(16)} then ${b.toString(16)}`);
      if (kBoxArms[a][2] !== 0 && kBoxArms[a][2] === kBoxArms[b][0])
        assert.equal(edges[a].bottom, edges[b].top, `${a.toString(16)} above ${b.toString(16)}`);
    }
    const [up, right, down, left] = kBoxArms[a];
    const lines = {0: 0, 1: 1, 2: 2};
    const count = (s) => (s.match(/#+/g) || []).length;
    assert.equal(count(edges[a].right), lines[right], `${a.toString(16)}: lines leaving right`);
    assert.equal(count(edges[a].left), lines[left], `${a.toString(16)}: lines leaving left`);
    assert.equal(count(edges[a].top), lines[up], `${a.toString(16)}: lines leaving up`);
    assert.equal(count(edges[a].bottom), lines[down], `${a.toString(16)}: lines leaving down`);
  }
  await p.context().close();
});

test('the 16 colours, and blinking characters', async () => {
  const p = await h.openPage(browser, {storage: kConfig});
  const palette = ['000000', '0000aa', '00aa00', '00aaaa', 'aa0000', 'aa00aa', 'aa5500', 'aaaaaa',
                   '555555', '5555ff', '55ff55', '55ffff', 'ff5555', 'ff55ff', 'ffff55', 'ffffff'];
  const hex = (px) => px.map((v) => v.toString(16).padStart(2, '0')).join('');
  const cells = [], probes = [];
  for (let c = 0; c < 16; ++c) {
    cells.push({row: 0, column: c, cell: (c << 8) | 0xDB});        // a full block in colour c
    cells.push({row: 1, column: c, cell: ((c & 7) << 12) | 0x20});  // a blank on background c
    probes.push([0, c, 2, 2], [1, c, 2, 2]);
  }
  const {pixels} = await paint(p, {cells, probes});
  for (let c = 0; c < 16; ++c) {
    assert.equal(hex(pixels[2 * c]), palette[c], `foreground ${c}`);
    assert.equal(hex(pixels[2 * c + 1]), palette[c & 7], `background ${c & 7}`);
  }
  const blinking = [{row: 0, column: 0, cell: 0x9FDB}];  // bright white block, blinking, on blue
  const shown = await paint(p, {cells: blinking, phase: 0, probes: [[0, 0, 2, 2]]});
  const hidden = await paint(p, {cells: blinking, phase: 2, probes: [[0, 0, 2, 2]]});
  assert.equal(hex(shown.pixels[0]), 'ffffff');
  assert.equal(hex(hidden.pixels[0]), '0000aa', 'the blinking character off: its background');
  await p.context().close();
});

test('the cursor: thin in overwrite, taller in insert, gone when switched off', async () => {
  const p = await h.openPage(browser, {storage: kConfig});
  const height = async (shape, mono) => {
    const {h: ch} = await paint(p, {cells: [], probes: []});
    const probes = [];
    for (let y = 0; y < ch; ++y) probes.push([5, 5, 2, y]);
    const {pixels} = await paint(p, {cells: [{row: 5, column: 5, cell: 0x0720}], mono,
                                     cursor: {row: 5, column: 5, shape}, probes});
    return pixels.filter((px) => Math.max(...px) > 100).length / ch;
  };
  const overwrite = await height(0x0607), insert = await height(0x0407);
  assert.ok(overwrite > 0 && overwrite <= 0.2, `underline cursor ${overwrite} of the cell`);
  assert.ok(insert > 2 * overwrite, `insert cursor ${insert} of the cell`);
  assert.equal(await height(0x2607), 0, 'bit 5 of the start line hides it');
  const monoOverwrite = await height(0x0B0C, true), monoInsert = await height(0x090C, true);
  assert.ok(monoOverwrite > 0 && monoOverwrite <= 0.2 && monoInsert > monoOverwrite);
  await p.context().close();
});

test('the monochrome adapter: normal, intense, reverse, underlined, invisible', async () => {
  const p = await h.openPage(browser, {storage: kConfig});
  const lit = (px) => px[1] > 100;
  const {h: ch} = await paint(p, {cells: [], probes: []});
  const cells = [0x07DB, 0x0FDB, 0x7020, 0x0120, 0x00DB].map((cell, i) => ({row: 0, column: i, cell}));
  const probes = cells.map((c) => [0, c.column, 2, 2]).concat([[0, 3, 2, ch - 1]]);
  const {pixels} = await paint(p, {cells, mono: true, probes});
  assert.ok(lit(pixels[0]) && pixels[1][1] > pixels[0][1], 'intense is brighter than normal');
  assert.ok(lit(pixels[2]), '70h: reverse video lights the cell');
  assert.ok(!lit(pixels[3]) && lit(pixels[5]), '01h: an underline at the bottom only');
  assert.ok(!lit(pixels[4]), '00h shows nothing');
  await p.context().close();
});

test('crisp at any zoom: whole device pixels per cell, the screen in its box', async () => {
  for (const deviceScaleFactor of [1, 1.25, 2]) {
    for (const width of [800, 1280, 1900]) {
      const context = await browser.newContext({viewport: {width, height: 900}, deviceScaleFactor});
      await context.addInitScript((cfg) => localStorage.setItem('glyphcaster.GLYF.CFG', cfg), '330\r\n');
      const page = await context.newPage();
      await page.goto(require('node:url').pathToFileURL(process.env.GLYF_PAGE).href);
      await page.waitForFunction(() => window.GlyfPage && GlyfPage.waitingForKey, null,
                                 {timeout: h.kWaitMs});
      const m = await page.evaluate(() => {
        const c = GlyfPage.painter.canvas;
        return {w: GlyfPage.painter.cellWidth, h: GlyfPage.painter.cellHeight, cw: c.width,
                rows: GlyfPage.painter.rows, columns: GlyfPage.painter.columns,
                ch: c.height, css: c.getBoundingClientRect().width,
                box: document.getElementById('screen-box').clientWidth};
      });
      const what = `${width} px wide at ${deviceScaleFactor}x`;
      assert.ok(Number.isInteger(m.w) && Number.isInteger(m.h), what);
      assert.equal(m.cw, m.columns * m.w, what);
      assert.equal(m.ch, m.rows * m.h, what);
      assert.ok(Math.abs(m.css * deviceScaleFactor - m.cw) < 1, `${what}: one canvas pixel a device pixel`);
      assert.ok(m.css <= m.box, `${what}: the screen fits its box`);
      await context.close();
    }
  }
});

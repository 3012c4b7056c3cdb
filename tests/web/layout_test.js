// The page at every window size and device scale, read back as pixels: the
// screen fits the width, shows one canvas pixel per device pixel (what the
// screen shows is what the canvas holds, no resampling), draws its frame's
// lines unbroken across cells, and leaves the status line and the MIDI
// controls in view; the help is a visible link away; the MIDI list says why
// it is empty.
'use strict';

const assert = require('node:assert/strict');
const {test, before, after} = require('node:test');
const h = require('./harness');

const kConfig = {'glyphcaster.GLYF.CFG': '330\r\n'};
let browser;
before(async () => { browser = await h.launch(); });
after(async () => { if (browser) await browser.close(); });

// Widths from a small phone to a large monitor, around the width where the
// cell is exactly 9 by 16 at device scale 1; heights from a landscape phone
// to a tall monitor.
const kSizes = [
  [320, 568], [360, 740], [400, 800], [600, 900], [780, 800], [790, 800], [800, 600],
  [1024, 768], [1366, 657], [1600, 400], [1920, 1080], [2560, 1440],
];
const kDeviceScales = [1, 1.5, 2, 3];
// Browser zoom on a 1280x800 window, as the page sees it: a window of
// 1280/zoom CSS pixels at a device scale of the zoom.
const kZooms = [0.5, 0.67, 0.75, 0.9, 1.1, 1.25];
const kCases = [
  ...kDeviceScales.flatMap((scale) => kSizes.map(([width, height]) => [width, height, scale])),
  ...kZooms.map((zoom) => [Math.round(1280 / zoom), Math.round(800 / zoom), zoom]),
];

// Runs in the page: what the page shows, measured.
function measure() {
  const p = GlyfPage.painter;
  const canvas = p.canvas.getBoundingClientRect();
  const bottom = (selector) => document.querySelector(selector).getBoundingClientRect().bottom;
  return {
    w: p.cellWidth, h: p.cellHeight, rows: p.rows, columns: p.columns,
    canvasWidth: p.canvas.width, canvasHeight: p.canvas.height,
    css: {left: canvas.left, top: canvas.top, right: canvas.right, width: canvas.width,
          height: canvas.height},
    viewport: {width: document.documentElement.clientWidth, height: window.innerHeight},
    pageWidth: document.documentElement.scrollWidth,
    statusBottom: bottom('#status'), outputBottom: bottom('#midi-output'),
  };
}

// Runs in the page: the canvas's own pixels of one cell row, and the same
// rectangle of a screenshot (a PNG of device pixels, base64), each row as
// lit or dark per pixel; and the frame's lines of that row as the canvas has them.
async function compareRow({png, at, cellRow, first, last}) {
  const p = GlyfPage.painter;
  const {cellWidth: w, cellHeight: ch} = p;
  const x = first * w, width = (last - first + 1) * w, y = cellRow * ch;
  const own = p.canvas.getContext('2d').getImageData(x, y, width, ch).data;
  const image = new Image();
  image.src = `data:image/png;base64,${png}`;
  await image.decode();
  const copy = document.createElement('canvas');
  copy.width = image.width;
  copy.height = image.height;
  const g = copy.getContext('2d');
  g.drawImage(image, 0, 0);
  // The shot's origin is known to a device pixel: the best of the places
  // around it. A resampled canvas matches at none.
  let differing = Infinity;
  for (let dy = -1; dy <= 1; ++dy) {
    for (let dx = -1; dx <= 1; ++dx) {
      const shot = g.getImageData(at.x + x + dx, at.y + y + dy, width, ch).data;
      let here = 0;
      for (let i = 0; i < own.length; i += 4) {
        if (Math.abs(own[i] - shot[i]) + Math.abs(own[i + 1] - shot[i + 1]) +
            Math.abs(own[i + 2] - shot[i + 2]) > 6) here += 1;
      }
      differing = Math.min(differing, here);
    }
  }
  const lines = [];
  for (let row = 0; row < ch; ++row) {
    let line = '';
    for (let column = 0; column < width; ++column) line += own[(row * width + column) * 4] > 128 ? '#' : '.';
    lines.push(line);
  }
  return {differing, pixels: own.length / 4, lines};
}

// Where the name window's frame is on the screen: its top row and the
// first and last columns of its top line (0-based).
async function frameTop(page) {
  return page.evaluate(() => {
    const p = GlyfPage.painter;
    for (let r = 0; r < p.rows; ++r) {
      let first = -1, last = -1;
      for (let c = 0; c < p.columns; ++c) {
        if ((p.cells[r * p.columns + c] & 0xFF) === 0xCD) {
          if (first < 0) first = c;
          last = c;
        }
      }
      if (first >= 0) return {row: r, first, last};
    }
    return null;
  });
}

test('every size, device scale and zoom: crisp, whole, unbroken lines, the controls in view', async () => {
  for (const [width, height, deviceScaleFactor] of kCases) {
    const what = `${width}x${height} at ${deviceScaleFactor}x`;
    const p = await h.openPage(browser, {storage: kConfig, viewport: {width, height},
                                         device: {deviceScaleFactor}});
    await h.waitForText(p, `[Glyphcaster ${h.kVersion}]`, what);
    const m = await p.evaluate(measure);
    assert.ok(Number.isInteger(m.w) && Number.isInteger(m.h), `${what}: whole pixels per cell`);
    assert.equal(m.canvasWidth, m.columns * m.w, what);
    assert.equal(m.canvasHeight, m.rows * m.h, what);
    assert.ok(Math.abs(m.css.width * deviceScaleFactor - m.canvasWidth) < 0.5,
              `${what}: one canvas pixel a device pixel across`);
    assert.ok(Math.abs(m.css.height * deviceScaleFactor - m.canvasHeight) < 0.5,
              `${what}: one canvas pixel a device pixel down`);
    assert.ok(m.css.left >= 0 && m.css.right <= m.viewport.width, `${what}: the screen inside the width`);
    assert.ok(m.pageWidth <= m.viewport.width, `${what}: no sideways scrolling (${m.pageWidth} px)`);
    if (height >= 560) {
      assert.ok(m.statusBottom <= m.viewport.height, `${what}: the status line in view`);
      assert.ok(m.outputBottom <= m.viewport.height, `${what}: the MIDI output in view`);
    }

    // The frame's top line, as the screen shows it and as the canvas holds it.
    const top = await frameTop(p);
    assert.ok(top, `${what}: the name window's frame`);
    // From whole device pixels around the canvas, so that the shot's own rounding moves nothing.
    const d = deviceScaleFactor;
    const clip = {x: Math.floor(m.css.left * d - 2) / d, y: Math.floor(m.css.top * d - 2) / d,
                  width: Math.ceil(m.css.width * d + 4) / d, height: Math.ceil(m.css.height * d + 4) / d};
    const at = {x: Math.round((m.css.left - clip.x) * deviceScaleFactor),
                y: Math.round((m.css.top - clip.y) * deviceScaleFactor)};
    const png = (await p.screenshot({clip, scale: 'device'})).toString('base64');
    const row = await p.evaluate(compareRow,
                                 {png, at, cellRow: top.row, first: top.first, last: top.last});
    assert.equal(row.differing, 0, `${what}: ${row.differing} of ${row.pixels} pixels resampled`);
    // A double line: every pixel row lit all along or dark all along, two lit bands.
    for (const line of row.lines)
      assert.match(line, /^(#+|\.+)$/, `${what}: the double line broken across cells:\n${row.lines.join('\n')}`);
    const bands = row.lines.map((l) => l[0]).join('').match(/#+/g) || [];
    assert.equal(bands.length, 2, `${what}: two lines in the double line:\n${row.lines.join('\n')}`);

    // The window's left side, a single line: the same pixel columns lit in
    // every pixel row down the side, from cell to cell.
    const side = await p.evaluate((r) => {
      const painter = GlyfPage.painter;
      const at = (row, column) => painter.cells[row * painter.columns + column] & 0xFF;
      let column = 0;
      while (column < painter.columns && at(r + 1, column) !== 0xB3) ++column;  // '│'
      let last = r + 1;
      while (at(last + 1, column) === 0xB3) ++last;
      const {cellWidth: w, cellHeight: ch} = painter;
      const data = painter.canvas.getContext('2d').getImageData(column * w, (r + 1) * ch, w,
                                                                (last - r) * ch).data;
      const lines = new Set();
      for (let y = 0; y < (last - r) * ch; ++y) {
        let line = '';
        for (let x = 0; x < w; ++x) line += data[(y * w + x) * 4] > 128 ? '#' : '.';
        lines.add(line);
      }
      return [...lines];
    }, top.row);
    assert.equal(side.length, 1, `${what}: the side line broken between cells: ${side.join(' ')}`);
    assert.match(side[0], /^\.*#+\.*$/, `${what}: one line down the side`);

    // The title's letters, from ascender to descender, fill most of the
    // cell's height, as the PC's font does (a font left at the canvas's
    // default is half that).
    const title = await p.evaluate((r) => {
      const painter = GlyfPage.painter;
      let open = 0;
      while ((painter.cells[r * painter.columns + open] & 0xFF) !== 0x5B) ++open;  // '['
      const x = (open + 1) * painter.cellWidth, y = r * painter.cellHeight;
      const width = painter.cellWidth * 11;
      const data = painter.canvas.getContext('2d').getImageData(x, y, width, painter.cellHeight).data;
      const litRows = [];
      for (let row = 0; row < painter.cellHeight; ++row) {
        for (let column = 0; column < width; ++column) {
          if (data[(row * width + column) * 4] > 128) {
            litRows.push(row);
            break;
          }
        }
      }
      return litRows.length ? (litRows[litRows.length - 1] - litRows[0] + 1) / painter.cellHeight : 0;
    }, top.row);
    assert.ok(title > (m.h >= 16 ? 0.7 : 0), `${what}: the title's letters span ${title} of the cell`);
    await p.context().close();
  }
});

test('a laptop window: screen, status line and download in view, the help a link away', async () => {
  const p = await h.openPage(browser, {storage: kConfig, viewport: {width: 1366, height: 657},
                                       outputs: []});
  await h.press(p, {text: 'Lead'}, 'Enter');
  await p.locator('#download-syx').waitFor({state: 'visible', timeout: h.kWaitMs});
  const inView = async (selector) => p.locator(selector).evaluate((e) => {
    const r = e.getBoundingClientRect();
    return r.top >= 0 && r.left >= 0 && r.bottom <= window.innerHeight &&
           r.right <= document.documentElement.clientWidth && r.width > 0;
  });
  for (const selector of ['#screen', '#status-line', '#download-syx', '#midi-output', '#help-link'])
    assert.ok(await inView(selector), `${selector} in view without scrolling`);
  assert.equal(await p.evaluate(() => window.scrollY), 0);
  await p.locator('#help-link').click();
  await p.waitForFunction(() => document.getElementById('help').getBoundingClientRect().top < window.innerHeight &&
                                document.getElementById('help').getBoundingClientRect().bottom > 0,
                          null, {timeout: h.kWaitMs});
  await p.context().close();
});

test('narrow windows: the screen scales to the width, the status line whole', async () => {
  for (const [width, height] of [[400, 800], [360, 640], [320, 568]]) {
    const p = await h.openPage(browser, {storage: kConfig, viewport: {width, height}});
    const m = await p.evaluate(() => ({
      page: document.documentElement.scrollWidth,
      status: (() => {
        const e = document.getElementById('status-line');
        return {scroll: e.scrollWidth, client: e.clientWidth};
      })(),
      screen: document.getElementById('screen').getBoundingClientRect().right,
    }));
    assert.ok(m.page <= width, `${width} px: nothing scrolls sideways (${m.page} px)`);
    assert.ok(m.screen <= width, `${width} px: the screen inside the width`);
    assert.ok(m.status.scroll <= m.status.client, `${width} px: the status line is not cut`);
    await p.context().close();
  }
});

test('an empty MIDI output list says why', async () => {
  const cases = [
    {what: 'MIDI not asked for yet', want: /not allowed yet/,
     options: {midi: 'unanswered', noGesture: true}},
    {what: 'permission not answered yet', want: /not allowed yet/,
     options: {midi: 'unanswered', noGesture: true}, click: true},
    {what: 'permission refused', want: /^MIDI not allowed$/, options: {refuse: true}},
    {what: 'a browser without Web MIDI', want: /^no Web MIDI in this browser$/, options: {midi: 'none'}},
    {what: 'a page served over plain http', want: /^Web MIDI only for https pages$/,
     options: {insecure: true, midi: 'browser'}},
    {what: 'allowed, no outputs', want: /no MIDI outputs/, options: {outputs: []}},
  ];
  for (const {what, want, options, click} of cases) {
    const p = await h.openPage(browser, {storage: kConfig, ...options});
    // The first click asks; the browser's answer never comes.
    if (click) {
      await p.locator('#screen').click();
      await p.waitForFunction(() => GlyfPage.midi.asked, null, {timeout: 15000});
    }
    const list = await p.locator('#midi-output').evaluate((s) => ({
      text: s.options.length ? s.options[s.selectedIndex].text : '', disabled: s.disabled,
    }));
    assert.match(list.text, want, `${what}: "${list.text}"`);
    await p.context().close();
  }
});

// The name window opens growing, frame by frame, as on a PC: the page shows
// the screen while the program draws, not only when it waits for a key, so
// the smaller frames are seen before the finished window.
'use strict';

const assert = require('node:assert/strict');
const {test, before, after} = require('node:test');
const h = require('./harness');

let browser;
before(async () => { browser = await h.launch(); });
after(async () => { if (browser) await browser.close(); });

// Runs in the page before its script: keeps the text of every screen the
// page shows.
function recordShownScreens() {
  window.shownScreens = [];
  let page;
  Object.defineProperty(window, 'GlyfPage', {
    configurable: true,
    get: () => page,
    set: (value) => {
      page = value;
      const show = value.show;
      value.show = function (...args) {
        show.apply(this, args);
        window.shownScreens.push(this.painter.text());
      };
    },
  });
}

// Where the window's top corners are in a screen's text: "row:left-right".
function corners(text) {
  const rows = text.split('\n');
  for (let r = 0; r < rows.length; ++r) {
    const left = [...rows[r]].indexOf('╒');
    if (left >= 0) return `${r}:${left}-${[...rows[r]].indexOf('╕')}`;
  }
  return null;
}

test('the name window grows frame by frame before the field waits for a name', async () => {
  const context = await browser.newContext({viewport: {width: 1280, height: 900}});
  await context.addInitScript(recordShownScreens);
  await context.addInitScript(() => localStorage.setItem('glyphcaster.GLYF.CFG', '330\r\n'));
  const p = await context.newPage();
  p.on('pageerror', (e) => assert.fail(e.message));
  await p.goto(require('node:url').pathToFileURL(process.env.GLYF_PAGE).href);
  await h.waitForText(p, `[Glyphcaster ${h.kVersion}]`, 'the name window');
  await p.waitForFunction(() => GlyfPage.waitingForKey, null, {timeout: h.kWaitMs});
  const shown = await p.evaluate(() => window.shownScreens);
  const final = corners(shown[shown.length - 1]);
  assert.ok(final, 'the finished window');
  const sizes = new Set(shown.map(corners).filter((c) => c !== null && c !== final));
  assert.ok(sizes.size >= 2, `frames of the growing window seen: ${[...sizes].join(', ')}`);
  await context.close();
});

// The user's system preferences, emulated in the browser: a light colour
// scheme around the screen (the screen keeps the PC's colours), and a steady
// cursor when reduced motion is asked for.
'use strict';

const assert = require('node:assert/strict');
const {test, before, after} = require('node:test');
const h = require('./harness');

const kConfig = {'glyphcaster.GLYF.CFG': '330\r\n'};
let browser;
before(async () => { browser = await h.launch(); });
after(async () => { if (browser) await browser.close(); });

// The relative luminance of a computed CSS colour, 0 (black) to 1.
function luminance(css) {
  const [r, g, b] = css.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number);
  return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
}

async function colours(page) {
  return page.evaluate(() => ({
    page: getComputedStyle(document.body).backgroundColor,
    text: getComputedStyle(document.body).color,
    status: getComputedStyle(document.getElementById('status')).backgroundColor,
    button: getComputedStyle(document.getElementById('forget-config')).backgroundColor,
    screen: getComputedStyle(document.getElementById('screen')).backgroundColor,
  }));
}

// (scheme, the page light, the screen's background)
const kSchemes = [['dark', false], ['light', true]];
for (const [scheme, light] of kSchemes) {
  test(`the ${scheme} colour scheme around the screen`, async () => {
    const p = await h.openPage(browser, {storage: kConfig});
    await p.emulateMedia({colorScheme: scheme});
    const c = await colours(p);
    for (const part of ['page', 'status', 'button'])
      assert.equal(luminance(c[part]) > 0.5, light, `${part} is ${c[part]}`);
    assert.equal(luminance(c.text) > 0.5, !light, `the text (${c.text}) stands out`);
    assert.equal(luminance(c.screen), 0, 'the PC screen keeps its black');
    await p.context().close();
  });
}

// The painter's blink phases seen over a second (the cursor blinks at
// about 4 Hz).
async function blinkPhases(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const seen = new Set();
    const timer = setInterval(() => seen.add(GlyfPage.painter.blinkPhase), 30);
    setTimeout(() => { clearInterval(timer); resolve([...seen]); }, 1000);
  }));
}

test('reduced motion: a steady cursor, and blinking again without it', async () => {
  const p = await h.openPage(browser, {storage: kConfig});
  await p.emulateMedia({reducedMotion: 'reduce'});
  assert.deepEqual(await blinkPhases(p), [0], 'the cursor blinks under reduced motion');
  await h.press(p, {text: 'steady'});
  assert.deepEqual(await blinkPhases(p), [0], 'a key starts no blinking');
  await p.emulateMedia({reducedMotion: 'no-preference'});
  assert.ok((await blinkPhases(p)).length > 1, 'the cursor blinks again');
  await p.context().close();
});

// The page on a phone, in Chromium's mobile emulation with touch: a tap on
// the screen brings up the on-screen keyboard (its field takes the focus),
// what that keyboard types reaches the program as keys, the keys it lacks
// are buttons beside the screen, and nothing scrolls sideways.
'use strict';

const assert = require('node:assert/strict');
const {test, before, after} = require('node:test');
const {devices} = require('playwright-core');
const h = require('./harness');

const kConfig = {'glyphcaster.GLYF.CFG': '330\r\n'};
let browser;
before(async () => { browser = await h.launch(); });
after(async () => { if (browser) await browser.close(); });

function waitForField(page, want) {
  return h.waitForField(page, want, 'the on-screen keyboard');
}

// What an on-screen keyboard does to the field: text put in (no key
// events, as Android's keyboards send), or its last character taken.
async function typeOnScreenKeyboard(page, text) {
  await page.keyboard.insertText(text);
  await h.settled(page);
}

async function deleteOnScreenKeyboard(page) {
  await page.evaluate(() => {
    const f = document.getElementById('touch-field');
    f.value = f.value.slice(0, -1);
    f.dispatchEvent(new InputEvent('input', {inputType: 'deleteContentBackward', bubbles: true}));
  });
  await h.settled(page);
}

async function tapKey(page, name) {
  await page.locator(`#touch-keys button[data-key="${name}"]`).tap();
  await h.settled(page);
}

const kPhones = [
  {name: 'Pixel 5', device: devices['Pixel 5']},
  {name: 'a small phone', device: {viewport: {width: 360, height: 640}, deviceScaleFactor: 3,
                                   isMobile: true, hasTouch: true}},
];

for (const {name, device} of kPhones) {
  test(`${name}: tap, type on the on-screen keyboard, the buttons for the missing keys`, async () => {
    const p = await h.openPage(browser, {storage: kConfig, device});
    await h.waitForText(p, `[Glyphcaster ${h.kVersion}]`, 'the name window');
    const layout = await p.evaluate(() => ({
      page: document.documentElement.scrollWidth, width: document.documentElement.clientWidth,
      keys: !document.getElementById('touch-keys').hidden,
    }));
    assert.ok(layout.page <= layout.width, `nothing scrolls sideways (${layout.page} of ${layout.width})`);
    assert.ok(layout.keys, 'the buttons for the keys a phone lacks show');

    await p.locator('#screen').tap();
    assert.equal(await p.evaluate(() => document.activeElement.id), 'touch-field',
                 'a tap gives the on-screen keyboard its field');
    assert.equal(await p.locator('#focus-hint .focused').isVisible(), true,
                 'the hint says the screen has the keyboard');
    await typeOnScreenKeyboard(p, 'PIANO');
    await waitForField(p, 'PIANO');
    await deleteOnScreenKeyboard(p);
    await waitForField(p, 'PIAN');
    await tapKey(p, 'Home');
    await tapKey(p, 'Delete');
    await waitForField(p, 'IAN');
    await tapKey(p, 'End');
    await tapKey(p, 'ArrowLeft');
    await tapKey(p, 'Insert');
    await typeOnScreenKeyboard(p, 'X');
    await waitForField(p, 'IAXN');
    assert.equal(await p.evaluate(() => document.activeElement.id), 'touch-field',
                 'the buttons leave the on-screen keyboard up');

    await tapKey(p, 'Enter');
    await p.waitForFunction(() => window.midiStandIn.record.sends.length === 1, null, {timeout: h.kWaitMs});
    assert.deepEqual(h.sentBytes(await h.sends(p)), h.expectedSyx('IAXN'));
    await waitForField(p, '');

    await tapKey(p, 'Escape');
    await p.waitForFunction(() => !GlyfPage.running, null, {timeout: h.kWaitMs});
    assert.equal(await p.evaluate(() => GlyfPage.exitStatus), 0);
    await p.context().close();
  });
}

test('a desktop without touch: no buttons, a click leaves the keyboard with the screen', async () => {
  const p = await h.openPage(browser, {storage: kConfig});
  assert.equal(await p.locator('#touch-keys').isHidden(), true);
  await p.locator('#screen').click();
  assert.equal(await p.evaluate(() => document.activeElement.id), 'screen');
  await p.context().close();
});

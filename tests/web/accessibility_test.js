// The page as a screen reader meets it, read from the browser's
// accessibility tree (the DevTools protocol): the screen's rows as text, the
// field with its content and cursor, and the live region's news (a name
// sent and where, a refused key, the time-out message, the program's end),
// with the beep heard unless the sound is off.
'use strict';

const assert = require('node:assert/strict');
const {test, before, after} = require('node:test');
const h = require('./harness');

const kConfig = {'glyphcaster.GLYF.CFG': '330\r\n'};
let browser;
before(async () => { browser = await h.launch(); });
after(async () => { if (browser) await browser.close(); });

// Every text the accessibility tree holds, and the live region's alone.
async function accessibleText(page) {
  const cdp = await page.context().newCDPSession(page);
  try {
    await cdp.send('Accessibility.enable');
    const {nodes} = await cdp.send('Accessibility.getFullAXTree');
    const byId = new Map(nodes.map((n) => [n.nodeId, n]));
    const texts = (node) => {
      const own = node.role && node.role.value === 'StaticText' && node.name ? [node.name.value] : [];
      return own.concat(...(node.childIds || []).map((id) => (byId.has(id) ? texts(byId.get(id)) : [])));
    };
    const log = nodes.find((n) => n.role && n.role.value === 'log');
    assert.ok(log, 'the page has a live region');
    const live = log.properties.find((p) => p.name === 'live');
    assert.equal(live && live.value.value, 'polite');
    const app = nodes.find((n) => n.role && n.role.value === 'application');
    const screen = {name: app.name ? app.name.value : '',
                    description: app.description ? app.description.value : ''};
    return {all: texts(nodes[0]).join('\n'), news: texts(log).join('\n'), screen};
  } finally {
    await cdp.detach();
  }
}

async function waitForAccessible(page, pattern, where, what) {
  const deadline = Date.now() + h.kWaitMs;
  for (;;) {
    const text = (await accessibleText(page))[where];
    if (pattern.test(text)) return text;
    if (Date.now() > deadline) throw new Error(`${what}: ${pattern} not in\n${text}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

test('the welcome screen and the typed name reach the accessibility tree', async () => {
  const p = await h.openPage(browser);
  await waitForAccessible(p, /Welcome to Glyphcaster 1\.2!/, 'all', 'the welcome text');
  await waitForAccessible(p, /Welcome to Glyphcaster/, 'news', 'the first screen announced');
  await h.press(p, 'Enter', {text: 'Piano'});
  await waitForAccessible(p, /Field: "Piano", cursor at 6 of 16, overwrite mode\./, 'all',
                          'the field and its cursor');
  const screen = (await accessibleText(p)).screen;
  assert.match(screen.name, /Ctrl\+F6 leaves it/, 'the way out is told with the screen');
  assert.match(screen.description, /Field: "Piano"/, 'the field describes the screen');
  await h.press(p, 'Home', 'Insert');
  await waitForAccessible(p, /Field: "Piano", cursor at 1 of 16, insert mode\./, 'all',
                          'the cursor moved, insert mode');
  await h.press(p, 'Enter');
  await waitForAccessible(p, /"Piano" sent to K2000 cable\./, 'news', 'the name sent and where');
  await h.press(p, 'Escape');
  await waitForAccessible(p, /The program has ended \(exit status 0\)\./, 'news', 'the end');
  await p.context().close();
});

test('a name kept and a refused key are announced; sound off silences only the beep', async () => {
  const p = await h.openPage(browser, {storage: kConfig, outputs: []});
  await h.press(p, {text: 'kept'}, 'Enter');
  await waitForAccessible(p, /"kept" kept for the \.syx download\./, 'news', 'a kept name');
  await h.press(p, {text: '~'});
  await waitForAccessible(p, /Key refused/, 'news', 'the refused key');
  assert.equal(await p.evaluate(() => window.beepsHeard), 1, 'the beep is heard');
  await p.locator('#sound').uncheck();
  await p.locator('#screen').focus();
  await h.press(p, {text: '~'});
  assert.equal(await p.evaluate(() => window.beepsHeard), 1, 'no sound once it is off');
  const refusals = (await accessibleText(p)).news.match(/Key refused/g) || [];
  assert.equal(refusals.length, 2, 'the refused key is announced with the sound off too');
  await p.reload();
  await h.settled(p);
  assert.equal(await p.locator('#sound').isChecked(), false, 'the sound stays off');
  await p.context().close();
});

test('the time-out message is announced when the output fails', async () => {
  const p = await h.openPage(browser, {storage: kConfig});
  await h.press(p, {text: 'one'}, 'Enter');
  await p.evaluate(() => { window.midiStandIn.record.failSends = true; });
  await h.press(p, {text: 'two'}, 'Enter');
  await waitForAccessible(p, /The MIDI interface at 330h does not respond\./, 'news',
                          'the time-out message');
  await waitForAccessible(p, /"two" was not sent/, 'news', 'the failed send');
  await p.context().close();
});

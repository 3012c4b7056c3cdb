// Where the page's messages go: the browser's own Web MIDI refused, with no
// output and missing (each keeps the messages for a .syx download), the
// output chooser following ports and remembering the choice, and an output
// that fails during a run.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const {test, before, after} = require('node:test');
const h = require('./harness');

const kConfig = {'glyphcaster.GLYF.CFG': '330\r\n'};
let browser;
before(async () => { browser = await h.launch(); });
after(async () => { if (browser) await browser.close(); });

async function download(page) {
  const button = page.locator('#download-syx');
  assert.equal(await button.isVisible(), true, 'the download is offered');
  const [file] = await Promise.all([page.waitForEvent('download', {timeout: h.kWaitMs}),
                                    button.click()]);
  assert.equal(file.suggestedFilename(), 'GLYF.SYX');
  return fs.readFileSync(await file.path());
}

const kNoMidi = [
  ['the browser refuses MIDI', {midi: 'browser'}, /MIDI was not allowed/],
  ['no output', {outputs: []}, /no output found/],
  // Allowed, the browser's own MIDI lists no output, or has no MIDI system to
  // start on a machine without sound devices.
  ['MIDI allowed, the browser finds nothing', {midi: 'browser', grantMidi: true},
   /no output found|MIDI could not start/],
  ['a browser without Web MIDI', {midi: 'none'}, /this browser has no Web MIDI/],
];
for (const [what, options, message] of kNoMidi) {
  test(`${what}: the page says so and keeps every message for a .syx download`, async () => {
    const p = await h.openPage(browser, {...options, storage: kConfig});
    await p.waitForFunction(() => !/asking/.test(document.getElementById('status').textContent),
                            null, {timeout: h.kWaitMs});
    assert.match(await h.statusLine(p), message);
    assert.match(await h.statusLine(p), /messages are kept for download/);
    assert.equal(await p.locator('#download-syx').isVisible(), false, 'nothing to download yet');
    await h.press(p, {text: 'kept 1'}, 'Enter', {text: '9999999999999999'}, 'Tab');
    assert.match(await h.statusLine(p), /0 sent · 2 kept/);
    assert.match(await p.locator('#download-syx').textContent(), /2 messages/);
    assert.deepEqual(await download(p), h.expectedSyx('kept 1', '9999999999999999'));
    await p.context().close();
  });
}

test('the chooser: ports come and go, the choice is remembered, none is a choice', async () => {
  const outputs = [{id: 'a', name: 'USB MIDI 1'}, {id: 'b', name: 'USB MIDI 2', manufacturer: 'M'}];
  const p = await h.openPage(browser, {storage: kConfig, outputs});
  const labels = () => p.locator('#midi-output option').allTextContents();
  assert.deepEqual(await labels(),
                   ['none: keep messages for download', 'USB MIDI 1', 'USB MIDI 2 (M)']);
  assert.match(await h.statusLine(p), /no output chosen; messages are kept/,
               'two outputs and no choice kept: none is taken');
  await h.press(p, {text: 'first'}, 'Enter');
  assert.deepEqual(await h.sends(p), []);

  await p.locator('#midi-output').selectOption('b');
  await p.locator('#screen').click();
  await h.press(p, {text: 'second'}, 'Enter');
  assert.deepEqual((await h.sends(p)).map((s) => s.port), ['b']);
  assert.match(await h.statusLine(p), /MIDI out to "USB MIDI 2", connected/);

  await p.evaluate(() => window.midiStandIn.addOutput('c', 'Network'));
  assert.equal((await labels()).length, 4, 'a new port is listed');
  // A message still kept: leaving the page asks first.
  const asked = [];
  p.on('dialog', (d) => { asked.push(d.type()); d.accept(); });
  await p.reload();
  await h.settled(p);
  assert.deepEqual(asked, ['beforeunload'], 'leaving with a kept message asks first');
  assert.equal(await p.locator('#midi-output').inputValue(), 'b', 'the choice is remembered');

  await p.evaluate(() => window.midiStandIn.removeOutput('b'));
  assert.match(await h.statusLine(p), /"USB MIDI 2" is not connected; messages are kept/);
  assert.match((await labels()).join('|'), /USB MIDI 2 \(not connected\)/);
  await h.press(p, {text: 'third'}, 'Enter');
  await p.evaluate(() => window.midiStandIn.addOutput('b', 'USB MIDI 2', 'M'));
  assert.match(await h.statusLine(p), /MIDI out to "USB MIDI 2", connected/, 'back when it returns');
  await h.press(p, {text: 'fourth'}, 'Enter');
  assert.deepEqual(h.sentBytes(await h.sends(p)), h.expectedSyx('fourth'));
  assert.deepEqual(await download(p), h.expectedSyx('third'));
  await p.locator('#midi-output').selectOption('');
  await p.reload();  // all downloaded: nothing to ask
  await h.settled(p);
  assert.deepEqual(asked, ['beforeunload']);
  assert.match(await h.statusLine(p), /no output chosen/, '"none" is remembered too');
  await p.context().close();
});


const kFailures = [
  ['the output refuses the message', (p) => p.evaluate(() => { window.midiStandIn.record.failSends = true; }),
   /refused the message: the device went away/],
  ['the output is disconnected', (p) => p.evaluate(() => window.midiStandIn.disconnect('out-1')),
   /"K2000 cable" was disconnected/],
];
for (const [what, fail, reason] of kFailures) {
  test(`${what} during a run: the program's time-out message, then the page's reason`, async () => {
    const p = await h.openPage(browser, {storage: kConfig});
    await h.press(p, {text: 'went out'}, 'Enter');
    await fail(p);
    await h.press(p, {text: 'lost'}, 'Enter');
    assert.equal(await h.running(p), false);
    assert.equal(await p.evaluate(() => GlyfPage.exitStatus), 2);
    assert.match((await h.screen(p)).text, /The MIDI interface at 330h does not respond\./);
    assert.match(await p.locator('#ended-reason').textContent(), reason);
    assert.match(await h.statusLine(p), /1 sent/);
    assert.deepEqual(h.sentBytes(await h.sends(p)), h.expectedSyx('went out'));
    await p.context().close();
  });
}

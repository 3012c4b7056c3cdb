// Where the page's messages go, and glyf's status line saying so: the
// browser's own Web MIDI refused, with no output and missing (each keeps the
// messages for a .syx download, with plain words why), the output chooser
// following ports and remembering the choice, an output that fails during a
// run, and the line fitted to its box.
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
  ['a browser without Web MIDI', {midi: 'none'},
   /this browser has no Web MIDI; messages are kept for download: a sysex librarian can send/],
  ['a page served over plain http', {insecure: true, midi: 'browser'}, /Web MIDI needs a secure page/],
];
for (const [what, options, message] of kNoMidi) {
  test(`${what}: the page says so and keeps every message for a .syx download`, async () => {
    const p = await h.openPage(browser, {...options, storage: kConfig});
    await p.waitForFunction(() => !/asking/.test(document.getElementById('midi-note').textContent),
                            null, {timeout: h.kWaitMs});
    assert.match(await h.midiNote(p), message);
    assert.match(await h.midiNote(p), /messages are kept for download/);
    assert.equal(await h.statusLine(p), 'Kept in this page for the .syx download | no name kept yet');
    assert.equal(await p.locator('#download-syx').isVisible(), false, 'nothing to download yet');
    await h.press(p, {text: 'kept 1'}, 'Enter', {text: '9999999999999999'}, 'Tab');
    assert.equal(await h.statusLine(p), 'Kept in this page for the .syx download | 2 names kept | ' +
                                        'last "9999999999999999" 681 bytes');
    assert.equal(await h.statusWarns(p), false, 'kept is no warning: the download has them');
    assert.match(await p.locator('#download-syx').textContent(), /2 messages/);
    assert.deepEqual(await download(p), h.expectedSyx('kept 1', '9999999999999999'));
    await p.context().close();
  });
}

test('a MIDI prompt left unanswered: after a while the page says what to do, names are kept', async () => {
  const p = await h.openPage(browser, {midi: 'unanswered', noGesture: true, storage: kConfig});
  await p.locator('#screen').click();
  assert.match(await h.midiNote(p), /asking the browser for MIDI/);
  // The page's bound (kPromptAnswerWaitMs in web/page/midi_output.js), and room.
  await p.waitForFunction(() => /no answer yet/.test(document.getElementById('midi-note').textContent),
                          null, {timeout: 6000 + h.kWaitMs});
  assert.match(await h.midiNote(p), new RegExp("^MIDI: no answer yet to the browser's MIDI prompt: " +
                                               'allow MIDI there .*; messages are kept for download$'));
  assert.deepEqual(await p.locator('#midi-output option').allTextContents(), ['MIDI not allowed yet']);
  await h.press(p, {text: 'waiting'}, 'Enter');
  assert.deepEqual(await download(p), h.expectedSyx('waiting'));
  await p.context().close();
});

// What the user does first on the page: (what, how) -- it asks for MIDI.
const kFirstUses = [
  ['a click on the screen', (p) => p.locator('#screen').click()],
  ['a key in the screen', (p) => h.press(p, {text: 'x'})],
];
for (const [what, use] of kFirstUses) {
  test(`MIDI is asked for at ${what}, never on load`, async () => {
    const p = await h.openPage(browser, {storage: kConfig, noGesture: true});
    // Time for a page that asks on load to have asked.
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await p.evaluate(() => window.midiStandIn.record.requests), 0, 'asked on load');
    assert.match(await h.midiNote(p), /asked for at the first click or key on the screen/);
    await use(p);
    await p.waitForFunction(() => GlyfPage.midi.answered, null, {timeout: h.kWaitMs});
    assert.equal(await p.evaluate(() => window.midiStandIn.record.requests), 1);
    assert.equal(await h.midiNote(p), '', 'the one output is taken');
    await h.press(p, 'Enter', {text: 'again'}, 'Tab');
    assert.equal(await p.evaluate(() => window.midiStandIn.record.requests), 1, 'asked once');
    await p.context().close();
  });
}

test('the chooser: ports come and go, the choice is remembered, none is a choice', async () => {
  const outputs = [{id: 'a', name: 'USB MIDI 1'}, {id: 'b', name: 'USB MIDI 2', manufacturer: 'M'}];
  const p = await h.openPage(browser, {storage: kConfig, outputs});
  const labels = () => p.locator('#midi-output option').allTextContents();
  assert.deepEqual(await labels(),
                   ['none: keep messages for download', 'USB MIDI 1', 'USB MIDI 2 (M)']);
  assert.match(await h.midiNote(p), /no output chosen; messages are kept/,
               'two outputs and no choice kept: none is taken');
  assert.match(await h.statusLine(p), /^Kept in this page/);
  await h.press(p, {text: 'first'}, 'Enter');
  assert.deepEqual(await h.sends(p), []);

  await p.locator('#midi-output').selectOption('b');
  await p.locator('#screen').click();
  await h.press(p, {text: 'second'}, 'Enter');
  assert.deepEqual((await h.sends(p)).map((s) => s.port), ['b']);
  assert.match(await h.statusLine(p), /^→ USB MIDI 2, connected \| 1 name sent \| last "second"/);
  assert.equal(await h.midiNote(p), '');

  await p.evaluate(() => window.midiStandIn.addOutput('c', 'Network'));
  assert.equal((await labels()).length, 4, 'a new port is listed');
  // A message still kept: leaving the page asks first.
  const asked = [];
  p.on('dialog', (d) => { asked.push(d.type()); d.accept(); });
  await p.reload();
  await h.settled(p);
  await h.firstUse(p);
  assert.deepEqual(asked, ['beforeunload'], 'leaving with a kept message asks first');
  assert.equal(await p.locator('#midi-output').inputValue(), 'b', 'the choice is remembered');

  // Ports come and go while the program waits for a key: the line follows,
  // warning at once that the chosen output has gone.
  await p.evaluate(() => window.midiStandIn.removeOutput('b'));
  assert.match(await h.midiNote(p), /"USB MIDI 2" has gone; the names now go to the download list/);
  assert.match(await h.statusLine(p), /^→ USB MIDI 2, gone \|/);
  assert.equal(await h.statusWarns(p), true);
  assert.match((await labels()).join('|'), /USB MIDI 2 \(not connected\)/);
  await h.press(p, {text: 'third'}, 'Enter');
  assert.match(await h.statusLine(p), /^→ USB MIDI 2, gone \|/, 'the line keeps warning');
  assert.equal(await h.statusWarns(p), true);
  assert.match(await p.locator('#download-syx').textContent(), /1 message/, 'kept for the download');
  await p.evaluate(() => window.midiStandIn.addOutput('b', 'USB MIDI 2', 'M'));
  assert.match(await h.statusLine(p), /^→ USB MIDI 2, connected \| no name sent yet/,
               'back when it returns');
  await h.press(p, {text: 'fourth'}, 'Enter');
  assert.match(await h.statusLine(p), /^→ USB MIDI 2, connected \| 1 name sent \| last "fourth"/);
  assert.deepEqual(h.sentBytes(await h.sends(p)), h.expectedSyx('fourth'));
  assert.deepEqual(await download(p), h.expectedSyx('third'));
  await p.locator('#midi-output').selectOption('');
  await p.reload();  // all downloaded: nothing to ask
  await h.settled(p);
  await h.firstUse(p);
  assert.deepEqual(asked, ['beforeunload']);
  assert.match(await h.midiNote(p), /no output chosen/, '"none" is remembered too');
  await p.context().close();
});

// The line counts only what was handed over; it says "gone" (and warns) when
// the port says so, before the next name fails, or when a send fails first.
const kFailures = [
  // Before its port's state-change event: taken for gone at once.
  ['the output refuses the message', (p) => p.evaluate(() => { window.midiStandIn.record.failSends = true; }),
   /refused the message: the device went away/, 'gone', true],
  ['the output is unplugged, its port not yet told', (p) => p.evaluate(() => window.midiStandIn.disconnectUntold('out-1')),
   /"K2000 cable" was disconnected/, 'gone', true],
];
for (const [what, fail, reason, state, warns] of kFailures) {
  test(`${what} during a run: the program's time-out message, then the page's reason`, async () => {
    const p = await h.openPage(browser, {storage: kConfig});
    await h.press(p, {text: 'went out'}, 'Enter');
    await fail(p);
    await h.press(p, {text: 'lost'}, 'Enter');
    assert.equal(await h.running(p), false);
    assert.equal(await p.evaluate(() => GlyfPage.exitStatus), 2);
    assert.match((await h.screen(p)).text, /The MIDI interface at 330h does not respond\./);
    assert.match(await p.locator('#ended-reason').textContent(), reason);
    assert.match(await h.statusLine(p),
                 new RegExp(`^→ K2000 cable, ${state} \\| 1 name sent \\| last "went out"`));
    assert.equal(await h.statusWarns(p), warns);
    assert.deepEqual(h.sentBytes(await h.sends(p)), h.expectedSyx('went out'));
    await p.context().close();
  });
}

// How an unplugged port shows: gone from the list, or listed as disconnected.
const kUnplugs = [
  ['taken from the list', (p) => p.evaluate(() => window.midiStandIn.removeOutput('out-1'))],
  ['listed as disconnected', (p) => p.evaluate(() => window.midiStandIn.disconnect('out-1'))],
];
for (const [how, unplug] of kUnplugs) {
  test(`the one output, used by default, unplugged (${how}): the line warns, names go to the download`, async () => {
    const p = await h.openPage(browser, {storage: kConfig});
    await h.press(p, {text: 'before'}, 'Enter');
    await unplug(p);
    assert.match(await h.statusLine(p), /^→ K2000 cable, gone \| 1 name sent \| last "before"/);
    assert.equal(await h.statusWarns(p), true);
    assert.match(await h.midiNote(p), /"K2000 cable" has gone; the names now go to the download list/);
    await h.press(p, {text: 'after'}, 'Enter');
    assert.equal(await h.running(p), true, 'the program goes on');
    assert.deepEqual(await download(p), h.expectedSyx('after'));
    await p.evaluate(() => window.midiStandIn.addOutput('out-1', 'K2000 cable'));
    assert.match(await h.statusLine(p), /^→ K2000 cable, connected \| 1 name sent/, 'back when it returns');
    assert.equal(await h.statusWarns(p), false);
    assert.equal(await h.midiNote(p), '');
    await p.context().close();
  });
}

test('the status line fits its box: a narrow one keeps where and how many, and widens again', async () => {
  const p = await h.openPage(browser, {storage: kConfig, viewport: {width: 420, height: 900}});
  await h.press(p, {text: 'Grand Piano'}, 'Enter');
  const fits = () => p.locator('#status-line').evaluate((e) => e.scrollWidth <= e.clientWidth);
  const narrow = await h.statusLine(p);
  assert.equal(await fits(), true, `"${narrow}" overflows its box`);
  assert.match(narrow, /^→ K2000 cable, connected \| 1 name sent/);
  assert.doesNotMatch(narrow, /"Grand Piano" \d+ bytes/, 'the last name is what a narrow line cuts');
  await p.setViewportSize({width: 1280, height: 900});
  await p.waitForFunction(() => /"Grand Piano" \d+ bytes$/.test(
    document.getElementById('status-line').textContent), null, {timeout: h.kWaitMs});
  assert.equal(await fits(), true);
  await p.context().close();
});

// A bank of names on the page: a list from a chosen file, a dropped file or
// the paste box, each name typed when the field opens and sent byte for
// byte, edited or not; lists the program refuses, with their lines named;
// the place in the list across a reload and between two tabs; the device
// ID of every name message.
'use strict';

const assert = require('node:assert/strict');
const {test, before, after} = require('node:test');
const h = require('./harness');

const kConfig = {'glyphcaster.GLYF.CFG': '330\r\n'};
const kBank = ['Piano 1', 'Warm Pad', 'Strings'];
let browser;
before(async () => { browser = await h.launch(); });
after(async () => { if (browser) await browser.close(); });

async function waitForField(page, want, what) {
  await h.waitForField(page, want, what);
  await h.settled(page);
}

async function waitForStatus(page, pattern, what) {
  await page.waitForFunction((source) => new RegExp(source).test(
    document.getElementById('status-line').textContent), pattern.source,
  {timeout: h.kWaitMs}).catch(async () => {
    throw new Error(`${what}: ${pattern} not in the status line "${await h.statusLine(page)}"`);
  });
}

// The ways a list comes to the page: (what, load(page, bytes, name)).
const kSources = [
  ['a file chosen with the button', async (page, bytes, name) => {
    await page.locator('#names-file').setInputFiles({name, mimeType: 'text/plain', buffer: bytes});
  }],
  ['a file dropped on the page', async (page, bytes, name) => {
    await page.evaluate(({data, fileName}) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(data)], fileName, {type: 'text/plain'}));
      const event = new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true});
      document.getElementById('help').dispatchEvent(event);
      window.dropTaken = event.defaultPrevented;
    }, {data: [...bytes], fileName: name});
    assert.equal(await page.evaluate(() => window.dropTaken), true, 'the browser left the drop alone');
  }],
  ['names pasted into the box', async (page, bytes) => {
    await page.locator('#names-paste').click();
    await page.locator('#names-text').fill(bytes.toString('utf8'));
    await page.locator('#names-use').click();
  }],
];
const fromFile = kSources[0][1];

async function loadList(page, lines, name = 'bank.txt') {
  await fromFile(page, Buffer.from(lines.join('\n') + '\n'), name);
}

for (const [what, load] of kSources) {
  test(`a list from ${what}: each name typed as the field opens, edited, sent, then blank`,
       async () => {
    const p = await h.openPage(browser, {storage: kConfig});
    await load(p, Buffer.from(kBank.join('\n') + '\n'), 'bank.txt');
    await p.locator('#screen').focus();
    await waitForField(p, 'Piano 1', 'the first name');
    await waitForStatus(p, /name 1 of 3: Piano 1/, 'the first name');
    assert.match(await p.locator('#names-state').textContent(), /^3 names/);
    await h.press(p, 'Enter');
    await waitForField(p, 'Warm Pad', 'the second name');
    await waitForStatus(p, /name 2 of 3: Warm Pad/, 'the second name');
    // Edited as typed: the cursor after the name.
    await h.press(p, 'Backspace', 'Backspace', 'Backspace', {text: 'Keys'});
    await waitForField(p, 'Warm Keys', 'the second name edited');
    await h.press(p, 'Tab');
    await waitForField(p, 'Strings', 'the third name, after another send key');
    await h.press(p, 'Enter');
    await waitForField(p, '', 'the field blank once the list is done');
    await waitForStatus(p, /^list done: 3 of 3 sent \| /, 'the list done');
    await h.press(p, {text: 'free'}, 'Enter');
    await waitForField(p, '', 'the field blank after a name of the user\'s own');
    assert.deepEqual(h.sentBytes(await h.sends(p)),
                     h.expectedSyx('Piano 1', 'Warm Keys', 'Strings', 'free'));
    assert.match(await p.locator('#names-state').textContent(), /, done$/);
    await p.context().close();
  });
}

test('Escape ends the run mid-list; the next start goes on at the next name', async () => {
  const p = await h.openPage(browser, {storage: kConfig});
  await loadList(p, kBank);
  await p.locator('#screen').focus();
  await waitForField(p, 'Piano 1', 'the first name');
  await h.press(p, 'Enter', 'Escape');
  assert.equal(await h.running(p), false);
  await p.locator('#restart').click();
  await h.settled(p);
  await waitForField(p, 'Warm Pad', 'the second name on the next start');
  await p.context().close();
});

test('a reload mid-list resumes at the next name', async () => {
  const p = await h.openPage(browser, {storage: kConfig});
  await loadList(p, kBank);
  await p.locator('#screen').focus();
  await waitForField(p, 'Piano 1', 'the first name');
  await h.press(p, 'Enter');
  await waitForField(p, 'Warm Pad', 'the second name');
  await p.reload();
  await h.settled(p);
  await h.firstUse(p);
  await waitForField(p, 'Warm Pad', 'the second name after the reload');
  await waitForStatus(p, /name 2 of 3: Warm Pad/, 'after the reload');
  await h.press(p, 'Enter');
  await waitForField(p, 'Strings', 'the third name');
  assert.deepEqual(h.sentBytes(await h.sends(p)), h.expectedSyx('Warm Pad'));
  await p.locator('#names-clear').click();
  await p.reload();
  await h.settled(p);
  await h.firstUse(p);
  await waitForField(p, '', 'no list after Clear and a reload');
  assert.equal(await p.locator('#names-state').textContent(), 'none');
  await p.context().close();
});

const storedPlace = (p) => p.evaluate(() => {
  const kept = JSON.parse(localStorage.getItem('glyphcaster.names'));
  return kept && [kept.next, kept.sent];
});

test('two tabs share the list and its place: a name sent in either moves both, none skipped',
     async () => {
  const one = await h.openPage(browser, {storage: kConfig});
  const two = await h.secondTab(one);
  await loadList(one, kBank);
  await waitForField(two, 'Piano 1', 'the other tab takes the list at once');
  await one.locator('#screen').focus();
  await waitForField(one, 'Piano 1', 'the first name');
  await h.press(one, 'Enter');
  await waitForField(one, 'Warm Pad', 'the second name');
  await waitForStatus(two, /name 2 of 3: Warm Pad/, 'the other tab follows the place');
  // The name the other tab's field already holds stays there; sent, it
  // moves the list no further, and the field then gets the shared place's.
  await two.locator('#screen').focus();
  await h.press(two, 'Enter');
  await waitForField(two, 'Warm Pad', 'the other tab at the shared place');
  assert.deepEqual(await storedPlace(two), [1, 1], 'a name sent twice moved the list');
  await h.press(two, 'Enter');
  await waitForField(two, 'Strings', 'the third name in the other tab');
  await waitForStatus(one, /name 3 of 3: Strings/, 'the first tab follows back');
  assert.deepEqual(await storedPlace(one), [2, 2]);
  assert.deepEqual(h.sentBytes(await h.sends(one)), h.expectedSyx('Piano 1'));
  assert.deepEqual(h.sentBytes(await h.sends(two)), h.expectedSyx('Piano 1', 'Warm Pad'));
  // Cleared in one, gone from both.
  await one.locator('#names-clear').click();
  await two.waitForFunction(() => document.getElementById('names-state').textContent === 'none',
                            null, {timeout: h.kWaitMs});
  assert.doesNotMatch(await h.statusLine(two), /name \d+ of/);
  assert.deepEqual(one.errors.concat(two.errors), []);
  await one.context().close();
});

// Lists the program refuses: (what, the file's bytes, the lines named, the
// words said).
const kRefused = [
  ['a line over 16 characters, a tilde, a letter outside the set',
   Buffer.from('Piano 1\nABCDEFGHIJKLMNOPQ\n\nA~B\nStrings\nCafé\n'), [2, 4, 6],
   /3 of its lines are names the field refuses.*17 characters.*not ~.*not é/],
  ['a file that is not text (a PNG)',
   Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00]), [1], /not text/],
  ['blank lines only', Buffer.from('\n  \n\n'), [], /no names/],
  ['a file larger than any list', Buffer.alloc((1 << 20) + 10, 'Piano\n'), [], /larger than/],
];

test('a list with lines the field would not take is refused; the list in use stays', async () => {
  const p = await h.openPage(browser, {storage: kConfig});
  await loadList(p, kBank, 'good.txt');
  await p.locator('#screen').focus();
  await waitForField(p, 'Piano 1', 'the first name of the list in use');
  for (const [what, bytes, lines, words] of kRefused) {
    await fromFile(p, bytes, 'bad.txt');
    const refused = p.locator('#names-refused');
    await refused.waitFor({state: 'visible', timeout: h.kWaitMs});
    const text = await refused.textContent();
    assert.match(text, /"bad\.txt" was not taken/, what);
    const named = [...text.matchAll(/line (\d+)/gi)].map((m) => Number(m[1]));
    assert.deepEqual(named, lines, `${what}: the lines named in "${text}"`);
    assert.match(text, words, what);
    const news = await p.locator('#announcements').textContent();
    assert.ok(news.includes('"bad.txt" was not taken'), `${what}: announced`);
    assert.match(await p.locator('#names-state').textContent(), /^3 names from good\.txt/, what);
  }
  await p.locator('#screen').focus();
  await h.press(p, 'Enter');
  await waitForField(p, 'Warm Pad', 'the list in use goes on');
  assert.deepEqual(h.sentBytes(await h.sends(p)), h.expectedSyx('Piano 1'));
  // A good list takes the refusal away.
  await loadList(p, ['Bass'], 'next.txt');
  assert.equal(await p.locator('#names-refused').isVisible(), false);
  await p.context().close();
});

// The device-ID byte: (the ID typed, the ID the messages carry).
const kDeviceIds = [['0', 0], ['1', 1], ['16', 16], ['127', 127]];

function withDeviceId(bytes, id) {
  const out = Buffer.from(bytes);
  for (let i = 0; i + 3 < out.length; ++i) {
    if (out[i] === 0xF0 && out[i + 1] === 0x07 && out[i + 3] === 0x78) out[i + 2] = id;
  }
  return out;
}

test('the device ID goes into every name message, byte for byte, and stays across a reload',
     async () => {
  for (const [typed, id] of kDeviceIds) {
    const p = await h.openPage(browser, {storage: kConfig});
    await p.locator('#device-id').fill(typed);
    await p.locator('#device-id').press('Enter');
    await p.locator('#screen').focus();
    await h.press(p, {text: 'Lead'}, 'Enter');
    const sent = h.sentBytes(await h.sends(p));
    assert.equal(sent[2], id, `ID ${typed}`);
    assert.deepEqual(sent, withDeviceId(h.expectedSyx('Lead'), id), `ID ${typed}: only the ID`);
    const line = await h.statusLine(p);
    if (id === 0) assert.doesNotMatch(line, /ID/, `ID 0 is not shown: "${line}"`);
    else assert.match(line, new RegExp(`^→ K2000 cable for SysEx ID ${id}, connected`), 'the ID shown');
    await p.reload();
    await h.settled(p);
    await h.firstUse(p);
    assert.equal(await p.locator('#device-id').inputValue(), String(id), 'the ID is kept');
    await h.press(p, {text: 'Bass'}, 'Enter');
    assert.deepEqual(h.sentBytes(await h.sends(p)), withDeviceId(h.expectedSyx('Bass'), id),
                     `ID ${typed} after a reload`);
    await p.context().close();
  }
});

test('a device ID outside 0-127 is refused in words; the ID in use stays', async () => {
  const p = await h.openPage(browser, {storage: {...kConfig, 'glyphcaster.deviceId': '16'}});
  for (const typed of ['128', '-1', 'x', '']) {
    await p.locator('#device-id').fill(typed);
    await p.locator('#device-id').press('Enter');
    const note = p.locator('#device-id-note');
    await note.waitFor({state: 'visible', timeout: h.kWaitMs});
    assert.match(await note.textContent(), /refused.*0 to 127.*ID 16 stays/, `"${typed}"`);
    assert.equal(await p.locator('#device-id').getAttribute('aria-invalid'), 'true');
    assert.match(await p.locator('#announcements').textContent(), /Device ID refused/);
    assert.equal(await p.evaluate(() => localStorage.getItem('glyphcaster.deviceId')), '16');
  }
  await p.locator('#screen').focus();
  await h.press(p, {text: 'Lead'}, 'Enter');
  assert.deepEqual(h.sentBytes(await h.sends(p)), withDeviceId(h.expectedSyx('Lead'), 16));
  await p.context().close();
});

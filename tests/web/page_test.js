// The page as a user meets it, in headless Chromium: the first visit, every
// key of the name field, the keys kept from the browser, GLYF.CFG across
// reloads, the end of a run and the offer to start again.
'use strict';

const assert = require('node:assert/strict');
const {test, before, after} = require('node:test');
const h = require('./harness');

const kConfig = {'glyphcaster.GLYF.CFG': '330\r\n'};
const kNameTitle = `[Glyphcaster ${h.kVersion}]`;
let browser;
before(async () => { browser = await h.launch(); });
after(async () => { if (browser) await browser.close(); });

const {waitForField} = h;

test('first visit: the welcome screen, Enter keeps 330, a name goes out byte for byte', async () => {
  const p = await h.openPage(browser);
  const shown = await h.screen(p);
  assert.match(shown.text, /Welcome to Glyphcaster 1\.2!/);
  assert.match(h.row(shown, 16), /330 or 300\):  330/);
  assert.equal(await p.evaluate(() => document.activeElement.id), 'screen',
               'the screen has the keyboard once the page has loaded');
  await h.screenshot(p, 'first_screen.png');

  await h.press(p, 'Enter');
  await h.waitForText(p, kNameTitle, 'the name window');
  assert.equal(await p.evaluate(() => localStorage.getItem('glyphcaster.GLYF.CFG')), '330\r\n');
  assert.match(await p.locator('#config-state').textContent(), /"330" \(kept in this browser\)/);
  await h.press(p, {text: 'Piano 1'});
  await waitForField(p, 'Piano 1', 'the name typed');
  await h.screenshot(p, 'name_window.png');
  await h.press(p, 'Enter');
  await waitForField(p, '', 'the field cleared after Enter');

  const sent = await h.sends(p);
  assert.equal(sent.length, 1, 'one message for one name');
  assert.equal(sent[0].port, 'out-1', 'the one output is used when no choice is kept');
  assert.deepEqual(h.sentBytes(sent), h.expectedSyx('Piano 1'));
  assert.equal(await p.evaluate(() => window.midiStandIn.record.sysexAsked), true,
               'MIDI is asked for with system exclusive');
  assert.equal(await h.statusLine(p),
               `→ K2000 cable, connected | 1 name sent | last "Piano 1" ${
                 h.expectedSyx('Piano 1').length} bytes`, "glyf's status line");
  assert.equal(await h.statusWarns(p), false);
  assert.equal(await h.midiNote(p), '', 'nothing to explain while an output takes the names');
  await p.context().close();
});

test('from a static host on localhost: the one file is the whole page', async () => {
  const server = await h.servePage();
  try {
    const p = await h.openPage(browser, {url: server.url, storage: kConfig});
    assert.equal(await p.evaluate(() => window.isSecureContext), true, 'Web MIDI may be asked for');
    await h.press(p, {text: 'served'}, 'Enter');
    assert.deepEqual(h.sentBytes(await h.sends(p)), h.expectedSyx('served'));
    assert.deepEqual(server.requests, ['/glyphcaster.html'], 'nothing but the page is fetched');
    await p.context().close();
  } finally {
    await server.close();
  }
});

// The help is laid out, and the icon drawn, only after the program's first
// screen is painted; they must still come, with no key pressed.
test('the help and the icon come after the first screen, unasked', async () => {
  const p = await h.openPage(browser, {storage: kConfig});
  await h.settled(p);
  await p.waitForFunction(() => {
    const heading = document.querySelector('#help h2');
    return heading.getBoundingClientRect().height > 0 && heading.checkVisibility() &&
           document.getElementById('icon').href.startsWith('data:image/svg+xml');
  }, null, {timeout: h.kWaitMs});
  await p.context().close();
});

// The MIDI output and the controls are made once the program's first
// screen is painted: a click and keys that come before wait for them.
test('a click and keys before the page is whole: MIDI asked and the name sent after', async () => {
  const p = await h.openPage(browser, {storage: kConfig, unsettled: true, initScript: [() => {
    // The rest of the page held back until the test lets it come.
    let page;
    Object.defineProperty(window, 'GlyfPage', {
      configurable: true,
      get: () => page,
      set(value) {
        page = value;
        const showRest = value.showRest;
        value.showRest = function () {
          if (window.restLetThrough) showRest.call(this);
        };
      },
    });
  }, null]});
  await p.waitForFunction(() => window.GlyfPage && GlyfPage.firstScreenShown && GlyfPage.waitingForKey,
                          null, {timeout: h.kWaitMs});
  await p.locator('#screen').click();
  await p.keyboard.type('EARLY');
  await p.keyboard.press('Enter');
  assert.equal(await p.evaluate(() => GlyfPage.keys.length), 6, 'the keys wait');
  assert.equal(await p.evaluate(() => GlyfPage.midi), null, 'no output yet');
  await p.evaluate(() => {
    window.restLetThrough = true;
    GlyfPage.showRest();
  });
  await p.waitForFunction(() => GlyfPage.midi.answered, null, {timeout: h.kWaitMs});
  await h.settled(p);
  assert.deepEqual(h.sentBytes(await h.sends(p)), h.expectedSyx('EARLY'));
  await p.context().close();
});

test('the longest name: one message of 681 bytes', async () => {
  const p = await h.openPage(browser, {storage: kConfig});
  await h.press(p, {text: '9999999999999999'}, 'Enter');
  const sent = await h.sends(p);
  assert.equal(sent.length, 1);
  assert.equal(sent[0].bytes.length, 681);
  assert.deepEqual(h.sentBytes(sent), h.expectedSyx('9999999999999999'));
  await p.context().close();
});

test('every key of the field: editing keys, the twenty exit keys, refused keys beep', async () => {
  const p = await h.openPage(browser, {storage: kConfig});
  // (keys to press, {text} typed as it stands; the field they leave)
  const edits = [
    [[{text: 'ABCDE'}, 'Home', {text: 'X'}], 'XBCDE'],
    [[{text: 'ABCDE'}, 'ArrowLeft', 'ArrowLeft', 'Backspace'], 'ABDE'],
    [[{text: 'ABCDE'}, 'Home', 'Delete'], 'BCDE'],
    [[{text: 'ABCDE'}, 'Home', 'ArrowRight', 'ArrowRight', 'Insert', {text: 'X'}], 'ABXCDE'],
    [[{text: 'ABCDE'}, 'ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'Control+End'], 'AB'],
    [[{text: 'ABCDE'}, 'Home', 'ArrowRight', 'Control+Backspace'], '  CDE'],
    [[{text: 'ABCDE'}, 'Control+Home', {text: 'Q'}], 'Q'],
    [[{text: 'AB  '}, 'End', {text: 'C'}], 'ABC'],
    [[{text: '1234567890123456'}, {text: '7'}, 'Backspace', 'Home', 'Delete'], '23456789012345'],
  ];
  const names = [];
  for (const [keys, shown] of edits) {
    await h.press(p, ...keys);
    await waitForField(p, shown, `after ${JSON.stringify(keys)}`);
    await h.press(p, 'Enter');
    await waitForField(p, '', 'the field cleared after Enter');
    names.push(shown.trimEnd());
  }
  const exitKeys = ['Enter', 'Control+Enter', 'Tab', 'Shift+Tab', 'ArrowUp', 'ArrowDown', 'PageUp',
                    'PageDown', 'Control+g', 'Control+a', 'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7',
                    'F8', 'F9', 'F10'];
  for (const [i, k] of exitKeys.entries()) {
    const name = `exit ${i}`;
    await h.press(p, {text: name});
    await waitForField(p, name, `the name before ${k}`);
    await h.press(p, k);
    await waitForField(p, '', `${k} to send the name`);
    names.push(name);
  }
  // Keys the field does not take beep and change nothing (the keys it only
  // refuses that the browser has a use for are the browser's: see below).
  const beepsBefore = await p.evaluate(() => window.beepsHeard);
  const refused = [{text: '~'}, 'ArrowLeft', {text: '~'}];
  await h.press(p, ...refused, {text: 'end'});
  await waitForField(p, 'end', 'the field after the refused keys');
  await h.press(p, 'Enter');
  names.push('end');
  assert.equal(await p.evaluate(() => window.beepsHeard) - beepsBefore, refused.length,
               'one beep for each refused key');
  assert.deepEqual(h.sentBytes(await h.sends(p)), h.expectedSyx(...names));
  await p.context().close();
});

test('keys by position: Ctrl and Alt go by the key, text by the layout', async () => {
  const p = await h.openPage(browser, {storage: kConfig});
  // Events as a French (AZERTY) and a Russian layout send them.
  const events = [
    {code: 'KeyQ', key: 'a'}, {code: 'KeyW', key: 'z'},  // types "az"
    {code: 'KeyA', key: 'ф', ctrlKey: true},              // Ctrl+A: an exit key
  ];
  for (const e of events) {
    await p.evaluate((init) => {
      document.getElementById('screen').dispatchEvent(
        new KeyboardEvent('keydown', {...init, bubbles: true, cancelable: true}));
    }, e);
    await h.settled(p);
  }
  assert.deepEqual(h.sentBytes(await h.sends(p)), h.expectedSyx('az'));
  await p.context().close();
});

test('keys the browser would act on stay with the program while the screen has focus', async () => {
  const p = await h.openPage(browser, {storage: kConfig});
  await p.evaluate(() => {
    // Each event, looked at once it has gone through the page's handlers.
    window.keyEvents = [];
    window.addEventListener('keydown', (e) => window.keyEvents.push(e), true);
    window.pageMark = 'still this page';
  });
  const browserKeys = ['F1', 'F5', 'Control+a', 'Control+g', 'Backspace', 'Tab'];
  // Ctrl+Backspace, Page Up/Down and Ctrl+Home/End scroll or edit.
  const fieldKeys = ['Control+Backspace', 'PageUp', 'PageDown', 'Control+Home', 'Control+End'];
  for (const k of [...browserKeys, ...fieldKeys, 'F12']) await h.press(p, k);
  const kept = await p.evaluate(() => Object.fromEntries(window.keyEvents.map(
    (e) => [`${e.ctrlKey ? 'Control+' : ''}${e.shiftKey ? 'Shift+' : ''}${e.altKey ? 'Alt+' : ''}${
      e.key}`, e.defaultPrevented])));
  for (const k of [...browserKeys, ...fieldKeys])
    assert.equal(kept[k], true, `${k} is kept from the browser`);
  assert.equal(kept.F12, false, 'F12 stays with the browser');
  assert.equal(await p.evaluate(() => window.pageMark), 'still this page', 'F5 did not reload');
  assert.equal(await p.evaluate(() => document.activeElement.id), 'screen', 'Tab kept the focus');
  assert.match(await p.locator('#help').textContent(), /Ctrl\+W.*Ctrl\+T.*Ctrl\+Tab/s);

  // Elsewhere on the page the keys are the browser's; a click gives them back.
  await p.locator('#help h2').first().click();
  await p.keyboard.type('lost');
  await h.settled(p);
  await p.locator('#screen').click();
  await h.press(p, {text: 'kept'}, 'Enter');
  // F1, F5, Ctrl+A, Ctrl+G, Tab, Page Up and Page Down sent the empty field.
  const names = ['', '', '', '', '', '', '', 'kept'];
  assert.deepEqual(h.sentBytes(await h.sends(p)), h.expectedSyx(...names));
  await p.context().close();
});

// A keydown as the browser makes it for a Playwright key name ('Control+='),
// dispatched on the screen: whether the page kept it from the browser.
async function keptByPage(page, name) {
  const parts = name.split('+').filter((x, i, all) => x !== '' || i === all.length - 1);
  let key = parts.pop() || '+';
  const held = new Set(parts);
  const codes = {'=': 'Equal', '-': 'Minus', '0': 'Digit0', ' ': 'Space'};
  let code = key;
  if (/^[a-z]$/i.test(key)) {
    code = `Key${key.toUpperCase()}`;
    key = held.has('Shift') ? key.toUpperCase() : key.toLowerCase();
  } else if (key in codes) {
    code = codes[key];
  }
  const init = {key, code, ctrlKey: held.has('Control'), shiftKey: held.has('Shift'),
                altKey: held.has('Alt'), bubbles: true, cancelable: true};
  const prevented = await page.evaluate((i) => {
    const event = new KeyboardEvent('keydown', i);
    document.getElementById('screen').dispatchEvent(event);
    return event.defaultPrevented;
  }, init);
  await h.settled(page);
  return prevented;
}

// (key, kept by the page for the program: true; left to the browser: false)
const kBrowserKeyTable = [
  ['Enter', true], ['Control+Enter', true], ['Tab', true], ['Shift+Tab', true], ['ArrowUp', true],
  ['ArrowDown', true], ['PageUp', true], ['PageDown', true], ['Control+g', true],
  ['Control+a', true], ['F1', true], ['F5', true], ['F10', true], ['ArrowLeft', true],
  ['ArrowRight', true], ['Home', true], ['End', true], ['Insert', true], ['Delete', true],
  ['Backspace', true], ['Control+Home', true], ['Control+End', true],
  ['Control+Backspace', true], ['x', true], ['Shift+X', true], ['~', true],
  ['Control+=', false], ['Control+-', false], ['Control+0', false], ['Control+f', false],
  ['Control+p', false], ['Control+s', false], ['Control+r', false], ['Control+v', false],
  ['Shift+Insert', false], ['Alt+ArrowLeft', false], ['Alt+ArrowRight', false],
  ['F11', false], ['F12', false], ['Control+Shift+I', false], ['Control+Shift+J', false],
  ['Control+F5', false], ['Shift+F10', false], ['Control+F1', false], ['Shift+F3', false],
  ['Alt+F4', false], ['Alt+f', false], ['Control+Tab', false],
];

test('the page keeps only the keys the program acts on', async () => {
  const p = await h.openPage(browser, {storage: kConfig});
  for (const [key, kept] of kBrowserKeyTable) {
    const before = {beeps: await p.evaluate(() => window.beepsHeard), shown: await h.screen(p)};
    assert.equal(await keptByPage(p, key), kept,
                 `${key} is ${kept ? 'kept by the page' : 'left to the browser'}`);
    if (kept) continue;
    assert.equal(await p.evaluate(() => window.beepsHeard), before.beeps, `${key} beeps`);
    assert.deepEqual(await h.screen(p), before.shown, `${key} reached the program`);
  }
  assert.equal(await h.running(p), true);
  await p.context().close();
});

test('no keyboard trap: Ctrl+F6 leaves the running screen, Tab once it has ended', async () => {
  const p = await h.openPage(browser, {storage: kConfig});
  const focused = () => p.evaluate(() => document.activeElement.id || document.activeElement.tagName);
  await h.press(p, 'Tab');
  assert.equal(await focused(), 'screen', 'Tab is a send key while the program runs');
  await p.keyboard.press('Control+F6');
  assert.notEqual(await focused(), 'screen', 'Ctrl+F6 moves the focus on');
  await p.locator('#screen').focus();
  await p.keyboard.press('Control+Shift+F6');
  assert.notEqual(await focused(), 'screen', 'Ctrl+Shift+F6 moves the focus back');
  await p.locator('#screen').focus();
  assert.equal((await h.sends(p)).length, 1, 'the leave keys reach no program');
  await h.press(p, 'Escape');
  assert.equal(await h.running(p), false);
  await p.locator('#screen').focus();
  await p.keyboard.press('Tab');
  assert.notEqual(await focused(), 'screen', 'Tab moves on after the end');
  await p.locator('#screen').focus();
  await p.keyboard.press('Shift+Tab');
  assert.notEqual(await focused(), 'screen', 'Shift+Tab moves back after the end');
  assert.match(await p.locator('#help').textContent(), /Ctrl\+F6/);
  await p.context().close();
});

test('a paste into the screen is typed: each line a name, sent by its line break', async () => {
  const p = await h.openPage(browser, {storage: kConfig});
  await p.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/plain', 'Piano 1\r\nWarm Pad\nStrings');
    document.getElementById('screen').dispatchEvent(
      new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
  });
  await h.settled(p);
  await waitForField(p, 'Strings', 'the last line, not yet sent');
  assert.deepEqual(h.sentBytes(await h.sends(p)), h.expectedSyx('Piano 1', 'Warm Pad'));
  await p.context().close();
});

test('GLYF.CFG stays across a reload until it is forgotten', async () => {
  const p = await h.openPage(browser);
  await h.waitForText(p, 'Welcome to Glyphcaster', 'the first visit');
  await h.press(p, 'Enter');
  await h.waitForText(p, kNameTitle, 'the name window');
  await p.reload();
  await h.settled(p);
  assert.doesNotMatch((await h.screen(p)).text, /Welcome/, 'no welcome screen after a reload');
  await h.waitForText(p, kNameTitle, 'the name window at once');
  assert.match(await p.locator('#config-state').textContent(), /"330"/);
  await h.press(p, {text: 'again'}, 'Enter');
  assert.deepEqual(h.sentBytes(await h.sends(p)), h.expectedSyx('again'));

  await p.locator('#forget-config').click();
  assert.equal(await p.evaluate(() => localStorage.getItem('glyphcaster.GLYF.CFG')), null);
  assert.match(await p.locator('#config-state').textContent(), /none yet/);
  await p.reload();
  await h.settled(p);
  await h.waitForText(p, 'Welcome to Glyphcaster', 'the welcome screen once forgotten');
  await p.context().close();
});

const stored = (p) => p.evaluate(() => localStorage.getItem('glyphcaster.GLYF.CFG'));

test('two tabs: Forget in one stays forgotten through keys in the other', async () => {
  const one = await h.openPage(browser, {storage: kConfig});
  const two = await h.secondTab(one);
  await h.waitForText(two, kNameTitle, 'the second tab at the kept address');
  await one.locator('#forget-config').click();
  await h.press(two, {text: 'still'}, 'Enter', 'Home');
  assert.equal(await stored(two), null, 'a key in the other tab brought GLYF.CFG back');
  assert.match(await two.locator('#config-state').textContent(), /none yet/,
               'the other tab follows the change');
  assert.equal(await two.evaluate(() => GlyfPage.drive.file.read()), null,
               'nor is it on the other tab\'s drive C: for its next start');
  await two.locator('#screen').focus();
  await h.press(two, 'Escape', 'Enter');
  await h.waitForText(two, 'Welcome to Glyphcaster', 'the welcome screen on its next start');
  await one.context().close();
});

test('two tabs: one on its welcome screen leaves what the other wrote', async () => {
  const one = await h.openPage(browser);
  const two = await h.secondTab(one);
  await h.waitForText(two, 'Welcome to Glyphcaster', 'the second tab\'s first visit');
  await h.press(one, {text: '303'}, 'Enter');
  await h.waitForText(one, kNameTitle, 'the name window in the first tab');
  assert.equal(await stored(one), '303\r\n');
  await h.press(two, 'Home', 'ArrowRight');
  assert.equal(await stored(two), '303\r\n', 'the welcome screen in the other tab erased it');
  assert.match(await two.locator('#config-state').textContent(), /"303"/);
  // The second tab's program writes its own: the first follows.
  await h.press(two, 'Control+Home', {text: '300'}, 'Enter');
  await h.waitForText(two, kNameTitle, 'the name window in the second tab');
  assert.equal(await stored(one), '300\r\n');
  await one.waitForFunction(() => /"300"/.test(document.getElementById('config-state').textContent),
                            null, {timeout: h.kWaitMs});
  assert.deepEqual(one.errors.concat(two.errors), []);
  await one.context().close();
});

test('a browser that keeps no storage for the page: GLYF.CFG lasts as long as the page', async () => {
  const p = await h.openPage(browser, {storage: null});
  await p.context().addInitScript(() => {
    Object.defineProperty(window, 'localStorage', {
      get() { throw new DOMException('storage is switched off', 'SecurityError'); },
    });
  });
  await p.reload();
  await h.settled(p);
  await h.waitForText(p, 'Welcome to Glyphcaster', 'the first visit');
  await h.press(p, 'Enter');
  assert.match(await p.locator('#config-state').textContent(), /keeps no storage/);
  await h.press(p, 'Escape');
  await p.locator('#restart').click();
  await h.settled(p);
  await h.waitForText(p, kNameTitle, 'the name window on the next start');
  await p.context().close();
});

test('the end of a run: the screen stays, the page offers to start again', async () => {
  const p = await h.openPage(browser, {storage: kConfig});
  await h.press(p, {text: 'one'}, 'Enter', 'Escape');
  assert.equal(await h.running(p), false);
  assert.equal(await p.locator('#ended').isVisible(), true);
  assert.match(await p.locator('#ended-reason').textContent(), /ended \(exit status 0\)/);
  assert.match((await h.screen(p)).text, /\[Glyphcaster 1\.2\]/, 'the screen as the PC left it');
  await p.locator('#restart').click();
  await h.settled(p);
  assert.equal(await h.running(p), true);
  assert.equal(await p.locator('#ended').isVisible(), false);
  await h.press(p, {text: 'two'}, 'Enter', 'Escape', 'Enter');  // Enter on the screen starts again
  await h.settled(p);
  assert.equal(await h.running(p), true);
  assert.deepEqual(h.sentBytes(await h.sends(p)), h.expectedSyx('one', 'two'));
  assert.match(await h.statusLine(p), /\| 2 names sent \| last "two"/,
               'the page counts across the runs it starts');
  await p.context().close();
});

test('the card is jumperless: it answers at the address typed on the first screen', async () => {
  const p = await h.openPage(browser);
  await h.press(p, {text: '303'}, 'Enter');
  await h.waitForText(p, kNameTitle, 'the name window in the same run');
  await h.press(p, {text: 'at 303'}, 'Enter');
  assert.deepEqual(h.sentBytes(await h.sends(p)), h.expectedSyx('at 303'));
  assert.equal(await p.evaluate(() => localStorage.getItem('glyphcaster.GLYF.CFG')), '303\r\n');
  await p.reload();
  await h.settled(p);
  await h.waitForText(p, kNameTitle, 'the name window at the kept address');
  await h.press(p, {text: 'again'}, 'Enter');
  assert.deepEqual(h.sentBytes(await h.sends(p)), h.expectedSyx('again'));
  await p.context().close();
});

test('the card answers at every address a kept GLYF.CFG may name', async () => {
  for (const config of ['300\r\n', '2A0', '-330', 'FFFE', '100']) {
    const p = await h.openPage(browser, {storage: {'glyphcaster.GLYF.CFG': config}});
    await h.waitForText(p, kNameTitle, `the name window with GLYF.CFG "${config}"`);
    await h.press(p, {text: 'kept'}, 'Enter');
    assert.deepEqual(h.sentBytes(await h.sends(p)), h.expectedSyx('kept'), `GLYF.CFG "${config}"`);
    await p.context().close();
  }
});

test('the monochrome adapter: chosen on the page, used from the next start', async () => {
  const p = await h.openPage(browser, {storage: kConfig});
  await p.locator('#adapter').selectOption('mono');
  assert.equal(await p.locator('#adapter-note').isVisible(), true);
  await h.press(p, 'Escape');
  await p.locator('#restart').click();
  await h.settled(p);
  assert.equal(await p.evaluate(() => GlyfPage.painter.mono), true);
  await h.waitForText(p, kNameTitle, 'the name window');
  await p.reload();
  await h.settled(p);
  // Seen once in a loaded full run: false after the reload. What the page
  // then had in storage tells a lost write from one not read.
  const after = await p.evaluate(() => ({
    mono: GlyfPage.painter.mono,
    storage: GlyfPage.storage === null ? 'none' : 'kept',
    kept: localStorage.getItem('glyphcaster.adapter'),
  }));
  assert.equal(after.mono, true, `the choice is kept: ${JSON.stringify(after)}`);
  await p.context().close();
});

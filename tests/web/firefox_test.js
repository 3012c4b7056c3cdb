// The page in Firefox (headless, driven by Puppeteer's core package over
// WebDriver BiDi): it loads, paints, takes keys and offers the .syx download
// as a file page and from a server on localhost, says how Firefox gives MIDI
// (a site permission, only to pages served over http or https) where it
// gives none, and sends names to the virtual ports of Firefox's MIDI
// testing platform. Every browser has its own profile, every server its
// own port.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const url = require('node:url');
const {test, describe, before, after} = require('node:test');
const puppeteer = require('puppeteer-core');
const h = require('./harness');

const kConfig = {'glyphcaster.GLYF.CFG': '330\r\n'};
// The page's own bound before an unanswered MIDI prompt gets its words
// (kPromptAnswerWaitMs in web/page/midi_output.js), with room for a slow
// machine.
const kUnansweredShownMs = 6000 + h.kWaitMs;
// Firefox's MIDI testing platform (midi.testing): virtual ports in place of
// the system's; with midi.prompt.testing the permission step answers at
// once, yes where media.navigator.permission.disabled is set, no otherwise.
const kTestPorts = {'midi.testing': true, 'midi.prompt.testing': true};

function firefoxPath() {
  if (process.env.FIREFOX) return process.env.FIREFOX;
  for (const name of ['firefox-esr', 'firefox']) {
    const found = childProcess.spawnSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'});
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  throw new Error('no Firefox on the PATH: install firefox-esr (tools/setup.sh --tests) or set FIREFOX');
}

// A Firefox of its own (profile and download folder in a fresh temporary
// folder) with these preferences; close() takes the folder away too.
async function launchFirefox(prefs = {}) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'glyf-firefox-'));
  const downloads = path.join(folder, 'downloads');
  fs.mkdirSync(downloads);
  let browser;
  try {
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: firefoxPath(),
      headless: true,
      timeout: h.kWaitMs,
      protocolTimeout: h.kWaitMs,
      userDataDir: path.join(folder, 'profile'),
      extraPrefsFirefox: {
        // Downloads go straight to the folder, unasked.
        'browser.download.dir': downloads,
        'browser.download.folderList': 2,
        'browser.download.useDownloadDir': true,
        'browser.download.always_ask_before_handling_new_types': false,
        ...prefs,
      },
    });
  } catch (error) {
    fs.rmSync(folder, {recursive: true, force: true});
    throw error;
  }
  return {
    browser,
    downloads,
    close: async () => {
      await browser.close();
      fs.rmSync(folder, {recursive: true, force: true});
    },
  };
}

// Opens the page at address with GLYF.CFG kept, in a context of its own
// (fresh storage), until the program waits for a key; MIDI is not asked
// for yet. record: the bytes each MIDI output is handed are recorded on
// their way to Firefox's own send().
async function openPage(firefox, address, {record} = {}) {
  const context = await firefox.browser.createBrowserContext();
  const page = await context.newPage();
  page.setDefaultTimeout(h.kWaitMs);
  // Wide enough for glyf's status line in full.
  await page.setViewport({width: 1280, height: 900});
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.evaluateOnNewDocument((items) => {
    // Firefox runs this in the blank document before the page too, which
    // has no storage.
    if (!/^(file|https?):$/.test(location.protocol)) return;
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    for (const [k, v] of Object.entries(items)) localStorage.setItem(k, v);
  }, kConfig);
  if (record) {
    await page.evaluateOnNewDocument(() => {
      window.midiSent = [];
      const send = MIDIOutput.prototype.send;
      MIDIOutput.prototype.send = function (data, ...rest) {
        const result = send.call(this, data, ...rest);
        window.midiSent.push({port: this.name, bytes: Array.from(data)});
        return result;
      };
    });
  }
  await page.goto(address, {waitUntil: 'load', timeout: h.kWaitMs});
  await settled(page);
  return page;
}

// Until the program waits for a key with every key taken, or has ended.
async function settled(page) {
  await page.waitForFunction(
    () => window.GlyfPage && GlyfPage.painter &&
          ((GlyfPage.waitingForKey && GlyfPage.keys.length === 0) ||
           (!GlyfPage.running && GlyfPage.exitStatus !== null)),
    {timeout: h.kWaitMs});
  assert.deepEqual(page.errors, [], 'script errors on the page');
}

// Types text into the screen a key at a time, then presses the key named.
async function typeName(page, text, key = 'Enter') {
  for (const ch of text) {
    await page.keyboard.type(ch);
    await settled(page);
  }
  await page.keyboard.press(key);
  await settled(page);
}

const text = (page, selector) => page.$eval(selector, (e) => (e.hidden ? '' : e.textContent));
const outputList = (page) => page.$eval('#midi-output', (s) => [...s.options].map((o) => o.text));

async function waitForNote(page, pattern) {
  await page.waitForFunction((source) => new RegExp(source).test(
    document.getElementById('midi-note').textContent), {timeout: kUnansweredShownMs},
  pattern.source).catch(async () => {
    throw new Error(`the MIDI note never matched ${pattern}: "${await text(page, '#midi-note')}"`);
  });
}

// The screen's pixels where the field shows name: a cell with a letter
// holds the glyph's colour and its background, and a blank cell only one.
async function assertPainted(page, name) {
  const colours = await page.evaluate((wanted) => {
    const p = GlyfPage.painter;
    const rows = p.text().split('\n');
    const row = rows.findIndex((r) => r.includes(wanted));
    if (row < 0) return null;
    const column = rows[row].indexOf(wanted);
    const ctx = p.canvas.getContext('2d');
    const count = (c) => {
      const data = ctx.getImageData(c * p.cellWidth, row * p.cellHeight, p.cellWidth,
                                    p.cellHeight).data;
      const seen = new Set();
      for (let i = 0; i < data.length; i += 4) seen.add(`${data[i]},${data[i + 1]},${data[i + 2]}`);
      return seen.size;
    };
    return {letter: count(column), blank: count(column + wanted.length + 1)};
  }, name);
  assert.ok(colours, `"${name}" is not on the screen`);
  assert.ok(colours.letter >= 2, `the cell of "${name[0]}" is painted in one colour`);
  assert.equal(colours.blank, 1, 'a blank cell is painted in one colour');
}

// Clicks the download and reads the file Firefox saves.
async function download(firefox, page) {
  assert.match(await text(page, '#download-syx'), /Download \.syx/, 'the download is offered');
  await page.click('#download-syx');
  const file = path.join(firefox.downloads, 'GLYF.SYX');
  const deadline = Date.now() + h.kWaitMs;
  // Firefox writes the download beside its name and renames it when done.
  while (!fs.existsSync(file) || fs.readdirSync(firefox.downloads).some((n) => n.endsWith('.part'))) {
    if (Date.now() > deadline) {
      throw new Error(`no GLYF.SYX downloaded: ${fs.readdirSync(firefox.downloads).join(', ')}`);
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  const bytes = fs.readFileSync(file);
  fs.rmSync(file);
  return bytes;
}

describe('Firefox as it comes', () => {
  let firefox;
  before(async () => { firefox = await launchFirefox(); });
  after(async () => { if (firefox) await firefox.close(); });

  test('a file page: paints, takes keys, says MIDI needs a served page, offers the .syx', async () => {
    const page = await openPage(firefox, url.pathToFileURL(h.pagePath()).href);
    await page.click('#screen');
    await waitForNote(page, /only to pages served over http or https, not to files/);
    assert.match(await text(page, '#midi-note'), /add the site permission Firefox offers; messages are kept/);
    assert.deepEqual(await outputList(page), ['Web MIDI only for http(s) pages']);
    await page.keyboard.type('Fox 1');
    await settled(page);
    await assertPainted(page, 'Fox 1');
    await page.keyboard.press('Enter');
    await settled(page);
    await typeName(page, '9999999999999999', 'Tab');
    assert.equal(await text(page, '#status-line'), 'Kept in this page for the .syx download | ' +
                 '2 names kept | last "9999999999999999" 681 bytes');
    assert.deepEqual(await download(firefox, page), h.expectedSyx('Fox 1', '9999999999999999'));
    await page.browserContext().close();
  });

  test('from localhost, its MIDI prompt unanswered: the page says what to do, keeps names', async () => {
    const server = await h.servePage();
    try {
      const page = await openPage(firefox, server.url);
      assert.match(await text(page, '#midi-note'), /asked for at the first click or key/);
      await page.click('#screen');
      await waitForNote(page, /asking the browser for MIDI/);
      // Headless Firefox ends the prompt nobody answers on its own, with its
      // no, some seconds after it (7 to 12 here): the page's words for a
      // prompt unanswered come first, or its words for Firefox's no.
      await waitForNote(page, new RegExp("no answer yet to the browser's MIDI prompt: allow MIDI " +
                                         'there|reload the page and allow it when Firefox asks'));
      assert.match(await text(page, '#midi-note'),
                   /Firefox offers a site permission to add|adding the site permission it offers/);
      assert.match((await outputList(page))[0], /^MIDI not allowed/);
      await typeName(page, 'served');
      assert.deepEqual(await download(firefox, page), h.expectedSyx('served'));
      await page.browserContext().close();
    } finally {
      await server.close();
    }
  });
});

test("Firefox's permission step says no: the page says how Firefox gives MIDI", async () => {
  const firefox = await launchFirefox({...kTestPorts, 'media.navigator.permission.disabled': false});
  const server = await h.servePage();
  try {
    const page = await openPage(firefox, server.url);
    await page.click('#screen');
    await waitForNote(page, new RegExp('MIDI was not allowed: reload the page and allow it when ' +
                                       'Firefox asks \\(for a site, by adding the site permission'));
    assert.deepEqual(await outputList(page), ['MIDI not allowed']);
    await typeName(page, 'declined');
    assert.deepEqual(await download(firefox, page), h.expectedSyx('declined'));
  } finally {
    await server.close();
    await firefox.close();
  }
});

// The testing platform's ports take what they are sent but give nothing of
// it back (its control port echoes only its own commands), so the bytes are
// checked as the page hands them to Firefox's send(), which checks each
// message and throws on one it refuses.
test("Firefox's MIDI testing ports: listed, chosen, sent every name byte for byte", async () => {
  const firefox = await launchFirefox({...kTestPorts, 'media.navigator.permission.disabled': true});
  const server = await h.servePage();
  try {
    const page = await openPage(firefox, server.url, {record: true});
    await page.click('#screen');
    await page.waitForFunction(() => GlyfPage.midi.answered, {timeout: h.kWaitMs});
    const list = await outputList(page);
    assert.ok(list.includes('Test Control MIDI Device Output Port (Test Manufacturer)'),
              `the testing ports are listed: ${list.join(', ')}`);
    const port = await page.$eval('#midi-output', (s) => [...s.options].find(
      (o) => o.text.startsWith('Test Control MIDI Device Output Port')).value);
    await page.select('#midi-output', port);
    await page.click('#screen');
    await typeName(page, 'Fox 1');
    await typeName(page, '9999999999999999', 'Tab');
    assert.equal(await text(page, '#status-line'),
                 '→ Test Control MIDI Device Output Port, connected | 2 names sent | ' +
                 'last "9999999999999999" 681 bytes');
    assert.equal(await text(page, '#midi-note'), '');
    const sent = await page.evaluate(() => window.midiSent);
    assert.deepEqual(sent.map((s) => s.port), Array(2).fill('Test Control MIDI Device Output Port'));
    assert.deepEqual(Buffer.from(sent.flatMap((s) => s.bytes)),
                     h.expectedSyx('Fox 1', '9999999999999999'));
    assert.equal(await page.$eval('#download-syx', (b) => b.hidden), true, 'nothing kept');
  } finally {
    await server.close();
    await firefox.close();
  }
});

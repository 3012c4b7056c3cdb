// What the page's tests share: headless Chromium from the PATH driven by
// Playwright's core package, the page opened from its file with a MIDI
// stand-in or the browser's own Web MIDI, keys pressed as a user would, and
// the screen read back as cells. Every wait has a bound.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const url = require('node:url');
const {chromium} = require('playwright-core');
const {installMidiStandIn} = require('./midi_stand_in');

const kWaitMs = 15000;
// The version in the program's titles, as base/version.h states it.
const kVersion = /#define GLYPHCASTER_VERSION "([^"]*)"/.exec(
    fs.readFileSync(path.join(__dirname, '..', '..', 'base', 'version.h'), 'utf8'))[1];

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const found = childProcess.spawnSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'});
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  throw new Error('no Chromium on the PATH: install it (tools/setup.sh --tests) or set CHROMIUM');
}

function pagePath() {
  const page = process.env.GLYF_PAGE;
  if (!page || !fs.existsSync(page)) throw new Error(`GLYF_PAGE names no page: ${page}`);
  return page;
}

function artefactsFolder() {
  const folder = process.env.GLYF_WEB_ARTEFACTS || path.join(path.dirname(pagePath()), 'artefacts');
  fs.mkdirSync(folder, {recursive: true});
  return folder;
}

// The flags keep Chromium off this machine's closed network; Playwright adds
// --no-sandbox itself.
async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    timeout: kWaitMs,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}

// Opens the page in a fresh context (fresh storage). midi: 'stand-in' (with
// options.outputs, options.refuse), 'browser' (the real Web MIDI), 'none'
// (a browser without Web MIDI) or 'unanswered' (the browser's question never
// answered). options.storage seeds localStorage once; options.insecure
// serves the page from a plain http host, which is no secure context;
// options.device sets the context's device (deviceScaleFactor, isMobile,
// hasTouch, or one of Playwright's device descriptors); options.initScript,
// [script, argument], runs in the page before its own; options.unsettled
// returns the page as soon as it is navigated to.
async function openPage(browser, options = {}) {
  const context = await browser.newContext({
    viewport: options.viewport || {width: 1280, height: 900},
    ...(options.device || {}),
    acceptDownloads: true,
  });
  if (options.grantMidi) await context.grantPermissions(['midi', 'midi-sysex']);
  const midi = options.midi || 'stand-in';
  if (midi === 'stand-in') {
    await context.addInitScript(installMidiStandIn, {
      outputs: options.outputs || [{id: 'out-1', name: 'K2000 cable'}],
      refuse: !!options.refuse,
    });
  } else if (midi === 'none') {
    // As in Safari: neither the request nor any of Web MIDI's interfaces.
    await context.addInitScript(() => {
      delete Navigator.prototype.requestMIDIAccess;
      for (const name of Object.getOwnPropertyNames(window)) {
        if (/^MIDI/.test(name)) delete window[name];
      }
    });
  } else if (midi === 'unanswered') {
    await context.addInitScript(() => {
      Navigator.prototype.requestMIDIAccess = () => new Promise(() => {});
    });
  }
  if (options.storage) {
    await context.addInitScript((items) => {
      if (sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      for (const [k, v] of Object.entries(items)) localStorage.setItem(k, v);
    }, options.storage);
  }
  // The program's beeps, counted where the page makes its sound.
  await context.addInitScript(() => {
    window.beepsHeard = 0;
    const start = OscillatorNode.prototype.start;
    OscillatorNode.prototype.start = function (...args) {
      window.beepsHeard += 1;
      return start.apply(this, args);
    };
  });
  const insecureUrl = 'http://glyphcaster.test/glyphcaster.html';
  if (options.insecure) {
    await context.route(insecureUrl, (route) => route.fulfill({
      contentType: 'text/html; charset=utf-8', body: fs.readFileSync(pagePath())}));
  }
  if (options.initScript) await context.addInitScript(...options.initScript);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  await page.goto(options.url || (options.insecure ? insecureUrl : url.pathToFileURL(pagePath()).href));
  if (options.unsettled) return page;
  await settled(page);
  if (!options.noGesture) await firstUse(page);
  return page;
}

// The user's first click on the screen, which asks for MIDI; until the
// browser has answered.
async function firstUse(page) {
  await page.locator('#screen').click();
  await page.waitForFunction(() => GlyfPage.midi.answered, null, {timeout: kWaitMs});
  await settled(page);
}

// Until the page is whole and the program waits for a key with every key
// taken, or has ended.
async function settled(page) {
  await page.waitForFunction(
    () => window.GlyfPage && GlyfPage.painter && GlyfPage.restShown &&
          ((GlyfPage.waitingForKey && GlyfPage.keys.length === 0) ||
           (!GlyfPage.running && GlyfPage.exitStatus !== null)),
    null, {timeout: kWaitMs});
  assert.deepEqual(page.errors, [], 'script errors on the page');
}

async function running(page) {
  return page.evaluate(() => GlyfPage.running);
}

// Presses keys one at a time as Playwright names them ('Shift+Tab'), or
// types text given as {text}; waits for the program after each.
async function press(page, ...keys) {
  for (const k of keys) {
    if (typeof k === 'object') {
      for (const ch of k.text) {
        await page.keyboard.type(ch);
        await settled(page);
      }
    } else {
      await page.keyboard.press(k);
      await settled(page);
    }
  }
}

// The screen as the page shows it: [{text: rows of UTF-8, cells}]
async function screen(page) {
  return page.evaluate(() => ({
    text: GlyfPage.painter.text(),
    cells: Array.from(GlyfPage.painter.cells),
    cursor: GlyfPage.painter.cursor,
  }));
}

function row(shown, n) {  // 1-based
  return shown.text.split('\n')[n - 1];
}

// The name window's 16-character field: row 7, columns 10 to 25.
const kField = {row: 7, from: 9, to: 25};

function field(shown) {
  return row(shown, kField.row).slice(kField.from, kField.to);
}

async function waitForField(page, want, what) {
  await page.waitForFunction(
    ({w, f}) => GlyfPage.painter.text().split('\n')[f.row - 1].slice(f.from, f.to) === w,
    {w: want.padEnd(16), f: kField}, {timeout: kWaitMs}).catch(async () => {
    throw new Error(`${what}: the field shows "${field(await screen(page))}", not "${want}"`);
  });
}

async function waitForText(page, text, what) {
  await page.waitForFunction((t) => GlyfPage.painter.text().includes(t), text,
                             {timeout: kWaitMs}).catch(async () => {
    throw new Error(`${what}: "${text}" never showed; the screen:\n${(await screen(page)).text}`);
  });
}

// A second tab on the page, in the same browser context (the same storage).
async function secondTab(first) {
  const p = await first.context().newPage();
  p.errors = [];
  p.on('pageerror', (e) => p.errors.push(e.message));
  await p.goto(first.url());
  await settled(p);
  await firstUse(p);
  return p;
}

// glyf's status line as the page shows it, and whether it warns.
async function statusLine(page) {
  return page.locator('#status-line').textContent();
}

async function statusWarns(page) {
  return page.locator('#status-line').evaluate((e) => e.classList.contains('warning'));
}

// The page's plain words beside it: why messages are kept ('' when an
// output takes them).
async function midiNote(page) {
  return page.locator('#midi-note').evaluate((e) => (e.hidden ? '' : e.textContent));
}

async function sends(page) {
  return page.evaluate(() => window.midiStandIn.record.sends);
}

function sentBytes(records) {
  return Buffer.from(records.flatMap((s) => s.bytes));
}

// The messages the program sends for these names, from the program's own
// encoder on the simulated PC (tests/e2e/expected_syx.cc).
function expectedSyx(...names) {
  const tool = process.env.GLYF_EXPECTED_SYX;
  if (!tool) throw new Error('GLYF_EXPECTED_SYX names no tool');
  return childProcess.execFileSync(tool, names, {timeout: kWaitMs});
}

// Serves the page as a static host would, on the loopback address only;
// resolves to {url, requests (every path asked for), close()}.
function servePage() {
  const http = require('node:http');
  const requests = [];
  const server = http.createServer((request, response) => {
    requests.push(request.url);
    if (request.url !== '/glyphcaster.html') {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
    response.end(fs.readFileSync(pagePath()));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://localhost:${server.address().port}/glyphcaster.html`,
      requests,
      close: () => new Promise((done) => server.close(done)),
    }));
  });
}

async function screenshot(page, name) {
  await page.locator('#screen').screenshot({path: path.join(artefactsFolder(), name)});
}

module.exports = {
  kWaitMs, kVersion, launch, openPage, secondTab, firstUse, settled, running, press, screen, row,
  field, waitForField, waitForText,
  statusLine, statusWarns, midiNote, sends, sentBytes, expectedSyx, servePage, screenshot,
  artefactsFolder, pagePath,
};

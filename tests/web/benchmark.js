// Not a test: measures the page beside a yardstick and prints the figures.
// Run by hand after a build, from the build folder:
//   NODE_PATH=tests/web/packages/node_modules GLYF_PAGE=web/glyphcaster.html \
//     node ../tests/web/benchmark.js [RUNS]
// The yardstick (tests/web/yardstick_page.html) is the least page that does
// the job: a text field whose Enter builds the same name message in
// JavaScript and sends it to the same recording Web MIDI stand-in. The two
// are measured in the same browser, in turns (glyphcaster, yardstick,
// glyphcaster, ...), so that the machine's load falls on both alike; each
// figure is given as median and 95th percentile, and as the ratio of the
// page's to the yardstick's.
// - bytes of each file, raw and gzipped;
// - load to the first painted screen: navigation start to the end of the
//   first display frame whose canvas holds the program's first screen (the
//   pixels are checked against that screen drawn afresh), on a first visit
//   and with GLYF.CFG kept; for the yardstick, to the end of the first frame
//   with its field;
// - Enter to the Web MIDI send call for the 681-byte name, both taken in the
//   page (the keydown as the page's window sees it first, the stand-in's
//   send);
// - the JS heap in use after a garbage collection (the DevTools protocol's
//   Runtime.getHeapUsage: performance.memory rounds to a bucket), the
//   renderers' proportional set size with the page the browser's only one,
//   and the page's wasm memory.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const url = require('node:url');
const zlib = require('node:zlib');
const h = require('./harness');
const {installMidiStandIn} = require('./midi_stand_in');

const runs = Number(process.argv[2] || 10);
const kName = '9999999999999999';
const kNameMessageBytes = 681;
const kEntersPerRun = 8;
const yardstick = path.join(__dirname, 'yardstick_page.html');

// Runs in the page before its script. Once the page has its first screen
// (kind 'glyphcaster': the page's first show; 'yardstick': its field), a
// task posted from the next animation frame runs after that frame is
// painted: its time is the first painted screen. The canvas's pixels and
// the cells they should show are kept from that moment for the check.
function watchFirstPaint(kind) {
  const ready = kind === 'glyphcaster'
    ? () => window.GlyfPage && GlyfPage.firstScreenShown
    : () => document.readyState !== 'loading' && document.getElementById('name') !== null;
  window.enterDowns = [];
  window.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') window.enterDowns.push(performance.now());
  }, true);
  const afterFrame = () => {
    window.firstPaintMs = performance.now();
    if (kind !== 'glyphcaster') return;
    const p = GlyfPage.painter;
    const ctx = p.canvas.getContext('2d');
    window.firstPaint = {
      cells: Array.from(p.cells), cursor: {...p.cursor}, blinkPhase: p.blinkPhase, mono: p.mono,
      cellWidth: p.cellWidth, cellHeight: p.cellHeight, font: p.font,
      width: p.canvas.width, height: p.canvas.height,
      pixels: ctx.getImageData(0, 0, p.canvas.width, p.canvas.height).data,
    };
  };
  const probe = () => {
    if (!ready()) {
      requestAnimationFrame(probe);
      return;
    }
    const channel = new MessageChannel();
    channel.port1.onmessage = afterFrame;
    channel.port2.postMessage(null);
  };
  requestAnimationFrame(probe);
}

// In the page, after the measured load: the pixels of the first painted
// frame against the same screen drawn on a fresh canvas by the page's own
// painter. Returns the number of pixels that differ.
function firstPaintDiffers() {
  const f = window.firstPaint;
  const canvas = document.createElement('canvas');
  canvas.width = f.width;
  canvas.height = f.height;
  const p = GlyfPage.painter;
  const fresh = new ScreenPainter(canvas, p.glyphs, p.rows, p.columns);
  clearInterval(fresh.timer);
  Object.assign(fresh, {cellWidth: f.cellWidth, cellHeight: f.cellHeight, font: f.font, mono: f.mono});
  fresh.show(f.cells, f.cursor.row, f.cursor.column, f.cursor.shape);
  fresh.blinkPhase = f.blinkPhase;
  fresh.paint();
  const drawn = canvas.getContext('2d').getImageData(0, 0, f.width, f.height).data;
  let differing = 0;
  for (let i = 0; i < drawn.length; i += 4) {
    if (drawn[i] !== f.pixels[i] || drawn[i + 1] !== f.pixels[i + 1] || drawn[i + 2] !== f.pixels[i + 2])
      ++differing;
  }
  return differing;
}

// Proportional set size (shared pages split among their users) of this
// browser's renderer processes, in KiB.
async function rendererPssKib(browser) {
  const cdp = await browser.newBrowserCDPSession();
  const {processInfo} = await cdp.send('SystemInfo.getProcessInfo');
  await cdp.detach();
  let total = 0;
  for (const {id, type} of processInfo) {
    if (type !== 'renderer') continue;
    total += Number(/Pss:\s+(\d+)/.exec(fs.readFileSync(`/proc/${id}/smaps_rollup`, 'utf8'))[1]);
  }
  return total;
}

// One load of a page in a fresh context, then (with enters) its Enter to
// send for the name, then its memory. Adds to figures[label].
async function measure(browser, figures, label, options) {
  const kind = options.file === yardstick ? 'yardstick' : 'glyphcaster';
  const context = await browser.newContext({viewport: {width: 1280, height: 900}});
  await context.addInitScript(installMidiStandIn, {outputs: [{id: 'out-1', name: 'K2000 cable'}]});
  if (options.storage) {
    await context.addInitScript((items) => {
      for (const [k, v] of Object.entries(items)) localStorage.setItem(k, v);
    }, options.storage);
  }
  await context.addInitScript(watchFirstPaint, kind);
  const page = await context.newPage();
  const errors = [];
  page.errors = errors;  // as the harness's own pages keep them
  page.on('pageerror', (e) => errors.push(e.message));
  const add = (name, ...values) => {
    const f = (figures[label] ||= {});
    (f[name] ||= []).push(...values);
  };
  try {
    await page.goto(url.pathToFileURL(options.file).href);
    await page.waitForFunction(() => window.firstPaintMs !== undefined, null, {timeout: h.kWaitMs});
    add('load', await page.evaluate(() => window.firstPaintMs));
    if (kind === 'glyphcaster') {
      await h.settled(page);
      const differing = await page.evaluate(firstPaintDiffers);
      if (differing !== 0) throw new Error(`${label}: the first painted frame differs in ${differing} pixels`);
    }
    if (options.enters) {
      if (kind === 'glyphcaster') await h.firstUse(page);
      for (let i = 0; i < kEntersPerRun; ++i) {
        if (kind === 'glyphcaster') {
          await h.press(page, {text: kName}, 'Enter');
        } else {
          await page.keyboard.type(kName);
          await page.keyboard.press('Enter');
        }
        await page.waitForFunction((n) => window.midiStandIn.record.sends.length === n, i + 1,
                                   {timeout: h.kWaitMs});
      }
      const timing = await page.evaluate(() => ({
        downs: window.enterDowns,
        sends: window.midiStandIn.record.sends.map((s) => ({at: s.at, bytes: s.bytes})),
      }));
      for (const s of timing.sends) {
        if (s.bytes.length !== kNameMessageBytes) throw new Error(`${label}: a message of ${s.bytes.length} bytes`);
      }
      add('enter', ...timing.sends.map((s, i) => s.at - timing.downs[i]));
      add('message', Buffer.from(timing.sends[0].bytes).toString('hex'));
    }
    const cdp = await context.newCDPSession(page);
    await cdp.send('HeapProfiler.collectGarbage');
    add('heap', (await cdp.send('Runtime.getHeapUsage')).usedSize);
    await cdp.detach();
    add('pss', await rendererPssKib(browser));
    if (kind === 'glyphcaster') add('wasm', await page.evaluate(() => wasmMemory.buffer.byteLength));
    if (errors.length) throw new Error(`${label}: script errors: ${errors.join('; ')}`);
  } finally {
    await context.close();
  }
}

// Nearest-rank percentile.
function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

function line(what, values, yardValues, unit, digits, scale = 1) {
  const f = (v) => (v / scale).toFixed(digits);
  const [m, p] = [percentile(values, 50), percentile(values, 95)];
  let text = `${what}: median ${f(m)}, p95 ${f(p)} ${unit} (${values.length} samples)`;
  if (yardValues) {
    const [ym, yp] = [percentile(yardValues, 50), percentile(yardValues, 95)];
    text += `; yardstick median ${f(ym)}, p95 ${f(yp)} ${unit}; ratio ${(m / ym).toFixed(2)} (median), ${
      (p / yp).toFixed(2)} (p95)`;
  }
  console.log(text);
}

function bytesLine(name, file, yardBytes) {
  const raw = fs.readFileSync(file);
  const gzipped = zlib.gzipSync(raw, {level: 9}).length;
  let text = `${name}: ${raw.length} bytes, ${gzipped} gzipped`;
  if (yardBytes) {
    text += `; ratio to the yardstick ${(raw.length / yardBytes.raw).toFixed(1)} raw, ${
      (gzipped / yardBytes.gzipped).toFixed(1)} gzipped`;
  }
  console.log(text);
  return {raw: raw.length, gzipped};
}

async function main() {
  const page = process.env.GLYF_PAGE;
  if (!page || !fs.existsSync(page)) throw new Error(`GLYF_PAGE names no page: ${page}`);
  const yardBytes = bytesLine('yardstick_page.html', yardstick);
  bytesLine('glyphcaster.html', page, yardBytes);
  const figures = {};
  const browser = await h.launch();
  try {
    // One page open at a time, in turns.
    for (let i = 0; i < runs; ++i) {
      await measure(browser, figures, 'first', {file: page});
      await measure(browser, figures, 'yardstick', {file: yardstick, enters: true});
      await measure(browser, figures, 'kept', {file: page, storage: {'glyphcaster.GLYF.CFG': '330\r\n'},
                                               enters: true});
      await measure(browser, figures, 'yardstick', {file: yardstick, enters: true});
    }
  } finally {
    await browser.close();
  }
  const {first, kept, yardstick: yard} = figures;
  if (new Set([...kept.message, ...yard.message]).size !== 1) {
    throw new Error('the yardstick sent other bytes than the page');
  }
  line('load to first painted screen, first visit (welcome screen)', first.load, yard.load, 'ms', 1);
  line('load to first painted screen, GLYF.CFG kept (name window)', kept.load, yard.load, 'ms', 1);
  line(`Enter to the send call, ${kNameMessageBytes}-byte name`, kept.enter, yard.enter, 'ms', 2);
  line('JS heap used after GC, name window', kept.heap, yard.heap, 'MB', 2, 1e6);
  line("renderers' PSS, the browser's only page", kept.pss, yard.pss, 'MiB', 1, 1024);
  line('wasm memory', kept.wasm, null, 'MiB', 1, 1048576);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});

// Not a test: measures the page and prints the figures. Run by hand after a
// build, from the build folder:
//   NODE_PATH=tests/web/packages/node_modules GLYF_PAGE=web/glyphcaster.html \
//     node ../tests/web/benchmark.js [RUNS]
// - the size of glyphcaster.html;
// - load to the first painted screen (navigation start to the page's
//   glyphcaster-first-screen mark), on a first visit and with GLYF.CFG kept;
// - Enter to the Web MIDI send call for the 681-byte name, both taken in the
//   page (the keydown as the page sees it, the stand-in's send);
// - the tab's memory: what the page adds to the renderers' proportional set
//   size, its JS heap and its wasm memory.
'use strict';

const fs = require('node:fs');
const h = require('./harness');

const runs = Number(process.argv[2] || 10);

function stats(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  return `median ${median.toFixed(2)}, min ${sorted[0].toFixed(2)}, max ${
    sorted[sorted.length - 1].toFixed(2)} (${values.length} runs)`;
}

async function firstScreenMs(browser, storage) {
  const p = await h.openPage(browser, {storage});
  const ms = await p.evaluate(
    () => performance.getEntriesByName('glyphcaster-first-screen')[0].startTime);
  await p.context().close();
  return ms;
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

async function main() {
  const page = process.env.GLYF_PAGE;
  console.log(`glyphcaster.html: ${fs.statSync(page).size} bytes`);
  let browser = await h.launch();
  try {
    const first = [], kept = [];
    for (let i = 0; i < runs; ++i) {
      first.push(await firstScreenMs(browser, {}));
      kept.push(await firstScreenMs(browser, {'glyphcaster.GLYF.CFG': '330\r\n'}));
    }
    console.log(`load to first painted screen, first visit (welcome screen): ${stats(first)} ms`);
    console.log(`load to first painted screen, GLYF.CFG kept (name window): ${stats(kept)} ms`);

    await browser.close();
    browser = await h.launch();  // one page in the browser, for its memory
    const idle = await rendererPssKib(browser);
    const blankContext = await browser.newContext();
    await (await blankContext.newPage()).goto('about:blank');
    const blank = (await rendererPssKib(browser)) - idle;
    await blankContext.close();
    const p = await h.openPage(browser, {storage: {'glyphcaster.GLYF.CFG': '330\r\n'}});
    await p.evaluate(() => {
      window.enterDowns = [];
      window.addEventListener('keydown', (e) => {
        if (e.key === 'Enter') window.enterDowns.push(performance.now());
      }, true);
    });
    for (let i = 0; i < runs * 2; ++i) await h.press(p, {text: '9999999999999999'}, 'Enter');
    const timing = await p.evaluate(() => ({
      downs: window.enterDowns,
      sends: window.midiStandIn.record.sends.map((s) => ({at: s.at, bytes: s.bytes.length})),
    }));
    if (!timing.sends.every((s) => s.bytes === 681)) throw new Error('a message was not 681 bytes');
    const delays = timing.sends.map((s, i) => s.at - timing.downs[i]);
    console.log(`Enter to the send call, 681-byte name: ${stats(delays)} ms`);

    const memory = await p.evaluate(() => ({
      heap: performance.memory ? performance.memory.usedJSHeapSize : 0,
      wasm: wasmMemory.buffer.byteLength,
    }));
    const pss = (await rendererPssKib(browser)) - idle;
    console.log(`tab memory: renderers' PSS grew ${(pss / 1024).toFixed(1)} MiB (a blank tab: ${
      (blank / 1024).toFixed(1)} MiB), JS heap ${
      (memory.heap / 1048576).toFixed(1)} MiB, wasm memory ${(memory.wasm / 1048576).toFixed(1)} MiB`);
    await p.context().close();
  } finally {
    await browser.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});

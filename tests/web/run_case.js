// One case of tests/cases run on the page: node run_case.js INPUT OUTCOME.
// INPUT (JSON, from cases_web_test.cc): the keys as DOS reads them, GLYF.CFG's
// bytes or null, the adapter. The keys are pressed as a user presses them;
// OUTCOME gets what the run left, one item a line, for the case's checks.
'use strict';

const fs = require('node:fs');
const h = require('./harness');

// The browser key for each PC key code the case files name.
const kKeys = new Map([
  [13, 'Enter'], [27, 'Escape'], [10, 'Control+Enter'], [9, 'Tab'], [8, 'Backspace'],
  [127, 'Control+Backspace'], [7, 'Control+g'], [1, 'Control+a'], [-15, 'Shift+Tab'],
  [-72, 'ArrowUp'], [-80, 'ArrowDown'], [-75, 'ArrowLeft'], [-77, 'ArrowRight'], [-71, 'Home'],
  [-79, 'End'], [-73, 'PageUp'], [-81, 'PageDown'], [-82, 'Insert'], [-83, 'Delete'],
  [-119, 'Control+Home'], [-117, 'Control+End'],
]);
for (let n = 1; n <= 10; ++n) {
  kKeys.set(-(58 + n), `F${n}`);
  kKeys.set(-(83 + n), `Shift+F${n}`);
  kKeys.set(-(93 + n), `Control+F${n}`);
  kKeys.set(-(103 + n), `Alt+F${n}`);
}
// A redirected input that has run dry repeats its last key; so does this,
// a bounded number of times.
const kRepeatsOfLastKey = 64;

function keyCodes(bytes) {
  const codes = [];
  for (let i = 0; i < bytes.length; ++i) codes.push(bytes[i] === 0 ? -bytes[++i] : bytes[i]);
  return codes;
}

async function press(page, code) {
  if (kKeys.has(code)) {
    await h.press(page, kKeys.get(code));
  } else if (code >= 32 && code <= 126) {
    await h.press(page, {text: String.fromCharCode(code)});
  } else {
    throw new Error(`no browser key for PC key code ${code}`);
  }
}

const hex = (values, digits) => values.map((v) => v.toString(16).padStart(digits, '0')).join(' ');

async function main() {
  const [inputFile, outcomeFile] = process.argv.slice(2);
  const input = JSON.parse(fs.readFileSync(inputFile, 'utf8'));
  const storage = {};
  if (input.config !== null) storage['glyphcaster.GLYF.CFG'] = String.fromCharCode(...input.config);
  if (input.mono) storage['glyphcaster.adapter'] = 'mono';
  const browser = await h.launch();
  try {
    const page = await h.openPage(browser, {storage});
    const codes = keyCodes(input.keys);
    for (let i = 0; i < codes.length + kRepeatsOfLastKey && (await h.running(page)); ++i)
      await press(page, codes[Math.min(i, codes.length - 1)]);
    const o = await page.evaluate(() => ({
      exit: GlyfPage.exitStatus,
      cursor: GlyfPage.painter.cursor,
      cells: Array.from(GlyfPage.painter.cells),
      midi: window.midiStandIn.record.sends.flatMap((s) => s.bytes),
      config: localStorage.getItem('glyphcaster.GLYF.CFG'),
    }));
    const lines = [
      `exit ${o.exit === null ? -1 : o.exit}`,
      `cursor ${o.cursor.row + 1} ${o.cursor.column + 1}`,
      `cells ${hex(o.cells, 4)}`,
      `midi ${hex(o.midi, 2)}`,
    ];
    if (o.config !== null)
      lines.push(`file GLYF.CFG ${hex(Array.from(o.config, (c) => c.charCodeAt(0)), 2)}`);
    fs.writeFileSync(outcomeFile, lines.join('\n') + '\n');
  } finally {
    await browser.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});

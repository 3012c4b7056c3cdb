// The page's painter shows the monochrome adapter's attributes as the table
// glyf's terminal painter is held to says (tests/cases/monochrome_attributes.txt).
// The painter's script is loaded on its own, without a browser: only its rule
// for a cell's look is called.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const {test} = require('node:test');

const kSource = path.join(__dirname, '..', '..');

function loadPainter() {
  const script = fs.readFileSync(path.join(kSource, 'web/page/screen_painter.js'), 'utf8');
  return vm.runInNewContext(`${script}\n({cellLook, kMonoColours});`, {}, {filename: 'screen_painter.js'});
}

function tableCases() {
  const text = fs.readFileSync(path.join(kSource, 'tests/cases/monochrome_attributes.txt'), 'utf8');
  return text.split('\n').filter((line) => line.trim() !== '' && !line.startsWith('#')).map((line) => {
    const [hex, ...words] = line.trim().split(/\s+/);
    return {attribute: parseInt(hex, 16), words: words.join(' ')};
  });
}

// The look in the table's words.
function words({fg, bg, underline, blink}, kMonoColours) {
  const [off, normal, intense] = kMonoColours;
  if (fg === off && bg === off) return 'nothing';
  let shown;
  if (fg === off && bg !== off) shown = 'reverse';
  else if (fg === intense && bg === off) shown = 'intense';
  else if (fg === normal && bg === off) shown = 'normal';
  else return `unknown colours ${fg} on ${bg}`;
  return [shown, underline ? 'underline' : '', blink ? 'blink' : ''].filter((w) => w).join(' ');
}

test('the monochrome attributes as the table states them', () => {
  const {cellLook, kMonoColours} = loadPainter();
  const cases = tableCases();
  assert.ok(cases.length > 0, 'the table has cases');
  for (const c of cases) {
    const hex = c.attribute.toString(16).toUpperCase().padStart(2, '0');
    assert.equal(words(cellLook(c.attribute, true), kMonoColours), c.words, `attribute ${hex}h`);
  }
});

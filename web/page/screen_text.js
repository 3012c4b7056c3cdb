// The screen for assistive technology: its 25 rows mirrored as text (the
// canvas itself says nothing), the field under the cursor with its content
// and the cursor's place in it, and a live region that announces what
// changes: new text on the screen (the time-out message, a new window), a
// name sent and where, a refused key, the program's end.
'use strict';

// Frames and shades say nothing read aloud.
const kDrawingCharacters = /[\u2500-\u259F]/g;
// Announcements kept in the live region; older ones are dropped.
const kAnnouncementsKept = 8;

function spokenText(text) {
  return text.replace(kDrawingCharacters, ' ').replace(/\s+/g, ' ').trim();
}

class ScreenText {
  // rows: an element that gets one child per row; field: the line about the
  // field; log: the live region.
  constructor({rows, field, log}, rowCount) {
    this.rowsElement = rows;
    this.fieldElement = field;
    this.log = log;
    this.rows = [];
    for (let r = 0; r < rowCount; ++r) {
      const row = document.createElement('div');
      rows.append(row);
      this.rows.push(row);
    }
    this.spoken = new Array(rowCount).fill('');
  }

  // painter: the ScreenPainter that has just shown the screen.
  show(painter) {
    const lines = painter.text().split('\n');
    const cursorRow = painter.cursorVisible() ? painter.cursor.row : -1;
    const news = [];
    for (let r = 0; r < this.rows.length; ++r) {
      const spoken = spokenText(lines[r] || '');
      if (spoken === this.spoken[r]) continue;
      this.spoken[r] = spoken;
      this.rows[r].textContent = spoken;
      // The field's row changes at every key; the field line says it.
      if (r !== cursorRow && spoken) news.push(spoken);
    }
    this.fieldElement.textContent = this.describeField(painter, lines);
    if (news.length) this.announce(news.join(' '));
  }

  // The run of cells in the cursor's colours around it: the field the
  // program edits there.
  describeField(painter, lines) {
    if (!painter.cursorVisible()) return 'No cursor on the screen.';
    const {row, column, shape} = painter.cursor;
    const columns = painter.columns;
    const attribute = (c) => painter.cells[row * columns + c] >> 8;
    let first = column;
    let last = column;
    while (first > 0 && attribute(first - 1) === attribute(column)) --first;
    while (last + 1 < columns && attribute(last + 1) === attribute(column)) ++last;
    const content = [...(lines[row] || '')].slice(first, last + 1).join('').trimEnd();
    const insert = (shape & 0x1F) - ((shape >> 8) & 0x1F) >= 2;
    return `Field: "${content}", cursor at ${column - first + 1} of ${last - first + 1}, ` +
           `${insert ? 'insert' : 'overwrite'} mode.`;
  }

  announce(text) {
    const entry = document.createElement('p');
    entry.textContent = text;
    this.log.append(entry);
    while (this.log.childElementCount > kAnnouncementsKept) this.log.firstElementChild.remove();
  }
}

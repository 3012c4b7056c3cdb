// The page's list of names: loaded from a text file (the button, or a file
// dropped on the page) or pasted into its box, checked by the program's own
// rules (frontend/name_list through web/main.cc), and typed into the field
// each time it opens. The list and the place in it are kept in the
// browser's storage, so a reload resumes at the name it was at.
//
// Two tabs share one kept list, as they share GLYF.CFG: a list loaded or
// cleared in one is the other's too, and a name of the list sent in either
// moves both on to the name after it. A tab that follows another's place
// leaves the name already in its field alone, and that name, sent, moves
// the list no further (only a name the list typed does), so two tabs
// cannot skip a name between them; a tab that has not yet heard of
// another's new list writes nothing over it.
'use strict';

const kNamesStorageKey = 'glyphcaster.names';

// The C++ side (web/main.cc), called directly as the status model is
// (web/page/page.js): the user may load a list while the run waits for a key.
const namesModel = {
  // bytes: a Uint8Array. The number of names, the list then the one in use
  // from its first name; or the refusal in the program's words (a line for
  // each refused line of the list), the list in use left as it was.
  read(bytes) {
    const at = Module._malloc(Math.max(1, bytes.length));
    try {
      HEAPU8.set(bytes, at);
      const count = Module._GlyfNamesRead(at, bytes.length);
      return count >= 0 ? {count} : {refused: UTF8ToString(Module._GlyfNamesRefusal())};
    } finally {
      Module._free(at);
    }
  },
  // The place in the list in use: the 0-based name the field gets next,
  // and how many of the list were sent.
  at(next, sent) {
    Module._GlyfNamesAt(next, sent);
  },
  clear() {
    Module._GlyfNamesClear();
  },
  // The most bytes a list may have: a file is read no further than past it.
  mostBytes() {
    return Module._GlyfNamesMostBytes();
  },
};

class NameList {
  // elements: {open (button), file (input), paste (button), box, text (the
  // paste box's textarea), use (button), clear (button), state, refused}.
  // announce(text) says it in the page's live region; onChange() after the
  // list or the place changes (the status line shows them).
  constructor(elements, storage, announce, onChange) {
    this.e = elements;
    this.storage = storage;
    this.announce = announce;
    this.onChange = onChange;
    this.kept = null;  // {bytes, source, count, next, sent}: the list in use, as kept
    const e = elements;
    e.open.addEventListener('click', () => e.file.click());
    e.file.addEventListener('change', () => {
      if (e.file.files.length) this.loadFile(e.file.files[0]);
      e.file.value = '';
    });
    e.paste.addEventListener('click', () => {
      e.box.hidden = !e.box.hidden;
      e.paste.setAttribute('aria-expanded', String(!e.box.hidden));
      if (!e.box.hidden) e.text.focus();
    });
    e.use.addEventListener('click', () => {
      if (this.load(new TextEncoder().encode(e.text.value), 'pasted')) {
        e.box.hidden = true;
        e.paste.setAttribute('aria-expanded', 'false');
      }
    });
    e.clear.addEventListener('click', () => {
      this.hideRefusal();
      this.setKept(null);
      this.follow(null);
    });
    this.takeDrops();
    window.addEventListener('storage', (event) => {
      if (event.storageArea !== this.storage) return;
      if (event.key !== null && event.key !== kNamesStorageKey) return;
      this.follow(this.stored());
    });
    this.follow(this.stored());
  }

  // A file dropped anywhere on the page is taken as a list; a browser would
  // otherwise leave the page to show it.
  takeDrops() {
    const files = (event) => event.dataTransfer && [...event.dataTransfer.types].includes('Files');
    document.addEventListener('dragover', (event) => {
      if (!files(event)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = 'copy';
    });
    document.addEventListener('drop', (event) => {
      if (!files(event)) return;
      event.preventDefault();
      if (event.dataTransfer.files.length) this.loadFile(event.dataTransfer.files[0]);
    });
  }

  async loadFile(file) {
    const start = file.slice(0, namesModel.mostBytes() + 1);
    this.load(new Uint8Array(await start.arrayBuffer()), file.name);
  }

  // A new list from the user: taken from its first name, or refused with
  // the list in use left as it was. Whether it was taken.
  load(bytes, source) {
    const read = namesModel.read(bytes);
    if (read.refused !== undefined) {
      this.refuse(source, read.refused);
      return false;
    }
    this.hideRefusal();
    this.kept = {bytes: bytesToText(bytes), source, count: read.count, next: 0, sent: 0};
    this.setKept(this.kept);
    this.show();
    this.announce(`Names list: ${this.describe()}. Each time the field opens it holds the next name.`);
    this.onChange();
    return true;
  }

  refuse(source, why) {
    const lines = why.split('\n').filter((l) => l !== '');
    const title = document.createElement('p');
    const what = source === 'pasted' ? 'The pasted names were' : `"${source}" was`;
    title.textContent = `${what} not taken as a names list${
      this.kept ? '; the list in use stays' : ''}:`;
    const list = document.createElement('ul');
    for (const line of lines) {
      const item = document.createElement('li');
      item.textContent = line;
      list.append(item);
    }
    this.e.refused.replaceChildren(title, list);
    this.e.refused.hidden = false;
    this.announce(`${title.textContent} ${lines.join('; ')}.`);
  }

  hideRefusal() {
    this.e.refused.hidden = true;
    this.e.refused.replaceChildren();
  }

  // The list kept (here or by another tab), made the one in use. The same
  // list at the same place changes nothing: the name the list typed into
  // the field stays the list's.
  follow(kept) {
    const same = (a, b) => a && b && a.bytes === b.bytes;
    if (same(kept, this.kept) && kept.next === this.kept.next && kept.sent === this.kept.sent) return;
    if (kept && !same(kept, this.kept)) {
      const read = namesModel.read(textToBytes(kept.bytes));
      if (read.refused !== undefined) kept = null;  // kept by a page with other rules
    }
    this.kept = kept;
    if (kept) namesModel.at(kept.next, kept.sent);
    else namesModel.clear();
    this.show();
    this.onChange();
  }

  // Called by web/main.cc when a name of the list has gone out: next is the
  // place of the name after it, sent how many of the list went out.
  moved(next, sent) {
    if (!this.kept) return;
    const stored = this.stored();
    this.kept = Object.assign({}, this.kept, {next, sent});
    // Another tab's list, or its clearing, not heard of here yet: it wins.
    if (this.storage && (!stored || stored.bytes !== this.kept.bytes)) return;
    this.setKept(this.kept);
    this.show();
  }

  stored() {
    if (!this.storage) return this.kept;
    try {
      const kept = JSON.parse(this.storage.getItem(kNamesStorageKey));
      return kept && typeof kept.bytes === 'string' && Number.isInteger(kept.next) &&
             Number.isInteger(kept.sent) ? kept : null;
    } catch {
      return null;
    }
  }

  setKept(kept) {
    if (!this.storage) return;
    try {
      if (kept) this.storage.setItem(kNamesStorageKey, JSON.stringify(kept));
      else this.storage.removeItem(kNamesStorageKey);
    } catch {
      // The browser's storage for the page is full: the list serves this
      // page until it closes.
      this.announce('Names list: the browser has no room left to keep it across a reload.');
    }
  }

  describe() {
    const {source, count, next} = this.kept;
    const from = source === 'pasted' ? 'pasted' : `from ${source}`;
    return `${count} name${count === 1 ? '' : 's'} ${from}${next >= count ? ', done' : ''}`;
  }

  show() {
    this.e.state.textContent = this.kept ? this.describe() : 'none';
    this.e.clear.hidden = !this.kept;
  }
}

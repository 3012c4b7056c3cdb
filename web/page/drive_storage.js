// GLYF.CFG on the page's drive C: kept in the browser's storage for this
// page, so that the welcome screen comes only on the first visit. The
// drive is the simulated PC's, in memory (web/main.cc): the stored copy is
// put there before each run and taken back when the program has written
// the file and closed it, or deleted it (and only then: a tab that merely
// waits for a key must not undo what another tab wrote or forgot). Every
// tab follows the others' changes through the storage event.
'use strict';

const kConfigStorageKey = 'glyphcaster.GLYF.CFG';

function pageStorage() {
  try {
    const s = window.localStorage;
    s.setItem('glyphcaster.probe', '1');
    s.removeItem('glyphcaster.probe');
    return s;
  } catch {
    return null;  // storage switched off, or refused to file pages
  }
}

// Bytes as a string of one character per byte, as storage keeps text.
function bytesToText(bytes) {
  let s = '';
  for (const b of bytes) s += String.fromCharCode(b);
  return s;
}
function textToBytes(text) {
  return Uint8Array.from(text, (c) => c.charCodeAt(0));
}

class DriveStorage {
  // file: GLYF.CFG on the drive, {read(), write(text)} with null for no
  // file; onChange() is called when the stored copy changes, here or in
  // another tab.
  constructor(file, storage, onChange) {
    this.file = file;
    this.storage = storage;
    this.onChange = onChange;
    this.memory = null;  // the copy kept where the browser keeps no storage
    window.addEventListener('storage', (event) => {
      if (event.storageArea !== this.storage) return;
      if (event.key !== null && event.key !== kConfigStorageKey) return;
      this.file.write(this.stored());
      this.onChange();
    });
  }

  stored() {
    return this.storage ? this.storage.getItem(kConfigStorageKey) : this.memory;
  }

  setStored(text) {
    if (this.storage) {
      if (text === null) this.storage.removeItem(kConfigStorageKey);
      else this.storage.setItem(kConfigStorageKey, text);
    } else {
      this.memory = text;
    }
  }

  // Before a run: the drive holds the stored file, or none.
  load() {
    this.file.write(this.stored());
  }

  // Takes what the program has just written on the drive.
  keep() {
    const text = this.file.read();
    if (text === this.stored()) return;
    this.setStored(text);
    this.onChange();
  }

  forget() {
    this.setStored(null);
    this.file.write(null);
  }

  // The first line, as a person reads it.
  describe() {
    const text = this.stored();
    if (text === null) return 'none yet: the welcome screen asks for the address';
    const line = text.split(/[\r\n\x1A]/)[0];
    const where = this.storage ? 'kept in this browser' : 'this browser keeps no storage for the page, so it is kept only until the page closes';
    return `"${line}" (${where})`;
  }
}

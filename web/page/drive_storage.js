// GLYF.CFG on the page's drive C: kept in the browser's storage for this
// page, so that the welcome screen comes only on the first visit. The drive
// is a folder of the in-memory file system; the stored copy is put there
// before each run and taken back when the program closes the file after
// writing it (and only then: a tab that merely waits for a key must not undo
// what another tab wrote or forgot). Every tab follows the others' changes
// through the storage event.
'use strict';

const kConfigStorageKey = 'glyphcaster.GLYF.CFG';
const kConfigPath = '/c/GLYF.CFG';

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
  // onChange() is called when the stored copy changes, here or in another tab.
  constructor(fs, storage, onChange) {
    this.fs = fs;
    this.storage = storage;
    this.onChange = onChange;
    this.memory = null;  // the copy kept where the browser keeps no storage
    this.placing = false;  // the page itself writes the drive's copy
    this.watchWrites();
    window.addEventListener('storage', (event) => {
      if (event.storageArea !== this.storage) return;
      if (event.key !== null && event.key !== kConfigStorageKey) return;
      this.place(this.stored());
      this.onChange();
    });
  }

  // The program's writes reach the file system as open, write, close: a
  // file on drive C: opened for writing and closed is what it wrote.
  watchWrites() {
    const fs = this.fs;
    const open = fs.open;
    const close = fs.close;
    fs.open = (path, flags, ...rest) => {
      const stream = open.call(fs, path, flags, ...rest);
      const mode = typeof flags === 'string' ? fs.modeStringToFlags(flags) : flags;
      if ((mode & 3) !== 0 && !this.placing) stream.glyfWritten = true;
      return stream;
    };
    fs.close = (stream, ...rest) => {
      const result = close.call(fs, stream, ...rest);
      if (stream.glyfWritten && stream.path === kConfigPath) this.keep();
      return result;
    };
    // The program deletes or renames files too (an empty GLYF.CFG, say):
    // the stored copy follows the drive then as well.
    for (const name of ['unlink', 'rename']) {
      const call = fs[name];
      fs[name] = (...args) => {
        const result = call.apply(fs, args);
        if (!this.placing) this.keep();
        return result;
      };
    }
  }

  // Puts text (or no file, for null) on the drive.
  place(text) {
    this.placing = true;
    try {
      this.fs.mkdirTree('/c');
      if (text !== null) this.fs.writeFile(kConfigPath, textToBytes(text));
      else if (this.onDrive() !== null) this.fs.unlink(kConfigPath);
    } finally {
      this.placing = false;
    }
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
    this.place(this.stored());
  }

  onDrive() {
    try {
      return bytesToText(this.fs.readFile(kConfigPath));
    } catch {
      return null;
    }
  }

  // Takes what the program has just written on the drive.
  keep() {
    const text = this.onDrive();
    if (text === this.stored()) return;
    this.setStored(text);
    this.onChange();
  }

  forget() {
    this.setStored(null);
    this.place(null);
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

// GLYF.CFG on the page's drive C: kept in the browser's storage for this
// page, so that the welcome screen comes only on the first visit. The drive
// is a folder of the in-memory file system; the stored copy is put there
// before each run and taken back whenever the program waits for a key.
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
  constructor(fs, storage) {
    this.fs = fs;
    this.storage = storage;
    this.memory = null;  // the copy kept where the browser keeps no storage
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
    this.fs.mkdirTree('/c');
    const text = this.stored();
    if (text !== null) this.fs.writeFile(kConfigPath, textToBytes(text));
    else if (this.onDrive() !== null) this.fs.unlink(kConfigPath);
  }

  onDrive() {
    try {
      return bytesToText(this.fs.readFile(kConfigPath));
    } catch {
      return null;
    }
  }

  // Takes what the program left on the drive; true when it changed.
  keep() {
    const text = this.onDrive();
    if (text === this.stored()) return false;
    this.setStored(text);
    return true;
  }

  forget() {
    this.setStored(null);
    if (this.onDrive() !== null) this.fs.unlink(kConfigPath);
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

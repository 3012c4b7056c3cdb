// The SysEx ID of the synthesizer the names are for: the page's setting for
// the device-ID byte of every name message (a K2000 answers a message whose
// ID is its own, or 127 for all units). Kept for the page like its other
// settings; a value the program refuses is said so and leaves the setting
// as it was.
'use strict';

const kDeviceIdKey = 'glyphcaster.deviceId';

// The C++ side (web/main.cc): the program's rule for an ID, and the ID the
// card's output puts in the name messages from now on.
const deviceIdModel = {
  check(text) {
    const stack = stackSave();
    try {
      const bytes = (text.length << 2) + 1;
      const at = stackAlloc(bytes);
      stringToUTF8(text, at, bytes);
      const id = Module._GlyfDeviceIdFrom(at);
      return id >= 0 ? id : null;
    } finally {
      stackRestore(stack);
    }
  },
  use(id) {
    Module._GlyfSetDeviceId(id);
  },
};

class DeviceIdSetting {
  // input: the text field; note: the words beside it. check(text) is the
  // program's verdict: the ID, or null when it refuses the text.
  // onChange(id) when the setting changes; announce(text) says a refusal
  // in the page's live region.
  constructor(input, note, storage, check, onChange, announce) {
    this.input = input;
    this.note = note;
    this.storage = storage;
    this.check = check;
    this.onChange = onChange;
    this.announce = announce;
    const kept = storage ? check(storage.getItem(kDeviceIdKey) || '0') : null;
    this.id = kept === null ? 0 : kept;
    input.value = String(this.id);
    input.addEventListener('change', () => this.take(input.value));
    window.addEventListener('storage', (event) => {
      if (event.storageArea !== this.storage) return;
      if (event.key !== null && event.key !== kDeviceIdKey) return;
      const id = check(storage.getItem(kDeviceIdKey) || '0');
      if (id !== null) this.set(id);
    });
  }

  take(text) {
    const id = this.check(text.trim());
    if (id === null) {
      this.input.setAttribute('aria-invalid', 'true');
      this.note.textContent = `refused: "${text.trim()}" is no device ID (0 to 127); ID ${this.id} stays`;
      this.note.hidden = false;
      this.announce(`Device ID ${this.note.textContent}.`);
      return;
    }
    this.set(id);
    if (this.storage) this.storage.setItem(kDeviceIdKey, String(id));
  }

  set(id) {
    this.id = id;
    this.input.value = String(id);
    this.input.removeAttribute('aria-invalid');
    this.note.hidden = true;
    this.note.textContent = '';
    this.onChange(id);
  }
}

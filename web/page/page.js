// The page around the PC: starts the program when the runtime is ready and
// again when the user asks, queues keys for it, and wires the screen, the
// MIDI output and drive C to the C++ side (web/main.cc calls GlyfPage).
'use strict';

const kAdapterKey = 'glyphcaster.adapter';
const kKeyNameBytes = 16;  // web/main.cc's buffer for a key's name
const kFrameWaitMs = 100;
// The rest of the page (showRest) comes with the program's first screen, or
// after this long if that screen never comes.
const kRestAtLatestMs = 2000;
// The key wait's answer when it ends with no key (web/main.cc kWokenForNames).
const kWokenForNames = -2;

// glyf's status model, kept by web/main.cc for the page's life. Its entries
// are called directly: while a run waits for a key, ccall would take the
// call for the run's own resumption and leave the run waiting for ever.
const statusModel = {
  outputChanged(state, id, name) {
    const stack = stackSave();
    try {
      const onStack = (text) => {
        const bytes = (text.length << 2) + 1;  // at most 4 UTF-8 bytes per code unit
        const at = stackAlloc(bytes);
        stringToUTF8(text, at, bytes);
        return at;
      };
      Module._GlyfOutputChanged(state, onStack(id), onStack(name));
    } finally {
      stackRestore(stack);
    }
  },
  line(columns) {
    return UTF8ToString(Module._GlyfStatusLine(columns));
  },
  warning() {
    return Module._GlyfStatusWarning() !== 0;
  },
};

// GLYF.CFG on the PC's drive C: (web/main.cc), as text of a character a
// byte; null: no file. Called directly, as the status model is.
const configFile = {
  read() {
    const size = Module._GlyfConfigSize();
    if (size < 0) return null;
    const at = Module._GlyfConfigBytes();
    return bytesToText(HEAPU8.subarray(at, at + size));
  },
  write(text) {
    if (text === null) {
      Module._GlyfConfigPut(0, -1);
      return;
    }
    const bytes = textToBytes(text);
    const at = Module._malloc(Math.max(1, bytes.length));
    try {
      HEAPU8.set(bytes, at);
      Module._GlyfConfigPut(at, bytes.length);
    } finally {
      Module._free(at);
    }
  },
};

const GlyfPage = {
  painter: null,
  midi: null,
  drive: null,
  keys: [],
  keyWaiter: null,
  running: false,
  waitingForKey: false,
  exitStatus: null,
  speaker: null,
  screenText: null,
  storage: null,
  firstScreenShown: false,
  restShown: false,
  midiWanted: false,  // the screen has had its first click or key
  report: '',

  // ---- called by web/main.cc ----

  show(cells, row, column, shape) {
    this.painter.show(cells, row, column, shape);
    this.screenText.show(this.painter);
    if (!this.firstScreenShown) {
      this.firstScreenShown = true;
      performance.mark('glyphcaster-first-screen');
      // After the frame that paints it, the rest of the page.
      requestAnimationFrame(() => setTimeout(() => this.showRest()));
    }
  },

  async nextKey(name, nameBytes) {
    if (this.keys.length === 0 || !this.restShown) {
      this.waitingForKey = true;
      const woken = await new Promise((resolve) => { this.keyWaiter = resolve; });
      this.waitingForKey = false;
      if (woken === kWokenForNames) return kWokenForNames;
    }
    return this.typedAhead(name, nameBytes);
  },

  // The browser's next display frame, for a screen shown while the program
  // draws; none while the page is hidden, where frames do not come (and the
  // timeout bounds the wait where the browser holds them back). The program
  // goes on once that frame is painted, in a task posted from it: resumed
  // inside the frame, it would draw its next screen into the frame meant
  // for this one and make the frame wait for the drawing.
  nextFrame() {
    if (document.hidden) return Promise.resolve();
    return new Promise((resolve) => {
      requestAnimationFrame(() => {
        const painted = new MessageChannel();
        painted.port1.onmessage = () => resolve();
        painted.port2.postMessage(null);
      });
      setTimeout(resolve, kFrameWaitMs);
    });
  },

  typedAhead(name, nameBytes) {
    const key = this.keys.shift();
    if (!key) return -1;
    stringToUTF8(key.name, name, nameBytes);
    return (key.character << 3) | (key.alt ? 4 : 0) | (key.ctrl ? 2 : 0) | (key.shift ? 1 : 0);
  },

  send(bytes) {
    return this.midi.send(bytes);
  },

  // The words for the message just sent: send()'s outcome, the name it carries.
  sent(outcome, name) {
    this.screenText.announce(this.midi.describeSend(outcome, name));
  },

  statusChanged() {
    this.midi.update();
  },

  beep() {
    this.screenText.announce('Key refused (the PC beeps).');
    this.speaker.beep();
  },

  sendFailure(text, textBytes) {
    stringToUTF8(this.midi.failure || '', text, textBytes);
  },

  runReport(report) {
    this.report = report;
  },

  namesMoved(next, sent) {
    this.names.moved(next, sent);
  },

  configChanged() {
    this.drive.keep();
  },

  // ---- the page ----

  // What waits for the program's first screen to be painted: the layout of
  // the page below the first row of controls, the page's icon, and what the
  // first screen does without (startRest). Keys typed until then wait for
  // it, as what they do may need it.
  showRest() {
    if (this.restShown) return;
    this.startRest();
    this.restShown = true;
    this.midi.laidOutNow();
    document.getElementById('later').classList.remove('later');
    const icon = document.getElementById('icon');
    icon.href = icon.dataset.href;
    if (this.keys.length > 0) this.wakeForKeys();
  },

  key(key) {
    if (!this.running) {
      if (key.name === 'Enter') this.run();
      return;
    }
    this.keys.push(key);
    if (this.restShown) this.wakeForKeys();
  },

  wakeForKeys() {
    const waiter = this.keyWaiter;
    this.keyWaiter = null;
    if (waiter) waiter();
  },

  // The names list changed: a program waiting for a key at a blank field
  // is given the list's name now rather than at the next key.
  wakeForNames() {
    const waiter = this.keyWaiter;
    this.keyWaiter = null;
    if (waiter) waiter(kWokenForNames);
  },

  // While the program runs, the keys it acts on; after its end only Enter,
  // which starts it again.
  keeps(key) {
    if (this.running) return programActsOn(key);
    return key.name === 'Enter' && !key.shift && !key.ctrl && !key.alt;
  },

  mono() {
    return this.storage !== null && this.storage.getItem(kAdapterKey) === 'mono';
  },

  showConfig() {
    document.getElementById('config-state').textContent = `GLYF.CFG: ${this.drive.describe()}`;
  },

  async run() {
    if (this.running) return;
    this.running = true;
    this.exitStatus = null;
    this.report = '';
    this.keys = [];
    document.getElementById('ended').hidden = true;
    document.getElementById('screen').focus();
    // The first run's output is made after its first screen, as it starts.
    if (this.midi) this.midi.newRun();
    this.drive.load();
    this.painter.setMono(this.mono());
    const status = await Module.ccall('GlyfRun', 'number', ['number'], [this.mono() ? 1 : 0],
                                      {async: true});
    this.running = false;
    this.exitStatus = status;
    this.ended(status);
  },

  ended(status) {
    // The run's own report (web/main.cc) says why a stopped PC stopped.
    const lines = [];
    if (status >= 0) lines.push(`The program has ended (exit status ${status}).`);
    if (this.report) lines.push(this.report);
    document.getElementById('ended-reason').textContent = lines.join(' ');
    this.screenText.announce(lines.join(' '));
    document.getElementById('ended').hidden = false;
    this.showConfig();
  },

  // What the program's first screen needs: the screen, its keys, drive C:
  // and the names list (its name fills the field as it opens).
  start() {
    setTimeout(() => this.showRest(), kRestAtLatestMs);
    const storage = pageStorage();
    this.storage = storage;
    const glyphs = [];
    const table = Module._GlyfGlyphs() >> 2;
    for (let i = 0; i < 256; ++i) glyphs.push(String.fromCodePoint(HEAPU32[table + i]));
    const screen = document.getElementById('screen');
    this.painter = new ScreenPainter(document.getElementById('screen-canvas'), glyphs,
                                     Module._GlyfScreenRows(), Module._GlyfScreenColumns());
    this.screenText = new ScreenText({
      rows: document.getElementById('screen-rows'),
      field: document.getElementById('screen-field'),
      log: document.getElementById('announcements'),
    }, Module._GlyfScreenRows());
    this.speaker = new PcSpeaker(document.getElementById('sound'), storage);
    followReducedMotion(this.painter);
    letFocusLeave(screen);
    typePastes(screen, (key) => { if (this.running) this.key(key); });
    new PcKeyboard(screen, (key) => this.key(key), (key) => this.keeps(key));
    screen.addEventListener('mousedown', () => screen.focus());
    // MIDI is asked for at the first click or key in the screen (a prompt
    // at load, unasked, is one the user has no reason to expect); one that
    // comes before the output is made asks once it is (startRest).
    const firstUse = () => {
      screen.removeEventListener('mousedown', firstUse, true);
      screen.removeEventListener('keydown', firstUse, true);
      this.midiWanted = true;
      if (this.midi) this.midi.start();
    };
    screen.addEventListener('mousedown', firstUse, true);
    screen.addEventListener('keydown', firstUse, true);
    this.drive = new DriveStorage(configFile, storage, () => this.showConfig());
    const byId = (id) => document.getElementById(id);
    this.names = new NameList({
      open: byId('names-open'), file: byId('names-file'), paste: byId('names-paste'),
      box: byId('names-box'), text: byId('names-text'), use: byId('names-use'),
      clear: byId('names-clear'), state: byId('names-state'), refused: byId('names-refused'),
    }, storage, (text) => this.screenText.announce(text), () => {
      this.wakeForNames();
      if (this.midi) this.midi.update();
    });
    this.layout = new ScreenLayout(this.painter, document.getElementById('screen-box'),
                                   document.querySelector('.controls'));
    this.layout.fit();
    this.run();
  },

  // The rest, after the first frame: the MIDI output and the controls.
  startRest() {
    const storage = this.storage;
    const screen = document.getElementById('screen');
    const byId = (id) => document.getElementById(id);
    new TouchKeys(screen, byId('touch-field'), byId('touch-keys'), (key) => this.key(key));
    this.midi = new MidiOutput({
      select: byId('midi-output'), status: byId('status-line'), note: byId('midi-note'),
      download: byId('download-syx'),
    }, storage, statusModel);
    if (this.midiWanted) this.midi.start();
    const adapter = byId('adapter');
    adapter.value = this.mono() ? 'mono' : 'colour';
    adapter.addEventListener('change', () => {
      if (storage) storage.setItem(kAdapterKey, adapter.value);
      byId('adapter-note').hidden = !this.running;
    });
    byId('forget-config').addEventListener('click', () => {
      this.drive.forget();
      this.showConfig();
    });
    byId('restart').addEventListener('click', () => this.run());
    this.deviceId = new DeviceIdSetting(byId('device-id'), byId('device-id-note'), storage,
                                        (text) => deviceIdModel.check(text),
                                        (id) => { deviceIdModel.use(id); this.midi.update(); },
                                        (text) => this.screenText.announce(text));
    deviceIdModel.use(this.deviceId.id);
    this.showConfig();
  },
};
window.GlyfPage = GlyfPage;

// The program comes first in the page (web/shell.html), so the runtime can
// be ready before the rest of the page is parsed.
Module.onRuntimeInitialized = () => {
  if (document.readyState !== 'loading') GlyfPage.start();
  else document.addEventListener('DOMContentLoaded', () => GlyfPage.start(), {once: true});
};

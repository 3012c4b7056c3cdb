// Where the program's MIDI messages go: a Web MIDI output the user picks
// (remembered; with exactly one output and no choice kept, that one), or,
// with no MIDI at all, a list kept for a .syx download. Every message either
// reaches an output, is kept, or fails the card with a reason the page shows.
'use strict';

const kOutputChoiceKey = 'glyphcaster.midiOutput';

class MidiOutput {
  constructor({select, status, download}, storage) {
    this.select = select;
    this.statusLine = status;
    this.downloadButton = download;
    this.storage = storage;  // localStorage, or null where the browser keeps nothing
    this.access = null;
    this.problem = 'asking the browser for MIDI…';
    this.output = null;
    this.failure = null;  // why the output failed during this run
    this.sent = 0;
    this.kept = [];  // messages that went to no output, for the download
    this.undownloaded = 0;  // kept since the last download
    this.last = null;  // {name, bytes} of the last message
    select.addEventListener('change', () => this.choose(select.value));
    download.addEventListener('click', () => this.download());
    // Kept messages live only as long as the page: leaving it asks first.
    window.addEventListener('beforeunload', (event) => {
      if (this.undownloaded === 0) return;
      event.preventDefault();
      event.returnValue = '';
    });
    this.update();
  }

  // Asks for MIDI with system exclusive: the browser's permission prompt.
  async start() {
    if (!navigator.requestMIDIAccess) {
      this.problem = 'this browser has no Web MIDI (Chrome, Edge and Opera have it)';
      this.update();
      return;
    }
    try {
      this.access = await navigator.requestMIDIAccess({sysex: true});
    } catch (error) {
      this.problem = error && (error.name === 'NotAllowedError' || error.name === 'SecurityError')
        ? 'MIDI was not allowed: the site settings (the icon left of the address) can allow it'
        : `MIDI could not start: ${error && error.message ? error.message : error}`;
      this.update();
      return;
    }
    this.problem = null;
    this.access.addEventListener('statechange', () => this.refresh());
    this.refresh();
  }

  remembered() {
    try {
      return this.storage ? JSON.parse(this.storage.getItem(kOutputChoiceKey)) : null;
    } catch {
      return null;
    }
  }

  remember(choice) {
    if (this.storage) this.storage.setItem(kOutputChoiceKey, JSON.stringify(choice));
  }

  outputs() {
    return this.access ? [...this.access.outputs.values()] : [];
  }

  // The ports as they are now: the chooser lists them, the choice follows.
  refresh() {
    const outputs = this.outputs();
    const choice = this.remembered();
    let output = null;
    if (choice && choice.id) {
      output = outputs.find((o) => o.id === choice.id) ||
               outputs.find((o) => o.name === choice.name) || null;
    } else if (!choice && outputs.length === 1) {
      output = outputs[0];
    }
    this.output = output;
    this.select.replaceChildren();
    const none = new Option('none: keep messages for download', '');
    this.select.add(none);
    for (const o of outputs) {
      const label = o.manufacturer ? `${o.name} (${o.manufacturer})` : o.name;
      this.select.add(new Option(label, o.id, false, o === output));
    }
    if (choice && choice.id && !output) {
      // The remembered output is away: it stays remembered, and shows as such.
      this.select.add(new Option(`${choice.name} (not connected)`, choice.id, false, true));
    }
    this.select.disabled = !this.access;
    this.update();
  }

  choose(id) {
    if (id === '') {
      this.remember({id: '', name: ''});
    } else {
      const o = this.outputs().find((p) => p.id === id);
      if (o) this.remember({id: o.id, name: o.name});
    }
    this.refresh();
  }

  // One whole message from the card; false when the output failed.
  send(bytes, name) {
    this.last = {name, bytes: bytes.length};
    if (this.failure) return false;
    if (!this.output) {
      this.kept.push(bytes);
      this.undownloaded += 1;
      this.update();
      return true;
    }
    if (this.output.state !== 'connected') {
      this.failure = `the MIDI output "${this.output.name}" was disconnected`;
      this.update();
      return false;
    }
    try {
      this.output.send(bytes);
    } catch (error) {
      this.failure = `the MIDI output "${this.output.name}" refused the message: ${
        error && error.message ? error.message : error}`;
      this.update();
      return false;
    }
    this.sent += 1;
    this.update();
    return true;
  }

  // A new run: a failed output is tried again.
  newRun() {
    this.failure = null;
    this.update();
  }

  where() {
    if (this.problem) return `MIDI: ${this.problem}; messages are kept for download`;
    if (this.output) {
      return `MIDI out to "${this.output.name}", ${
        this.output.state === 'connected' ? 'connected' : 'not connected'}`;
    }
    const choice = this.remembered();
    if (choice && choice.id) return `MIDI: "${choice.name}" is not connected; messages are kept`;
    if (this.outputs().length === 0) return 'MIDI: no output found; messages are kept for download';
    return 'MIDI: no output chosen; messages are kept for download';
  }

  // The status line: where messages go, connected or not, the last name and
  // its bytes, the counts. Composed here until glyf's status model
  // (host/status) composes it for both front ends.
  update() {
    const parts = [this.where()];
    if (this.last) {
      const label = this.last.name === null ? 'a message' : `"${this.last.name}"`;
      parts.push(`last ${label}, ${this.last.bytes} bytes`);
    }
    parts.push(`${this.sent} sent`);
    if (this.kept.length > 0) parts.push(`${this.kept.length} kept`);
    if (this.failure) parts.push(`failed: ${this.failure}`);
    this.statusLine.textContent = parts.join(' · ');
    this.downloadButton.hidden = this.kept.length === 0;
    this.downloadButton.textContent =
      `Download .syx (${this.kept.length} message${this.kept.length === 1 ? '' : 's'})`;
  }

  download() {
    const blob = new Blob(this.kept, {type: 'application/octet-stream'});
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'GLYF.SYX';
    this.undownloaded = 0;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }
}

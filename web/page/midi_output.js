// Where the program's MIDI messages go: a Web MIDI output the user picks
// (remembered; with exactly one output and no choice kept, that one), or,
// with no MIDI at all, a list kept for a .syx download. Every message either
// reaches an output, is kept, or fails the card with a reason the page shows.
// The status line is glyf's (frontend/, through web/page_status.h): this
// script tells it where messages go and what became of each, and shows its
// line; beside it, in plain words, why nothing goes to an output.
'use strict';

const kOutputChoiceKey = 'glyphcaster.midiOutput';
// web::OutputState and web::SendOutcome (web/page_status.h).
const kOutputKept = 0, kOutputConnected = 1, kOutputGone = 2;
const kSendFailed = 0, kSent = 1, kSendKept = 2;
// A permission prompt the user has seen is answered within seconds; one
// still open after this was missed or put aside (Firefox's request neither
// resolves nor rejects while its prompt waits), and the note stops saying
// "asking" and says what to do.
const kPromptAnswerWaitMs = 6000;
const kKept = 'messages are kept for download';

class MidiOutput {
  // log: glyf's status model, {outputChanged(state, id, name), line(columns),
  // warning()}.
  constructor({select, status, note, download}, storage, log) {
    this.select = select;
    this.statusLine = status;
    this.note = note;
    this.downloadButton = download;
    this.log = log;
    this.storage = storage;  // localStorage, or null where the browser keeps nothing
    this.access = null;
    // MIDI is asked for (start) at the user's first click or key in the
    // screen (GlyfPage.start). The problem: why no output can take
    // messages ({code, text, kept}), or null once the browser has given
    // MIDI; its code is what the output list shows.
    this.problem = {code: 'unasked', text: 'asked for at the first click or key on the screen'};
    this.asked = false;
    this.answered = false;  // the browser has said yes or no
    this.output = null;
    // The output in use that went away (unplugged, or failed a send before
    // its port said so), {id, name}: the line warns until it returns or
    // the user chooses again; meanwhile messages are kept for the download.
    this.lost = null;
    this.failure = null;  // why the output failed during this run
    this.laidOut = false;  // the page has had its first frame (columns())
    this.kept = [];  // messages that went to no output, for the download
    this.undownloaded = 0;  // kept since the last download
    this.columnWidth = 0;  // of the status line's font, in CSS pixels
    select.addEventListener('change', () => this.choose(select.value));
    window.addEventListener('resize', () => this.update());
    download.addEventListener('click', () => this.download());
    // Kept messages live only as long as the page: leaving it asks first.
    window.addEventListener('beforeunload', (event) => {
      if (this.undownloaded === 0) return;
      event.preventDefault();
      event.returnValue = '';
    });
    this.tell();
  }

  // Asks for MIDI with system exclusive: the browser's permission prompt.
  async start() {
    if (this.asked) return;
    this.asked = true;
    await this.ask();
    this.answered = true;
  }

  async ask() {
    if (!navigator.requestMIDIAccess) {
      this.say(withheld());
      return;
    }
    this.say({code: 'asking', text: 'asking the browser for MIDI…'});
    // Firefox is named: its way to MIDI for a site is its own, a site
    // permission it offers to add when the page asks (localhost gets its
    // plain allow-or-block prompt).
    const unanswered = setTimeout(() => this.say({code: 'unanswered', text:
      "no answer yet to the browser's MIDI prompt: allow MIDI there (for a site, Firefox " +
      'offers a site permission to add)'}), kPromptAnswerWaitMs);
    try {
      this.access = await navigator.requestMIDIAccess({sysex: true});
    } catch (error) {
      this.say(refusal(error));
      return;
    } finally {
      clearTimeout(unanswered);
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

  // The outputs there now: a port unplugged may stay listed, disconnected.
  outputs() {
    return this.access ? [...this.access.outputs.values()].filter((o) => o.state !== 'disconnected')
                       : [];
  }

  // The ports as they are now: the chooser lists them, the choice follows.
  refresh() {
    const previous = this.output;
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
    if (output) this.lost = null;
    else if (previous) this.lost = {id: previous.id, name: previous.name};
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
    this.tell();
  }

  choose(id) {
    this.lost = null;
    this.output = null;
    if (id === '') {
      this.remember({id: '', name: ''});
    } else {
      const o = this.outputs().find((p) => p.id === id);
      if (o) this.remember({id: o.id, name: o.name});
    }
    this.refresh();
  }

  // One whole message from the card: what became of it (kSent, kSendKept,
  // kSendFailed), for the status model. bytes: a view good for this call
  // only (web/main.cc), so what is kept is a copy.
  send(bytes) {
    if (this.failure) return kSendFailed;
    if (!this.output) {
      this.kept.push(bytes.slice());
      this.undownloaded += 1;
      return kSendKept;
    }
    if (this.output.state !== 'connected') {
      this.failure = `the MIDI output "${this.output.name}" was disconnected`;
      this.lose();
      return kSendFailed;
    }
    try {
      this.output.send(bytes);
    } catch (error) {
      this.failure = `the MIDI output "${this.output.name}" refused the message: ${
        error && error.message ? error.message : error}`;
      this.lose();
      return kSendFailed;
    }
    return kSent;
  }

  // The output failed a send: it is taken for gone at once, whether or not
  // its port has said so yet.
  lose() {
    this.lost = {id: this.output.id, name: this.output.name};
    this.output = null;
    this.tell();
  }

  // What became of the name just sent (a send()'s outcome), in words.
  describeSend(outcome, name) {
    if (outcome === kSent) return `"${name}" sent to ${this.output.name}.`;
    if (outcome === kSendKept) return `"${name}" kept for the .syx download.`;
    return `"${name}" was not sent: ${this.failure || 'the MIDI output failed'}.`;
  }

  // A new run: a failed output is tried again, if its port is still listed.
  newRun() {
    this.failure = null;
    if (this.access) this.refresh();
    else this.tell();
  }

  // A new reason why messages are kept, shown.
  say(problem) {
    this.problem = problem;
    this.tell();
  }

  // Where messages go, told to the status model, and shown.
  tell() {
    if (!this.output && this.lost) {
      this.log.outputChanged(kOutputGone, this.lost.id, this.lost.name);
    } else if (!this.output) {
      this.log.outputChanged(kOutputKept, '', '');
    } else {
      this.log.outputChanged(this.output.state === 'connected' ? kOutputConnected : kOutputGone,
                             this.output.id, this.output.name);
    }
    this.update();
  }

  // Why messages are kept rather than sent, in plain words; none while an
  // output takes them.
  why() {
    if (this.problem) return `MIDI: ${this.problem.text}; ${this.problem.kept || kKept}`;
    if (this.output) return '';
    if (this.lost) return `MIDI: "${this.lost.name}" has gone; the names now go to the download list`;
    const choice = this.remembered();
    if (choice && choice.id) {
      return `MIDI: "${choice.name}" is not connected; messages are kept for download`;
    }
    if (this.outputs().length === 0) return 'MIDI: no output found; messages are kept for download';
    return 'MIDI: no output chosen; messages are kept for download';
  }

  // The page has had its first frame: the status line fits its box from now on.
  laidOutNow() {
    this.laidOut = true;
    this.update();
  }

  // The columns of the status line's box, in its monospace font.
  columns() {
    // Until the program's first screen is painted, the screen's width in
    // columns: measuring the line's box would lay the page out before its
    // first frame, a second time (GlyfPage.showRest measures it after).
    if (!this.laidOut) return Module._GlyfScreenColumns();
    if (!this.columnWidth) {
      const probe = document.createElement('span');
      probe.textContent = '0'.repeat(100);
      probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre';
      this.statusLine.append(probe);
      this.columnWidth = probe.getBoundingClientRect().width / 100;
      probe.remove();
    }
    const width = this.statusLine.clientWidth;
    // Not laid out yet: as wide as the screen above it.
    if (!this.columnWidth || !width) return Module._GlyfScreenColumns();
    return Math.max(1, Math.floor(width / this.columnWidth));
  }

  // The status line as the model has it, its warning, the plain note and
  // the download.
  update() {
    this.statusLine.textContent = this.log.line(this.columns());
    this.statusLine.classList.toggle('warning', this.log.warning());
    this.note.textContent = this.why();
    this.note.hidden = this.note.textContent === '';
    sayWhyNoOutputs(this.select, this.access, this.problem);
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

// Why this page has no navigator.requestMIDIAccess, from what the browser
// does have: Web MIDI's interfaces without the request on a file page are
// Firefox's way (it gives MIDI through a site permission, which a file page
// cannot be given); none at all in a secure page is a browser without Web MIDI,
// such as Safari.
function withheld() {
  if (!window.isSecureContext) {
    return {code: 'insecure', text: 'Web MIDI needs a secure page: serve this one over https'};
  }
  if (location.protocol === 'file:' && 'MIDIAccess' in window) {
    return {code: 'file', text: 'Firefox gives Web MIDI only to pages served over http or ' +
      'https, not to files: serve this page (localhost will do) and add the site permission ' +
      'Firefox offers'};
  }
  return {code: 'none', text: 'this browser has no Web MIDI',
          kept: `${kKept}: a sysex librarian can send the .syx file`};
}

// The browser's no to requestMIDIAccess, in words.
function refusal(error) {
  const message = error && error.message ? error.message : String(error);
  if (!error || (error.name !== 'NotAllowedError' && error.name !== 'SecurityError')) {
    return {code: 'failed', text: `MIDI could not start: ${message}`};
  }
  // Firefox's no, whether its prompt was blocked or its site permission
  // not added, names the site-permission add-on: the way to yes is its
  // prompt again.
  if (/add-on/i.test(message)) {
    return {code: 'refused', text: 'MIDI was not allowed: reload the page and allow it when ' +
      'Firefox asks (for a site, by adding the site permission it offers)'};
  }
  return {code: 'refused',
          text: 'MIDI was not allowed: the site settings (the icon left of the address) can allow it'};
}

// What the output list shows while the browser gives no MIDI, by the
// problem's code.
const kNoOutputsBecause = {
  unasked: 'MIDI not allowed yet',
  asking: 'MIDI not allowed yet',
  unanswered: 'MIDI not allowed yet',
  refused: 'MIDI not allowed',
  failed: 'MIDI could not start',
  none: 'no Web MIDI in this browser',
  file: 'Web MIDI only for http(s) pages',
  insecure: 'Web MIDI only for https pages',
};

// The output list with no output to offer says why: while MIDI is not
// allowed (yet) it is empty and disabled but for the reason; with MIDI and
// no outputs its one entry says so.
function sayWhyNoOutputs(select, access, problem) {
  if (access) {
    if (access.outputs.size === 0 && select.options.length === 1)
      select.options[0].text = 'none: no MIDI outputs connected';
    select.title = '';
    return;
  }
  const why = (problem && kNoOutputsBecause[problem.code]) || 'MIDI not allowed';
  select.replaceChildren(new Option(why, '', true, true));
  select.title = problem ? problem.text : why;
}

// A recording stand-in for navigator.requestMIDIAccess, installed by an init
// script before the page's own script runs. Its outputs record every send
// with its time; the test adds and removes ports, makes sends fail and
// answers or refuses the permission through window.midiStandIn.
//
// Runs in the page: it must not use anything from the test's side.
function installMidiStandIn(config) {
  const outputs = new Map();
  const listeners = new Set();
  const record = {sends: [], requests: 0};

  class StandInOutput {
    constructor(id, name, manufacturer) {
      Object.assign(this, {id, name, manufacturer, type: 'output', version: '1'});
      this.state = 'connected';
      this.connection = 'closed';
    }
    send(data) {
      if (this.state !== 'connected') throw new DOMException('port is disconnected', 'InvalidStateError');
      if (config.failSends || record.failSends) throw new DOMException('the device went away', 'InvalidStateError');
      this.connection = 'open';
      record.sends.push({port: this.id, bytes: Array.from(data), at: performance.now()});
    }
    open() { this.connection = 'open'; return Promise.resolve(this); }
    close() { this.connection = 'closed'; return Promise.resolve(this); }
    clear() {}
  }

  const access = {
    inputs: new Map(),
    outputs,
    sysexEnabled: true,
    onstatechange: null,
    addEventListener(type, f) { if (type === 'statechange') listeners.add(f); },
    removeEventListener(type, f) { listeners.delete(f); },
  };
  const changed = (port) => {
    const event = {type: 'statechange', port};
    for (const f of listeners) f(event);
    if (access.onstatechange) access.onstatechange(event);
  };

  window.midiStandIn = {
    record,
    addOutput(id, name, manufacturer = '') {
      const port = new StandInOutput(id, name, manufacturer);
      outputs.set(id, port);
      changed(port);
    },
    removeOutput(id) {
      const port = outputs.get(id);
      if (!port) return;
      port.state = 'disconnected';
      outputs.delete(id);
      changed(port);
    },
    disconnect(id) {
      const port = outputs.get(id);
      port.state = 'disconnected';
      changed(port);
    },
    // Unplugged, with its state-change event not yet come.
    disconnectUntold(id) {
      outputs.get(id).state = 'disconnected';
    },
  };
  for (const o of config.outputs || []) window.midiStandIn.addOutput(o.id, o.name, o.manufacturer);

  navigator.requestMIDIAccess = (options) => {
    record.requests += 1;
    record.sysexAsked = !!(options && options.sysex);
    if (config.refuse) {
      return Promise.reject(new DOMException('Permission to use Web MIDI API was not granted', 'NotAllowedError'));
    }
    return Promise.resolve(access);
  };
}

module.exports = {installMidiStandIn};

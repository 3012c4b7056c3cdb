// The PC speaker's beep through Web Audio, unless the user has turned the
// sound off (a checkbox, remembered for the page).
'use strict';

const kSoundKey = 'glyphcaster.sound';
const kBeepHz = 896;
const kBeepSeconds = 0.2;

class PcSpeaker {
  constructor(checkbox, storage) {
    this.checkbox = checkbox;
    this.storage = storage;
    this.audio = null;
    checkbox.checked = !(storage && storage.getItem(kSoundKey) === 'off');
    checkbox.addEventListener('change', () => {
      if (this.storage) this.storage.setItem(kSoundKey, checkbox.checked ? 'on' : 'off');
    });
  }

  beep() {
    if (!this.checkbox.checked) return;
    try {
      if (!this.audio) this.audio = new AudioContext();
      const oscillator = this.audio.createOscillator();
      const gain = this.audio.createGain();
      oscillator.type = 'square';
      oscillator.frequency.value = kBeepHz;
      gain.gain.value = 0.05;
      oscillator.connect(gain).connect(this.audio.destination);
      oscillator.start();
      oscillator.stop(this.audio.currentTime + kBeepSeconds);
    } catch {
      // No sound for the page: the PC's speaker stays silent.
    }
  }
}

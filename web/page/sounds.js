// The game's sounds through Web Audio. Browsers let a page make sound only after the player
// touched or typed: the first touch or key calls unlockAudio.
import { text } from "./module.js";
import { readFile } from "./files.js";

const sounds = new Map();  // name -> { bytes, buffer }
// What the page has of the game's sounds, for tests and tools: the clips it was given, and how
// many plays were heard.
const heard = { loaded: [], played: 0 };
window.qorbSounds = heard;
let audio = null;
let audioPaused = false;

export function unlockAudio() {
  if (audio) {
    if (audio.state === "suspended" && !audioPaused) audio.resume();
    return;
  }
  const Ctx = window.AudioContext || window.webkitAudioContext;
  if (!Ctx) return;
  audio = new Ctx();
  for (const [, s] of sounds) decode(s);
}
function decode(s) {
  if (!audio || s.buffer || s.pending) return;
  s.pending = true;
  audio.decodeAudioData(s.bytes.slice().buffer).then((b) => { s.buffer = b; }, (e) => console.warn("qorb: a sound cannot be decoded", e));
}

// The module's imports for its audio backend.
export const soundImports = {
  audio_load(np, nn, pp, pn) {
    const bytes = readFile(text(pp, pn));
    if (!bytes) return 0;
    const s = { bytes, buffer: null };
    sounds.set(text(np, nn), s);
    heard.loaded.push(text(np, nn));
    decode(s);
    return 1;
  },
  audio_play(np, nn, volume) {
    const s = sounds.get(text(np, nn));
    if (!audio || !s || !s.buffer || audio.state !== "running") return;
    const src = audio.createBufferSource();
    src.buffer = s.buffer;
    const gain = audio.createGain();
    gain.gain.value = Math.max(0, Math.min(1, volume));
    src.connect(gain).connect(audio.destination);
    src.start();
    heard.played++;
  },
  audio_pause(p) {
    audioPaused = !!p;
    if (!audio) return;
    if (audioPaused) audio.suspend(); else audio.resume();
  },
};

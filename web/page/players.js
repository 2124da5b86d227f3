// Which tab plays. One game is kept per browser, so two tabs playing it at once would each save
// over the other. The tab holding the Web Lock "qorb-block-player" plays and saves; a tab
// opened while another plays shows the face with "Play here" and starts nothing. Pressed, it
// asks the playing tab (over a BroadcastChannel) to let go: that tab stores its game, shows
// that the game went on elsewhere (with "Play here", which loads it again) and gives up the
// lock, and the asking tab starts on what was just stored.
//
// Where the browser has no Web Locks (or refuses them, as with site data blocked) every tab
// plays; the store still never writes over a save another tab made since (storage.js).
import { showFace } from "./face.js";

const LOCK = "qorb-block-player";   // the names stay: tabs of every version must agree on them
const CHANNEL = "qorb-block";
const ASK_AGAIN_AFTER_MS = 4000;
const PLAY_HERE = "qorb-play-here";  // session item: this tab reloads to play

let channel = null;
let handedOver = false;

function openChannel() {
  if (!channel && typeof BroadcastChannel !== "undefined") {
    try { channel = new BroadcastChannel(CHANNEL); } catch (e) { channel = null; }
  }
  return channel;
}

function request(options, callback) {
  try { return navigator.locks.request(LOCK, options, callback); } catch (e) { return Promise.reject(e); }
}

// Resolves once this tab is the one that plays. `handOver()` is called, at most once, when
// another tab asks to play instead: it stores the game, which then plays no more in this tab.
// A tab loaded by its own "Play here" asks at once.
export function claimPlay(handOver) {
  let askNow = false;
  try {
    askNow = sessionStorage.getItem(PLAY_HERE) !== null;
    sessionStorage.removeItem(PLAY_HERE);
  } catch (e) { /* no session storage: asked by its button */ }
  if (!navigator.locks || !navigator.locks.request) return Promise.resolve();
  return new Promise((resolve) => {
    let queued = false, granted = false, timer = 0;
    // Granted, the lock is held for as long as this tab plays; null: another tab plays.
    const play = (lock) => {
      if (!lock) {
        showFace("Qorb Block is open in another tab of this browser.", "Play here", ask);
        return undefined;
      }
      granted = true;
      clearTimeout(timer);
      resolve();
      return new Promise((release) => listen(handOver, release));
    };
    const ask = () => {
      showFace("Waiting for the other tab…");
      if (!queued) {
        queued = true;
        request({}, play).catch(() => resolve());
      }
      const ch = openChannel();
      if (ch) ch.postMessage({ type: "take" });
      clearTimeout(timer);
      timer = setTimeout(() => {
        if (!granted) showFace("The other tab does not answer. Close it, or ask again.", "Play here", ask);
      }, ASK_AGAIN_AFTER_MS);
    };
    if (askNow) ask(); else request({ ifAvailable: true }, play).catch(() => resolve());
  });
}

// The playing tab hears another ask to play.
function listen(handOver, release) {
  const ch = openChannel();
  if (!ch) return;
  ch.addEventListener("message", (e) => {
    if (!e.data || e.data.type !== "take" || handedOver) return;
    handedOver = true;
    try {
      handOver();
    } finally {
      showFace("Qorb Block went on in another tab.", "Play here", () => {
        try { sessionStorage.setItem(PLAY_HERE, "1"); } catch (e) { /* asked again after the reload */ }
        location.reload();
      });
      release();
    }
  });
}

// False once this tab gave the game to another.
export function playingHere() { return !handedOver; }

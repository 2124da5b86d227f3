// The page's side of Qorb Block: starts the game's module, has the engine's draw list drawn
// each frame and feeds pointer, touch and key events in. Drawing (draw.js), the face before the
// first frame (face.js), loading (loader.js), the game's files (files.js), local storage
// (storage.js), which tab plays (players.js), sounds (sounds.js), messages for the player
// (notices.js), the back button (back.js) and playing offline (offline.js) are modules of their
// own. The module's side is engine/web/Page.cpp.
import { WASI, File, OpenFile, ConsoleStdout } from "./shim/index.js";
import { game, text, cString, allocString } from "./module.js";
import { makeFiles, readFile, writeFile } from "./files.js";
import { openStorage, restoreKeptFiles, keepFiles, storageImports, storeItems } from "./storage.js";
import { claimPlay, playingHere } from "./players.js";
import { unlockAudio, soundImports } from "./sounds.js";
import { notify } from "./notices.js";
import { startLoading, LoadError } from "./loader.js";
import { showProgress, showFace, hideFace } from "./face.js";
import { guardBack, afterFrame, playerHere } from "./back.js";
import { keepOffline } from "./offline.js";
import { attach, draw, readPixels, measureText, resize, canvasSize, onFirstFrame, shownAgainstFresh, unpackPictures } from "./draw.js";

// The game's portrait shape: its area keeps an aspect between 9:21 and 3:4, centred.
const MIN_ASPECT = 9 / 21, MAX_ASPECT = 3 / 4;
// The canvas is backed by at most two device pixels per CSS pixel: a phone's third pixel is
// hardly seen on a 6-inch screen, and filling it costs 2.25 times the pixels of every frame.
const MAX_RATIO = 2;

const canvas = document.getElementById("game");

let area = { x: 0, y: 0, w: 1, h: 1, ratio: 1 };
let firstFrameAt = 0;
let hidden = false;
let stopped = false;  // the game went on in another tab

// ------------------------------------------------------------------ sharing

async function share(imagePath, message) {
  const bytes = readFile(imagePath);
  if (!bytes) { notify("Nothing to share: the screenshot was not made."); return; }
  const name = "qorb-block-" + new Date().toISOString().replace(/[:.]/g, "-").slice(0, 19) + ".png";
  const file = new window.File([bytes], name, { type: "image/png" });
  if (navigator.share && navigator.canShare && navigator.canShare({ files: [file] })) {
    try { await navigator.share({ files: [file], text: message }); return; } catch (e) {
      if (e && e.name === "AbortError") return;
    }
  }
  const url = URL.createObjectURL(file);
  const a = document.createElement("a");
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
  notify("Shared: the screenshot is downloaded as " + name);
}

// ------------------------------------------------------------------ the module's imports

const imports = {
  ...storageImports,
  ...soundImports,
  log(p, n) { console.log("qorb:", text(p, n)); },
  notify(p, n) { notify(text(p, n)); },
  share(pp, pn, tp, tn) { share(text(pp, pn), text(tp, tn)); },
  measure_text(p, n, px, bold) { return measureText(text(p, n), px, bold !== 0); },
  capture(x, y, w, h, out) {
    try {
      const { width, height } = canvasSize();
      if (x < 0 || y < 0 || x + w > width || y + h > height) return 0;
      const px = readPixels(x, y, w, h);
      new Uint8Array(game.memory.buffer, out, w * h * 4).set(px);
      return 1;
    } catch (e) {
      console.warn("qorb: capture failed", e);
      return 0;
    }
  },
  encode(p, n, w, h, rgba, jpeg) {
    try {
      const c = document.createElement("canvas");
      c.width = w;
      c.height = h;
      c.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(new Uint8Array(game.memory.buffer, rgba, w * h * 4)), w, h), 0, 0);
      const url = c.toDataURL(jpeg ? "image/jpeg" : "image/png", 0.9);
      const bin = atob(url.slice(url.indexOf(",") + 1));
      const bytes = new Uint8Array(bin.length);
      for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
      return writeFile(text(p, n), bytes) ? 1 : 0;
    } catch (e) {
      console.warn("qorb: encoding a picture failed", e);
      return 0;
    }
  },
};

// ------------------------------------------------------------------ size and input

function fitArea() {
  const ratio = Math.min(window.devicePixelRatio || 1, MAX_RATIO);
  const vw = window.innerWidth, vh = window.innerHeight;
  let w = vw, h = vh;
  if (w / h > MAX_ASPECT) w = h * MAX_ASPECT;
  else if (w / h < MIN_ASPECT) h = w / MIN_ASPECT;
  w = Math.max(1, Math.round(w));
  h = Math.max(1, Math.round(h));
  const x = Math.round((vw - w) / 2), y = Math.round((vh - h) / 2);
  canvas.style.left = x + "px";
  canvas.style.top = y + "px";
  canvas.style.width = w + "px";
  canvas.style.height = h + "px";
  resize(Math.round(w * ratio), Math.round(h * ratio));
  area = { x, y, w, h, ratio };
}

// The page's size or the phone's orientation changed: the game is laid out again at its next
// frame, when the browser has settled the new size (some report it only after the event).
let relayout = false;
function sizeChanged() { relayout = true; }

function toCanvas(e) {
  const r = canvas.getBoundingClientRect();
  const { width, height } = canvasSize();
  return [(e.clientX - r.left) * (width / r.width), (e.clientY - r.top) * (height / r.height)];
}

// Pointer Events carry the mouse, the pen and every finger: each pointer is one finger.
function onPointer(kind) {
  return (e) => {
    if (!game.exports || stopped) return;
    if (kind === 0) {
      unlockAudio();
      playerHere();
      if (e.pointerType === "mouse" && e.button !== 0) return;
      canvas.setPointerCapture?.(e.pointerId);
    }
    const [x, y] = toCanvas(e);
    game.exports.web_pointer(kind, e.pointerId, x, y);
    e.preventDefault();
  };
}

// Keys as on the desktop, by the engine's names (engine::Key): the arrows steer and drop, and so
// do A, D and S by their place on the keyboard (Q, S, D on AZERTY); Space drops too; Escape and
// the browser's back are the back key; P pauses; Tab and Shift+Tab move the focus over a
// screen's controls (the page has no controls of its own while the game runs).
const KEY_OF_KEY = new Map([["Escape", "Back"], ["GoBack", "Back"], ["BrowserBack", "Back"], ["p", "Pause"], ["P", "Pause"],
  ["ArrowLeft", "Left"], ["ArrowRight", "Right"], ["ArrowDown", "Down"], ["ArrowUp", "Up"], [" ", "Space"], ["Enter", "Enter"]]);
const KEY_OF_CODE = new Map([["KeyA", "Left"], ["KeyD", "Right"], ["KeyS", "Down"]]);
const TAB = { forward: "Tab", back: "BackTab" };
let KEY = {};  // the engine's key numbers by name, from the module

// Takes the module's key numbers; a key named above that the module does not know stops the start.
function takeKeys(keys) {
  for (const name of [...KEY_OF_KEY.values(), ...KEY_OF_CODE.values(), ...Object.values(TAB)])
    if (!Number.isInteger(keys[name])) throw new Error(`the game's module has no key "${name}"`);
  KEY = keys;
}
function keyOf(e) {
  const name = e.key === "Tab" ? (e.shiftKey ? TAB.back : TAB.forward) : KEY_OF_KEY.get(e.key) || KEY_OF_CODE.get(e.code);
  return name ? KEY[name] : 0;
}

function setHidden(h) {
  if (!game.exports || h === hidden || (stopped && !h)) return;
  hidden = h;
  game.exports.web_visibility(h ? 1 : 0);
  keepFiles();
  if (!h) last = performance.now();
}

// ------------------------------------------------------------------ the frame loop

// What frames cost on this side and the module's, in milliseconds (read by the bench).
const cost = { frames: 0, game: 0, draw: 0, worstGame: 0, worstDraw: 0 };
window.qorbCost = cost;

let last = 0;
function frame(now) {
  requestAnimationFrame(frame);
  if (hidden) return;
  const dt = last ? Math.min(0.1, Math.max(0, (now - last) / 1000)) : 1 / 60;
  last = now;
  const t0 = performance.now();
  if (relayout) {
    relayout = false;
    fitArea();
    game.exports.web_resize(canvasSize().width, canvasSize().height);
  }
  const header = game.exports.web_frame(dt);
  afterFrame();
  const t1 = performance.now();
  if (header) draw(header);  // none: the canvas shows this frame already
  const t2 = performance.now();
  cost.frames++;
  cost.game += t1 - t0;
  cost.draw += t2 - t1;
  cost.worstGame = Math.max(cost.worstGame, t1 - t0);
  cost.worstDraw = Math.max(cost.worstDraw, t2 - t1);
  keepFiles();
}

// The first frame on the canvas (drawn by the worker, where one draws).
function firstFrame() {
  firstFrameAt = performance.now();
  window.qorbFirstFrame = firstFrameAt;
  document.documentElement.dataset.ready = "1";
  hideFace();
  whenIdle(makeLater);
  keepOffline();
}

// What the start did not wait for (the sounds), a piece at a time while the page is idle.
function whenIdle(f) {
  if (window.requestIdleCallback) requestIdleCallback(f, { timeout: 500 }); else setTimeout(f, 50);
}
function makeLater() {
  if (game.exports && playingHere() && game.exports.web_idle()) whenIdle(makeLater);
}

// ------------------------------------------------------------------ start

// Another tab asks to play: this one stores its game and stops.
function handOver() {
  if (!game.exports) return;
  setHidden(true);
  stopped = true;
}

async function start() {
  const loading = startLoading(showProgress, unpackPictures);
  const [module, assets] = await Promise.all([loading.module, loading.assets]);
  performance.mark("qorb-loaded");
  openStorage();
  await claimPlay(handOver);
  if (!playingHere()) return;
  // The pictures the build drew, if they are here by now (else the game draws them): "pack" or
  // "drawn", for tests and tools.
  const pictures = loading.pictures();
  if (pictures) assets.contents.set("pictures", pictures);
  window.qorbPictures = pictures ? "pack" : "drawn";
  const root = makeFiles(assets);
  restoreKeptFiles();
  const wasi = new WASI([], ["QORB_ASSETS=/assets", "QORB_DATA=/data", "HOME=/data", "TMPDIR=/tmp"], [
    new OpenFile(new File(new Uint8Array(0))),
    ConsoleStdout.lineBuffered((l) => console.log("qorb:", l)),
    ConsoleStdout.lineBuffered((l) => console.warn("qorb:", l)),
    root,
  ], { debug: false });
  const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport, qorb: imports });
  if (!playingHere()) return;
  wasi.initialize(instance);
  game.exports = instance.exports;
  game.memory = instance.exports.memory;
  const exports = game.exports;
  const layout = JSON.parse(cString(exports.web_layout()));
  takeKeys(layout.keys);
  // Where the drawing runs ("worker", or "main" where the browser cannot hand the canvas to a
  // worker; ?renderer=main asks for it, to compare them).
  window.qorbRenderer = await attach(canvas, layout, new URLSearchParams(location.search).get("renderer"));
  onFirstFrame(firstFrame);

  fitArea();
  const lang = allocString(navigator.language || "en-US");
  performance.mark("qorb-instantiated");
  exports.web_start(canvasSize().width, canvasSize().height, area.ratio, lang);
  performance.mark("qorb-started");
  exports.web_free(lang);

  canvas.addEventListener("pointerdown", onPointer(0));
  canvas.addEventListener("pointermove", onPointer(1));
  canvas.addEventListener("pointerup", onPointer(2));
  canvas.addEventListener("pointercancel", onPointer(3));
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  // No scrolling, zooming or selecting while playing (the face's button still takes its tap).
  const face = document.getElementById("face");
  for (const type of ["touchstart", "touchmove", "touchend", "gesturestart", "dblclick", "wheel"])
    document.addEventListener(type, (e) => { if (!face.contains(e.target)) e.preventDefault(); }, { passive: false });
  window.addEventListener("keydown", (e) => {
    const k = keyOf(e);
    if (!k || stopped) return;
    e.preventDefault();
    unlockAudio();
    playerHere();
    if (!e.repeat) exports.web_key(k);
  });
  guardBack(() => !stopped && exports.web_back() === 1);
  window.addEventListener("resize", sizeChanged);
  window.addEventListener("orientationchange", sizeChanged);
  if (window.visualViewport) window.visualViewport.addEventListener("resize", sizeChanged);
  if (screen.orientation) screen.orientation.addEventListener("change", sizeChanged);
  document.addEventListener("visibilitychange", () => setHidden(document.visibilityState === "hidden"));
  window.addEventListener("pagehide", () => setHidden(true));
  window.addEventListener("pageshow", () => setHidden(document.visibilityState === "hidden"));

  // For tests and tools: the same JSON state dump as qorb-run's.
  window.qorbDump = () => JSON.parse(cString(exports.web_dump()));
  // And where a control or a board point is, in the page's CSS pixels (null: not there).
  window.qorbLocate = (query) => {
    const q = allocString(JSON.stringify(query));
    const p = JSON.parse(cString(exports.web_locate(q)));
    exports.web_free(q);
    if (!p) return null;
    const r = canvas.getBoundingClientRect();
    const { width, height } = canvasSize();
    return { x: r.left + p[0] * r.width / width, y: r.top + p[1] * r.height / height };
  };
  // And whether the canvas as shown is the last frame drawn from nothing: {differing, pixels}.
  window.qorbFrameCheck = shownAgainstFresh;
  // And the localStorage items the page holds for a stored value (its keys and digest, in the
  // page's one store item), to set up a game: qorbStorageItems("useInfo", JSON.stringify(record)).
  window.qorbStorageItems = (type, value) => {
    const q = allocString(JSON.stringify({ type, value }));
    const entries = JSON.parse(cString(exports.web_storage_items(q)));
    exports.web_free(q);
    return entries && storeItems(entries);
  };
  requestAnimationFrame(frame);
}

// What stopped the start, for the player, with a way to try again (the page once more).
start().catch((e) => {
  console.error("qorb: the game could not start:", (e && e.detail) || e);
  const message = e instanceof LoadError ? e.message : "Qorb Block could not start: " + ((e && e.message) || e) + ".";
  showFace(message + "\nCheck the connection, then try again.", "Try again", () => location.reload());
});

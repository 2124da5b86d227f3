// Drawing the engine's draw list on the page's canvas. The module writes it each frame
// (engine/web/Page.cpp; layout.js reads its records): the pictures it sends once and lets go of,
// the background, and the items in order, texts already broken into lines. canvas2d.js draws
// them on a 2D canvas: in a worker (paint.js) where the browser can hand the canvas over to one,
// else on the page's thread.
import { game } from "./module.js";
import { readers } from "./layout.js";
import { makeCanvas2D, makeSurface } from "./canvas2d.js";
import { unpack } from "./pack.js";
export { measureText } from "./text.js";

let read = null;      // the module's records
let canvas = null;
let local = null;     // the renderer on the page's thread, when there is no worker
let worker = null;    // the worker that draws, when there is one
const size = { width: 1, height: 1 };
// What the page keeps to draw the last frame again from nothing (to read the canvas back where a
// worker draws it): every picture alive and the frame drawn last.
const kept = { pictures: new Map(), last: null };

function canWork() {
  if (typeof Worker === "undefined" || typeof OffscreenCanvas === "undefined") return false;
  if (!HTMLCanvasElement.prototype.transferControlToOffscreen) return false;
  try {
    if (!new OffscreenCanvas(1, 1).getContext("2d")) return false;
  } catch (e) {
    return false;
  }
  // Module workers: a browser that knows them asks for the type.
  let modules = false;
  try {
    new Worker("data:,", { get type() { modules = true; return "module"; } }).terminate();
  } catch (e) {
    return false;
  }
  return modules;
}

// The worker is started with the page, so that its modules load while the game's do; it says
// when it is ready. One that fails to load, or has not loaded by the time the game starts and
// some seconds more, is not given the canvas: the page's thread draws instead.
const starting = canWork() ? new Worker(new URL("./paint.js", import.meta.url), { type: "module" }) : null;
// What the worker answers the page before it draws: that it is ready, and the pictures' pack it
// was asked to unpack.
const unpacking = [];
const workerReady = new Promise((resolve) => {
  if (!starting) { resolve(false); return; }
  starting.onmessage = (e) => {
    if (e.data.type === "ready") resolve(true);
    if (e.data.type === "unpacked") unpacked(e.data);
  };
  starting.onerror = (e) => {
    console.warn("qorb: the drawing worker cannot start; the page draws on its own thread", e.message || "");
    resolve(false);
    for (const u of unpacking.splice(0)) u.reject(new Error("the drawing worker cannot start"));
  };
});
function unpacked(m) {
  const u = unpacking.shift();
  if (!u) return;
  if (m.error) u.reject(new Error(m.error)); else u.resolve({ bytes: m.bytes, files: m.files });
}

// The pictures' pack at `url`, unpacked (pack.js): by the worker that draws, off the page's
// thread, where there is one; else here.
export function unpackPictures(url) {
  if (!starting) return unpack(url);
  return new Promise((resolve, reject) => {
    unpacking.push({ resolve, reject });
    starting.postMessage({ type: "unpack", url });
  });
}
let firstDrawn = null;
// The frames sent to the worker: how many, and when each went (numbered, on the clock shared
// with the worker: milliseconds since the epoch), for the bench.
const posts = { count: 0, times: [] };
self.qorbPosts = posts;

// Draws on `c` from now on, reading the module's records as `layout` (web_layout's) describes
// them. `use` "main" keeps the drawing on the page's thread (the page's ?renderer=main). The
// answer names where the drawing runs: "worker" or "main".
export async function attach(c, layout, use) {
  canvas = c;
  read = readers(layout);
  size.width = canvas.width;
  size.height = canvas.height;
  const ready = use !== "main" && await Promise.race([workerReady, new Promise((r) => setTimeout(() => r(false), 10000))]);
  if (ready) {
    const offscreen = canvas.transferControlToOffscreen();
    worker = starting;
    worker.onmessage = (e) => {
      if (e.data.type === "error") console.error("qorb: drawing failed:", e.data.message);
      if (e.data.type === "drawn" && firstDrawn) { firstDrawn(); firstDrawn = null; }
      if (e.data.type === "pixels") reading.shift()?.(e.data.pixels);
      if (e.data.type === "unpacked") unpacked(e.data);
    };
    worker.onerror = (e) => console.error("qorb: the drawing worker failed:", e.message);
    worker.postMessage({ type: "start", canvas: offscreen, layout }, [offscreen]);
    return "worker";
  }
  starting?.terminate();
  local = makeCanvas2D(canvas, read);
  if (!local) throw new Error("this browser gives the page no 2D canvas");
  return "main";
}

// Calls `f` once the first frame is on the canvas.
export function onFirstFrame(f) { firstDrawn = f; }

// The canvas's size in device pixels, for drawing and for input.
export function resize(width, height) {
  size.width = width;
  size.height = height;
  if (worker) worker.postMessage({ type: "size", width, height });
  else { canvas.width = width; canvas.height = height; }
}
export function canvasSize() { return size; }

// Draws one frame: the header the module's web_frame returned.
export function draw(headerPtr) {
  const view = new DataView(game.memory.buffer);
  const head = read.header(view, headerPtr);
  const released = new Uint32Array(game.memory.buffer, head.released, head.releasedCount).slice();
  const uploads = [];
  for (let i = 0; i < head.uploadCount; i++) {
    const u = read.upload(view, head.uploads, i);
    uploads.push({ id: u.id, width: u.width, height: u.height, border: u.border,
      bytes: new Uint8Array(game.memory.buffer, u.pixels, u.width * u.height * 4).slice() });
  }
  const count = head.itemCount;
  const items = new Float32Array(game.memory.buffer, head.items, count * read.itemWords).slice();
  const str = new Uint8Array(game.memory.buffer, head.strings, head.stringsLength).slice();
  const bg = head.background;
  for (const id of released) kept.pictures.delete(id);
  for (const u of uploads) kept.pictures.set(u.id, u);
  kept.last = { bg, items, str, count };
  if (local) {
    for (const id of released) local.release(id);
    for (const u of uploads) local.upload(u.id, u.width, u.height, u.bytes, u.border);
    local.frame(bg, items, str, count);
    if (firstDrawn) { firstDrawn(); firstDrawn = null; }
    return;
  }
  const seq = ++posts.count;
  if (posts.times.length < 4000) posts.times.push([seq, performance.timeOrigin + performance.now()]);
  worker.postMessage({ type: "frame", seq, released, uploads, bg, items, str, count });
}

// The last frame drawn again from nothing, by the same renderer, on a canvas of its own.
function drawnAgain(pictures = kept.pictures, f = kept.last) {
  const again = makeCanvas2D(makeSurface(size.width, size.height), read);
  for (const u of pictures.values()) again.upload(u.id, u.width, u.height, u.bytes, u.border);
  if (f) again.frame(f.bg, f.items, f.str, f.count);
  return again;
}

// A rectangle of the canvas as last drawn, RGBA bytes, rows from the top. Where a worker draws,
// the last frame is drawn again here to be read.
export function readPixels(x, y, w, h) {
  return (local || drawnAgain()).readPixels(x, y, w, h);
}

// For tests: how many pixels of the canvas as shown differ from the last frame drawn again from
// nothing (the layer of still items and the frames drawn over it must add up to the same).
const reading = [];
export async function shownAgainstFresh() {
  const { width, height } = size;
  const pictures = new Map(kept.pictures), last = kept.last;
  const shown = local ? local.readPixels(0, 0, width, height) : await new Promise((resolve) => {
    reading.push(resolve);
    worker.postMessage({ type: "read" });
  });
  const fresh = drawnAgain(pictures, last).readPixels(0, 0, width, height);
  let differing = 0;
  for (let i = 0; i < fresh.length; i += 4)
    if (shown[i] !== fresh[i] || shown[i + 1] !== fresh[i + 1] || shown[i + 2] !== fresh[i + 2]) differing++;
  return { differing, pixels: fresh.length / 4 };
}

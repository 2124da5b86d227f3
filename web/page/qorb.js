// The page's side of Qorb Block: starts the game's module, draws the engine's draw list on a 2D
// canvas each frame and feeds pointer, touch and key events in. Loading (loader.js), the game's
// files (files.js), local storage (storage.js), sounds (sounds.js) and messages for the player
// (notices.js) are modules of their own. The module's side is engine/web/Page.cpp.
import { WASI, File, OpenFile, ConsoleStdout } from "./shim/index.js";
import { game, text, cString, allocString } from "./module.js";
import { makeFiles, readFile, writeFile } from "./files.js";
import { restoreKeptFiles, keepFiles, storageImports } from "./storage.js";
import { unlockAudio, soundImports } from "./sounds.js";
import { notify } from "./notices.js";
import { compileModule, loadAssets } from "./loader.js";

const ITEM_FLOATS = 25;
// DejaVu Sans's metrics, the desktop's font: ascent and line height per pixel of size.
const ASCENT = 0.928, LINE = 1.164;
const FONTS = '"DejaVu Sans", Verdana, "Noto Sans", "Noto Sans CJK SC", "PingFang SC", "Microsoft YaHei", sans-serif';
// The game's portrait shape: its area keeps an aspect between 9:21 and 3:4, centred.
const MIN_ASPECT = 9 / 21, MAX_ASPECT = 3 / 4;
// The canvas is backed by at most two device pixels per CSS pixel: a phone's third pixel is
// hardly seen on a 6-inch screen, and filling it costs 2.25 times the pixels of every frame.
const MAX_RATIO = 2;

const canvas = document.getElementById("game");
const ctx = canvas.getContext("2d", { alpha: false });
const utf8 = new TextDecoder("utf-8");

const pictures = new Map();   // id -> { img, w, h, border }
const tinted = new Map();     // "id|rgb" -> canvas
const layouts = new Map();    // font|wrap|text -> lines
const widths = new Map();     // font|text -> width
let area = { x: 0, y: 0, w: 1, h: 1, ratio: 1 };
let firstFrameAt = 0;
let hidden = false;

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
  capture(x, y, w, h, out) {
    try {
      if (x < 0 || y < 0 || x + w > canvas.width || y + h > canvas.height) return 0;
      const px = ctx.getImageData(x, y, w, h).data;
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

// ------------------------------------------------------------------ drawing

function rgba(r, g, b, a) {
  return `rgba(${Math.round(r * 255)},${Math.round(g * 255)},${Math.round(b * 255)},${a})`;
}

// A picture multiplied by a colour (the engine's tint); white is the picture itself.
function tintedPicture(id, pic, r, g, b) {
  const R = Math.round(r * 255), G = Math.round(g * 255), B = Math.round(b * 255);
  if (R === 255 && G === 255 && B === 255) return pic.img;
  const key = id + "|" + R + "," + G + "," + B;
  let c = tinted.get(key);
  if (c) return c;
  if (tinted.size > 600) tinted.clear();
  c = document.createElement("canvas");
  c.width = pic.w;
  c.height = pic.h;
  const t = c.getContext("2d");
  t.drawImage(pic.img, 0, 0);
  t.globalCompositeOperation = "multiply";
  t.fillStyle = `rgb(${R},${G},${B})`;
  t.fillRect(0, 0, pic.w, pic.h);
  t.globalCompositeOperation = "destination-in";
  t.drawImage(pic.img, 0, 0);
  tinted.set(key, c);
  return c;
}

function upload(view, at) {
  const id = view.getUint32(at, true), w = view.getUint32(at + 4, true), h = view.getUint32(at + 8, true);
  const ptr = view.getUint32(at + 12, true);
  const border = [0, 1, 2, 3].map((i) => view.getFloat32(at + 16 + i * 4, true));
  const c = document.createElement("canvas");
  c.width = w;
  c.height = h;
  const px = new Uint8ClampedArray(game.memory.buffer, ptr, w * h * 4);
  c.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(px), w, h), 0, 0);
  pictures.set(id, { img: c, w, h, border });
  for (const k of tinted.keys()) if (k.startsWith(id + "|")) tinted.delete(k);
}

function drawSprite(f, o, str) {
  const cx = f[o + 1], cy = f[o + 2], w = f[o + 3], h = f[o + 4], rot = f[o + 5];
  const r = f[o + 6], g = f[o + 7], b = f[o + 8], a = f[o + 9];
  const id = f[o + 10], fill = f[o + 11], amount = Math.max(0, Math.min(1, f[o + 12])), clockwise = f[o + 13] > 0;
  const corner = f[o + 19];
  if (w <= 0 || h <= 0) return;
  if (fill !== 0 && amount <= 0) return;
  const pic = id ? pictures.get(id) : null;
  ctx.translate(cx, cy);
  if (rot) ctx.rotate(-rot * Math.PI / 180);
  const left = -w / 2, top = -h / 2;
  if (fill === 3 && amount < 1) {
    // A radial fill from twelve o'clock.
    const start = -Math.PI / 2, sweep = amount * 2 * Math.PI * (clockwise ? 1 : -1);
    ctx.beginPath();
    ctx.moveTo(0, 0);
    ctx.arc(0, 0, Math.hypot(w, h), start, start + sweep, !clockwise);
    ctx.closePath();
    ctx.clip();
  }
  ctx.globalAlpha = a;
  if (!pic) {
    ctx.fillStyle = rgba(r, g, b, 1);
    let x0 = left, y0 = top, ww = w, hh = h;
    if (fill === 1) ww = w * amount;
    if (fill === 2) { hh = h * amount; y0 = top + h - hh; }
    ctx.fillRect(x0, y0, ww, hh);
    return;
  }
  const img = tintedPicture(id, pic, r, g, b);
  const tw = pic.w, th = pic.h;
  if (fill === 1 || fill === 2) {
    let sx = 0, sy = 0, sw = tw, sh = th, dx = left, dy = top, dw = w, dh = h;
    if (fill === 1) { sw = Math.round(tw * amount); dw = w * amount; } else {
      sh = Math.round(th * amount); sy = th - sh; dh = h * amount; dy = top + h - dh;
    }
    if (sw > 0 && sh > 0) ctx.drawImage(img, sx, sy, sw, sh, dx, dy, dw, dh);
    return;
  }
  if (!(corner > 0)) {
    ctx.drawImage(img, left, top, w, h);
    return;
  }
  // Nine slices: the corners keep their drawn size, edges stretch one way, the middle both.
  const [bl, bb, br, bt] = pic.border;
  let L = bl * corner, R = br * corner, T = bt * corner, B = bb * corner;
  if (L + R > w) { const k = w / (L + R); L *= k; R *= k; }
  if (T + B > h) { const k = h / (T + B); T *= k; B *= k; }
  const sxs = [0, Math.round(bl), Math.round(tw - br), tw];
  const sys = [0, Math.round(bt), Math.round(th - bb), th];
  const keepMiddle = (v, size) => {
    if (v[2] - v[1] >= 1) return;
    const m = Math.max(0, Math.min(size - 1, Math.floor((v[1] + v[2]) / 2)));
    v[1] = m;
    v[2] = m + 1;
  };
  keepMiddle(sxs, tw);
  keepMiddle(sys, th);
  const dxs = [0, L, w - R, w], dys = [0, T, h - B, h];
  for (let row = 0; row < 3; row++) {
    for (let col = 0; col < 3; col++) {
      const sw = sxs[col + 1] - sxs[col], sh = sys[row + 1] - sys[row];
      const dw = dxs[col + 1] - dxs[col], dh = dys[row + 1] - dys[row];
      if (sw <= 0 || sh <= 0 || dw <= 0.01 || dh <= 0.01) continue;
      // Slice edges on whole pixels of the canvas, so that neighbours neither overlap nor part.
      const x0 = snap(cx, left + dxs[col], rot), x1 = snap(cx, left + dxs[col + 1], rot);
      const y0 = snap(cy, top + dys[row], rot), y1 = snap(cy, top + dys[row + 1], rot);
      ctx.drawImage(img, sxs[col], sys[row], sw, sh, x0, y0, x1 - x0, y1 - y0);
    }
  }
}

// A coordinate relative to `origin`, moved onto a whole canvas pixel when nothing is turned.
function snap(origin, v, rot) { return rot ? v : Math.round(origin + v) - origin; }

function breaksAnywhere(c) {
  return (c >= 0x2e80 && c <= 0x9fff) || (c >= 0xf900 && c <= 0xfaff) || (c >= 0xff00 && c <= 0xffef) ||
    (c >= 0x20000 && c <= 0x2ffff);
}
function widthOf(font, s) {
  const key = font + "|" + s;
  let w = widths.get(key);
  if (w === undefined) {
    if (widths.size > 4000) widths.clear();
    w = ctx.measureText(s).width;
    widths.set(key, w);
  }
  return w;
}
// Lines of a text, wrapped the way the desktop wraps it: at spaces, or between any two CJK
// characters; a word longer than the line keeps a line of its own.
function layout(font, s, wrap) {
  const key = font + "|" + wrap + "|" + s;
  let lines = layouts.get(key);
  if (lines) return lines;
  if (layouts.size > 2000) layouts.clear();
  ctx.font = font;
  lines = [];
  for (const para of s.replace(/\r/g, "").replace(/\t/g, " ").split("\n")) {
    const atoms = [];
    let cur = null;
    for (const ch of para) {
      const c = ch.codePointAt(0);
      const space = c === 0x20 || c === 0x3000;
      if (space) {
        if (!cur) { cur = { t: "", endsInSpace: false, closed: false }; atoms.push(cur); }
        cur.t += ch;
        cur.endsInSpace = true;
      } else if (breaksAnywhere(c)) {
        cur = { t: ch, endsInSpace: false, closed: true };
        atoms.push(cur);
      } else {
        if (!cur || cur.endsInSpace || cur.closed) { cur = { t: "", endsInSpace: false, closed: false }; atoms.push(cur); }
        cur.t += ch;
      }
    }
    let line = "";
    for (const atom of atoms) {
      if (wrap > 0 && line !== "") {
        const trial = (line + atom.t).replace(/[ \u3000]+$/, "");
        if (widthOf(font, trial) > wrap) { lines.push(line); line = ""; }
      }
      line += atom.t;
    }
    lines.push(line);
  }
  lines = lines.map((l) => { const t = l.replace(/[ \u3000]+$/, ""); return { t, w: widthOf(font, t) }; });
  layouts.set(key, lines);
  return lines;
}

function drawText(f, o, str) {
  const cx = f[o + 1], cy = f[o + 2], bw = f[o + 3], bh = f[o + 4], rot = f[o + 5];
  const px = f[o + 20], flags = f[o + 21], align = f[o + 22];
  if (!(px > 0)) return;
  const s = utf8.decode(str.subarray(f[o + 23], f[o + 23] + f[o + 24]));
  const font = (flags & 1 ? "bold " : "") + px.toFixed(2) + "px " + FONTS;
  const box = bw > 0 || bh > 0;
  const wrap = box && (flags & 2) && bw > 0 ? bw : 0;
  const lines = layout(font, s, wrap);
  const ha = align % 3, va = Math.floor(align / 3);
  let w = 1;
  for (const l of lines) w = Math.max(w, l.w);
  const h = (lines.length - 1) * LINE * px + LINE * px;
  let x, y;
  if (box) {
    const l = cx - bw / 2, t = cy - bh / 2;
    x = ha === 0 ? l : ha === 2 ? l + bw - w : cx - w / 2;
    y = va === 0 ? t : va === 2 ? t + bh - h : cy - h / 2;
  } else {
    x = ha === 0 ? cx : ha === 2 ? cx - w : cx - w / 2;
    y = va === 0 ? cy : va === 2 ? cy - h : cy - h / 2;
  }
  ctx.translate(cx, cy);
  if (rot) ctx.rotate(-rot * Math.PI / 180);
  ctx.font = font;
  ctx.textBaseline = "alphabetic";
  ctx.textAlign = "left";
  ctx.globalAlpha = f[o + 9];
  ctx.fillStyle = rgba(f[o + 6], f[o + 7], f[o + 8], 1);
  lines.forEach((l, i) => {
    const lx = ha === 1 ? (w - l.w) / 2 : ha === 2 ? w - l.w : 0;
    if (l.t) ctx.fillText(l.t, x - cx + lx, y - cy + i * LINE * px + ASCENT * px);
  });
}

function draw(headerPtr) {
  const view = new DataView(game.memory.buffer);
  const u = (i) => view.getUint32(headerPtr + i * 4, true);
  const count = u(0), itemsPtr = u(1), strPtr = u(2), strLen = u(3);
  const upCount = u(4), upPtr = u(5), relCount = u(6), relPtr = u(7);
  for (let i = 0; i < relCount; i++) {
    const id = view.getUint32(relPtr + i * 4, true);
    pictures.delete(id);
    for (const k of tinted.keys()) if (k.startsWith(id + "|")) tinted.delete(k);
  }
  for (let i = 0; i < upCount; i++) upload(view, upPtr + i * 32);
  const bg = [0, 1, 2, 3].map((i) => view.getFloat32(headerPtr + 32 + i * 4, true));
  const f = new Float32Array(game.memory.buffer, itemsPtr, count * ITEM_FLOATS);
  const str = new Uint8Array(game.memory.buffer, strPtr, strLen);
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.globalAlpha = 1;
  ctx.fillStyle = rgba(bg[0], bg[1], bg[2], 1);
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = "low";
  for (let i = 0; i < count; i++) {
    const o = i * ITEM_FLOATS;
    ctx.save();
    if (f[o + 14] > 0) {
      ctx.beginPath();
      ctx.rect(f[o + 15], f[o + 16], f[o + 17], f[o + 18]);
      ctx.clip();
    }
    if (f[o] === 1) drawText(f, o, str); else drawSprite(f, o, str);
    ctx.restore();
  }
}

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
  canvas.width = Math.round(w * ratio);
  canvas.height = Math.round(h * ratio);
  area = { x, y, w, h, ratio };
}

function toCanvas(e) {
  const r = canvas.getBoundingClientRect();
  return [(e.clientX - r.left) * (canvas.width / r.width), (e.clientY - r.top) * (canvas.height / r.height)];
}

// Pointer Events carry the mouse, the pen and every finger: each pointer is one finger.
function onPointer(kind) {
  return (e) => {
    if (!game.exports) return;
    if (kind === 0) {
      unlockAudio();
      if (e.pointerType === "mouse" && e.button !== 0) return;
      canvas.setPointerCapture?.(e.pointerId);
    }
    const [x, y] = toCanvas(e);
    game.exports.web_pointer(kind, e.pointerId, x, y);
    e.preventDefault();
  };
}

// Keys as on the desktop: the arrows (and A, D, S) steer and drop, Space drops too, Escape and
// the browser's back are the back key, P pauses.
const KEY = { Back: 1, Left: 2, Right: 3, Down: 4, Up: 5, Space: 6, Enter: 7, Pause: 8 };
function keyOf(e) {
  switch (e.key) {
    case "Escape": case "GoBack": case "BrowserBack": return KEY.Back;
    case "p": case "P": return KEY.Pause;
    case "ArrowLeft": case "a": case "A": return KEY.Left;
    case "ArrowRight": case "d": case "D": return KEY.Right;
    case "ArrowDown": case "s": case "S": case " ": return KEY.Down;
    case "ArrowUp": return KEY.Up;
    case "Enter": return KEY.Enter;
    default: return 0;
  }
}

function setHidden(h) {
  if (!game.exports || h === hidden) return;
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
  const header = game.exports.web_frame(dt);
  const t1 = performance.now();
  if (header) draw(header);
  const t2 = performance.now();
  cost.frames++;
  cost.game += t1 - t0;
  cost.draw += t2 - t1;
  cost.worstGame = Math.max(cost.worstGame, t1 - t0);
  cost.worstDraw = Math.max(cost.worstDraw, t2 - t1);
  keepFiles();
  if (!firstFrameAt) {
    firstFrameAt = performance.now();
    window.qorbFirstFrame = firstFrameAt;
    document.documentElement.dataset.ready = "1";
  }
}

// ------------------------------------------------------------------ start

async function start() {
  const wasm = compileModule();
  const root = makeFiles(await loadAssets());
  restoreKeptFiles();
  const wasi = new WASI([], ["QORB_ASSETS=/assets", "QORB_DATA=/data", "HOME=/data", "TMPDIR=/tmp"], [
    new OpenFile(new File(new Uint8Array(0))),
    ConsoleStdout.lineBuffered((l) => console.log("qorb:", l)),
    ConsoleStdout.lineBuffered((l) => console.warn("qorb:", l)),
    root,
  ], { debug: false });
  performance.mark("qorb-loaded");
  const instance = await WebAssembly.instantiate(await wasm, { wasi_snapshot_preview1: wasi.wasiImport, qorb: imports });
  wasi.initialize(instance);
  game.exports = instance.exports;
  game.memory = instance.exports.memory;
  const exports = game.exports;

  fitArea();
  const lang = allocString(navigator.language || "en-US");
  performance.mark("qorb-instantiated");
  exports.web_start(canvas.width, canvas.height, area.ratio, lang);
  performance.mark("qorb-started");
  exports.web_free(lang);

  canvas.addEventListener("pointerdown", onPointer(0));
  canvas.addEventListener("pointermove", onPointer(1));
  canvas.addEventListener("pointerup", onPointer(2));
  canvas.addEventListener("pointercancel", onPointer(3));
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  // No scrolling, zooming or selecting while playing.
  for (const type of ["touchstart", "touchmove", "touchend", "gesturestart", "dblclick", "wheel"])
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  window.addEventListener("keydown", (e) => {
    const k = keyOf(e);
    if (!k) return;
    e.preventDefault();
    unlockAudio();
    if (!e.repeat) exports.web_key(k);
  });
  // The browser's back button is the game's back key: one history entry stands between the
  // player and leaving the page, put back each time it is used.
  history.pushState({ qorb: 1 }, "");
  window.addEventListener("popstate", () => {
    exports.web_key(KEY.Back);
    history.pushState({ qorb: 1 }, "");
  });
  window.addEventListener("resize", () => {
    fitArea();
    exports.web_resize(canvas.width, canvas.height);
  });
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
    return { x: r.left + p[0] * r.width / canvas.width, y: r.top + p[1] * r.height / canvas.height };
  };
  requestAnimationFrame(frame);
}

start().catch((e) => {
  console.error(e);
  document.body.insertAdjacentHTML("beforeend", '<p class="fallback">Qorb Block could not start: ' +
    String(e.message || e).replace(/[<&]/g, "") + "</p>");
});

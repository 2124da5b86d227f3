// Drawing the engine's draw list on the page's 2D canvas: the pictures the module sends once
// (and lets go of), tinted copies of them, and texts in the lines the module broke them into.
// The module writes the draw list (engine/web/Page.cpp); layout.js reads its records.
import { game } from "./module.js";

// DejaVu Sans's metrics, the desktop's font: ascent and line height per pixel of size.
const ASCENT = 0.928, LINE = 1.164;
const FONTS = '"DejaVu Sans", Verdana, "Noto Sans", "Noto Sans CJK SC", "PingFang SC", "Microsoft YaHei", sans-serif';

const utf8 = new TextDecoder("utf-8");
const pictures = new Map();   // id -> { img, w, h, border }
const tinted = new Map();     // "id|rgb" -> canvas
const layouts = new Map();    // font|text -> lines
const widths = new Map();     // font|text -> width
let canvas = null;
let ctx = null;
let read = null;  // the module's records (layout.js)

// Draws on `c` from now on, reading the module's records with `readers` (layout.js).
export function attach(c, readers) {
  canvas = c;
  ctx = c.getContext("2d", { alpha: false });
  read = readers;
}

// A rectangle of the canvas as last drawn, RGBA bytes, rows from the top.
export function readPixels(x, y, w, h) { return ctx.getImageData(x, y, w, h).data; }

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

function upload(view, at, n) {
  const { id, width: w, height: h, pixels: ptr, border } = read.upload(view, at, n);
  const c = document.createElement("canvas");
  c.width = w;
  c.height = h;
  const px = new Uint8ClampedArray(game.memory.buffer, ptr, w * h * 4);
  c.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(px), w, h), 0, 0);
  pictures.set(id, { img: c, w, h, border });
  for (const k of tinted.keys()) if (k.startsWith(id + "|")) tinted.delete(k);
}

function drawSprite(it) {
  const cx = it.centerX, cy = it.centerY, w = it.width, h = it.height, rot = it.rotation;
  const r = it.red, g = it.green, b = it.blue, a = it.alpha;
  const id = it.picture, fill = it.fill, amount = Math.max(0, Math.min(1, it.fillAmount)), clockwise = it.fillClockwise;
  const corner = it.slice;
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

function fontOf(px, bold) { return (bold ? "bold " : "") + px.toFixed(2) + "px " + FONTS; }
function widthOf(font, s) {
  const key = font + "|" + s;
  let w = widths.get(key);
  if (w === undefined) {
    if (widths.size > 4000) widths.clear();
    ctx.font = font;
    w = ctx.measureText(s).width;
    widths.set(key, w);
  }
  return w;
}
// The width of a line of text at `px` in the page's fonts: the module breaks texts into lines
// by this measure (engine/TextLayout.h), as the desktop does by its own fonts'.
export function measureText(s, px, bold) { return widthOf(fontOf(px, bold), s); }

// The lines of a text as the module sent them, each with its width.
function layout(font, s) {
  const key = font + "|" + s;
  let lines = layouts.get(key);
  if (lines) return lines;
  if (layouts.size > 2000) layouts.clear();
  lines = s.split("\n").map((t) => ({ t, w: widthOf(font, t) }));
  layouts.set(key, lines);
  return lines;
}

function drawText(it, str) {
  const cx = it.centerX, cy = it.centerY, bw = it.width, bh = it.height, rot = it.rotation;
  const px = it.fontPx, flags = it.textFlags, align = it.align;
  if (!(px > 0)) return;
  const s = utf8.decode(str.subarray(it.textAt, it.textAt + it.textLength));
  const font = fontOf(px, flags & 1);
  const box = bw > 0 || bh > 0;
  const lines = layout(font, s);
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
  ctx.globalAlpha = it.alpha;
  ctx.fillStyle = rgba(it.red, it.green, it.blue, 1);
  lines.forEach((l, i) => {
    const lx = ha === 1 ? (w - l.w) / 2 : ha === 2 ? w - l.w : 0;
    if (l.t) ctx.fillText(l.t, x - cx + lx, y - cy + i * LINE * px + ASCENT * px);
  });
}

// Draws one frame: the header the module's web_frame returned.
export function draw(headerPtr) {
  const view = new DataView(game.memory.buffer);
  const head = read.header(view, headerPtr);
  for (let i = 0; i < head.releasedCount; i++) {
    const id = view.getUint32(head.released + i * 4, true);
    pictures.delete(id);
    for (const k of tinted.keys()) if (k.startsWith(id + "|")) tinted.delete(k);
  }
  for (let i = 0; i < head.uploadCount; i++) upload(view, head.uploads, i);
  const bg = head.background, count = head.itemCount;
  const f = new Float32Array(game.memory.buffer, head.items, count * read.itemWords);
  const str = new Uint8Array(game.memory.buffer, head.strings, head.stringsLength);
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.globalAlpha = 1;
  ctx.fillStyle = rgba(bg[0], bg[1], bg[2], 1);
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = "low";
  const it = {};
  for (let i = 0; i < count; i++) {
    read.item(f, i, it);
    ctx.save();
    if (it.clipped) {
      ctx.beginPath();
      ctx.rect(it.clipX, it.clipY, it.clipW, it.clipH);
      ctx.clip();
    }
    if (it.kind === 1) drawText(it, str); else drawSprite(it);
    ctx.restore();
  }
}

// The page's renderer, on a 2D canvas (the page's own, or one a worker draws on): pictures as
// canvases (with tinted copies made once per colour), texts with fillText. The context's state
// is set only where an item changes it: a transform per item, the alpha, colour and font when
// they differ from the last.
//
// What stands still at the start of the draw list (the background, the board and its cells,
// what lies under a dialog) is drawn once into a layer and the layer copied each frame: the
// items that move are drawn over it.
import { placeText } from "./text.js";

const utf8 = new TextDecoder("utf-8");
// A layer is worth keeping for a run of at least this many still items.
const LAYER_ITEMS = 8;

export function makeSurface(w, h) {
  if (typeof OffscreenCanvas !== "undefined") return new OffscreenCanvas(w, h);
  const c = document.createElement("canvas");
  c.width = w;
  c.height = h;
  return c;
}

function rgb(r, g, b) { return `rgb(${Math.round(r * 255)},${Math.round(g * 255)},${Math.round(b * 255)})`; }

// A coordinate relative to `origin`, moved onto a whole canvas pixel when nothing is turned.
function snap(origin, v, rot) { return rot ? v : Math.round(origin + v) - origin; }

// Draws items on one 2D context, setting its state only where it changes.
function painter(ctx, pictures, tintedPicture) {
  const placed = { font: "", px: 0, lines: [] };
  let alpha = -1, fillStyle = "", font = "";
  const forget = () => { alpha = -1; fillStyle = ""; font = ""; };
  const setAlpha = (a) => { if (a !== alpha) ctx.globalAlpha = alpha = a; };
  const setFill = (s) => { if (s !== fillStyle) ctx.fillStyle = fillStyle = s; };
  // The item's centre as the origin, its rotation (degrees counter-clockwise on screen) applied.
  const place = (cx, cy, rot) => {
    if (!rot) { ctx.setTransform(1, 0, 0, 1, cx, cy); return; }
    const t = -rot * Math.PI / 180, c = Math.cos(t), s = Math.sin(t);
    ctx.setTransform(c, s, -s, c, cx, cy);
  };

  function sprite(it) {
    const cx = it.centerX, cy = it.centerY, w = it.width, h = it.height, rot = it.rotation;
    const id = it.picture, fill = it.fill, amount = Math.max(0, Math.min(1, it.fillAmount)), clockwise = it.fillClockwise;
    if (w <= 0 || h <= 0) return;
    if (fill !== 0 && amount <= 0) return;
    const pic = id ? pictures.get(id) : null;
    const pie = fill === 3 && amount < 1;
    if (pie) ctx.save();
    place(cx, cy, rot);
    const left = -w / 2, top = -h / 2;
    if (pie) {
      // A radial fill from twelve o'clock.
      const start = -Math.PI / 2, sweep = amount * 2 * Math.PI * (clockwise ? 1 : -1);
      ctx.beginPath();
      ctx.moveTo(0, 0);
      ctx.arc(0, 0, Math.hypot(w, h), start, start + sweep, !clockwise);
      ctx.closePath();
      ctx.clip();
    }
    setAlpha(it.alpha);
    if (!pic) {
      setFill(rgb(it.red, it.green, it.blue));
      let x0 = left, y0 = top, ww = w, hh = h;
      if (fill === 1) ww = w * amount;
      if (fill === 2) { hh = h * amount; y0 = top + h - hh; }
      ctx.fillRect(x0, y0, ww, hh);
    } else {
      drawPicture(tintedPicture(id, pic, it.red, it.green, it.blue), pic, it, left, top, amount);
    }
    if (pie) { ctx.restore(); forget(); }
  }

  function drawPicture(img, pic, it, left, top, amount) {
    const cx = it.centerX, cy = it.centerY, w = it.width, h = it.height, rot = it.rotation, fill = it.fill;
    const tw = pic.w, th = pic.h, corner = it.slice;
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
    for (const s of nineSlices(pic, w, h, corner)) {
      // Slice edges on whole pixels of the canvas, so that neighbours neither overlap nor part.
      const x0 = snap(cx, left + s.dx0, rot), x1 = snap(cx, left + s.dx1, rot);
      const y0 = snap(cy, top + s.dy0, rot), y1 = snap(cy, top + s.dy1, rot);
      ctx.drawImage(img, s.sx, s.sy, s.sw, s.sh, x0, y0, x1 - x0, y1 - y0);
    }
  }

  function text(it, s) {
    if (!(it.fontPx > 0)) return;
    placeText(it, s, placed);
    if (!placed.lines.length) return;
    place(it.centerX, it.centerY, it.rotation);
    if (placed.font !== font) ctx.font = font = placed.font;
    setAlpha(it.alpha);
    setFill(rgb(it.red, it.green, it.blue));
    for (const l of placed.lines) ctx.fillText(l.t, l.x, l.y);
  }

  return {
    // The background over the whole context.
    clear(bg) {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      forget();
      setAlpha(1);
      setFill(rgb(bg[0], bg[1], bg[2]));
      ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
      ctx.imageSmoothingEnabled = true;
      ctx.imageSmoothingQuality = "low";
      ctx.textBaseline = "alphabetic";
      ctx.textAlign = "left";
    },
    // Another picture over the whole context, as it is.
    copy(from) {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      setAlpha(1);
      ctx.drawImage(from, 0, 0);
    },
    item(it, s) {
      if (it.clipped) {
        ctx.save();
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.beginPath();
        ctx.rect(it.clipX, it.clipY, it.clipW, it.clipH);
        ctx.clip();
      }
      if (it.kind === 1) text(it, s); else sprite(it);
      if (it.clipped) { ctx.restore(); forget(); }
    },
  };
}

// A renderer on `canvas` (an HTML canvas or an OffscreenCanvas) reading the module's records
// with `read` (layout.js). Null where the browser gives no 2D context.
export function makeCanvas2D(canvas, read) {
  const ctx = canvas.getContext("2d", { alpha: false });
  if (!ctx) return null;
  const pictures = new Map();  // id -> { img, w, h, border }
  const tinted = new Map();    // "id|rgb" -> canvas
  // A picture multiplied by a colour (the engine's tint); white is the picture itself.
  function tintedPicture(id, pic, r, g, b) {
    const R = Math.round(r * 255), G = Math.round(g * 255), B = Math.round(b * 255);
    if (R === 255 && G === 255 && B === 255) return pic.img;
    const key = id + "|" + R + "," + G + "," + B;
    let c = tinted.get(key);
    if (c) return c;
    if (tinted.size > 600) tinted.clear();
    c = makeSurface(pic.w, pic.h);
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
  const screen = painter(ctx, pictures, tintedPicture);

  // The layer: the first `count` items of a frame as they were when it was drawn (their words
  // and their texts), and the background under them.
  const layer = { surface: null, paint: null, count: 0, words: null, text: null, bg: null };
  // The frame before, to see which items stand still.
  let last = { words: new Float32Array(0), str: new Uint8Array(0), count: 0, bg: null };

  // How many leading items of `f` (with strings `str`) are the same as in `was`.
  function sameLead(f, str, count, was, limit) {
    const n = read.itemWords, wf = was.words;
    const max = Math.min(count, was.count, limit);
    const it = {};
    let k = 0;
    for (; k < max; k++) {
      const o = k * n;
      let same = true;
      for (let j = 0; j < n; j++) if (f[o + j] !== wf[o + j]) { same = false; break; }
      if (!same) break;
      read.item(f, k, it);
      if (it.kind === 1 && it.textLength > 0) {
        const a = it.textAt, b = it.textAt + it.textLength;
        if (b > was.str.length) break;
        let t = true;
        for (let j = a; j < b; j++) if (str[j] !== was.str[j]) { t = false; break; }
        if (!t) break;
      }
    }
    return k;
  }
  const sameColor = (a, b) => a && b && a[0] === b[0] && a[1] === b[1] && a[2] === b[2];

  function drawItems(p, f, str, from, to) {
    const it = {};
    for (let i = from; i < to; i++) {
      read.item(f, i, it);
      p.item(it, it.kind === 1 ? utf8.decode(str.subarray(it.textAt, it.textAt + it.textLength)) : "");
    }
  }

  function buildLayer(bg, f, str, count) {
    if (!layer.surface || layer.surface.width !== canvas.width || layer.surface.height !== canvas.height) {
      layer.surface = makeSurface(canvas.width, canvas.height);
      layer.paint = painter(layer.surface.getContext("2d", { alpha: false }), pictures, tintedPicture);
    }
    layer.paint.clear(bg);
    drawItems(layer.paint, f, str, 0, count);
    layer.count = count;
    layer.words = f.slice(0, count * read.itemWords);
    layer.text = str.slice();
    layer.bg = bg.slice();
  }

  return {
    name: "canvas2d",
    upload(id, w, h, rgba, border) {
      const c = makeSurface(w, h);
      c.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(rgba), w, h), 0, 0);
      pictures.set(id, { img: c, w, h, border });
      for (const k of tinted.keys()) if (k.startsWith(id + "|")) tinted.delete(k);
    },
    release(id) {
      pictures.delete(id);
      for (const k of tinted.keys()) if (k.startsWith(id + "|")) tinted.delete(k);
    },
    // One frame: the background colour, the items `f` (count of them) and their strings.
    frame(bg, f, str, count) {
      const sized = layer.surface && layer.surface.width === canvas.width && layer.surface.height === canvas.height;
      let kept = 0;
      if (sized && layer.count > 0 && sameColor(bg, layer.bg))
        kept = sameLead(f, str, count, { words: layer.words, str: layer.text, count: layer.count }, layer.count);
      if (kept < layer.count) kept = 0;  // the layer no longer lies under this frame whole
      // Items that stood still since the last frame, beyond what the layer holds: a layer of
      // them all pays once they have stood for two frames.
      const still = sameColor(bg, last.bg) ? sameLead(f, str, count, last, count) : 0;
      if (still >= LAYER_ITEMS && still > kept && (kept === 0 || still >= kept + LAYER_ITEMS)) {
        buildLayer(bg, f, str, still);
        kept = still;
      } else if (kept === 0) {
        layer.count = 0;
      }
      if (kept > 0) screen.copy(layer.surface); else screen.clear(bg);
      drawItems(screen, f, str, kept, count);
      last = { words: f.slice(), str: str.slice(), count, bg: bg.slice() };
    },
    readPixels(x, y, w, h) { return ctx.getImageData(x, y, w, h).data; },
  };
}

// The nine slices of a picture drawn `w` x `h` with its border pixels `corner` canvas pixels
// big: the corners keep their drawn size, edges stretch one way, the middle both. Source
// rectangles in picture pixels, destinations from the item's top-left; empty slices left out.
export function nineSlices(pic, w, h, corner) {
  const tw = pic.w, th = pic.h;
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
  const out = [];
  for (let row = 0; row < 3; row++) {
    for (let col = 0; col < 3; col++) {
      const sw = sxs[col + 1] - sxs[col], sh = sys[row + 1] - sys[row];
      const dw = dxs[col + 1] - dxs[col], dh = dys[row + 1] - dys[row];
      if (sw <= 0 || sh <= 0 || dw <= 0.01 || dh <= 0.01) continue;
      out.push({ sx: sxs[col], sy: sys[row], sw, sh, dx0: dxs[col], dx1: dxs[col + 1], dy0: dys[row], dy1: dys[row + 1] });
    }
  }
  return out;
}

// The page's renderer, on a 2D canvas (the page's own, or one a worker draws on): pictures as
// canvases (with tinted copies made once per colour), texts with fillText. The context's state
// is set only where an item changes it: a transform per item, the alpha, colour and font when
// they differ from the last.
//
// What stands still at the start of the draw list (the background, the board and its cells,
// what lies under a dialog) is drawn once into a layer and the layer copied each frame: the
// items that move are drawn over it. A few small items that change under still ones (a button
// that pulses under a dialog's dimming, a label that comes or goes) do not end the layer: where
// they were and are, the layer is drawn again, clipped to those places.
import { placeText } from "./text.js";

const utf8 = new TextDecoder("utf-8");
// A layer is worth keeping for a run of at least this many still items.
const LAYER_ITEMS = 8;
// Changes in the layer's run that are mended in it rather than ending it: at most this many
// items, whose places before and after cover at most this share of the canvas.
const MEND_ITEMS = 16, MEND_SHARE = 1 / 8;
// How far on the two frames' lists are searched for where they agree again after an item was
// added or taken away.
const RESYNC = 4;

export function makeSurface(w, h) {
  if (typeof OffscreenCanvas !== "undefined") return new OffscreenCanvas(w, h);
  const c = document.createElement("canvas");
  c.width = w;
  c.height = h;
  return c;
}

function rgb(r, g, b) { return `rgb(${Math.round(r * 255)},${Math.round(g * 255)},${Math.round(b * 255)})`; }
// A colour's channel (0..1, beyond it where a fade overshoots) as a byte, and a picture's
// channel `v` times a tint's `t` (both bytes).
const byte = (c) => Math.round(Math.max(0, Math.min(1, c)) * 255);
const tintByte = (v, t) => Math.round(v * t / 255);

// The one colour ([r, g, b], opaque) of the middle of a picture `w` x `h` with pixels `rgba` and
// `border` (the part a nine-slice stretches both ways) and of the pixels around it (which the
// stretched middle blends in at its edges), or null where they hold more than one or any
// transparency.
function flatMiddle(rgba, w, h, border) {
  const s = nineSlices({ w, h, border }, 1e4, 1e4, 1).find((s) => s.middle);
  if (!s) return null;
  const x0 = Math.max(0, s.sx - 1), y0 = Math.max(0, s.sy - 1);
  const x1 = Math.min(w, s.sx + s.sw + 1), y1 = Math.min(h, s.sy + s.sh + 1);
  const at = (y0 * w + x0) * 4;
  const color = [rgba[at], rgba[at + 1], rgba[at + 2]];
  for (let y = y0; y < y1; y++) {
    for (let x = x0, o = (y * w + x) * 4; x < x1; x++, o += 4)
      if (rgba[o] !== color[0] || rgba[o + 1] !== color[1] || rgba[o + 2] !== color[2] || rgba[o + 3] !== 255) return null;
  }
  return color;
}

// A coordinate relative to `origin`, moved onto a whole canvas pixel when nothing is turned.
function snap(origin, v, rot) { return rot ? v : Math.round(origin + v) - origin; }

// Draws items on one 2D context, setting its state only where it changes.
function painter(ctx, pictures, tintedPicture) {
  const placed = { font: "", px: 0, scale: 1, lines: [] };
  let alpha = -1, fillStyle = "", font = "";
  const forget = () => { alpha = -1; fillStyle = ""; font = ""; };
  // The canvas ignores an alpha outside 0..1 (keeping the one before): the engine's colours go
  // past 1 where a fade overshoots (a dialog's pop), and are drawn as 1, as the window does.
  const setAlpha = (a) => {
    a = a >= 1 ? 1 : a > 0 ? a : 0;
    if (a !== alpha) ctx.globalAlpha = alpha = a;
  };
  const setFill = (s) => { if (s !== fillStyle) ctx.fillStyle = fillStyle = s; };
  // The item's centre as the origin, its rotation (degrees counter-clockwise on screen) applied,
  // and a scale `k`.
  const place = (cx, cy, rot, k = 1) => {
    if (!rot) { ctx.setTransform(k, 0, 0, k, cx, cy); return; }
    const t = -rot * Math.PI / 180, c = Math.cos(t) * k, s = Math.sin(t) * k;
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
      const flat = s.middle && pic.middle;
      if (flat) {
        // A middle of one opaque colour is filled with it (times the tint), not stretched: the
        // pixels stretching gives, for a fraction of its work where a panel covers much of the
        // screen.
        setFill(`rgb(${tintByte(flat[0], byte(it.red))},${tintByte(flat[1], byte(it.green))},${tintByte(flat[2], byte(it.blue))})`);
        ctx.fillRect(x0, y0, x1 - x0, y1 - y0);
      } else {
        ctx.drawImage(img, s.sx, s.sy, s.sw, s.sh, x0, y0, x1 - x0, y1 - y0);
      }
    }
  }

  function text(it, s) {
    if (!(it.fontPx > 0)) return;
    placeText(it, s, placed);
    if (!placed.lines.length) return;
    const k = placed.scale;
    place(it.centerX, it.centerY, it.rotation, k);
    if (placed.font !== font) ctx.font = font = placed.font;
    setAlpha(it.alpha);
    setFill(rgb(it.red, it.green, it.blue));
    for (const l of placed.lines) ctx.fillText(l.t, l.x / k, l.y / k);
  }

  return {
    forget,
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

// The canvas pixels an item can touch, [x0, y0, x1, y1] on whole pixels (its box turned as it
// is, a margin for the soft edges; a text's lines with room for what its glyphs reach beyond their
// advance, above and below), within its clip; null where it draws nothing.
const reaching = { font: "", px: 0, scale: 1, lines: [] };
export function reach(it, s) {
  let l, t, r, b;
  if (it.kind === 1) {
    if (!(it.fontPx > 0) || !s) return null;
    placeText(it, s, reaching);
    if (!reaching.lines.length) return null;
    const px = it.fontPx;
    l = t = Infinity;
    r = b = -Infinity;
    for (const line of reaching.lines) {
      l = Math.min(l, line.x - 0.5 * px);
      r = Math.max(r, line.x + line.w + 0.5 * px);
      t = Math.min(t, line.y - 1.25 * px);
      b = Math.max(b, line.y + 0.5 * px);
    }
  } else {
    if (!(it.width > 0) || !(it.height > 0)) return null;
    l = -it.width / 2; r = it.width / 2; t = -it.height / 2; b = it.height / 2;
  }
  let x0, y0, x1, y1;
  if (it.rotation) {
    const a = -it.rotation * Math.PI / 180, c = Math.cos(a), sn = Math.sin(a);
    x0 = y0 = Infinity;
    x1 = y1 = -Infinity;
    for (const [x, y] of [[l, t], [r, t], [l, b], [r, b]]) {
      const X = c * x - sn * y, Y = sn * x + c * y;
      x0 = Math.min(x0, X); x1 = Math.max(x1, X); y0 = Math.min(y0, Y); y1 = Math.max(y1, Y);
    }
  } else {
    x0 = l; x1 = r; y0 = t; y1 = b;
  }
  x0 = Math.floor(it.centerX + x0) - 2; y0 = Math.floor(it.centerY + y0) - 2;
  x1 = Math.ceil(it.centerX + x1) + 2; y1 = Math.ceil(it.centerY + y1) + 2;
  if (it.clipped) {
    x0 = Math.max(x0, Math.floor(it.clipX)); y0 = Math.max(y0, Math.floor(it.clipY));
    x1 = Math.min(x1, Math.ceil(it.clipX + it.clipW)); y1 = Math.min(y1, Math.ceil(it.clipY + it.clipH));
  }
  return x1 > x0 && y1 > y0 ? [x0, y0, x1, y1] : null;
}

// A renderer on `canvas` (an HTML canvas or an OffscreenCanvas) reading the module's records
// with `read` (layout.js). Null where the browser gives no 2D context.
export function makeCanvas2D(canvas, read) {
  const ctx = canvas.getContext("2d", { alpha: false });
  if (!ctx) return null;
  const pictures = new Map();  // id -> { img, w, h, border, rgba, middle }
  const tinted = new Map();    // "id|rgb" -> canvas
  // A picture multiplied by a colour (the engine's tint, as the window's colour modulation has
  // it: each channel times the tint's, the alpha as it is); white is the picture itself. Worked
  // out from the picture's pixels, once per colour.
  function tintedPicture(id, pic, r, g, b) {
    const R = byte(r), G = byte(g), B = byte(b);
    if (R === 255 && G === 255 && B === 255) return pic.img;
    const key = id + "|" + R + "," + G + "," + B;
    let c = tinted.get(key);
    if (c) return c;
    if (tinted.size > 600) tinted.clear();
    const from = pic.rgba, px = new Uint8ClampedArray(from.length);
    for (let o = 0; o < px.length; o += 4) {
      px[o] = tintByte(from[o], R);
      px[o + 1] = tintByte(from[o + 1], G);
      px[o + 2] = tintByte(from[o + 2], B);
      px[o + 3] = from[o + 3];
    }
    c = makeSurface(pic.w, pic.h);
    c.getContext("2d").putImageData(new ImageData(px, pic.w, pic.h), 0, 0);
    tinted.set(key, c);
    return c;
  }
  const screen = painter(ctx, pictures, tintedPicture);

  // The layer: the first `count` items of a frame as they were when it was drawn (their words
  // and their texts), and the background under them.
  const layer = { surface: null, paint: null, count: 0, words: null, text: null, bg: null };
  // How often the layer was drawn whole (for the page's tests).
  const stats = { layers: 0 };
  // The frame before, to see which items stand still.
  let last = { words: new Float32Array(0), str: new Uint8Array(0), count: 0, bg: null };

  // Whether item i of `f` (with strings `str`) is item j of `was`: the same words (but where its
  // text sits among the strings) and the same text.
  const mine = {}, theirs = {};
  function sameItem(f, str, i, was, j) {
    const n = read.itemWords, wf = was.words, a = i * n, b = j * n, at = read.itemTextAt;
    for (let w = 0; w < n; w++) if (w !== at && f[a + w] !== wf[b + w]) return false;
    read.item(f, i, mine);
    if (mine.kind !== 1 || !(mine.textLength > 0)) return true;
    read.item(wf, j, theirs);
    const len = mine.textLength, p = mine.textAt, q = theirs.textAt;
    if (p + len > str.length || q + len > was.str.length) return false;
    for (let k = 0; k < len; k++) if (str[p + k] !== was.str[q + k]) return false;
    return true;
  }
  const textOf = (str, it) => it.kind === 1 ? utf8.decode(str.subarray(it.textAt, it.textAt + it.textLength)) : "";

  // The leading items of `f` that stand as the first of `was` do, but for changes small enough to
  // be mended: items changed in place, added or taken away (where the two lists agree again
  // within a few items). How many of `f` (`count`) and the places the changes touch (`places`,
  // before and after). With `all`, every one of the first `limit` items of `was` must be
  // accounted for, else null.
  function lead(f, str, count, was, limit, all) {
    const old = Math.min(was.count, limit);
    const places = [];
    const now = {}, then = {};
    let changed = 0, area = 0, i = 0, j = 0;
    // The places of items i0.. of `f` and j0.. of `was` (n and m of them); false where that is
    // more change than a mend is worth.
    const touch = (i0, n, j0, m) => {
      changed += Math.max(n, m);
      if (changed > MEND_ITEMS) return false;
      const touched = [];
      for (let k = 0; k < n; k++) touched.push(reach(read.item(f, i0 + k, now), textOf(str, now)));
      for (let k = 0; k < m; k++) touched.push(reach(read.item(was.words, j0 + k, then), textOf(was.str, then)));
      let more = 0;
      for (const p of touched) if (p) more += (p[2] - p[0]) * (p[3] - p[1]);
      if (area + more > MEND_SHARE * canvas.width * canvas.height) return false;
      area += more;
      for (const p of touched) if (p) places.push(p);
      return true;
    };
    while (i < count && j < old) {
      if (sameItem(f, str, i, was, j)) { i++; j++; continue; }
      let added = 0, gone = 0;
      for (let d = 1; d <= RESYNC && !added && !gone; d++) {
        if (i + d < count && sameItem(f, str, i + d, was, j)) added = d;
        else if (j + d < old && sameItem(f, str, i, was, j + d)) gone = d;
      }
      if (added) { if (!touch(i, added, j, 0)) break; i += added; }
      else if (gone) { if (!touch(i, 0, j, gone)) break; j += gone; }
      else { if (!touch(i, 1, j, 1)) break; i++; j++; }
    }
    if (all && j < limit) return null;
    return { count: i, places };
  }
  const sameColor = (a, b) => a && b && a[0] === b[0] && a[1] === b[1] && a[2] === b[2];

  function drawItems(p, f, str, from, to) {
    const it = {};
    for (let i = from; i < to; i++) {
      read.item(f, i, it);
      p.item(it, it.kind === 1 ? utf8.decode(str.subarray(it.textAt, it.textAt + it.textLength)) : "");
    }
  }

  // Draws the layer's items again where `places` are, from this frame's items `f` (the first
  // `count` of them now): each item that touches one of them, clipped to them all, in order over
  // the background.
  function mendLayer(f, str, count, places) {
    layer.count = count;
    if (places.length) {
      const lc = layer.surface.getContext("2d");
      lc.save();
      lc.setTransform(1, 0, 0, 1, 0, 0);
      lc.beginPath();
      for (const p of places) lc.rect(p[0], p[1], p[2] - p[0], p[3] - p[1]);
      lc.clip();
      layer.paint.clear(layer.bg);
      const it = {};
      for (let i = 0; i < layer.count; i++) {
        read.item(f, i, it);
        const s = textOf(str, it), r = reach(it, s);
        if (r && places.some((p) => r[0] < p[2] && p[0] < r[2] && r[1] < p[3] && p[1] < r[3])) layer.paint.item(it, s);
      }
      lc.restore();
      layer.paint.forget();
    }
    layer.words = f.slice(0, layer.count * read.itemWords);
    layer.text = str.slice();
  }

  function buildLayer(bg, f, str, count) {
    stats.layers++;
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
    stats,
    upload(id, w, h, rgba, border) {
      const c = makeSurface(w, h), pixels = new Uint8ClampedArray(rgba);
      c.getContext("2d").putImageData(new ImageData(pixels, w, h), 0, 0);
      pictures.set(id, { img: c, w, h, border, rgba: pixels, middle: flatMiddle(pixels, w, h, border) });
      for (const k of tinted.keys()) if (k.startsWith(id + "|")) tinted.delete(k);
    },
    release(id) {
      pictures.delete(id);
      for (const k of tinted.keys()) if (k.startsWith(id + "|")) tinted.delete(k);
    },
    // One frame: the background colour, the items `f` (count of them) and their strings.
    frame(bg, f, str, count) {
      const sized = layer.surface && layer.surface.width === canvas.width && layer.surface.height === canvas.height;
      // The layer lies under this frame whole, or with changes to mend (else not at all).
      const under = sized && layer.count > 0 && sameColor(bg, layer.bg)
        ? lead(f, str, count, { words: layer.words, str: layer.text, count: layer.count }, layer.count, true) : null;
      let kept = under ? under.count : 0;
      // Items that stood (nearly) still since the last frame, beyond what the layer holds: a
      // layer of them all pays once they have stood for two frames.
      const still = sameColor(bg, last.bg) ? lead(f, str, count, last, count, false).count : 0;
      if (still >= LAYER_ITEMS && still > kept && (kept === 0 || still >= kept + LAYER_ITEMS)) {
        buildLayer(bg, f, str, still);
        kept = still;
      } else if (kept === 0) {
        layer.count = 0;
      } else {
        mendLayer(f, str, kept, under.places);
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
      out.push({ sx: sxs[col], sy: sys[row], sw, sh, dx0: dxs[col], dx1: dxs[col + 1], dy0: dys[row], dy1: dys[row + 1],
        middle: row === 1 && col === 1 });
    }
  }
  return out;
}

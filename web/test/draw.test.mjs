// The page's renderer (web/page/canvas2d.js) on draw lists made here, in Chromium: what it
// draws against what the game asks for, and the layer of still items against the same frames
// drawn from nothing.
import assert from "node:assert/strict";
import path from "node:path";
import { test, before, after } from "node:test";
import { root, launch } from "./browser.mjs";
import { serve } from "./serve.mjs";

let browser = null, server = null, page = null, skip = "";
before(async () => {
  const b = await launch();
  if (b.error) { skip = b.error; return; }
  browser = b.browser;
  server = await serve(path.join(root, "web/page"));
  page = await browser.newPage();
  // Every font the renderer sets on a context, counted (before its modules load).
  await page.addInitScript(() => {
    window.fontsSet = [];
    for (const C of [self.CanvasRenderingContext2D, self.OffscreenCanvasRenderingContext2D]) {
      const d = Object.getOwnPropertyDescriptor(C.prototype, "font");
      Object.defineProperty(C.prototype, "font", { ...d, set(v) { window.fontsSet.push(v); d.set.call(this, v); } });
    }
  });
  await page.goto(server.url + "index.html");
  await page.evaluate(HARNESS);
  await page.waitForFunction(() => window.harness);
});
after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});
const skipped = (t) => (skip ? (t.skip(skip), true) : false);

// In the page: a renderer on a canvas of its own, draw lists from plain items (the module's
// fields by name; a text's string as `text`), and pictures from RGBA bytes.
const HARNESS = `(async () => {
  const { makeCanvas2D } = await import("/canvas2d.js");
  const { readers } = await import("/layout.js");
  const { measureText, placeText } = await import("/text.js");
  const item = ["kind", "centerX", "centerY", "width", "height", "rotation", "red", "green", "blue", "alpha", "picture",
    "fill", "fillAmount", "fillClockwise", "clipped", "clipX", "clipY", "clipW", "clipH", "slice", "fontPx", "textFlags",
    "align", "textAt", "textLength"];
  const layout = { header: ["itemCount", "items", "strings", "stringsLength", "uploadCount", "uploads", "releasedCount",
    "released", "backgroundRed", "backgroundGreen", "backgroundBlue"], upload: ["id", "width", "height", "pixels",
    "borderLeft", "borderBottom", "borderRight", "borderTop"], item, keys: {} };
  const read = readers(layout);
  const plain = { kind: 0, rotation: 0, red: 1, green: 1, blue: 1, alpha: 1, picture: 0, fill: 0, fillAmount: 1,
    fillClockwise: 0, clipped: 0, clipX: 0, clipY: 0, clipW: 0, clipH: 0, slice: -1, fontPx: 0, textFlags: 0, align: 4 };
  function list(items) {
    const words = new Float32Array(items.length * item.length), bytes = [];
    items.forEach((it, k) => {
      const full = { ...plain, ...it, textAt: 0, textLength: 0 };
      if (it.text !== undefined) {
        const b = new TextEncoder().encode(it.text);
        Object.assign(full, { kind: 1, textAt: bytes.length, textLength: b.length });
        bytes.push(...b);
      }
      item.forEach((name, j) => { words[k * item.length + j] = full[name]; });
    });
    return { words, str: new Uint8Array(bytes), count: items.length };
  }
  window.harness = {
    make(w, h) {
      const canvas = new OffscreenCanvas(w, h);
      const r = makeCanvas2D(canvas, read);
      return {
        r,
        upload(id, w, h, rgba, border = [0, 0, 0, 0]) { r.upload(id, w, h, new Uint8Array(rgba), border); },
        frame(items, bg = [0, 0, 0]) { const l = list(items); r.frame(bg, l.words, l.str, l.count); },
        pixels() { return Array.from(r.readPixels(0, 0, canvas.width, canvas.height)); },
        pixel(x, y) { return Array.from(r.readPixels(x, y, 1, 1)); },
      };
    },
    measureText,
    place(it, s) { const out = { lines: [] }; placeText({ ...plain, ...it }, s, out); return out; },
  };
})()`;

// How many pixels of two RGBA captures differ by more than `by` in a channel.
const differing = (a, b, by = 0) => {
  let n = 0;
  for (let i = 0; i < a.length; i += 4)
    if (Math.abs(a[i] - b[i]) > by || Math.abs(a[i + 1] - b[i + 1]) > by || Math.abs(a[i + 2] - b[i + 2]) > by) n++;
  return n;
};

test("a colour's alpha past 1, as a fade that overshoots gives, draws opaque, not at the alpha drawn before", async (t) => {
  if (skipped(t)) return;
  const [half, over] = await page.evaluate(() => {
    const d = harness.make(40, 20);
    d.frame([{ centerX: 10, centerY: 10, width: 20, height: 20, red: 1, green: 0, blue: 0, alpha: 0.5 },
      { centerX: 30, centerY: 10, width: 20, height: 20, red: 0, green: 1, blue: 0, alpha: 1.1 }]);
    return [d.pixel(10, 10), d.pixel(30, 10)];
  });
  assert.ok(Math.abs(half[0] - 128) <= 1 && half[1] === 0, `the half red is ${half}`);
  assert.deepEqual(over.slice(0, 3), [0, 255, 0]);
});

test("a picture is tinted as the window does it, each channel times the tint's; a nine-slice's flat middle is that colour too", async (t) => {
  if (skipped(t)) return;
  const r = await page.evaluate(() => {
    const d = harness.make(240, 120);
    // A 2 x 1 picture, opaque and half transparent, drawn one to one.
    d.upload(1, 2, 1, [200, 100, 50, 255, 200, 100, 50, 128]);
    // A 12 x 12 plate: a darker rim 2 pixels wide, its border 3 wide, around a middle of one
    // colour; and the same with one middle pixel a shade off, which is stretched as pictures are.
    const plate = (odd) => {
      const px = [];
      for (let y = 0; y < 12; y++) for (let x = 0; x < 12; x++) {
        const rim = x < 2 || y < 2 || x > 9 || y > 9;
        px.push(...(rim ? [60, 60, 60, 255] : odd && x === 5 && y === 5 ? [201, 180, 160, 255] : [200, 180, 160, 255]));
      }
      return px;
    };
    d.upload(2, 12, 12, plate(false), [3, 3, 3, 3]);
    d.upload(3, 12, 12, plate(true), [3, 3, 3, 3]);
    const tint = { red: 0.5, green: 1, blue: 0.25 };
    d.frame([{ picture: 1, centerX: 1, centerY: 0.5, width: 2, height: 1, ...tint },
      { picture: 2, centerX: 60, centerY: 60, width: 100, height: 100, slice: 2, ...tint },
      { picture: 3, centerX: 180, centerY: 60, width: 100, height: 100, slice: 2, ...tint }]);
    const all = d.pixels(), box = (x0) => { const out = []; for (let y = 20; y < 100; y++) for (let x = x0; x < x0 + 80; x++) out.push(...all.slice((y * 240 + x) * 4, (y * 240 + x) * 4 + 4)); return out; };
    return { opaque: d.pixel(0, 0), half: d.pixel(1, 0), middle: d.pixel(60, 60), flat: box(20), stretched: box(140) };
  });
  assert.deepEqual(r.opaque.slice(0, 3), [100, 100, 13]);
  // Over black, half of the tinted colour.
  for (const [got, want] of [[r.half[0], 50], [r.half[1], 50], [r.half[2], 6]]) assert.ok(Math.abs(got - want) <= 1, `half: ${r.half}`);
  assert.deepEqual(r.middle.slice(0, 3), [100, 180, 40]);
  assert.equal(differing(r.flat, r.stretched, 1), 0, "the filled middle and the stretched one differ");
});

// Forty still squares in two rows, a moving one over them, and `label` (a text) at `at` among
// the still ones when given: more squares after it than a mend would take as changed.
const rows = (step, label = null, at = 0) => {
  const items = [];
  for (let k = 0; k < 40; k++)
    items.push({ centerX: 12 + (k % 20) * 14, centerY: 20 + Math.floor(k / 20) * 14, width: 12, height: 12, red: k / 40, green: 0.5, blue: 1 - k / 40 });
  if (label) items.splice(at, 0, { text: label, centerX: 40 + at * 6, centerY: 120, fontPx: 14, red: 1, green: 1, blue: 1 });
  items.push({ centerX: 20 + step * 7, centerY: 30, width: 16, height: 16, red: 1, green: 0.8, blue: 0 });
  return items;
};

test("a label that comes and goes among the still items is mended into the layer, not the layer drawn again", async (t) => {
  if (skipped(t)) return;
  const frames = [rows(0), rows(1), rows(2), rows(3, "NEXT", 5), rows(4, "NEXT", 5), rows(5), rows(6, "SCORE", 12), rows(7, "SCORE", 12), rows(8)];
  const r = await page.evaluate((frames) => {
    const d = harness.make(300, 300);
    const out = [];
    frames.forEach((f, n) => {
      d.frame(f);
      const fresh = harness.make(300, 300);
      fresh.frame(f);
      const a = d.r.readPixels(0, 0, 300, 300), b = fresh.r.readPixels(0, 0, 300, 300);
      let differing = 0;
      for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) differing++;
      out.push({ n, layers: d.r.stats.layers, differing });
    });
    return out;
  }, frames);
  for (const f of r) assert.equal(f.differing, 0, `frame ${f.n} differs from the same drawn from nothing`);
  // The layer is made once the squares have stood for two frames, and kept.
  assert.deepEqual(r.map((f) => f.layers), r.map((f) => (f.n === 0 ? 0 : 1)), "a label coming or going drew the layer whole again");
});

test("a text whose size changes every frame (a dialog popping in) is shaped in a few fonts and placed where it is measured", async (t) => {
  if (skipped(t)) return;
  const r = await page.evaluate(() => {
    const d = harness.make(400, 200);
    window.fontsSet.length = 0;
    const widths = [];
    for (let n = 0; n <= 30; n++) {
      const px = 50 + n * 0.5;
      d.frame([{ text: "AMAZING!", centerX: 200, centerY: 100, fontPx: px, textFlags: 1, red: 1, green: 1, blue: 1 }]);
      const placed = harness.place({ fontPx: px, textFlags: 1, centerX: 200, centerY: 100 }, "AMAZING!");
      widths.push([px, harness.measureText("AMAZING!", px, true), placed.lines[0].w, placed.scale]);
    }
    return { fonts: [...new Set(window.fontsSet)], widths };
  });
  assert.ok(r.fonts.length <= 3, `31 sizes made ${r.fonts.length} fonts: ${r.fonts.join("; ")}`);
  for (const [px, measured, placed, scale] of r.widths) {
    assert.ok(Math.abs(measured - placed) < 1e-6, `at ${px}: measured ${measured}, placed ${placed}`);
    assert.ok(scale > 0.9 && scale < 1.1, `at ${px} drawn at scale ${scale}`);
  }
  // Wider with the size, by the size.
  const [first, last] = [r.widths[0], r.widths[r.widths.length - 1]];
  assert.ok(Math.abs(last[1] / first[1] - last[0] / first[0]) < 0.02, `widths ${first[1]} at ${first[0]}, ${last[1]} at ${last[0]}`);
});

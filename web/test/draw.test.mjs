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

test("a picture is tinted as the window does it, each channel times the tint's, its alpha as it is", async (t) => {
  if (skipped(t)) return;
  const r = await page.evaluate(() => {
    const d = harness.make(4, 2);
    // A 2 x 1 picture, opaque and half transparent, drawn one to one.
    d.upload(1, 2, 1, [200, 100, 50, 255, 200, 100, 50, 128]);
    d.frame([{ picture: 1, centerX: 1, centerY: 0.5, width: 2, height: 1, red: 0.5, green: 1, blue: 0.25 }]);
    return { opaque: d.pixel(0, 0), half: d.pixel(1, 0) };
  });
  assert.deepEqual(r.opaque.slice(0, 3), [100, 100, 13]);
  // Over black, half of the tinted colour.
  for (const [got, want] of [[r.half[0], 50], [r.half[1], 50], [r.half[2], 6]]) assert.ok(Math.abs(got - want) <= 1, `half: ${r.half}`);
});

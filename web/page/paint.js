// The worker that draws the game: the page's canvas handed over (transferControlToOffscreen), so
// that drawing it (the browser's raster of a 2D canvas is most of a frame's cost) runs beside
// the page's thread, which runs the game. The page posts each frame's draw list (draw.js); a
// frame that arrives while an older one waits replaces it, so a slow frame never queues more.
// The worker draws at its own animation frames, where the browser shows its canvas next: the
// raster follows the drawing at once and the drawn frames keep the display's beat, where one
// drawn as its message came would wait for the raster of the one before.
// While the game starts, it also unpacks the pictures' pack for the page (pack.js).
import { makeCanvas2D } from "./canvas2d.js";
import { readers } from "./layout.js";
import { unpack } from "./pack.js";

let canvas = null, renderer = null, waiting = null, scheduled = false;
// What drawing costs here, in milliseconds, and which frame was drawn when (its number and the
// time on the clock shared with the page: milliseconds since the epoch; read by the bench).
// With `raster` set, each frame's raster is forced at once and counted in (`rasterMs`): what a
// frame costs this thread in all, where otherwise the browser rasters after the task.
const cost = { frames: 0, draw: 0, worstDraw: 0, times: [], raster: false, rasterMs: [] };
self.qorbPaintCost = cost;

// Draws the frame that waits, if one does.
function drawWaiting() {
  const f = waiting;
  waiting = null;
  if (!f || !renderer) return;
  const t0 = performance.now();
  renderer.frame(f.bg, f.items, f.str, f.count);
  if (cost.raster) {
    renderer.readPixels(0, 0, 1, 1);
    if (cost.rasterMs.length < 4000) cost.rasterMs.push(performance.now() - t0);
  }
  const t1 = performance.now();
  cost.frames++;
  cost.draw += t1 - t0;
  cost.worstDraw = Math.max(cost.worstDraw, t1 - t0);
  if (cost.times.length < 4000) cost.times.push([f.seq, performance.timeOrigin + t0]);
  if (cost.frames === 1) self.postMessage({ type: "drawn" });
}
// The next animation frame of the worker (or, in a browser whose workers have none, the next
// task) draws the frame that waits.
const soon = new MessageChannel();
soon.port1.onmessage = () => {
  scheduled = false;
  drawWaiting();
};
const later = typeof self.requestAnimationFrame === "function"
  ? () => self.requestAnimationFrame(() => { scheduled = false; drawWaiting(); })
  : () => soon.port2.postMessage(0);

self.onmessage = (e) => {
  const m = e.data;
  try {
    if (m.type === "start") {
      canvas = m.canvas;
      renderer = makeCanvas2D(canvas, readers(m.layout));
      if (!renderer) throw new Error("no 2D context for the game's canvas in a worker");
    } else if (m.type === "size") {
      canvas.width = m.width;
      canvas.height = m.height;
    } else if (m.type === "read") {
      // The canvas as shown, for the page's tests: with the frames sent before this drawn.
      drawWaiting();
      const pixels = renderer.readPixels(0, 0, canvas.width, canvas.height);
      self.postMessage({ type: "pixels", pixels }, [pixels.buffer]);
    } else if (m.type === "unpack") {
      // The pictures' pack, for the page (pack.js): its buffer handed over, not copied.
      unpack(m.url).then(({ bytes, files }) => self.postMessage({ type: "unpacked", bytes, files }, [bytes.buffer]),
        (err) => self.postMessage({ type: "unpacked", error: String((err && err.message) || err) }));
    } else if (m.type === "frame") {
      // Pictures come and go with every frame sent, drawn or not.
      for (const id of m.released) renderer.release(id);
      for (const u of m.uploads) renderer.upload(u.id, u.width, u.height, u.bytes, u.border);
      waiting = m;
      if (!scheduled) {
        scheduled = true;
        later();
      }
    }
  } catch (err) {
    self.postMessage({ type: "error", message: String(err && err.message || err) });
  }
};
self.postMessage({ type: "ready" });

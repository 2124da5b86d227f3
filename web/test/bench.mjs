// The page's goals, measured in headless Chromium on a phone's screen (390 x 844 CSS pixels at
// device pixel ratio 3, touch), from the local server, in one run:
//   - page load to the first drawn frame, over several loads;
//   - frames while a full board plays and through the milestone celebration (from the moment
//     its dialog opens), with the CPU as it is and slowed 4x as on a mid-range phone (CDP
//     Emulation.setCPUThrottlingRate, which slows the page's thread: CDP slows no worker):
//     frames per second, median and worst frame, frames over 20 and 50 ms, as the page's thread
//     steps them and as the drawing worker draws them, and what each side's code took a frame;
//   - the canvas work of a still screen (the menu, a pause dialog: goal none at all) and of a
//     frame of play and of the celebration, counted call by call in a second, instrumented tab,
//     with the drawing worker's whole time a frame (its raster forced and counted in);
//   - the start (bench-start.mjs): the first face and the first game frame on a local network,
//     at 4x CPU and on Fast 3G (CDP Network.emulateNetworkConditions), each load in a fresh
//     context, and the bytes before the first frame;
//   - the whole page's size.
//
//   bash tools/web.sh --bench      (or: node web/test/bench.mjs after building the page)
//   QORB_BENCH_CPU=1,4 (the CPU slow-downs), QORB_BENCH_DPR=3, QORB_BENCH_LOADS=7,
//   QORB_BENCH_SECONDS=4 (each frame run), QORB_CHROMIUM, QORB_BENCH_CHROMIUM_ARGS
//   QORB_BENCH_SHOTS=DIR: screenshots of each scene as measured, to compare the look;
//   QORB_BENCH_RENDERER=main: the drawing on the page's thread (else in a worker where it can)
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serve } from "./serve.mjs";
import { measureStart } from "./bench-start.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = process.env.QORB_WEB_SITE || path.join(root, "build/web/site");
const loads = Number(process.env.QORB_BENCH_LOADS || 7);
const rates = (process.env.QORB_BENCH_CPU || "1,4").split(",").map(Number).filter((r) => r >= 1);
const ratio = Number(process.env.QORB_BENCH_DPR || 3);
const seconds = Number(process.env.QORB_BENCH_SECONDS || 4);
const shots = process.env.QORB_BENCH_SHOTS || "";
// QORB_BENCH_RENDERER=main measures the drawing on the page's thread where a worker would draw.
const query = process.env.QORB_BENCH_RENDERER ? "?renderer=" + process.env.QORB_BENCH_RENDERER : "";
const viewport = { width: 390, height: 844 };

function walk(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? walk(path.join(dir, e.name)) : [path.join(dir, e.name)]);
}

// Rows 2 to 7 full of numbers no two neighbours of which are equal, up to 256, each block in its
// cell (row x, lane y; the cell's centre in the board's frame, as the game stores it).
function fullBoard() {
  const nums = ["2", "4", "8", "16", "32", "64", "128", "256"];
  const cells = [];
  for (let x = 2; x < 8; x++)
    for (let y = 0; y < 6; y++)
      cells.push({ localPosition: { x: -3.25 + 1.3 * y, y: 4.55 - 1.3 * x }, num: nums[(x * 3 + y * 5) % nums.length], x, y });
  return cells;
}

function stats(times) {
  const d = [];
  for (let i = 1; i < times.length; i++) d.push(times[i] - times[i - 1]);
  return frameStats(d);
}
function frameStats(d) {
  d.sort((a, b) => a - b);
  if (!d.length) return { frames: 0 };
  const mean = d.reduce((a, b) => a + b, 0) / Math.max(1, d.length);
  return {
    frames: d.length, fps: +(1000 / mean).toFixed(1), p50: +d[Math.floor(d.length / 2)].toFixed(1),
    p99: +d[Math.min(d.length - 1, Math.floor(d.length * 0.99))].toFixed(1), worst: +d[d.length - 1].toFixed(1),
    over20ms: d.filter((x) => x > 20).length, over50ms: d.filter((x) => x > 50).length,
  };
}

// Counts every call of a canvas context's methods and every property set on one, on the page
// and in the worker that draws (installed in the instrumented tab only: the timed tab runs the
// page as it is).
function countCanvasWork() {
  const counts = { total: 0, by: {} };
  self.qorbCanvasWork = counts;
  const count = (name) => {
    counts.total++;
    counts.by[name] = (counts.by[name] || 0) + 1;
  };
  for (const C of [self.CanvasRenderingContext2D, self.OffscreenCanvasRenderingContext2D, self.WebGL2RenderingContext,
    self.WebGLRenderingContext]) {
    if (!C) continue;
    const proto = C.prototype;
    for (const name of Object.getOwnPropertyNames(proto)) {
      const d = Object.getOwnPropertyDescriptor(proto, name);
      if (name === "constructor" || name === "canvas") continue;
      if (typeof d.value === "function") {
        const f = d.value;
        proto[name] = function (...args) { count(name); return f.apply(this, args); };
      } else if (d.set) {
        const set = d.set;
        Object.defineProperty(proto, name, { ...d, set(v) { count(name + "="); set.call(this, v); } });
      }
    }
  }
}

const server = await serve(site);
server.warm();  // compressed once, as a host keeps them
const browser = await chromium.launch({ executablePath: process.env.QORB_CHROMIUM || "/usr/bin/chromium",
  args: (process.env.QORB_BENCH_CHROMIUM_ARGS || "").split(" ").filter(Boolean) });

async function tab(instrumented) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: ratio, isMobile: true, hasTouch: true });
  if (instrumented) await context.addInitScript(countCanvasWork);
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(e.message));
  return { context, page, cdp: await context.newCDPSession(page), problems };
}
const ready = (page) => page.waitForFunction(() => document.documentElement.dataset.ready === "1", null, { timeout: 30000 });

// The frames as the player sees them where a worker draws: the page sends a frame only when the
// picture changes, and the worker draws the newest it has. Between two frames drawn, the time
// counts as one frame's when the second came right after the first (sent in the next tick of the
// page, or with frames between it never drew: those were dropped); after a still spell, the
// frame counts a tick plus how late it was drawn. Also the frames dropped, and how late each
// frame drawn was (sent to drawn).
function shownFrames(posted, drawn) {
  const sentAt = new Map(posted);
  const d = [], late = [];
  let dropped = 0, prev = null;
  for (const [seq, at] of drawn) {
    const sent = sentAt.get(seq);
    if (sent === undefined) continue;
    late.push(at - sent);
    if (prev) {
      dropped += seq - prev.seq - 1;
      const next = seq - prev.seq > 1 || sent - prev.sent < 25;
      d.push(next ? at - prev.at : 1000 / 60 + (at - sent));
    }
    prev = { seq, at, sent };
  }
  late.sort((a, b) => a - b);
  return { ...frameStats(d), sent: posted.length, dropped, lateP50: late.length ? +late[late.length >> 1].toFixed(1) : 0,
    lateWorst: late.length ? +late[late.length - 1].toFixed(1) : 0 };
}

// The worker that draws the page's frames, if one does.
const painter = (t) => t.page.workers().find((w) => w.url().endsWith("/paint.js")) || null;

// Frames over the next `ms`: the page's (its requestAnimationFrame, where the game steps) and,
// where a worker draws, the worker's (when each frame was drawn: what the player sees), with
// what the page's own code took a frame.
async function frameTimes(t, ms) {
  await t.page.evaluate(() => Object.assign(window.qorbCost, { frames: 0, game: 0, draw: 0, worstGame: 0, worstDraw: 0 }));
  const w = painter(t);
  if (w) {
    await w.evaluate(() => Object.assign(self.qorbPaintCost, { frames: 0, draw: 0, worstDraw: 0, times: [] }));
    await t.page.evaluate(() => { self.qorbPosts.times = []; });
  }
  const page = stats(await t.page.evaluate((ms) => new Promise((resolve) => {
    const times = [];
    const end = performance.now() + ms;
    const f = (now) => { times.push(now); if (now < end) requestAnimationFrame(f); else resolve(times); };
    requestAnimationFrame(f);
  }), ms));
  const c = await t.page.evaluate(() => window.qorbCost);
  const per = (v, n) => +(v / Math.max(1, n)).toFixed(2);
  const out = { page: { ...page, gameMs: per(c.game, c.frames), worstGameMs: +c.worstGame.toFixed(1),
    drawMs: per(c.draw, c.frames), worstDrawMs: +c.worstDraw.toFixed(1) } };
  if (w) {
    const p = await w.evaluate(() => self.qorbPaintCost);
    const posted = await t.page.evaluate(() => self.qorbPosts.times);
    out.drawn = { ...shownFrames(posted, p.times), drawMs: per(p.draw, p.frames), worstDrawMs: +p.worstDraw.toFixed(1) };
  }
  out.shown = out.drawn || out.page;
  return out;
}

// The canvas work of the next `ms`, on the page and in the worker that draws: calls in all,
// and per frame the most frequent ones.
async function canvasWork(t, ms) {
  const w = painter(t);
  if (w) await w.evaluate((f) => {
    if (!self.qorbCanvasWork) (0, eval)("(" + f + ")")();
    Object.assign(self.qorbPaintCost, { raster: true, rasterMs: [] });
  }, countCanvasWork.toString());
  const read = async () => {
    const page = await t.page.evaluate(() => JSON.parse(JSON.stringify({ ...window.qorbCanvasWork, frames: window.qorbCost.frames })));
    const inWorker = w ? await w.evaluate(() => JSON.parse(JSON.stringify(self.qorbCanvasWork))) : { total: 0, by: {} };
    const by = { ...page.by };
    for (const [k, v] of Object.entries(inWorker.by)) by[k] = (by[k] || 0) + v;
    return { total: page.total + inWorker.total, by, frames: page.frames };
  };
  const before = await read();
  await t.page.waitForTimeout(ms);
  const after = await read();
  const frames = Math.max(1, after.frames - before.frames);
  let workerMs;
  if (w) {
    const t = (await w.evaluate(() => self.qorbPaintCost.rasterMs)).sort((a, b) => a - b);
    if (t.length) workerMs = { median: +t[t.length >> 1].toFixed(2), worst: +t[t.length - 1].toFixed(2) };
  }
  const by = Object.entries(after.by).map(([k, v]) => [k, v - (before.by[k] || 0)]).filter(([, v]) => v > 0)
    .sort((a, b) => b[1] - a[1]);
  return { calls: after.total - before.total, frames, workerMs,
    perFrame: Object.fromEntries(by.slice(0, 8).map(([k, v]) => [k, +(v / frames).toFixed(1)])) };
}

async function throttle(t, rate) { await t.cdp.send("Emulation.setCPUThrottlingRate", { rate }); }

// Opens the page on a stored game: the record the game itself writes (its keys and digest
// from the page's own code), written while the game is not running.
async function openStored(t, record) {
  const { page } = t;
  await page.goto(server.url + query);
  await ready(page);
  const template = (await page.evaluate(() => window.qorbDump())).record;
  const items = await page.evaluate(([v]) => window.qorbStorageItems("useInfo", v), [JSON.stringify({ ...template, ...record })]);
  if (!items) throw new Error("the page gives no storage items for a record");
  await page.goto(server.url + "none.txt");
  await page.evaluate((items) => {
    localStorage.clear();
    for (const [k, v] of Object.entries(items)) localStorage.setItem(k, v);
  }, items);
  await page.goto(server.url + query);
  await ready(page);
}
async function tap(t, handler) {
  let p = null;
  for (const end = Date.now() + 10000; !p && Date.now() < end; await t.page.waitForTimeout(50))
    p = await t.page.evaluate((h) => window.qorbLocate({ control: h }), handler);
  if (!p) throw new Error(handler + " is not shown");
  await t.page.touchscreen.tap(p.x, p.y);
}
async function until(t, ok, what, ms = 15000) {
  for (const end = Date.now() + ms; Date.now() < end; await t.page.waitForTimeout(20)) {
    const d = await t.page.evaluate(() => window.qorbDump());
    if (ok(d)) return d;
  }
  throw new Error(what + " not reached");
}

// A game past the tutorial on a full board. For play its largest number is known; for the
// celebration 256 is new, and the milestone dialog opens as soon as play starts.
const playRecord = (celebration) => ({ guideStep: 6, IsGameEnd: false, IsGamePause: false, MyScorce: 4000,
  bestRecord: 4000, curMaxNum: celebration ? 64 : 256, LocalAllGOInfo: fullBoard() });
async function startPlay(t, celebration) {
  await openStored(t, playRecord(celebration));
  await until(t, (d) => d.panels.includes("MenuPanel"), "the menu");
  await t.page.waitForTimeout(300);
  await tap(t, "MenuPanel.OnStartGame");
  // The game waits for a tap on the board before the first block falls.
  await t.page.waitForTimeout(800);
  const p = await t.page.evaluate(() => window.qorbLocate({ board: [0, -2] }));
  await t.page.touchscreen.tap(p.x, p.y);
  if (celebration) return until(t, (d) => d.panels.includes("BigNumPanel"), "the milestone dialog");
  await t.page.waitForTimeout(600);
  return t.page.evaluate(() => window.qorbDump());
}
// Play goes on as a player's would: each falling block steered to the next lane in turn, so
// that the full board fills lane by lane instead of ending the game in its first lane.
async function steer(t, ms) {
  for (let lane = 0, end = Date.now() + ms; Date.now() < end; lane = (lane + 1) % 6) {
    const p = await t.page.evaluate((x) => window.qorbLocate({ board: [x, 4.55] }), -3.25 + 1.3 * lane);
    if (p) await t.page.touchscreen.tap(p.x, p.y);
    await t.page.waitForTimeout(700);
  }
}
async function shot(t, name) {
  if (!shots) return;
  fs.mkdirSync(shots, { recursive: true });
  await t.page.screenshot({ path: path.join(shots, name + ".png") });
}

const timed = await tab(false);

// Load to first frame: navigation start (the page's time origin) to the first drawn frame.
const firstFrames = [];
let startMarks = "";
for (let i = 0; i < loads; i++) {
  await timed.page.goto(server.url + (query ? query + "&" : "?") + "load=" + i);
  await ready(timed.page);
  firstFrames.push(await timed.page.evaluate(() => window.qorbFirstFrame));
  if (i === loads - 1)
    startMarks = await timed.page.evaluate(() => performance.getEntriesByType("mark").map((m) => `${m.name} ${m.startTime.toFixed(0)} ms`).join(", "));
}
firstFrames.sort((a, b) => a - b);
const canvasSize = await timed.page.evaluate(() => { const c = document.getElementById("game"); return `${c.width} x ${c.height}, ${window.qorbRenderer}`; });

const frames = {};
let filled = 0;
for (const rate of rates) {
  const d = await startPlay(timed, false);
  filled = d.board.flat().filter((c) => c).length;
  await throttle(timed, rate);
  const steering = steer(timed, seconds * 1000);
  frames[`play x${rate}`] = await frameTimes(timed, seconds * 1000);
  await steering;
  await throttle(timed, 1);
  const after = await timed.page.evaluate(() => window.qorbDump());
  const over = after.panels.filter((p) => p !== "GamePanel" && p !== "TopPanel");
  if (over.length) frames[`play x${rate}`].note = "a dialog opened during the run: " + over.join(", ");
  if (rate === rates[0]) await shot(timed, "play");
  await startPlay(timed, true);
  await throttle(timed, rate);
  frames[`celebration x${rate}`] = await frameTimes(timed, seconds * 1000);
  await throttle(timed, 1);
  if (rate === rates[0]) await shot(timed, "celebration");
}

// Canvas work, in the instrumented tab.
const counted = await tab(true);
const work = {};
await counted.page.goto(server.url + query);
await ready(counted.page);
await until(counted, (d) => d.panels.includes("MenuPanel"), "the menu");
await counted.page.waitForTimeout(1500);
work["still menu"] = await canvasWork(counted, 1000);
await shot(counted, "menu");
await startPlay(counted, false);
work["play"] = await canvasWork(counted, 1000);
await tap(counted, "GamePanel.OnPause");
await until(counted, (d) => d.panels.includes("PausePanel"), "the pause dialog");
await counted.page.waitForTimeout(1500);
work["still pause dialog"] = await canvasWork(counted, 1000);
await shot(counted, "pause");
await startPlay(counted, true);
work["celebration"] = await canvasWork(counted, 1000);

// The start, each load in a context of its own.
const start = await measureStart(browser, server.url + query, { viewport, deviceScaleFactor: ratio, isMobile: true, hasTouch: true }, loads);

const problems = [...timed.problems, ...counted.problems, ...start.problems];
await browser.close();
await server.close();

const files = walk(site);
let raw = 0, gz = 0;
for (const f of files) {
  const b = fs.readFileSync(f);
  raw += b.length;
  gz += zlib.gzipSync(b, { level: 9 }).length;
}
const wasm = fs.statSync(path.join(site, "qorb.wasm")).size;
const kb = (n) => (n / 1024).toFixed(0) + " KiB";

console.log(`headless Chromium, ${viewport.width} x ${viewport.height} CSS pixels at device pixel ratio ${ratio} (canvas ${canvasSize})`);
console.log(`page: ${files.length} files, ${kb(raw)} (${kb(gz)} gzip -9), of which qorb.wasm ${kb(wasm)}   [goal: <= 3 MB, <= 1 MB compressed]`);
console.log(`load to first drawn frame over ${loads} loads: best ${firstFrames[0].toFixed(0)} ms, median ${firstFrames[Math.floor(loads / 2)].toFixed(0)} ms, worst ${firstFrames[loads - 1].toFixed(0)} ms   [goal: <= 500 ms]`);
console.log(`  the last load: ${startMarks}`);
for (const line of start.lines) console.log(line);
console.log(`frames (${seconds} s each; play with a full board, ${filled} of 48 cells; the celebration from its dialog's opening):`);
for (const [name, s] of Object.entries(frames)) {
  console.log(`  ${name.padEnd(16)} page  ${JSON.stringify(s.page)}`);
  if (s.drawn) console.log(`  ${"".padEnd(16)} drawn ${JSON.stringify(s.drawn)}`);
}
console.log("canvas work (calls of the game's canvas context, and property sets, in 1 s):");
for (const [name, w] of Object.entries(work))
  console.log(`  ${name.padEnd(20)} ${w.calls} calls over ${w.frames} frames; a frame: ${JSON.stringify(w.perFrame)}` +
    (w.workerMs ? `; the drawing worker's time a frame, raster included, at full speed: median ${w.workerMs.median} ms, worst ${w.workerMs.worst} ms` : ""));

// The goals, met or not.
const goals = [];
const goal = (what, ok) => goals.push(`${ok ? "met   " : "MISSED"} ${what}`);
const f = (name) => frames[name] && frames[name].shown;
if (f("play x4")) goal(`4x CPU (the page's thread): play >= 55 fps (${f("play x4").fps}), no frame over 50 ms (${f("play x4").over50ms}; worst ${f("play x4").worst} ms)`,
  f("play x4").fps >= 55 && f("play x4").over50ms === 0);
if (f("celebration x4")) goal(`4x CPU (the page's thread): the celebration >= 50 fps (${f("celebration x4").fps}), no frame over 50 ms (${f("celebration x4").over50ms}; worst ${f("celebration x4").worst} ms)`,
  f("celebration x4").fps >= 50 && f("celebration x4").over50ms === 0);
if (f("celebration x1")) goal(`1x CPU: 60 fps through the celebration (${f("celebration x1").fps}), no frame over 20 ms (${f("celebration x1").over20ms}; worst ${f("celebration x1").worst} ms)`,
  f("celebration x1").fps >= 59 && f("celebration x1").over20ms === 0);
goal(`a still screen does no canvas work (menu ${work["still menu"].calls} calls, pause dialog ${work["still pause dialog"].calls})`,
  work["still menu"].calls === 0 && work["still pause dialog"].calls === 0);
for (const [what, ok] of start.goals) goal(what, ok);
console.log("goals:");
for (const g of goals) console.log("  " + g);
if (problems.length) {
  console.log("page errors: " + problems.join("; "));
  process.exitCode = 1;
}

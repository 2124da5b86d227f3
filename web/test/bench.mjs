// The page's goals, measured in headless Chromium on a phone-sized screen, from the local server:
//   - page load to the first drawn frame (goal: 500 ms or less), over several loads;
//   - frame times from requestAnimationFrame while a full board plays and through the
//     milestone celebration (goal: a steady 60 fps), with the worst frame;
//   - the whole page's size (goal: 3 MB or less, 1 MB or less compressed).
//
//   bash tools/web.sh --bench      (or: node web/test/bench.mjs after building the page)
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import crypto from "node:crypto";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serve } from "./serve.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = process.env.QORB_WEB_SITE || path.join(root, "build/web/site");
const loads = Number(process.env.QORB_BENCH_LOADS || 7);

function walk(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? walk(path.join(dir, e.name)) : [path.join(dir, e.name)]);
}

// The stored record of a game in progress, written the way the game writes it: the value and
// its digest md5(K + value + K), K being the storage salt twice (the start-up's key).
function storedGame(template, board, extra = {}) {
  const salt = JSON.parse(fs.readFileSync(path.join(site, "assets/settings.json"), "utf8")).storageSalt;
  const record = { ...template, guideStep: 6, IsGameEnd: false, IsGamePause: false, MyScorce: 4000, bestRecord: 4000, curMaxNum: 256, ...extra };
  record.LocalAllGOInfo = board;
  const value = JSON.stringify(record);
  const k = salt + salt;
  return { key: "key_useInfo", value, digestKey: "key_useInfo_s", digest: crypto.createHash("md5").update(k + value + k).digest("hex") };
}

// Rows 2 to 7 full of numbers no two neighbours of which are equal.
function fullBoard() {
  const nums = ["2", "4", "8", "16", "32", "64", "128", "256"];
  const cells = [];
  for (let x = 2; x < 8; x++)
    for (let y = 0; y < 6; y++) cells.push({ num: nums[(x * 3 + y * 5) % nums.length], x, y });
  return cells;
}

function stats(times) {
  const d = [];
  for (let i = 1; i < times.length; i++) d.push(times[i] - times[i - 1]);
  d.sort((a, b) => a - b);
  const mean = d.reduce((a, b) => a + b, 0) / Math.max(1, d.length);
  return {
    frames: d.length, fps: +(1000 / mean).toFixed(1), p50: +d[Math.floor(d.length / 2)].toFixed(1),
    p99: +d[Math.min(d.length - 1, Math.floor(d.length * 0.99))].toFixed(1), worst: +d[d.length - 1].toFixed(1),
    over20ms: d.filter((x) => x > 20).length,
  };
}

async function frameTimes(page, seconds) {
  await page.evaluate(() => Object.assign(window.qorbCost, { frames: 0, game: 0, draw: 0, worstGame: 0, worstDraw: 0 }));
  const s = stats(await page.evaluate((ms) => new Promise((resolve) => {
    const t = [];
    const end = performance.now() + ms;
    const f = (now) => { t.push(now); if (now < end) requestAnimationFrame(f); else resolve(t); };
    requestAnimationFrame(f);
  }), seconds * 1000));
  const c = await page.evaluate(() => window.qorbCost);
  const per = (v) => +(v / Math.max(1, c.frames)).toFixed(2);
  return { ...s, gameMs: per(c.game), drawMs: per(c.draw), worstGameMs: +c.worstGame.toFixed(1), worstDrawMs: +c.worstDraw.toFixed(1) };
}

const server = await serve(site);
const browser = await chromium.launch({ executablePath: process.env.QORB_CHROMIUM || "/usr/bin/chromium",
  args: (process.env.QORB_BENCH_CHROMIUM_ARGS || "").split(" ").filter(Boolean) });
const ratio = Number(process.env.QORB_BENCH_DPR || 3);
const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: ratio, isMobile: true, hasTouch: true });
const page = await context.newPage();
const cdp = await context.newCDPSession(page);
const ready = () => page.waitForFunction(() => document.documentElement.dataset.ready === "1", null, { timeout: 20000 });

// Load to first frame: navigation start (the page's time origin) to the first drawn frame.
const firstFrames = [];
let startMarks = "";
for (let i = 0; i < loads; i++) {
  await page.goto(server.url + "?load=" + i);
  await ready();
  firstFrames.push(await page.evaluate(() => window.qorbFirstFrame));
  if (i === loads - 1)
    startMarks = await page.evaluate(() => performance.getEntriesByType("mark").map((m) => `${m.name} ${m.startTime.toFixed(0)} ms`).join(", "));
}
firstFrames.sort((a, b) => a - b);

// Writes a stored game while the game is not running (leaving the page stores the game's own
// state), then opens the page on it.
async function store(g) {
  await page.goto(server.url + "none.txt");
  await page.evaluate((g) => {
    localStorage.clear();
    localStorage.setItem(g.key, g.value);
    localStorage.setItem(g.digestKey, g.digest);
  }, g);
  await page.goto(server.url);
  await ready();
}

// A full board in play.
const template = (await page.evaluate(() => window.qorbDump())).record;
const g = storedGame(template, fullBoard());
await store(g);
const tap = async (handler) => {
  const p = await page.evaluate((h) => window.qorbLocate({ control: h }), handler);
  if (!p) throw new Error(handler + " is not shown");
  await page.touchscreen.tap(p.x, p.y);
};
// The game waits for a tap on the board before the first block falls.
const startPrompt = async () => {
  await page.waitForTimeout(1000);
  const p = await page.evaluate(() => window.qorbLocate({ board: [0, -2] }));
  await page.touchscreen.tap(p.x, p.y);
  await page.waitForTimeout(1000);
};
await page.waitForTimeout(500);
await tap("MenuPanel.OnStartGame");
await startPrompt();
const board = await page.evaluate(() => window.qorbDump());
const filled = board.board.flat().filter((c) => c).length;
const play = await frameTimes(page, 4);

// The milestone celebration: drop blocks until a chain reaches a new biggest number.
// An empty board past the tutorial, with no biggest number yet.
const fresh = storedGame(template, [], { MyScorce: 0, bestRecord: 0, curMaxNum: 0 });
await store(fresh);
let celebration = null;
await page.waitForTimeout(300);
await tap("MenuPanel.OnStartGame");
await startPrompt();
for (let i = 0; i < 60 && !celebration; i++) {
  const d = await page.evaluate(() => window.qorbDump());
  if (d.panels.includes("BigNumPanel")) { celebration = await frameTimes(page, 2.5); break; }
  if (d.falling.length && !d.flags.isMergeing) {
    // Where the top block of a lane has the falling number, else the lowest lane.
    const f = d.falling[d.falling.length - 1];
    let lane = -1, lowest = 0, lowestHeight = 99;
    for (let l = 0; l < 6; l++) {
      let top = -1;
      for (let r = 0; r < 8; r++) if (d.board[r][l]) { top = r; break; }
      const height = top < 0 ? 0 : 8 - top;
      if (top > 1 && d.board[top][l] === f.num) lane = l;
      if (height < lowestHeight) { lowestHeight = height; lowest = l; }
    }
    if (lane < 0) lane = lowest;
    if (f.lane !== lane) {
      const a = await page.evaluate(([x, y]) => window.qorbLocate({ board: [x, y] }), [-3.25 + 1.3 * lane, 4.55]);
      await page.touchscreen.tap(a.x, a.y);
      await page.waitForTimeout(250);
    }
    const d2 = await page.evaluate(() => window.qorbDump());
    if (d2.falling.length) {
      const f2 = d2.falling[d2.falling.length - 1];
      const [p, q] = await page.evaluate(([x, y]) => [window.qorbLocate({ board: [x, y] }), window.qorbLocate({ board: [x, y - 1.5] })], [f2.x, f2.y]);
      const pt = (o) => [{ x: o.x, y: o.y, id: 1 }];
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: pt(p) });
      await page.waitForTimeout(34);
      for (let k = 1; k <= 4; k++) {
        await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: pt({ x: p.x + (q.x - p.x) * k / 4, y: p.y + (q.y - p.y) * k / 4 }) });
        await page.waitForTimeout(17);
      }
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    }
  }
  await page.waitForTimeout(700);
}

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

console.log(`headless Chromium, 390 x 844 CSS pixels at device pixel ratio ${ratio} (canvas ${390 * ratio} x ${844 * ratio})`);
console.log(`page: ${files.length} files, ${kb(raw)} (${kb(gz)} gzip -9), of which qorb.wasm ${kb(wasm)}   [goal: <= 3 MB, <= 1 MB compressed]`);
console.log(`load to first drawn frame over ${loads} loads: best ${firstFrames[0].toFixed(0)} ms, median ${firstFrames[Math.floor(loads / 2)].toFixed(0)} ms, worst ${firstFrames[loads - 1].toFixed(0)} ms   [goal: <= 500 ms]`);
console.log(`  the last load: ${startMarks}`);
console.log(`play with a full board (${filled} of 48 cells): ${JSON.stringify(play)}   [goal: steady 60 fps]`);
console.log(celebration ? `milestone celebration: ${JSON.stringify(celebration)}` : "milestone celebration: not reached in 60 drops");

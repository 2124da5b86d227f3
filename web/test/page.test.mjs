// The page in a real Chromium on a phone-sized touch screen: the tutorial played through by
// touch, a landing merge that scores, the page hidden and shown, a reload that brings the board
// and the score back, and a tampered stored value that starts the game fresh. What the game
// did is read from the page's state dump (the same JSON as qorb-run's).
//
//   node --test web/test/page.test.mjs      (QORB_WEB_SITE: the built page, default build/web/site;
//                                            QORB_WEB_SHOTS: where the screenshots go, default build/web-test)
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { shareBrowser, Phone, PHONE, shots } from "./browser.mjs";

let context, page, cdp;
const problems = [];
// One phone for the file's tests: its page, every page error and console error on it, its CDP.
const shared = shareBrowser({
  server: {},
  async setUp({ browser }) {
    context = await shared.browser.newContext(PHONE);
    page = await context.newPage();
    page.on("pageerror", (e) => problems.push("page error: " + e.message));
    page.on("console", (m) => {
      // A document without an icon of its own (the JSON one the storage is written from) asks for /favicon.ico.
      if (m.type() === "error" && !/favicon/.test(m.text() + " " + m.location().url)) problems.push("console: " + m.text());
    });
    cdp = await context.newCDPSession(page);
  },
});

async function open() {
  await page.goto(shared.server.url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === "1", null, { timeout: 20000 });
}
const dump = () => page.evaluate(() => window.qorbDump());
const locate = (q) => page.evaluate((q) => window.qorbLocate(q), q);

// Polls the dump until `ok` holds; the last dump either way.
async function until(ok, what, seconds = 10) {
  const end = Date.now() + seconds * 1000;
  let d;
  for (;;) {
    d = await dump();
    if (ok(d)) return d;
    if (Date.now() > end) assert.fail(`${what}: not reached in ${seconds} s; the game shows ${JSON.stringify(d)}`);
    await page.waitForTimeout(50);
  }
}

// Waits until the game has run `seconds` of its own time (its frames, a 60th of a second or more
// each), which its animations and pauses go by however slowly a loaded machine runs it.
async function settle(seconds) {
  const from = (await dump()).frame;
  const frames = Math.ceil(seconds * 60);
  await until((d) => d.frame >= from + frames, `${frames} frames of the game`, 20 + seconds * 20);
}

async function tapControl(handler) {
  let p = null;
  for (const end = Date.now() + 5000; !p && Date.now() < end; ) {
    p = await locate({ control: handler });
    if (!p) await page.waitForTimeout(50);
  }
  assert.ok(p, `${handler} is not shown`);
  await page.touchscreen.tap(p.x, p.y);
}
async function tapBoard(x, y) {
  const p = await locate({ board: [x, y] });
  await page.touchscreen.tap(p.x, p.y);
}
// The tap on the board that lets a stored game's first block fall, given again while the prompt
// has not taken one (it takes a tap once the game is in place).
async function tapToStart() {
  for (let tries = 0; ; tries++) {
    await tapBoard(0, -2);
    for (const end = Date.now() + 3000; Date.now() < end; await page.waitForTimeout(50))
      if ((await dump()).flags.IsTap) return;
    assert.ok(tries < 5, "the tap that starts play was never taken");
  }
}

// A finger from one board point to another, through real touch events a frame or so apart.
async function swipeBoard(from, to) {
  const a = await locate({ board: from }), b = await locate({ board: to });
  const point = (p) => [{ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point(a) });
  await page.waitForTimeout(34);
  for (let i = 1; i <= 4; i++) {
    const p = { x: a.x + (b.x - a.x) * i / 4, y: a.y + (b.y - a.y) * i / 4 };
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: point(p) });
    await page.waitForTimeout(17);
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await page.waitForTimeout(34);
}
// A swipe of the block that takes the board's touches (the newest falling one).
async function swipe(dir) {
  const d = await until((d) => d.falling.length > 0, "a falling block");
  const f = d.falling[d.falling.length - 1];
  const by = { left: [-1.5, 0], right: [1.5, 0], down: [0, -1.5] }[dir];
  await swipeBoard([f.x, f.y], [f.x + by[0], f.y + by[1]]);
}

const shot = (name) => page.screenshot({ path: path.join(shots, name) });
// What the page shows is the last frame drawn from nothing: the layer of still items and what
// is drawn over it each frame add up to the same pixels.
async function shownAsDrawn(what, p = page) {
  const r = await p.evaluate(() => window.qorbFrameCheck());
  assert.equal(r.differing, 0, `${what}: ${r.differing} of ${r.pixels} pixels differ from the frame drawn from nothing`);
}
const guide = (d) => d.record && d.record.guideStep;
const laneOf = (d) => d.falling.length ? d.falling[d.falling.length - 1].lane : -1;
const filled = (d) => d.board.flat().filter((c) => c !== "").length;

test("a first visit plays the tutorial through by touch into the first game", async (t) => {
  if (shared.skipped(t)) return;
  await open();
  let d = await until((d) => d.panels.includes("MenuPanel"), "the menu");
  assert.equal(d.score, 0);
  await settle(0.3);
  await shot("menu.png");
  assert.equal(await page.evaluate(() => window.qorbRenderer), "worker");
  await shownAsDrawn("the still menu");
  await tapControl("MenuPanel.OnStartGame");
  d = await until((d) => guide(d) === 0 && laneOf(d) === 3 && d.panels.includes("GamePanel"), "the tutorial's first step");
  await settle(0.8);
  await swipe("right");  // not what the step asks: nothing happens
  await settle(0.4);
  d = await dump();
  assert.equal(guide(d), 0);
  assert.equal(laneOf(d), 3);
  await swipe("left");
  await until((d) => guide(d) === 1 && laneOf(d) === 2, "step 1 (steered left)");
  await settle(0.4);
  await swipe("right");
  await until((d) => guide(d) === 2 && laneOf(d) === 3, "step 2 (steered right)");
  await settle(0.4);
  await tapBoard(-0.65, 4.55);
  await until((d) => guide(d) === 3 && laneOf(d) === 2, "step 3 (a tap on a lane)");
  await settle(0.4);
  await swipe("down");
  d = await until((d) => guide(d) === 4, "step 4 (dropped)");
  await settle(1.5);
  await shot("tutorial.png");
  await shownAsDrawn("the tutorial");
  await swipe("right");
  d = await until((d) => guide(d) === 5 && d.record.isGuideInsert === true, "step 5 (the insert)", 15);
  // The insert: the 2 beside the column is pushed into it, onto the other 2.
  assert.equal(d.board[4][2], "2");
  await settle(0.4);
  const cell = [-3.25 + 1.3 * 2, 4.55 - 1.3 * 4];
  await swipeBoard(cell, [cell[0] + 1.5, cell[1]]);
  d = await until((d) => guide(d) === 6 && d.board[4][3] === "4", "the tutorial done with the insert merged");
  assert.equal(d.score, 0);
  d = await until((d) => filled(d) === 0 && d.falling.length > 0 && d.panels.includes("GamePanel"), "the first game", 10);
  assert.deepEqual(problems, []);
});

test("a landing merge scores, the game pauses when the page is hidden, and a reload brings it back", async (t) => {
  if (shared.skipped(t)) return;
  let d = await until((d) => d.panels.includes("GamePanel") && d.status === "RUN", "a game running");
  // Drops each new block where the top block of a lane has its number, else on the lowest lane,
  // until a merge scores.
  for (let drop = 0; drop < 30 && d.score === 0; drop++) {
    d = await until((d) => d.falling.length > 0 && !d.flags.isMergeing, "a block to steer", 15);
    const num = d.falling[d.falling.length - 1].num;
    let lane = -1, lowest = 0, lowestHeight = 99;
    for (let l = 0; l < 6; l++) {
      let top = -1;
      for (let r = 0; r < 8; r++) if (d.board[r][l] !== "") { top = r; break; }
      const height = top < 0 ? 0 : 8 - top;
      if (top >= 0 && d.board[top][l] === num && top > 1) lane = l;
      if (height < lowestHeight) { lowestHeight = height; lowest = l; }
    }
    if (lane < 0) lane = lowest;
    if (laneOf(d) !== lane) {
      await tapBoard(-3.25 + 1.3 * lane, 4.55);
      await page.waitForTimeout(250);
    }
    await swipe("down");
    await page.waitForTimeout(900);
    d = await dump();
  }
  d = await until((d) => d.score > 0 && !d.flags.isMergeing, "a merge that scores", 10);
  await shot("game.png");
  await shownAsDrawn("play after a merge");
  // A chain that reaches a milestone opens its celebration a moment after the merge has settled:
  // a dialog of its own, closed by touch. Play is going on once it has stayed so for a second.
  const playing = (d) => d.status === "RUN" && !d.flags.isMergeing && d.panels.join() === "GamePanel";
  for (let tries = 0, celebrations = 0; ; tries++) {
    assert.ok(tries < 20, "play never settled for a second");
    d = await until((d) => playing(d) || d.panels.includes("BigNumPanel"), "play going on", 10);
    if (d.panels.includes("BigNumPanel")) {
      await page.waitForTimeout(1500);
      if (celebrations++ === 0) {
        await shot("milestone.png");
        await shownAsDrawn("the milestone celebration");
      }
      await tapControl("BigNumPanel.OnResume");
      // The dialog closes a frame or two after the tap: until then it is still listed.
      d = await until((d) => !d.panels.includes("BigNumPanel"), "the celebration closed by its control", 10);
      continue;
    }
    await page.waitForTimeout(1000);
    d = await dump();
    if (playing(d)) break;
  }
  const played = d;

  // Hidden (a tab switched, a phone locked): the game pauses and is stored.
  await page.evaluate(() => {
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  const stored = await page.evaluate(() => localStorage.getItem("qorb-page:prefs.json"));
  assert.ok(stored && JSON.parse(stored).key_useInfo.includes('"MyScorce"'), "nothing was stored when the page was hidden");
  await page.evaluate(() => {
    Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  d = await until((d) => d.panels.includes("PausePanel") && d.status === "PAUSE", "the pause dialog after the page came back");
  await page.waitForTimeout(500);
  await shot("dialog.png");
  await shownAsDrawn("the pause dialog");
  d = await dump();
  assert.equal(d.score, played.record.MyScorce);

  // A reload is a new start of the game: the stored board and score come back.
  const record = d.record, board = d.board;
  await open();
  d = await until((d) => d.panels.includes("MenuPanel"), "the menu after the reload");
  assert.equal(d.score, record.MyScorce);
  assert.ok(d.score > 0);
  const cells = (r) => r.LocalAllGOInfo.map((c) => [c.num, c.x, c.y]);
  assert.deepEqual(cells(d.record), cells(record));
  assert.deepEqual(d.board, board);
  assert.ok(filled(d) > 0, "the board did not come back");
  assert.deepEqual(problems, []);
});

test("a tampered stored value is not trusted: the game starts fresh", async (t) => {
  if (shared.skipped(t)) return;
  const key = await page.evaluate(() => {
    const k = "qorb-page:prefs.json";
    const store = JSON.parse(localStorage.getItem(k) || "{}");
    if (!store.key_useInfo) return null;
    store.key_useInfo = store.key_useInfo.replace(/"MyScorce":\s*\d+/, '"MyScorce":999999');
    localStorage.setItem(k, JSON.stringify(store));
    return k;
  });
  assert.ok(key, "no stored record to tamper with");
  await open();
  const d = await until((d) => d.panels.includes("MenuPanel"), "the menu after tampering");
  assert.equal(d.score, 0);
  assert.equal(filled(d), 0);
  assert.notEqual(d.record.MyScorce, 999999);
  // The record it could not trust is kept aside in the page's storage, as the desktop keeps it
  // in a file beside the save.
  const items = await page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])));
  const kept = Object.keys(items).filter((k) => /^qorb-page:useInfo-untrusted-[0-9a-f-]+\.json$/.test(k));
  assert.equal(kept.length, 1, `the untrusted record is not kept aside: ${Object.keys(items)}`);
  assert.match(items[kept[0]], /"MyScorce":999999/);
  assert.deepEqual(problems, []);
});

test("share from the menu hands the player a picture of the screen", async (t) => {
  if (shared.skipped(t)) return;
  await until((d) => d.panels.includes("MenuPanel"), "the menu");
  // Headless Chromium has no share sheet: the picture is downloaded.
  const download = page.waitForEvent("download", { timeout: 15000 });
  await tapControl("MenuPanel.OnShare");
  const file = await download;
  assert.match(file.suggestedFilename(), /^qorb-block-.*\.png$/);
  const saved = path.join(shots, "shared.png");
  await file.saveAs(saved);
  const bytes = fs.readFileSync(saved);
  assert.deepEqual([...bytes.subarray(1, 4)], [0x50, 0x4e, 0x47]);  // "PNG"
  assert.ok(bytes.length > 10000, "the shared picture is nearly empty");
  assert.deepEqual(problems, []);
});

// A key as a keyboard of another layout sends it: `key` is what it types, `code` where it sits;
// `modifiers` as CDP counts them (8: Shift).
async function pressKey(key, code, modifiers = 0) {
  for (const type of ["keyDown", "keyUp"])
    await cdp.send("Input.dispatchKeyEvent", { type, key, code, modifiers, windowsVirtualKeyCode: 0 });
}

test("keys reach the game by the engine's names: A and D by their place, the arrows, Escape", async (t) => {
  if (shared.skipped(t)) return;
  await until((d) => d.panels.includes("MenuPanel"), "the menu");
  await tapControl("MenuPanel.OnStartGame");
  // The fresh start of the test before: the tutorial asks for the block to go left, then right.
  await until((d) => guide(d) === 0 && laneOf(d) === 3 && d.panels.includes("GamePanel"), "the tutorial's first step");
  await settle(0.8);
  await pressKey("a", "KeyQ");  // AZERTY's A, where a QWERTY keyboard has Q: not a steering key
  await settle(0.3);
  assert.equal(laneOf(await dump()), 3);
  await pressKey("q", "KeyA");  // AZERTY's Q, where QWERTY has A: left
  await until((d) => guide(d) === 1 && laneOf(d) === 2, "step 1 (steered left with the key at A's place)");
  await settle(0.4);
  await pressKey("ArrowRight", "ArrowRight");
  await until((d) => guide(d) === 2 && laneOf(d) === 3, "step 2 (steered right with the arrow)");
  await settle(0.4);
  await pressKey("Escape", "Escape");
  await until((d) => d.panels.includes("PausePanel"), "the pause dialog after Escape");
  // Tab shows the focus on "Resume", then moves it down to "Home"; Shift+Tab goes back one and
  // Tab forward again; Enter presses "Home". (Without Tab, Enter would resume; with Shift+Tab
  // taken for Tab, the focus would end past "Home".)
  await settle(0.8);
  // A frame of the game between the keys, as a hand types them: one frame takes a key once.
  for (const [shift, times] of [[0, 3], [8, 1], [0, 1]])
    for (let i = 0; i < times; ++i) {
      await pressKey("Tab", "Tab", shift);
      await settle(2 / 60);
    }
  await pressKey("Enter", "Enter");
  await until((d) => d.panels.includes("MenuPanel") && !d.panels.includes("PausePanel"), "the menu after Home by Tab and Enter");
  assert.deepEqual(problems, []);
});

// Every call of a 2D context's methods and every property set on one over the next `ms`, on the
// page and in the worker that draws.
async function canvasCalls(ms) {
  const install = () => {
    if (self.qorbCalls) return;
    self.qorbCalls = { n: 0, names: {} };
    const C = self.OffscreenCanvasRenderingContext2D ? [self.CanvasRenderingContext2D, self.OffscreenCanvasRenderingContext2D] : [self.CanvasRenderingContext2D];
    for (const proto of C.filter(Boolean).map((c) => c.prototype)) {
      for (const name of Object.getOwnPropertyNames(proto)) {
        const d = Object.getOwnPropertyDescriptor(proto, name);
        const count = () => { self.qorbCalls.n++; self.qorbCalls.names[name] = (self.qorbCalls.names[name] || 0) + 1; };
        if (name === "constructor") continue;
        if (typeof d.value === "function") proto[name] = function (...a) { count(); return d.value.apply(this, a); };
        else if (d.set) Object.defineProperty(proto, name, { ...d, set(v) { count(); d.set.call(this, v); } });
      }
    }
  };
  const places = [page, ...page.workers()];
  for (const p of places) await p.evaluate(install);
  const read = async () => { const all = {}; for (const p of places) for (const [k, v] of Object.entries(await p.evaluate(() => self.qorbCalls.names))) all[k] = (all[k] || 0) + v; return all; };
  const before = await read();
  await page.waitForTimeout(ms);
  const after = await read();
  return Object.fromEntries(Object.entries(after).map(([k, v]) => [k, v - (before[k] || 0)]).filter(([, v]) => v > 0));
}

// Opens the page on a stored game past the tutorial: the items the game itself would store.
async function openStored(record) {
  await open();
  const template = (await dump()).record;
  const items = await page.evaluate((v) => window.qorbStorageItems("useInfo", v), JSON.stringify({ ...template, ...record }));
  await page.goto(shared.server.url + "files.json");  // the same origin, with no game running
  await page.evaluate((items) => {
    localStorage.clear();
    for (const [k, v] of Object.entries(items)) localStorage.setItem(k, v);
  }, items);
  await open();
}

test("a still screen does no canvas work at all: the pause dialog, the menu", async (t) => {
  if (shared.skipped(t)) return;
  await openStored({ guideStep: 6, IsGameEnd: false, IsGamePause: false, MyScorce: 12, bestRecord: 12, curMaxNum: 8,
    LocalAllGOInfo: [{ num: "8", x: 7, y: 0 }, { num: "4", x: 7, y: 1 }] });
  await until((d) => d.panels.includes("MenuPanel"), "the menu");
  await tapControl("MenuPanel.OnStartGame");
  await until((d) => d.panels.includes("GamePanel"), "the game");
  await settle(0.8);
  await tapToStart();
  await until((d) => d.falling.length > 0 && d.status === "RUN", "a block falling");
  await tapControl("GamePanel.OnPause");
  await until((d) => d.panels.includes("PausePanel"), "the pause dialog");
  await settle(1.5);
  assert.deepEqual(await canvasCalls(1000), {}, "the still pause dialog drew");
  await tapControl("PausePanel.OnBackHome");
  await until((d) => d.panels.includes("MenuPanel") && !d.panels.includes("PausePanel"), "the menu");
  await settle(1.5);
  assert.deepEqual(await canvasCalls(1000), {}, "the still menu drew");
  // A canvas given a new size starts empty: the still menu is drawn again at once (the page
  // takes the new size in its next frame).
  await page.setViewportSize({ width: 844, height: 390 });
  await settle(0.5);
  await shownAsDrawn("the still menu after a resize");
  await page.setViewportSize({ width: 390, height: 844 });
  await settle(0.5);
  await shownAsDrawn("the still menu resized back");
  // And what moves is drawn: the game again.
  await tapControl("MenuPanel.OnStartGame");
  await settle(0.5);
  assert.ok(Object.keys(await canvasCalls(500)).length > 0, "play drew nothing");
  await shownAsDrawn("play after still screens");
  assert.deepEqual(problems, []);
});

test("the milestone dialog pops in over a full board as drawn from nothing, frame by frame and once it stands", async (t) => {
  if (shared.skipped(t)) return;
  // A board of numbers up to 256 where the biggest so far is 64: the milestone dialog opens as
  // soon as play starts, its labels, texts and card growing while the board's labels come back.
  const nums = ["2", "4", "8", "16", "32", "64", "128", "256"];
  const cells = [];
  for (let x = 2; x < 8; x++) for (let y = 0; y < 6; y++) cells.push({ num: nums[(x * 3 + y * 5) % nums.length], x, y });
  await openStored({ guideStep: 6, IsGameEnd: false, IsGamePause: false, MyScorce: 4000, bestRecord: 4000, curMaxNum: 64,
    LocalAllGOInfo: cells });
  await until((d) => d.panels.includes("MenuPanel"), "the menu");
  await tapControl("MenuPanel.OnStartGame");
  await until((d) => d.panels.includes("GamePanel"), "the game");
  await settle(0.8);
  await tapToStart();
  await until((d) => d.panels.includes("BigNumPanel"), "the milestone dialog");
  for (let n = 0; n < 4; n++) await shownAsDrawn(`the milestone dialog popping in, check ${n + 1}`);
  await settle(1);
  await shot("milestone-standing.png");
  await shownAsDrawn("the milestone dialog standing");
  assert.deepEqual(problems, []);
});

// Browsers where the drawing goes another way: a worker without animation frames (as some
// browsers' workers have none) draws each frame as it comes; where no worker can draw (no
// OffscreenCanvas, a worker that cannot be loaded) the page's own thread draws.
const otherWays = [
  ["a drawing worker without animation frames", "worker", (c) => c.route("**/paint.js", async (r) => {
    const res = await r.fetch();
    await r.fulfill({ response: res, body: "self.requestAnimationFrame = undefined;\n" + (await res.text()) });
  })],
  ["a browser without OffscreenCanvas", "main", (c) => c.addInitScript(() => { delete window.OffscreenCanvas; })],
  ["a drawing worker that cannot be loaded", "main", (c) => c.route("**/paint.js", (r) => r.fulfill({ status: 404, body: "not found" }))],
];
for (const [what, renderer, make] of otherWays) {
  const where = renderer === "main" ? "the page's own thread" : "the worker";
  test(`with ${what}, ${where} draws the same game`, async (t) => {
    if (shared.skipped(t)) return;
    const other = await shared.browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await make(other);
    const p = await other.newPage();
    const errors = [];
    p.on("pageerror", (e) => errors.push(e.message));
    await p.goto(shared.server.url);
    await p.waitForFunction(() => document.documentElement.dataset.ready === "1", null, { timeout: 20000 });
    assert.equal(await p.evaluate(() => window.qorbRenderer), renderer);
    const phone = new Phone(p, other);
    await phone.settle(1);
    await shownAsDrawn(`the still menu drawn by ${where}`, p);
    await phone.tap("MenuPanel.OnStartGame");
    await phone.until((d) => d.panels.includes("GamePanel"), "the game started");
    await phone.settle(1);
    await shownAsDrawn(`play drawn by ${where}`, p);
    await other.close();
    assert.deepEqual(errors, []);
  });
}

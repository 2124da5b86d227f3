// What the browser tests share: Chromium on a phone-sized touch screen, the page's state dump
// (the same JSON as qorb-run's), touches on the game's controls and board, and stored games
// written the way the game writes them.
import fs from "node:fs";
import path from "node:path";
import assert from "node:assert/strict";
import { before, after } from "node:test";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serve } from "./serve.mjs";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const site = process.env.QORB_WEB_SITE || path.join(root, "build/web/site");
export const shots = process.env.QORB_WEB_SHOTS || path.join(root, "build/web-test");
export const chromiumPath = process.env.QORB_CHROMIUM || "/usr/bin/chromium";
// A phone: 390 x 844 CSS pixels at device pixel ratio 3, by touch.
export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true, locale: "en-US" };

// Chromium, or the reason it cannot start here (the tests then skip, saying so).
export async function launch(options = {}) {
  assert.ok(fs.existsSync(path.join(site, "index.html")), `the page is not built in ${site} (bash tools/web.sh)`);
  fs.mkdirSync(shots, { recursive: true });
  try {
    return { browser: await chromium.launch({ executablePath: chromiumPath, args: ["--autoplay-policy=no-user-gesture-required"], ...options }) };
  } catch (e) {
    return { error: `chromium cannot start here (${chromiumPath}): ${e.message.split("\n")[0]}` };
  }
}
// What a test file's tests share: the browser, and a server of the page where the file wants one
// (`server`: serve's options), started before its tests (then `setUp(shared)`, if given) and
// closed after them. `skipped(t)` skips a test where Chromium cannot start here, saying why.
export function shareBrowser({ server = null, setUp = null } = {}) {
  const shared = { browser: null, server: null, error: null, skipped: (t) => (shared.error ? (t.skip(shared.error), true) : false) };
  before(async () => {
    if (server) shared.server = await serve(site, 0, server);
    const b = await launch();
    if (b.error) { shared.error = b.error; return; }
    shared.browser = b.browser;
    if (setUp) await setUp(shared);
  });
  after(async () => {
    if (shared.browser) await shared.browser.close();
    if (shared.server) await shared.server.close();
  });
  return shared;
}

// A browser with a profile of its own (for settings such as blocked site data), started on
// `prefs` (Chromium's Preferences file).
export async function launchProfile(dir, prefs) {
  fs.mkdirSync(path.join(dir, "Default"), { recursive: true });
  fs.writeFileSync(path.join(dir, "Default", "Preferences"), JSON.stringify(prefs));
  try {
    return { context: await chromium.launchPersistentContext(dir, { executablePath: chromiumPath, ...PHONE }) };
  } catch (e) {
    return { error: `chromium cannot start here (${chromiumPath}): ${e.message.split("\n")[0]}` };
  }
}

// One tab of the game: its page, and every page error or console error it met.
export class Phone {
  static async open(context, url) {
    const p = new Phone(await context.newPage(), context);
    if (url) await p.open(url);
    return p;
  }
  constructor(page, context) {
    this.page = page;
    this.context = context;
    this.problems = [];
    page.on("pageerror", (e) => this.problems.push("page error: " + e.message));
    page.on("console", (m) => {
      // A page that is not the game's (a JSON file) makes the browser ask for /favicon.ico.
      const at = m.location().url || "the page";
      if (m.type() === "error" && !at.endsWith("/favicon.ico")) this.problems.push(`console: ${m.text()} (${at})`);
    });
  }
  // Goes to the page and waits for the game's first frame.
  async open(url, seconds = 30) {
    await this.page.goto(url);
    await this.ready(seconds);
  }
  ready(seconds = 30) {
    return this.page.waitForFunction(() => document.documentElement.dataset.ready === "1", null, { timeout: seconds * 1000 });
  }
  dump() { return this.page.evaluate(() => window.qorbDump()); }
  locate(q) { return this.page.evaluate((q) => window.qorbLocate(q), q); }
  shot(name) { return this.page.screenshot({ path: path.join(shots, name) }); }
  wait(ms) { return this.page.waitForTimeout(ms); }
  // The messages the page showed the player in this visit, oldest first.
  notices() { return this.page.evaluate(() => window.qorbNotices || []); }
  // Waits for a message that says `words`.
  async told(words, seconds = 10) {
    for (const end = Date.now() + seconds * 1000; Date.now() < end; await this.wait(50))
      if ((await this.notices()).some((n) => n.includes(words))) return;
    assert.fail(`the player was not told "${words}" (told: ${JSON.stringify(await this.notices())})`);
  }

  // Polls the dump until `ok` holds; the last dump either way.
  async until(ok, what, seconds = 10) {
    const { reached, d } = await this.poll(ok, seconds);
    if (!reached) assert.fail(`${what}: not reached in ${seconds} s; the game shows ${JSON.stringify(d)}`);
    return d;
  }
  // The same without failing: { reached, d } with the last dump.
  async poll(ok, seconds) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const d = await this.dump();
      if (ok(d)) return { reached: true, d };
      if (Date.now() > end) return { reached: false, d };
      await this.wait(50);
    }
  }
  // Waits until the game has run `seconds` of its own time, which is what its animations and
  // pauses go by: a frame is a 60th of a second or more, and on a loaded machine the frames come
  // more slowly than the clock on the wall.
  async settle(seconds) {
    const from = (await this.dump()).frame;
    const frames = Math.ceil(seconds * 60);
    await this.until((d) => d.frame >= from + frames, `${frames} frames of the game`, 20 + seconds * 20);
  }
  // Does `act` until the game shows `ok`: an input given before the game takes it (a control
  // still settling, a prompt not up yet) is given again. Only for inputs that do nothing once
  // `ok` holds.
  async untilAfter(act, ok, what, { seconds = 20, every = 3 } = {}) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      await act();
      const { reached, d } = await this.poll(ok, every);
      if (reached) return d;
      if (Date.now() > end) assert.fail(`${what}: not reached in ${seconds} s; the game shows ${JSON.stringify(d)}`);
    }
  }
  // Where a control is once it takes presses (shown, on top, settled); fails when it does not.
  async control(handler, seconds = 10) {
    let p = null;
    for (const end = Date.now() + seconds * 1000; !p && Date.now() < end; ) {
      p = await this.locate({ control: handler });
      if (!p) await this.wait(50);
    }
    assert.ok(p, `${handler} is not shown`);
    return p;
  }
  async tap(handler) {
    const p = await this.control(handler);
    await this.page.touchscreen.tap(p.x, p.y);
  }
  async tapBoard(x, y) {
    const p = await this.locate({ board: [x, y] });
    await this.page.touchscreen.tap(p.x, p.y);
  }
  // A finger from one board point to another, through real touch events a frame or so apart.
  async swipeBoard(from, to) {
    const a = await this.locate({ board: from }), b = await this.locate({ board: to });
    const cdp = this.cdp || (this.cdp = await this.context.newCDPSession(this.page));
    const point = (p) => [{ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point(a) });
    await this.wait(34);
    for (let i = 1; i <= 4; i++) {
      const p = { x: a.x + (b.x - a.x) * i / 4, y: a.y + (b.y - a.y) * i / 4 };
      await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: point(p) });
      await this.wait(17);
    }
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await this.wait(34);
  }
  // A swipe of the block that takes the board's touches (the newest falling one).
  async swipe(dir) {
    const d = await this.until((d) => d.falling.length > 0, "a falling block");
    const f = d.falling[d.falling.length - 1];
    const by = { left: [-1.5, 0], right: [1.5, 0], down: [0, -1.5] }[dir];
    await this.swipeBoard([f.x, f.y], [f.x + by[0], f.y + by[1]]);
  }
  // From the menu into a stored game past the tutorial: the start control, then the tap that
  // lets the first block fall.
  async play() {
    await this.until((d) => d.panels.includes("MenuPanel"), "the menu");
    await this.settle(0.3);
    await this.tap("MenuPanel.OnStartGame");
    await this.until((d) => d.panels.includes("GamePanel"), "the game");
    await this.settle(0.8);
    // The prompt takes the tap once the game is in place (a tap it took sets IsTap).
    await this.untilAfter(() => this.tapBoard(0, -2), (d) => d.flags.IsTap, "the tap that starts play");
    return this.until((d) => d.falling.length > 0 && d.status === "RUN", "a falling block", 10);
  }
  // Drops the falling block where it is; the dump once it has landed and the board has settled
  // (nothing merging, the next block falling), so that what the landing stored is in storage.
  async drop() {
    const before = await this.until((d) => d.falling.length > 0 && !d.flags.isMergeing, "a block to drop", 15);
    await this.swipe("down");
    return this.until((d) => !d.flags.isMergeing && d.falling.length > 0 && JSON.stringify(d.board) !== JSON.stringify(before.board),
      "the block landed", 20);
  }
  // Waits until no tab of this browser holds the game (a closed or crashed tab lets go of it a
  // moment after it is gone), from a page of the game's origin.
  async nonePlaying(seconds = 10) {
    const end = Date.now() + seconds * 1000;
    while ((await this.page.evaluate(async () => (await navigator.locks.query()).held.some((l) => l.name === "qorb-block-player")))) {
      if (Date.now() > end) assert.fail(`a tab that is gone still plays after ${seconds} s`);
      await this.wait(50);
    }
  }
  // The localStorage items of the page's origin, by key.
  items() { return this.page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)]))); }
}

export const guide = (d) => d.record && d.record.guideStep;
export const laneOf = (d) => d.falling.length ? d.falling[d.falling.length - 1].lane : -1;
export const filled = (d) => d.board.flat().filter((c) => c !== "").length;

// The store item, and the preference store in it, as the game keeps them.
export const STORE_KEY = "qorb-page:prefs.json";
// A user record past the tutorial: a template (a dump's record) changed by `extra`, with
// `board` (a list of {num, x, y}) as its saved game.
export function storedRecord(template, board, extra = {}) {
  const record = { ...template, guideStep: 6, IsGameEnd: false, IsGamePause: false, MyScorce: 4000, bestRecord: 4000, curMaxNum: 256, ...extra };
  record.LocalAllGOInfo = board;
  return record;
}
// The localStorage items the page holds for a record, as the game's own code writes them (its
// keys and digest), from a page where the game runs.
export function itemsFor(phone, record) {
  return phone.page.evaluate((v) => window.qorbStorageItems("useInfo", v), JSON.stringify(record));
}
// The user record in a store item's text (null when there is none).
export function recordOf(storeText) {
  if (!storeText) return null;
  const v = JSON.parse(storeText).key_useInfo;
  return v ? JSON.parse(v) : null;
}

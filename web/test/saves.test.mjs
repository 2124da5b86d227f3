// The page's saves against what browsers do to them: site data blocked, storage filling up in
// the middle of a game, a tab killed while it plays, what an earlier page or damage left in the
// storage, and two tabs of one game.
//
//   node --test web/test/saves.test.mjs     (as page.test.mjs)
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { launchProfile, shareBrowser, Phone, PHONE, storedRecord, itemsFor, recordOf, STORE_KEY } from "./browser.mjs";

let template, writer;
const shared = shareBrowser({
  server: {},
  // A fresh game's record, the template of the stored games below, and a game of its own that
  // writes their storage items.
  async setUp() {
    writer = await Phone.open(await shared.browser.newContext(PHONE), shared.server.url);
    template = (await writer.dump()).record;
  },
});

// A board of a few blocks, none two equal neighbours.
const BOARD = [{ num: "8", x: 7, y: 0 }, { num: "16", x: 7, y: 1 }, { num: "32", x: 7, y: 2 }, { num: "4", x: 6, y: 0 }];

// A tab on the game's origin (on its list of files: the game not running), with `items` as the
// whole of its local storage; then the game opened on it once no other tab plays. `stored(record)`
// gives the items of a stored game.
async function seeded(context, items) {
  const phone = await Phone.open(context);
  await phone.page.goto(shared.server.url + "files.json");
  await phone.page.evaluate((items) => {
    localStorage.clear();
    for (const [k, v] of Object.entries(items)) localStorage.setItem(k, v);
  }, items);
  await phone.nonePlaying();
  await phone.open(shared.server.url);
  return phone;
}
const stored = (extra, board = BOARD) => itemsFor(writer, storedRecord(template, board, extra));
const cells = (record) => record.LocalAllGOInfo.map((c) => [c.num, c.x, c.y]);
const storedNow = async (phone) => recordOf((await phone.items())[STORE_KEY]);

async function pause(phone) {
  await phone.tap("GamePanel.OnPause");
  return phone.until((d) => d.panels.includes("PausePanel"), "the pause dialog");
}
async function resume(phone) {
  await phone.tap("PausePanel.OnResume");
  return phone.until((d) => d.status === "RUN" && d.falling.length > 0, "play again", 10);
}

test("with site data blocked the game plays without saving and says so", async (t) => {
  if (shared.skipped(t)) return;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "qorb-blocked-"));
  const { context, error } = await launchProfile(dir, { profile: { default_content_setting_values: { cookies: 2 } } });
  if (error) { t.skip(error); return; }
  try {
    const phone = await Phone.open(context, shared.server.url);
    await phone.told("nothing will be saved");
    assert.equal(await phone.page.evaluate(() => { try { return typeof localStorage; } catch (e) { return "blocked"; } }), "blocked");
    // It plays: through the tutorial's first step.
    await phone.tap("MenuPanel.OnStartGame");
    await phone.until((d) => d.record.guideStep === 0 && d.falling.length > 0, "the tutorial's first step");
    await phone.settle(0.8);
    await phone.swipe("left");
    await phone.until((d) => d.record.guideStep === 1, "the tutorial's second step");
    assert.deepEqual(phone.problems, []);
  } finally {
    await context.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test("storage filling up mid-game keeps the last good save, and saving comes back with room", async (t) => {
  if (shared.skipped(t)) return;
  const context = await shared.browser.newContext(PHONE);
  try {
    const phone = await seeded(context, await stored({ MyScorce: 120, bestRecord: 300 }));
    await phone.play();
    // Another item takes every byte the browser allows the origin.
    const room = await phone.page.evaluate(() => {
      let lo = 0, hi = 16 << 20;
      while (lo < hi) {
        const mid = Math.ceil((lo + hi) / 2);
        try { localStorage.setItem("filler", "x".repeat(mid)); lo = mid; } catch (e) { hi = mid - 1; }
      }
      localStorage.setItem("filler", "x".repeat(lo));
      return lo;
    });
    assert.ok(room > 0);
    // Every write of the store from here on, and whether the browser took it.
    await phone.page.evaluate((key) => {
      const set = Storage.prototype.setItem;
      window.storeWrites = [{ ok: true, text: localStorage.getItem(key) }];
      Storage.prototype.setItem = function (k, v) {
        if (k !== key) return set.call(this, k, v);
        try {
          set.call(this, k, v);
        } catch (e) {
          window.storeWrites.push({ ok: false });
          throw e;
        }
        window.storeWrites.push({ ok: true, text: v });
      };
    }, STORE_KEY);
    const writes = () => phone.page.evaluate(() => window.storeWrites);
    // Play until a store needs more room than there is (one that merges blocks, or a smaller
    // one after it, may fit again).
    let refused = false;
    for (let i = 0; i < 8 && !refused; i++) {
      await phone.drop();
      await pause(phone);
      refused = (await writes()).some((w) => !w.ok);
      if (!refused) await resume(phone);
    }
    assert.ok(refused, "no store needed more room than there was");
    await phone.told("can't be saved");
    const good = (await writes()).filter((w) => w.ok).pop().text;
    assert.equal((await phone.items())[STORE_KEY], good, "a refused save changed the stored one");
    const goodRecord = recordOf(good);
    assert.ok(goodRecord, "the last good save is not trusted");

    // The next visit, storage still full, comes back to the last good save, trusted.
    await phone.open(shared.server.url);
    let d = await phone.until((d) => d.panels.includes("MenuPanel"), "the menu after the reload");
    assert.equal(d.record.guideStep, 6);
    assert.equal(d.record.MyScorce, goodRecord.MyScorce);
    assert.equal(d.record.bestRecord, goodRecord.bestRecord);
    assert.deepEqual(cells(d.record), cells(goodRecord));

    // With room again the game stores as before.
    await phone.page.evaluate(() => localStorage.removeItem("filler"));
    await phone.play();
    await phone.drop();
    d = await pause(phone);
    assert.deepEqual(cells(await storedNow(phone)), cells(d.record));
    assert.deepEqual(phone.problems, []);
  } finally {
    await context.close();
  }
});

test("a tab killed while it plays keeps what the game stored", async (t) => {
  if (shared.skipped(t)) return;
  const context = await shared.browser.newContext(PHONE);
  try {
    const phone = await seeded(context, await stored({}));
    await phone.play();
    await phone.drop();
    const d = await pause(phone);
    // The renderer dies: no pagehide, no unload, nothing more runs in the page.
    const cdp = await context.newCDPSession(phone.page);
    const crashed = phone.page.waitForEvent("crash");
    cdp.send("Page.crash").catch(() => {});
    await crashed;
    const again = await Phone.open(context);
    await again.page.goto(shared.server.url + "files.json");
    await again.nonePlaying();
    await again.open(shared.server.url);
    const back = await again.until((d) => d.panels.includes("MenuPanel"), "the menu in a new tab");
    assert.equal(back.record.MyScorce, d.record.MyScorce);
    assert.deepEqual(cells(back.record), cells(d.record));
    assert.deepEqual(again.problems, []);
  } finally {
    await context.close();
  }
});

test("what an earlier page or damage left is read or kept aside, never lost", async (t) => {
  if (shared.skipped(t)) return;
  const context = await shared.browser.newContext(PHONE);
  try {
    // Pages before the one-item store kept one item per entry: read, then written as one store,
    // other sites' items on the origin left alone.
    const entries = JSON.parse((await stored({ MyScorce: 77, bestRecord: 500 }))[STORE_KEY]);
    let phone = await seeded(context, { ...entries, "another-app": "keep me" });
    let d = await phone.until((d) => d.panels.includes("MenuPanel"), "the menu");
    assert.equal(d.record.MyScorce, 77);
    assert.deepEqual(cells(d.record), cells(JSON.parse(entries.key_useInfo)));
    let items = await phone.items();
    assert.equal(recordOf(items[STORE_KEY]).bestRecord, 500, "the entries were not written as one store");
    assert.ok(!("key_useInfo" in items) && !("key_useInfo_s" in items), "the old items stay beside the store");
    assert.equal(items["another-app"], "keep me");
    assert.deepEqual(phone.problems, []);
    await phone.page.close();

    // A store item that is not a store: kept aside once (not at every visit), the player told,
    // the game fresh, and a good store written in its place.
    phone = await seeded(context, { [STORE_KEY]: '{"key_useInfo": ["cut off' });
    await phone.told("could not be read");
    d = await phone.dump();
    assert.equal(d.record.guideStep, 0);
    await phone.open(shared.server.url);
    await phone.tap("MenuPanel.OnStartGame");
    await phone.until((d) => d.record.guideStep === 0 && d.falling.length > 0, "the tutorial");
    items = await phone.items();
    const aside = Object.keys(items).filter((k) => k.startsWith(STORE_KEY + ".unreadable-"));
    assert.deepEqual(aside, [STORE_KEY + ".unreadable-1"]);
    assert.equal(items[aside[0]], '{"key_useInfo": ["cut off');
    assert.doesNotThrow(() => JSON.parse(items[STORE_KEY]));
    assert.deepEqual(phone.problems, []);
  } finally {
    await context.close();
  }
});

test("two tabs: one plays, the other is told and takes over on what was stored, no best lowered", async (t) => {
  if (shared.skipped(t)) return;
  const context = await shared.browser.newContext(PHONE);
  try {
    const a = await seeded(context, await stored({ MyScorce: 40, bestRecord: 900 }));
    await a.play();
    await a.drop();

    // A second tab starts nothing of the game and says why.
    const b = await Phone.open(context);
    await b.page.goto(shared.server.url);
    await b.page.waitForSelector("#face-button:not([hidden])", { timeout: 20000 });
    assert.match(await b.page.textContent("#face-text"), /open in another tab/);
    assert.equal(await b.page.evaluate(() => typeof window.qorbDump), "undefined");

    // The first plays on and stores; the second takes over on that.
    await a.page.bringToFront();
    await a.drop();
    const played = await pause(a);
    await b.page.bringToFront();
    await b.page.click("#face-button");
    await b.ready();
    let d = await b.until((d) => d.panels.includes("MenuPanel"), "the menu in the second tab");
    assert.equal(d.record.MyScorce, played.record.MyScorce);
    assert.deepEqual(cells(d.record), cells(played.record));
    await a.page.waitForSelector("#face-button:not([hidden])");
    assert.match(await a.page.textContent("#face-text"), /went on in another tab/);

    // Back to the first: it loads again on what the second stored.
    await b.play();
    await b.drop();
    const second = await pause(b);
    await a.page.bringToFront();
    await a.page.click("#face-button");
    await a.ready();
    d = await a.until((d) => d.panels.includes("MenuPanel"), "the menu in the first tab again");
    assert.deepEqual(cells(d.record), cells(second.record));
    assert.equal((await storedNow(a)).bestRecord, 900);

    // A save this tab did not see (a tab of a browser without Web Locks, an older page) is
    // never written over: the stale tab says so and stops saving.
    const foreign = (await stored({ MyScorce: 5, bestRecord: 2000 }))[STORE_KEY];
    await a.page.evaluate(([k, v]) => localStorage.setItem(k, v), [STORE_KEY, foreign]);
    await a.play();
    await pause(a);
    await a.told("saved in another tab");
    assert.equal((await a.items())[STORE_KEY], foreign);
    assert.deepEqual(a.problems, []);
    assert.deepEqual(b.problems, []);
  } finally {
    await context.close();
  }
});

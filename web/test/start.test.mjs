// The page's start: the game's face from the page alone before anything else arrives, every file
// the start needs asked for at once, the sounds made after the first frame, the pictures the
// build drew taken when they are there (and drawn when not), a server that sends the module with
// another type, loads that fail (a readable message, a retry that works), and no notice the
// player did not ask for.
//
//   node --test web/test/start.test.mjs     (as page.test.mjs)
import { test } from "node:test";
import assert from "node:assert/strict";
import { shareBrowser, Phone, PHONE } from "./browser.mjs";

// What the server does wrong for each path, set by each test.
let faults = new Map();
const shared = shareBrowser({ server: { alter: (path) => faults.get(path) } });

async function fresh(t) {
  faults = new Map();
  const context = await shared.browser.newContext(PHONE);
  t.after(() => context.close());
  return { context, phone: await Phone.open(context) };
}

test("the face is in the first paint, and the start asks for all it needs at once", async (t) => {
  if (shared.skipped(t)) return;
  const { context, phone } = await fresh(t);
  // Every script held back: what shows is the page's own.
  const held = [];
  await context.route(/\.js$/, (route) => { held.push(route); });
  const asked = [];
  phone.page.on("request", (r) => asked.push(new URL(r.url()).pathname));
  await phone.page.goto(shared.server.url, { waitUntil: "commit" });
  await phone.page.waitForFunction(() => performance.getEntriesByName("first-contentful-paint").length > 0);
  const face = await phone.page.evaluate(() => {
    const box = (sel) => { const r = document.querySelector(sel).getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
    return { title: document.querySelector("#face h1").textContent, h1: box("#face h1"), bar: box("#progress"), background: getComputedStyle(document.body).backgroundColor };
  });
  await phone.shot("loading-face.png");
  assert.equal(face.title, "Qorb Block");
  assert.ok(face.h1[2] > 200 && face.h1[1] > 0 && face.h1[1] < 844 / 2, `the title is not where the menu has it: ${face.h1}`);
  assert.ok(face.bar[2] > 100, "no progress bar");
  assert.equal(face.background, "rgb(35, 43, 69)");
  // The page's script, the game's code, the list of files and the assets are asked for from the
  // page itself, while every script is still held back.
  const built = JSON.parse((await (await fetch(shared.server.url + "files.json")).text()));
  const needed = built.files.map((f) => "/" + f.path).filter((p) => p === "/qorb.wasm" || p.startsWith("/assets/"));
  needed.push("/files.json", "/qorb.js");
  for (const end = Date.now() + 10000; Date.now() < end && !needed.every((p) => asked.includes(p)); ) await phone.wait(50);
  for (const p of needed) assert.ok(asked.includes(p), `${p} is not asked for until a script asks for it`);
  assert.ok(!asked.includes("/qorb.css"), "the style sheet is a round trip of its own");
  for (const r of held) await r.continue();
  await context.unroute(/\.js$/);
  await phone.ready();
  assert.deepEqual(phone.problems, []);
});

test("the sounds are made once the game is up, and none is fetched", async (t) => {
  if (shared.skipped(t)) return;
  const { phone } = await fresh(t);
  const asked = [];
  phone.page.on("request", (r) => asked.push(new URL(r.url()).pathname));
  // The sounds the page had when it marked its first frame, taken in that moment (they are made
  // soon after it).
  await phone.page.addInitScript(() => {
    new MutationObserver(() => {
      if (document.documentElement.dataset.ready === "1" && window.soundsAtFirstFrame === undefined)
        window.soundsAtFirstFrame = window.qorbSounds.loaded.length;
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ["data-ready"] });
  });
  await phone.open(shared.server.url);
  assert.equal(await phone.page.evaluate(() => window.soundsAtFirstFrame), 0, "the first frame waited for the sounds");
  await phone.page.waitForFunction(() => window.qorbSounds.loaded.length === 6, null, { timeout: 30000 });
  assert.deepEqual((await phone.page.evaluate(() => window.qorbSounds.loaded)).sort(),
    ["click", "gamecomplete", "merge", "newNum", "sfx_countdown", "sfx_down"]);
  assert.ok(!asked.some((p) => p.endsWith(".wav")), "a sound was fetched");
  // Heard after the first touch (the browser's rule for sound).
  await phone.until((d) => d.panels.includes("MenuPanel"), "the menu");
  await phone.tap("MenuPanel.OnSettings");
  await phone.settle(0.6);
  await phone.tap("SettingsPanel.OnClose");
  await phone.page.waitForFunction(() => window.qorbSounds.played > 0, null, { timeout: 5000 });
  assert.deepEqual(phone.problems, []);
});

test("without Web Audio the game starts and plays silently", async (t) => {
  if (shared.skipped(t)) return;
  const { phone } = await fresh(t);
  await phone.page.addInitScript(() => { delete window.AudioContext; delete window.webkitAudioContext; });
  await phone.open(shared.server.url);
  await phone.page.waitForFunction(() => window.qorbSounds.loaded.length === 6, null, { timeout: 30000 });
  await phone.tap("MenuPanel.OnStartGame");
  await phone.until((d) => d.record.guideStep === 0 && d.falling.length > 0, "the tutorial");
  assert.equal(await phone.page.evaluate(() => window.qorbSounds.played), 0);
  assert.deepEqual(phone.problems, []);
});

test("a module served as another type than application/wasm still starts", async (t) => {
  if (shared.skipped(t)) return;
  const { phone } = await fresh(t);
  faults.set("/qorb.wasm", { type: "application/octet-stream" });
  await phone.open(shared.server.url);
  await phone.until((d) => d.panels.includes("MenuPanel"), "the menu");
  assert.deepEqual(phone.problems, []);
});

test("the pictures the build drew start the game as it draws them; without them, or damaged, it draws its own", async (t) => {
  if (shared.skipped(t)) return;
  const looks = {};
  const cases = [
    // The start held until the page has the pack, so that it takes it (it waits for nothing).
    { what: "the pack", shows: "pack", hold: true },
    { what: "no pack", shows: "drawn", fault: { status: 404 } },
    { what: "a damaged pack", shows: "drawn", body: Buffer.from("\x1f\x8b\x08\x00not a gzip stream at all") },
  ];
  for (const c of cases) {
    await t.test(c.what, async (t) => {
      const { context, phone } = await fresh(t);
      if (c.fault) faults.set("/pictures.tar.gz", c.fault);
      if (c.body) await context.route("**/pictures.tar.gz", (route) => route.fulfill({ status: 200, contentType: "application/gzip", body: c.body }));
      if (c.hold) await context.route("**/assets/settings.json", async (route) => {
        await phone.page.waitForFunction(() => performance.getEntriesByName("qorb-pictures").length > 0, null, { timeout: 20000 });
        await route.continue();
      });
      await phone.open(shared.server.url);
      assert.equal(await phone.page.evaluate(() => window.qorbPictures), c.shows);
      await phone.until((d) => d.panels.includes("MenuPanel"), "the menu");
      await phone.settle(1.5);
      looks[c.what] = await phone.page.screenshot();
      assert.deepEqual(phone.problems, []);
    });
  }
  assert.ok(looks["the pack"].equals(looks["no pack"]), "the menu looks otherwise with the build's pictures than with the game's own");
  assert.ok(looks["a damaged pack"].equals(looks["no pack"]));
});

test("a start that fails says why in words, within the screen, and its retry starts the game", async (t) => {
  if (shared.skipped(t)) return;
  const cases = [
    { what: "the module refused", path: "/qorb.wasm", fault: { status: 503 }, says: /server answered 503 for qorb\.wasm/ },
    { what: "an asset missing", path: "/assets/settings.json", fault: { status: 404 }, says: /server answered 404 for assets\/settings\.json/ },
    { what: "the list of files missing", path: "/files.json", fault: { status: 404 }, says: /server answered 404 for files\.json/ },
    { what: "the connection lost", path: "/qorb.wasm", abort: true, says: /connection was lost/ },
  ];
  for (const c of cases) {
    await t.test(c.what, async (t) => {
      const { context, phone } = await fresh(t);
      if (c.fault) faults.set(c.path, c.fault);
      if (c.abort) await context.route("**" + c.path, (route) => route.abort("connectionreset"));
      await phone.page.goto(shared.server.url);
      await phone.page.waitForSelector("#face-button:not([hidden])", { timeout: 20000 });
      const shown = await phone.page.evaluate(() => {
        const r = document.getElementById("face-text").getBoundingClientRect();
        return { text: document.getElementById("face-text").textContent, button: document.getElementById("face-button").textContent,
          inside: r.left >= 0 && r.right <= innerWidth && r.top >= 0 && r.bottom <= innerHeight };
      });
      assert.match(shown.text, c.says);
      assert.match(shown.text, /try again/);
      assert.equal(shown.button, "Try again");
      assert.ok(shown.inside, "the message runs off the screen");
      if (c.path === "/qorb.wasm" && c.fault) await phone.shot("failed-start.png");
      // No unhandled rejection, no page error: only the browser's line for the failed request
      // and the page's own account.
      assert.deepEqual(phone.problems.filter((p) => !/Failed to load resource|could not start/.test(p)), []);
      faults.delete(c.path);
      if (c.abort) await context.unroute("**" + c.path);
      await phone.page.click("#face-button");
      await phone.ready();
      await phone.until((d) => d.panels.includes("MenuPanel"), "the menu after the retry");
    });
  }
});

test("nothing is told at the start that the player did not ask for; a reminder asked for is answered", async (t) => {
  if (shared.skipped(t)) return;
  const { phone } = await fresh(t);
  await phone.open(shared.server.url);
  await phone.until((d) => d.panels.includes("MenuPanel"), "the menu");
  await phone.settle(1.5);
  assert.deepEqual(await phone.notices(), []);
  await phone.tap("MenuPanel.OnSettings");
  await phone.settle(0.6);
  await phone.tap("SettingsPanel.OnReminder");
  await phone.told("Reminders cannot be set");
  assert.deepEqual(phone.problems, []);
});

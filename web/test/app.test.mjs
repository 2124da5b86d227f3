// The page as an app on the phone: installable (its manifest and icons as Chromium reads them),
// playing after a reload with the server gone, taking a new build cleanly (and not a half-served
// one), the back button on the menu and in a game, and the board whole through rotations.
//
//   node --test web/test/app.test.mjs       (as page.test.mjs)
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { launchProfile, shareBrowser, Phone, PHONE, root, site } from "./browser.mjs";
import { serve } from "./serve.mjs";

const shared = shareBrowser();

// A server of its own and a fresh phone, both gone after the test.
async function fresh(t, dir = site, options = PHONE) {
  const server = await serve(dir);
  const context = await shared.browser.newContext(options);
  t.after(async () => { await context.close(); await server.close(); });
  return { server, context, phone: await Phone.open(context) };
}

// Waits for the service worker to control the page, with this build's files kept.
async function kept(phone) {
  await phone.page.evaluate(() => navigator.serviceWorker.ready);
  if (!(await phone.page.evaluate(() => !!navigator.serviceWorker.controller)))
    await phone.page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 10000 });
  return phone.page.evaluate(() => caches.keys());
}

test("the manifest, its icons and the worker make the page installable, in the game's colours", async (t) => {
  if (shared.skipped(t)) return;
  // A profile of its own: Chromium installs nothing from a private window.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "qorb-install-"));
  const server = await serve(site);
  const { context, error } = await launchProfile(dir, {});
  t.after(async () => { if (context) await context.close(); await server.close(); fs.rmSync(dir, { recursive: true, force: true }); });
  if (error) { t.skip(error); return; }
  const phone = await Phone.open(context, server.url);
  await kept(phone);
  const cdp = await context.newCDPSession(phone.page);
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors, []);
  const { errors, data } = await cdp.send("Page.getAppManifest");
  assert.deepEqual(errors, []);
  const manifest = JSON.parse(data);
  assert.equal(manifest.display, "standalone");
  assert.equal(manifest.orientation, "portrait");
  assert.equal(manifest.theme_color, "#232B45");
  assert.equal(await phone.page.getAttribute('meta[name="theme-color"]', "content"), "#232B45");
  // Every icon the page names is a picture of the size it claims.
  const icons = await phone.page.evaluate(async (list) => {
    const named = [...document.querySelectorAll('link[rel~="icon"], link[rel="apple-touch-icon"]')]
      .map((l) => ({ src: l.getAttribute("href"), sizes: l.getAttribute("sizes") || "180x180" }));
    const out = [];
    for (const i of named.concat(list)) {
      const img = new Image();
      img.src = i.src;
      await img.decode();
      out.push({ src: i.src, claimed: i.sizes, drawn: img.naturalWidth + "x" + img.naturalHeight });
    }
    return out;
  }, manifest.icons);
  assert.ok(icons.some((i) => i.drawn === "512x512"), "no 512 px icon for the install");
  for (const i of icons) assert.equal(i.drawn, i.claimed, `${i.src} is not ${i.claimed}`);
  assert.deepEqual(phone.problems, []);
});

test("after the first visit a reload plays with the server gone", async (t) => {
  if (shared.skipped(t)) return;
  const { server, phone } = await fresh(t);
  await phone.open(server.url);
  await kept(phone);
  await server.close();
  await phone.open(server.url);
  await phone.until((d) => d.panels.includes("MenuPanel"), "the menu offline");
  await phone.tap("MenuPanel.OnStartGame");
  await phone.until((d) => d.record.guideStep === 0 && d.falling.length > 0, "the tutorial offline");
  await phone.settle(0.8);
  await phone.shot("offline-reload.png");
  await phone.swipe("left");
  await phone.until((d) => d.record.guideStep === 1, "a step of the tutorial offline");
  assert.deepEqual(phone.problems, []);
});

test("a new build replaces the kept one whole, and a half-served one is not taken", async (t) => {
  if (shared.skipped(t)) return;
  // A copy of the page with one change (a new build), finished as the build finishes the page.
  const build = (name, change) => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), `qorb-${name}-`));
    t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
    fs.cpSync(site, dir, { recursive: true });
    fs.copyFileSync(path.join(root, "web/page/sw.js"), path.join(dir, "sw.js"));
    fs.copyFileSync(path.join(root, "web/page/qorb.css"), path.join(dir, "qorb.css"));
    change(dir);
    execFileSync("cmake", [`-DSITE=${dir}`, "-P", path.join(root, "web/site.cmake")]);
    return dir;
  };
  const mark = (dir, text) => {
    const file = path.join(dir, "index.html");
    fs.writeFileSync(file, fs.readFileSync(file, "utf8").replace("</head>", `<meta name="build" content="${text}">\n</head>`));
  };
  const newer = build("newer", (dir) => mark(dir, "the newer build"));
  // The server half-way through putting the newer build up: its list, the older files.
  const half = build("half", (dir) => mark(dir, "the newer build"));
  fs.copyFileSync(path.join(site, "index.html"), path.join(half, "index.html"));

  const { server, context, phone } = await fresh(t);
  await phone.open(server.url);
  const first = await kept(phone);
  assert.equal(first.length, 1);
  const html = () => phone.page.evaluate(() => document.head.innerHTML);
  // The browser checks for a new worker on its own, after navigations to the page (here one in
  // another tab) and now and then while it runs. What became of the new one: installed, or
  // thrown away.
  const cdp = await context.newCDPSession(phone.page);
  await cdp.send("ServiceWorker.enable");
  let next = 1;
  const check = async () => {
    const id = String(next++);
    const settled = new Promise((resolve) => {
      const seen = (e) => {
        const v = e.versions.find((v) => v.versionId === id);
        if (!v || (v.status !== "redundant" && v.status !== "activated")) return;
        cdp.off("ServiceWorker.workerVersionUpdated", seen);
        resolve(v.status);
      };
      cdp.on("ServiceWorker.workerVersionUpdated", seen);
    });
    const other = await context.newPage();
    await other.goto(server.url);
    const status = await Promise.race([settled, phone.wait(20000).then(() => "not checked")]);
    await other.close();
    return status;
  };

  server.serveFrom(half);
  assert.equal(await check(), "redundant", "a half-served build was taken");
  assert.deepEqual(await phone.page.evaluate(() => caches.keys()), first, "a half-served build was kept");
  await phone.open(server.url);
  assert.ok(!(await html()).includes("the newer build"));
  await phone.until((d) => d.panels.includes("MenuPanel"), "the menu of the kept build");

  server.serveFrom(newer);
  assert.equal(await check(), "activated");
  const now = await phone.page.evaluate(() => caches.keys());
  assert.ok(now.length === 1 && now[0] !== first[0], `the older build's files stay beside the newer: ${now}`);
  await phone.open(server.url);
  assert.ok((await html()).includes("the newer build"), "the next start is not the newer build's");
  await phone.until((d) => d.panels.includes("MenuPanel"), "the menu of the newer build");
  assert.deepEqual(phone.problems, []);
});

test("back leaves the page from the menu, and is the game's back key in a game", async (t) => {
  if (shared.skipped(t)) return;
  const { server, phone } = await fresh(t);
  // The page opened from another page of the site.
  await phone.page.goto(server.url + "qorb.webmanifest");
  await phone.open(server.url);
  await phone.until((d) => d.panels.includes("MenuPanel"), "the menu");
  await phone.page.goBack();
  await phone.page.waitForURL(/qorb\.webmanifest$/, { timeout: 15000 });

  // In a game: back pauses, back again resumes, and the page stays.
  await phone.page.goForward();
  await phone.ready();
  await phone.until((d) => d.panels.includes("MenuPanel"), "the menu again");
  await phone.tap("MenuPanel.OnStartGame");
  await phone.until((d) => d.record.guideStep === 0 && d.falling.length > 0, "the tutorial");
  await phone.settle(0.8);
  await phone.swipe("left");
  await phone.until((d) => d.record.guideStep === 1, "a tutorial step");
  await phone.page.goBack();
  await phone.until((d) => d.panels.includes("PausePanel"), "the pause dialog by back");
  // Back closes the dialog once it takes input, as its controls do.
  await phone.control("PausePanel.OnResume");
  await phone.page.goBack();
  await phone.until((d) => !d.panels.includes("PausePanel"), "back to the game by back");
  assert.equal(new URL(phone.page.url()).pathname, "/");
  assert.deepEqual(phone.problems, []);
});

test("the first page of its tab says how to leave instead of doing nothing", async (t) => {
  if (shared.skipped(t)) return;
  const { server, context, phone: opener } = await fresh(t);
  // A tab opened on the game, as from a link or the home screen: nothing before it.
  await opener.page.goto(server.url + "qorb.webmanifest");
  const [tab] = await Promise.all([context.waitForEvent("page"), opener.page.evaluate((url) => window.open(url, "_blank", "noopener"), server.url)]);
  const phone = new Phone(tab, context);
  await phone.ready();
  await phone.until((d) => d.panels.includes("MenuPanel"), "the menu");
  assert.equal(await phone.page.evaluate(() => history.length), 2);
  await phone.page.goBack();
  await phone.told("Press back again to leave");
  assert.deepEqual(phone.problems, []);
});
test("turning the phone keeps the board whole, before and during a game", async (t) => {
  if (shared.skipped(t)) return;
  const landscape = { width: 844, height: 390 }, portrait = { width: 390, height: 844 };
  const { server, phone } = await fresh(t, site, { ...PHONE, viewport: landscape });
  await phone.open(server.url);
  // The board's outer edge (its cells half a step beyond the outer centres, and its frame) and
  // the screen's edges, in CSS pixels: what is cut off, or "" when the board is whole.
  const cut = async () => {
    const size = phone.page.viewportSize();
    const at = (r, l) => phone.locate({ board: [-3.25 + 1.3 * l, 4.55 - 1.3 * r] });
    const [a, b, c] = [await at(0, 0), await at(0, 1), await at(7, 5)];
    if (!(a && b && c)) return "the board is not on the screen";
    const edge = (b.x - a.x) * 0.75;  // half a cell and the frame around it
    const box = [a.x - edge, a.y - edge, c.x + edge, c.y + edge];
    if (!(box[0] >= 0 && box[1] >= 0 && box[2] <= size.width && box[3] <= size.height))
      return `the board (${box.map(Math.round)}) is cut off on ${size.width} x ${size.height}`;
    const canvas = await phone.page.evaluate(() => { const r = document.getElementById("game").getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; });
    if (!(canvas[0] >= 0 && canvas[1] >= 0 && canvas[2] <= size.width + 0.5 && canvas[3] <= size.height + 0.5)) return "the game runs off the screen";
    return "";
  };
  // The page lays the game out again in the frame after a resize: whole once it has.
  const whole = async (what) => {
    let problem = await cut();
    for (const end = Date.now() + 10000; problem && Date.now() < end; problem = await cut()) await phone.wait(50);
    assert.equal(problem, "", what);
  };
  await phone.tap("MenuPanel.OnStartGame");
  // The tutorial's block falls while the menu still fades out: the game in place once it is gone.
  await phone.until((d) => d.record.guideStep === 0 && d.falling.length > 0 && d.panels.includes("GamePanel") && !d.panels.includes("MenuPanel"),
    "the tutorial");
  await whole("landscape at the start");
  for (const [size, what] of [[portrait, "turned to portrait mid-game"], [landscape, "back to landscape"], [portrait, "portrait again"]]) {
    await phone.page.setViewportSize(size);
    await whole(what);
    if (size === landscape) await phone.shot("rotated-landscape.png");
  }
  await phone.shot("rotated.png");
  assert.deepEqual(phone.problems, []);
});

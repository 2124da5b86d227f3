// The page's start, for the bench (bench.mjs): each load in a fresh browser context (nothing
// cached, no service worker yet), from the local server, the phone's screen:
//   - the first face: navigation to the first contentful paint (the page's own title and bar);
//   - the first game frame at 4x CPU (CDP Emulation.setCPUThrottlingRate), the network as it is;
//   - the first face and the first game frame on Fast 3G (CDP Network.emulateNetworkConditions:
//     DevTools' preset, 562.5 ms round trip, 1.44 Mbit/s down, 675 kbit/s up), the CPU as it is;
//   - the bytes that came over the network before the first frame (as sent: compressed, headers
//     included), and the next start of a page whose service worker keeps its files.
export const FAST_3G = { offline: false, latency: 562.5, downloadThroughput: (1.6e6 / 8) * 0.9, uploadThroughput: (750e3 / 8) * 0.9 };

const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

async function load(browser, url, phone, { cpu = 1, network = null, keep = false } = {}) {
  const context = await browser.newContext(phone);
  try {
    const page = await context.newPage();
    const problems = [];
    page.on("pageerror", (e) => problems.push(e.message));
    const cdp = await context.newCDPSession(page);
    if (cpu > 1) await cdp.send("Emulation.setCPUThrottlingRate", { rate: cpu });
    if (network) {
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", network);
    }
    await page.goto(url);
    await page.waitForFunction(() => document.documentElement.dataset.ready === "1", null, { timeout: 60000 });
    const r = await page.evaluate(() => {
      const frame = window.qorbFirstFrame;
      const face = performance.getEntriesByName("first-contentful-paint")[0];
      const nav = performance.getEntriesByType("navigation")[0];
      let bytes = nav ? nav.transferSize : 0;
      for (const e of performance.getEntriesByType("resource")) if (e.responseEnd <= frame) bytes += e.transferSize;
      return { face: face ? face.startTime : NaN, frame, bytes };
    });
    if (keep) {
      // The next start, from what the service worker keeps.
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 20000 });
      await page.goto(url);
      await page.waitForFunction(() => document.documentElement.dataset.ready === "1", null, { timeout: 60000 });
      r.kept = await page.evaluate(() => window.qorbFirstFrame);
    }
    r.problems = problems;
    return r;
  } finally {
    await context.close();
  }
}

// Runs the loads; the figures and the goals they meet or miss.
export async function measureStart(browser, url, phone, loads) {
  const local = [], slow = [], shaped = [];
  for (let i = 0; i < loads; i++) local.push(await load(browser, url, phone, { keep: i === 0 }));
  for (let i = 0; i < loads; i++) slow.push(await load(browser, url, phone, { cpu: 4 }));
  for (let i = 0; i < Math.max(1, Math.ceil(loads / 3)); i++) shaped.push(await load(browser, url, phone, { network: FAST_3G }));
  const ms = (v) => Math.round(v) + " ms";
  const figures = {
    face: median(local.map((r) => r.face)), frame: median(local.map((r) => r.frame)), kept: local[0].kept,
    frame4x: median(slow.map((r) => r.frame)), face3g: median(shaped.map((r) => r.face)), frame3g: median(shaped.map((r) => r.frame)),
    bytes: Math.max(...local.map((r) => r.bytes)),
  };
  const lines = [
    `start, each load in a fresh context (median of ${loads}; Fast 3G ${shaped.length}):`,
    `  local network: first face ${ms(figures.face)}, first frame ${ms(figures.frame)}; the next start from the kept files ${ms(figures.kept)}`,
    `  4x CPU: first frame ${ms(figures.frame4x)}`,
    `  Fast 3G: first face ${ms(figures.face3g)}, first frame ${ms(figures.frame3g)}`,
    `  over the network before the first frame: ${(figures.bytes / 1024).toFixed(0)} KiB (as sent, compressed)`,
  ];
  const goals = [
    [`first face within 300 ms on a local network (${ms(figures.face)})`, figures.face <= 300],
    [`first game frame <= 1.5 s at 4x CPU (${ms(figures.frame4x)})`, figures.frame4x <= 1500],
    [`first game frame <= 3.5 s on Fast 3G (${ms(figures.frame3g)})`, figures.frame3g <= 3500],
    [`the page's bytes before the first frame <= 500 KB compressed (${(figures.bytes / 1000).toFixed(0)} KB)`, figures.bytes <= 500000],
  ];
  const problems = [...local, ...slow, ...shaped].flatMap((r) => r.problems);
  return { figures, lines, goals, problems };
}

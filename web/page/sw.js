// The page's service worker. It keeps the files of one build (the list the build writes into
// BUILD below, each with its SHA-256) in a cache named by the build's version and answers the
// page from there, so that the game starts, and plays, without a network once it was loaded.
//
// A new build is a new worker to the browser (its list differs). It is installed beside the
// running one and caches the new build's files, each checked against its digest, so that a
// server half-way through an update never leaves a mixed set (the install fails then, and the
// browser tries again later). It then takes over at once and lets go of older builds' caches:
// a page loads all it needs at its start, so one already running asks for nothing more, and the
// next start is the new build's.
const BUILD = /*build*/ null;
const CACHE = "qorb-" + BUILD.version;
const FILES = BUILD.files.map((f) => f.path).concat(["files.json"]);

async function digest(response) {
  const bytes = await response.clone().arrayBuffer();
  return [...new Uint8Array(await crypto.subtle.digest("SHA-256", bytes))].map((b) => b.toString(16).padStart(2, "0")).join("");
}

// A file of this build as the server has it now; the HTTP cache's copy only when it is the
// right one.
async function fetchChecked(f) {
  for (const cache of ["default", "reload"]) {
    const res = await fetch(new Request(f.path, { cache }));
    if (!res.ok) throw new Error(`${f.path}: ${res.status}`);
    if (!f.sha256 || (await digest(res)) === f.sha256) return res;
  }
  throw new Error(`${f.path} is not the file of build ${BUILD.version}`);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const list = BUILD.files.concat([{ path: "files.json" }]);
    try {
      const responses = await Promise.all(list.map(fetchChecked));
      const cache = await caches.open(CACHE);
      await Promise.all(responses.map((res, i) => cache.put(list[i].path, res)));
    } catch (e) {
      await caches.delete(CACHE);  // nothing of a build that is not whole
      throw e;
    }
    // Not awaited: it settles only once this worker is active, after the install.
    self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name.startsWith("qorb-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const req = event.request;
  if (req.method !== "GET") return;
  const url = new URL(req.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let path = url.pathname.slice(scope.pathname.length);
  if (path === "") path = "index.html";
  if (!FILES.includes(path)) return;
  event.respondWith((async () => {
    const hit = await caches.match(path, { cacheName: CACHE });
    return hit || fetch(req);
  })());
});

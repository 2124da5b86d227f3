// What the start needs from the server: the build's list of files (files.json, which the page
// preloads), the game's module, compiled while it arrives, and the assets as a read-only folder
// of the game's files. `progress(share)` hears how much of it has arrived (0 to 1).
//
// A server that sends the module with another type than application/wasm still starts the
// game (compiled from its bytes). What stops the start (no network, a file missing or damaged)
// throws a LoadError whose message is for the player. Every asset is needed: the settings hold
// the key the save is signed with, and the language table the texts. The sounds are not
// fetched: the game makes them (sounds.js). The pictures the build drew come if they can, and
// the start does not wait for them (loadPictures).
import { File, Directory } from "./shim/index.js";

export class LoadError extends Error {
  constructor(message, detail) {
    super(message);
    this.name = "LoadError";
    this.detail = detail;   // what the browser said, for the console
  }
}

const NO_NETWORK = "The game could not be loaded: the connection was lost or the server did not answer.";

async function get(path) {
  let res;
  try {
    res = await fetch(path);
  } catch (e) {
    throw new LoadError(NO_NETWORK, `${path}: ${e.message || e}`);
  }
  if (!res.ok) throw new LoadError(`The game could not be loaded: the server answered ${res.status} for ${path}.`, `${path}: ${res.status}`);
  return res;
}

// The body of a response, telling `arrived` of each piece.
function counted(res, arrived) {
  if (!res.body || typeof TransformStream === "undefined") return res;
  const count = new TransformStream({ transform(chunk, out) { arrived(chunk.byteLength); out.enqueue(chunk); } });
  return new Response(res.body.pipeThrough(count), { status: res.status, statusText: res.statusText, headers: res.headers });
}

export function startLoading(progress, unpack) {
  let total = 0, done = 0;
  const arrived = (n) => { done += n; if (total) progress(Math.min(1, done / total)); };
  const list = get("files.json").then((r) => r.json()).then((build) => {
    for (const f of build.files) if (f.path === "qorb.wasm" || f.path.startsWith("assets/")) total += f.size;
    return build;
  }, (e) => { throw e instanceof LoadError ? e : new LoadError("The game could not be loaded: its list of files is damaged.", String(e)); });
  const module = compileModule(arrived, list.then((b) => (b.files.find((f) => f.path === "qorb.wasm") || { size: 0 }).size, () => 0));
  const assets = list.then((build) => loadAssets(build, arrived));
  // Each is awaited by the start; a failure of one while it waits for another is not lost.
  module.catch(() => {});
  assets.catch(() => {});
  return { module, assets, pictures: loadPictures(module, unpack) };
}

// The pictures the build drew (pictures.tar.gz, pack.js), asked for once the module has arrived,
// so that they never take the network from it, and unpacked by `unpack(url)` (off the page's
// thread where it can be). The start does not wait for them: it takes them if they are here by
// then, and the game draws none of its pictures; else the game draws its own, as it does where
// they cannot be had (no pack, a damaged one, no DecompressionStream). The answer: a function
// that gives the pictures' folder once it is here, null before and where it never comes.
function loadPictures(module, unpack) {
  let folder = null;
  whenArrived("qorb.wasm", module).then(() => unpack(new URL("pictures.tar.gz", location.href).href)).then(({ bytes, files }) => {
    folder = new Directory(new Map(files.map(([name, at, size]) => [name, new File(bytes.subarray(at, at + size), { readonly: true })])));
    performance.mark("qorb-pictures");
  }, (e) => console.warn("qorb: the pictures did not come; the game draws them:", (e && e.message) || e));
  return () => folder;
}

// Resolves once the file at `name` has come whole (its resource timing is there), or when
// `otherwise` settles, whichever is first.
function whenArrived(name, otherwise) {
  return new Promise((resolve) => {
    otherwise.then(resolve, resolve);
    if (typeof PerformanceObserver === "undefined") return;
    const seen = new PerformanceObserver((list) => {
      if (!list.getEntries().some((e) => new URL(e.name).pathname.endsWith("/" + name))) return;
      seen.disconnect();
      resolve();
    });
    try { seen.observe({ type: "resource", buffered: true }); } catch (e) { /* no resource timing: the module's end */ }
  });
}

// The module is compiled as it arrives, straight from the browser's own stream: one read
// through a script (to count its bytes) slows that compile by more than the bar is worth, so
// the bar takes the module in one step.
async function compileModule(arrived, size) {
  const res = await get("qorb.wasm");
  const type = (res.headers.get("content-type") || "").split(";")[0].trim();
  try {
    let module;
    if (WebAssembly.compileStreaming && type === "application/wasm") {
      module = await WebAssembly.compileStreaming(res);
    } else {
      // Another type (some servers know no .wasm), or no streaming compile: from the bytes.
      if (type !== "application/wasm") console.warn(`qorb: qorb.wasm came as "${type}", not application/wasm; compiled from its bytes`);
      module = await WebAssembly.compile(await res.arrayBuffer());
    }
    arrived(await size);
    return module;
  } catch (e) {
    if (e instanceof WebAssembly.CompileError)
      throw new LoadError("The game could not be loaded: its code arrived damaged or this browser cannot run it.", String(e));
    throw new LoadError(NO_NETWORK, `qorb.wasm: ${e.message || e}`);
  }
}

async function loadAssets(build, arrived) {
  const assets = new Directory(new Map());
  await Promise.all(build.files.filter((f) => f.path.startsWith("assets/")).map(async (f) => {
    const res = await get(f.path);
    let bytes;
    try { bytes = new Uint8Array(await counted(res, arrived).arrayBuffer()); } catch (e) { throw new LoadError(NO_NETWORK, `${f.path}: ${e.message || e}`); }
    const parts = f.path.split("/").slice(1);
    let dir = assets;
    for (const p of parts.slice(0, -1)) {
      let next = dir.contents.get(p);
      if (!next) { next = new Directory(new Map()); dir.contents.set(p, next); }
      dir = next;
    }
    dir.contents.set(parts[parts.length - 1], new File(bytes, { readonly: true }));
  }));
  return assets;
}

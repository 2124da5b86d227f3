// What the start needs from the server: the game's module, compiled while the assets arrive,
// and the assets (listed in assets/manifest.json) as a read-only folder of the game's files.
import { File, Directory } from "./shim/index.js";

export function compileModule() {
  return (WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(fetch("qorb.wasm"))
    : fetch("qorb.wasm").then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b)));
}

export async function loadAssets() {
  const list = await (await fetch("assets/manifest.json")).json();
  const assets = new Directory(new Map());
  await Promise.all(list.map(async (path) => {
    const res = await fetch("assets/" + path);
    if (!res.ok) throw new Error("cannot load assets/" + path + ": " + res.status);
    const bytes = new Uint8Array(await res.arrayBuffer());
    const parts = path.split("/");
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

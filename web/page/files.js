// The game's files as the module sees them through WASI: /assets (fetched at start), /data
// (the data folder) and /tmp, all in memory.
import { File, Directory, PreopenDirectory } from "./shim/index.js";

export const files = { root: null, data: null };

// Makes the tree around the fetched assets; returns the preopened root for WASI.
export function makeFiles(assets) {
  files.data = new Directory(new Map());
  const root = new PreopenDirectory("/", new Map([["assets", assets], ["data", files.data], ["tmp", new Directory(new Map())]]));
  files.root = root.dir;
  return root;
}

function lookUp(path, create) {
  const parts = path.split("/").filter((p) => p && p !== ".");
  let dir = files.root;
  for (let i = 0; i < parts.length - 1; i++) {
    let next = dir.contents.get(parts[i]);
    if (!next) {
      if (!create) return null;
      next = new Directory(new Map());
      dir.contents.set(parts[i], next);
    }
    if (!(next instanceof Directory)) return null;
    dir = next;
  }
  const name = parts[parts.length - 1];
  if (create && !dir.contents.has(name)) dir.contents.set(name, new File(new Uint8Array(0)));
  return dir.contents.get(name) || null;
}
export function readFile(path) {
  const f = lookUp(path, false);
  return f instanceof File ? f.data : null;
}
export function writeFile(path, bytes) {
  const f = lookUp(path, true);
  if (f instanceof File) f.data = bytes;
  return f instanceof File;
}

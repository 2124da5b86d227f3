// The pictures' pack (pictures.tar.gz: tools/picgen's folder, packed by web/pictures.mjs):
// fetched, inflated and split into its files, by the drawing worker where there is one (the
// work stays off the page's thread, which is busy starting the game) or else by the page.

// The pack at `url` as one buffer and where each file lies in it: { bytes, files: [[name, at,
// size], ...] }. Throws where the pack cannot be had or is damaged, or the browser cannot
// inflate it.
export async function unpack(url) {
  if (typeof DecompressionStream === "undefined") throw new Error("this browser cannot inflate the pack");
  const res = await fetch(url);
  if (!res.ok || !res.body) throw new Error(`the server answered ${res.status} for ${url}`);
  const bytes = new Uint8Array(await new Response(res.body.pipeThrough(new DecompressionStream("gzip"))).arrayBuffer());
  return { bytes, files: untar(bytes) };
}

// The regular files of a tar archive (ustar, as web/pictures.mjs writes it), each [name, at,
// size]. A damaged archive throws.
export function untar(bytes) {
  const text = (at, len) => {
    let s = "";
    for (let i = at; i < at + len && bytes[i]; i++) s += String.fromCharCode(bytes[i]);
    return s;
  };
  const files = [];
  for (let at = 0; at + 512 <= bytes.length;) {
    let empty = true;
    for (let i = at; i < at + 512 && empty; i++) empty = bytes[i] === 0;
    if (empty) return files;
    const name = text(at, 100), size = parseInt(text(at + 124, 12).trim(), 8), type = text(at + 156, 1);
    if (!name || !(size >= 0) || at + 512 + size > bytes.length) throw new Error("the pictures' pack is damaged");
    if ((type === "0" || type === "") && !name.includes("/")) files.push([name, at + 512, size]);
    at += 512 + Math.ceil(size / 512) * 512;
  }
  throw new Error("the pictures' pack is cut short");
}

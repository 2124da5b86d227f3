// The game's module once it is instantiated: its exports and its memory, and texts passed in
// and out of that memory (UTF-8; the module's strings end with a zero byte).
export const game = { exports: null, memory: null };

const utf8 = new TextDecoder("utf-8");
const encoder = new TextEncoder();

export function text(ptr, len) { return utf8.decode(new Uint8Array(game.memory.buffer, ptr, len)); }
export function cString(ptr) {
  const bytes = new Uint8Array(game.memory.buffer, ptr);
  let end = 0;
  while (bytes[end] !== 0) end++;
  return utf8.decode(bytes.subarray(0, end));
}
// A copy of `s` in the module's memory (from web_alloc; the caller gives it back with web_free).
export function allocString(s) {
  const bytes = encoder.encode(s);
  const p = game.exports.web_alloc(bytes.length + 1);
  const view = new Uint8Array(game.memory.buffer, p, bytes.length + 1);
  view.set(bytes);
  view[bytes.length] = 0;
  return p;
}

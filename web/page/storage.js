// The page's local storage. The preference store lives in one item, "qorb-page:prefs.json",
// whose text is what prefs.json holds on the desktop (the same entries, keys and digests): one
// setItem replaces it whole or, when the browser refuses it (storage full), leaves the last
// good one as it was. Earlier versions of the page kept one item per entry; those are read when
// there is no store item yet and removed once the store item is written.
//
// A tab writes the store only over the text it last read or wrote itself: when another tab
// (or an older page) has saved in between, the write is not made, so a stale tab never puts an
// older game over a newer one (or lowers a best). Which tab plays is settled in players.js.
//
// Some files of the game's data folder outlive the page too: the leaderboard, and the records
// the game could not trust or read, kept aside as on the desktop. They are mirrored into items
// of their own under "qorb-page:" + their name. With site data blocked nothing is read or kept.
import { File } from "./shim/index.js";
import { allocString, text } from "./module.js";
import { files } from "./files.js";

const PAGE_KEYS = "qorb-page:";          // items the page keeps for itself
const STORE_KEY = PAGE_KEYS + "prefs.json";
const ENTRY_KEYS = "key_";               // the store's entries, as items of earlier versions
const KEPT_FILES = /^(leaderboard\.json|useInfo-(untrusted|unreadable)-[0-9a-f]+(-\d+)?\.json)$/;

// What write() answers the module.
const WRITTEN = 0, REFUSED = 1, TAKEN = 2;

const utf8 = new TextDecoder("utf-8");
const encoder = new TextEncoder();

let storage = null;      // localStorage, or null while it cannot be used
let blocked = "";        // why it cannot, for the log
let lastText = null;     // the store item as this tab last read or wrote it (null: none there)
let oldKeys = [];        // items of the per-entry layout, removed once the store item is written

// Opens localStorage; false (and the reason kept) when the browser does not let the page use it
// (site data blocked: reading the property itself throws).
export function openStorage() {
  try {
    storage = window.localStorage;
    storage.getItem(STORE_KEY);
    return true;
  } catch (e) {
    storage = null;
    blocked = (e && e.message) || String(e);
    console.warn("qorb: local storage cannot be used:", blocked);
    return false;
  }
}
export function storageBlocked() { return storage === null; }

// The data folder's kept files, back from their items.
export function restoreKeptFiles() {
  if (!storage) return;
  for (let i = 0; i < storage.length; i++) {
    const k = storage.key(i);
    if (k === null || !k.startsWith(PAGE_KEYS)) continue;
    const name = k.slice(PAGE_KEYS.length);
    if (!KEPT_FILES.test(name)) continue;
    const f = new File(encoder.encode(storage.getItem(k)));
    files.data.contents.set(name, f);
    keptSeen.set(name, f.data);
  }
}
// Mirrors the kept files the game changed since the last call.
const keptSeen = new Map();
export function keepFiles() {
  if (!storage) return;
  for (const [name, f] of files.data.contents) {
    if (!(f instanceof File) || !KEPT_FILES.test(name) || keptSeen.get(name) === f.data) continue;
    keptSeen.set(name, f.data);
    try { storage.setItem(PAGE_KEYS + name, utf8.decode(f.data)); } catch (e) { console.warn("qorb: cannot keep", name, e); }
  }
}

function read() {
  if (!storage) return { blocked };
  let t;
  try { t = storage.getItem(STORE_KEY); } catch (e) { return { blocked: (e && e.message) || String(e) }; }
  lastText = t;
  oldKeys = [];
  if (t !== null) return { store: t };
  // No store item yet: the entries of the per-entry layout, if a page of an earlier version
  // left some.
  const entries = {};
  for (let i = 0; i < storage.length; i++) {
    const k = storage.key(i);
    if (k !== null && k.startsWith(ENTRY_KEYS)) entries[k] = storage.getItem(k);
  }
  oldKeys = Object.keys(entries);
  return oldKeys.length ? { entries } : {};
}

function write(t) {
  if (!storage) return REFUSED;
  try {
    if (storage.getItem(STORE_KEY) !== lastText) return TAKEN;
    storage.setItem(STORE_KEY, t);
  } catch (e) {
    console.warn("qorb: the store was not written:", (e && e.name) || e);
    return REFUSED;
  }
  lastText = t;
  for (const k of oldKeys) { try { storage.removeItem(k); } catch (e) { /* left for the next write */ } }
  oldKeys = [];
  return WRITTEN;
}

// Copies the store item aside (it could not be read) under the first free name
// "qorb-page:prefs.json.unreadable-N", or finds the copy an earlier visit made of the same
// text; the name, or "" when it could not be kept.
function setAside() {
  if (!storage || lastText === null) return "";
  for (let n = 1; n < 1000; n++) {
    const k = STORE_KEY + ".unreadable-" + n;
    let old;
    try { old = storage.getItem(k); } catch (e) { return ""; }
    if (old === lastText) return k;
    if (old !== null) continue;
    try { storage.setItem(k, lastText); return k; } catch (e) { return ""; }
  }
  return "";
}

// The items that hold a store of these entries (for tests and tools that set up a game).
export function storeItems(entries) { return { [STORE_KEY]: JSON.stringify(entries) }; }

// The module's imports for its preference store (engine/web/Page.cpp, LocalStorageStore).
export const storageImports = {
  // {"store": text} (the store item), {"entries": {...}} (the per-entry layout), {} (nothing
  // stored) or {"blocked": why}; in memory from web_alloc, freed by the caller.
  storage_read() { return allocString(JSON.stringify(read())); },
  storage_write(p, n) { return write(text(p, n)); },
  storage_set_aside() { return allocString(setAside()); },
};

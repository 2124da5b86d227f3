// The page's local storage: the preference store's entries (one item per entry, the same keys
// and values as prefs.json on the desktop), and the data folder's files that outlive the page.
import { File } from "./shim/index.js";
import { allocString, text } from "./module.js";
import { files } from "./files.js";

const PAGE_KEYS = "qorb-page:";            // localStorage items the page keeps for itself
const KEPT_FILES = ["leaderboard.json"];   // data-folder files kept across visits

const utf8 = new TextDecoder("utf-8");
const encoder = new TextEncoder();

// Files of the data folder that outlive the page are mirrored into localStorage.
const keptSeen = new Map();
export function restoreKeptFiles() {
  for (const name of KEPT_FILES) {
    const t = localStorage.getItem(PAGE_KEYS + name);
    if (t !== null) files.data.contents.set(name, new File(encoder.encode(t)));
  }
}
export function keepFiles() {
  for (const name of KEPT_FILES) {
    const f = files.data.contents.get(name);
    if (!(f instanceof File) || keptSeen.get(name) === f.data) continue;
    keptSeen.set(name, f.data);
    try { localStorage.setItem(PAGE_KEYS + name, utf8.decode(f.data)); } catch (e) { console.warn("qorb: cannot keep", name, e); }
  }
}

// The module's imports for its preference store.
export const storageImports = {
  storage_read() {
    const all = {};
    try {
      for (let i = 0; i < localStorage.length; i++) {
        const k = localStorage.key(i);
        if (k !== null && !k.startsWith(PAGE_KEYS)) all[k] = localStorage.getItem(k);
      }
    } catch (e) { console.warn("qorb: localStorage cannot be read", e); }
    return allocString(JSON.stringify(all));
  },
  storage_set(kp, kn, vp, vn) {
    try { localStorage.setItem(text(kp, kn), text(vp, vn)); return 1; } catch (e) { return 0; }
  },
  storage_remove(kp, kn) { try { localStorage.removeItem(text(kp, kn)); } catch (e) { /* nothing kept */ } },
};

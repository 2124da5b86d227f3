// The browser's back (a phone's back gesture) is the game's back key while the game has
// somewhere to go back to: an entry of the page's own in the tab's history stands between the
// player and leaving, put back after each back the game takes. On the menu the back leaves, as
// it leaves the app on a phone: once the game has had it (its menu saves), the page goes back
// out of itself, or, where it is the first page of the tab and there is nothing to go back to,
// says that the next back leaves. A key that is the game's back (Escape) never leaves the page.
import { notify } from "./notices.js";

const GUARD = "qorb-back";

let guarded = false;    // the page's entry is the current one
let backing = false;    // a back from the history goes to the game in its next frame
let leaving = false;    // the game left on that back
let firstPage = false;  // nothing before the page in the tab's history

function push() {
  history.pushState({ [GUARD]: true, firstPage }, "");
  guarded = true;
}

// `sendBack` hands the back key to the game and says whether it leaves the game.
export function guardBack(sendBack) {
  if (history.state && history.state[GUARD]) {
    // A reload on the page's own entry: it stays, and what it knew of the tab.
    firstPage = !!history.state.firstPage;
    guarded = true;
  } else {
    firstPage = history.length <= 1;
    push();
  }
  window.addEventListener("popstate", (e) => {
    guarded = !!(e.state && e.state[GUARD]);
    if (guarded || leaving) return;  // forward onto the entry, or the back that leaves
    backing = true;
    leaving = sendBack();
  });
}

// After each of the game's frames.
export function afterFrame() {
  if (!backing) return;
  backing = false;
  if (!leaving) { push(); return; }
  if (firstPage) notify("Press back again to leave.");
  else history.back();
}

// A touch or a key: the player stays after all, and the entry comes back.
export function playerHere() {
  if (guarded || backing) return;
  leaving = false;
  push();
}

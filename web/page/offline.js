// Keeps the game for playing offline: registers the service worker (sw.js), which caches this
// build's files and answers the next starts from them. Asked for once the game is running, so
// that it does not take the network from the start.
export function keepOffline() {
  if (!("serviceWorker" in navigator)) return;
  try {
    navigator.serviceWorker.register("sw.js", { updateViaCache: "none" }).catch((e) => {
      console.warn("qorb: the game cannot be kept for offline play:", (e && e.message) || e);
    });
  } catch (e) {
    console.warn("qorb: the game cannot be kept for offline play:", (e && e.message) || e);
  }
}

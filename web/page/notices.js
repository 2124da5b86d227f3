// Messages for the player, shown over the game for a few seconds.
const noticeBox = document.getElementById("notice");

// Every message of this visit, for tests and tools.
const told = [];
window.qorbNotices = told;

let noticeTimer = 0;
export function notify(message) {
  told.push(message);
  noticeBox.textContent = message;
  noticeBox.classList.add("shown");
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(() => noticeBox.classList.remove("shown"), 4500);
}

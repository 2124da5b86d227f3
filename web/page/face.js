// The game's face until its first frame (index.html's #face, drawn by the page alone): a bar of
// what has arrived, a message, a button. Once the game draws, the face goes; it comes back for
// what stops the game in this tab (a failed start, another tab playing).
const face = document.getElementById("face");
const bar = document.getElementById("progress");
const fill = bar.firstElementChild;
const message = document.getElementById("face-text");
const button = document.getElementById("face-button");

// How much has arrived (0 to 1); the bar follows at the next paint, however often it is told.
let shown = -1, wanted = 0, painting = false;
export function showProgress(share) {
  wanted = Math.round(Math.max(0, Math.min(1, share)) * 100);
  if (painting) return;
  painting = true;
  requestAnimationFrame(() => {
    painting = false;
    if (wanted === shown) return;
    shown = wanted;
    fill.style.width = shown + "%";
    bar.setAttribute("aria-valuenow", String(shown));
  });
}

// The face with `text`, and a button `label` that calls `onPress` (none when `label` is empty).
export function showFace(text, label = "", onPress = null) {
  face.classList.remove("gone");
  face.classList.toggle("stopped", !!text);
  message.textContent = text;
  button.hidden = !label;
  button.textContent = label;
  button.onclick = label ? () => { button.disabled = true; onPress(); } : null;
  button.disabled = false;
  if (label) button.focus();
}

export function hideFace() { face.classList.add("gone"); }

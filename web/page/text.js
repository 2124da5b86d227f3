// Texts on the page: the fonts, how wide a line is in them, and where each line of a text item
// goes. The module breaks texts into lines by the engine's rule (engine/TextLayout.h), measuring
// with measureText; both renderers place the lines the same way, here.

// DejaVu Sans's metrics, the desktop's font: ascent and line height per pixel of size.
export const ASCENT = 0.928, LINE = 1.164;
const FONTS = '"DejaVu Sans", Verdana, "Noto Sans", "Noto Sans CJK SC", "PingFang SC", "Microsoft YaHei", sans-serif';

const measuring = (typeof OffscreenCanvas !== "undefined" ? new OffscreenCanvas(1, 1) : document.createElement("canvas")).getContext("2d");
const widths = new Map();   // font|text -> width
const layouts = new Map();  // font|text -> lines

export function fontOf(px, bold) { return (bold ? "bold " : "") + px.toFixed(2) + "px " + FONTS; }

function widthOf(font, s) {
  const key = font + "|" + s;
  let w = widths.get(key);
  if (w === undefined) {
    if (widths.size > 4000) widths.clear();
    measuring.font = font;
    w = measuring.measureText(s).width;
    widths.set(key, w);
  }
  return w;
}

// The width in device pixels of a line of text at `px` in the page's fonts.
export function measureText(s, px, bold) { return widthOf(fontOf(px, bold), s); }

// The lines of a text as the module sent them ('\n' between), each with its width.
function linesOf(font, s) {
  const key = font + "|" + s;
  let lines = layouts.get(key);
  if (lines) return lines;
  if (layouts.size > 2000) layouts.clear();
  lines = s.split("\n").map((t) => ({ t, w: widthOf(font, t) }));
  layouts.set(key, lines);
  return lines;
}

// A text item's lines, each with where its baseline starts (`x`, `y`: device pixels from the
// item's centre, before the item's rotation): the block of lines aligned in the item's box (or
// at its centre when it has none) by its anchor, each line aligned within the block.
export function placeText(it, s, out) {
  const px = it.fontPx, align = it.align, bw = it.width, bh = it.height;
  const font = fontOf(px, it.textFlags & 1);
  const lines = linesOf(font, s);
  const ha = align % 3, va = Math.floor(align / 3);
  let w = 1;
  for (const l of lines) w = Math.max(w, l.w);
  const h = lines.length * LINE * px;
  let x, y;
  if (bw > 0 || bh > 0) {
    x = ha === 0 ? -bw / 2 : ha === 2 ? bw / 2 - w : -w / 2;
    y = va === 0 ? -bh / 2 : va === 2 ? bh / 2 - h : -h / 2;
  } else {
    x = ha === 0 ? 0 : ha === 2 ? -w : -w / 2;
    y = va === 0 ? 0 : va === 2 ? -h : -h / 2;
  }
  out.font = font;
  out.px = px;
  out.lines.length = 0;
  lines.forEach((l, i) => {
    if (!l.t) return;
    const lx = ha === 1 ? (w - l.w) / 2 : ha === 2 ? w - l.w : 0;
    out.lines.push({ t: l.t, w: l.w, x: x + lx, y: y + i * LINE * px + ASCENT * px });
  });
  return out;
}

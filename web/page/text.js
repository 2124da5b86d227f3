// Texts on the page: the fonts, how wide a line is in them, and where each line of a text item
// goes. The module breaks texts into lines by the engine's rule (engine/TextLayout.h), measuring
// with measureText; both renderers place the lines the same way, here.
//
// A text is shaped in its font at the nearest of a few sizes (SIZE_STEPS to a doubling) and
// drawn scaled to its own size, and measured the same way. A size that changes every frame (a
// dialog that pops in) then reuses the browser's font at that size instead of making a font
// for every frame, each costing about a millisecond per text; the glyphs are still drawn at the
// size they show.

// DejaVu Sans's metrics, the desktop's font: ascent and line height per pixel of size.
export const ASCENT = 0.928, LINE = 1.164;
const FONTS = '"DejaVu Sans", Verdana, "Noto Sans", "Noto Sans CJK SC", "PingFang SC", "Microsoft YaHei", sans-serif';

const measuring = (typeof OffscreenCanvas !== "undefined" ? new OffscreenCanvas(1, 1) : document.createElement("canvas")).getContext("2d");
const widths = new Map();   // font|text -> width
const layouts = new Map();  // font|text -> lines

const SIZE_STEPS = 4;
// The size a text of `px` is shaped at: within 2.2 % of it.
export function shapedSize(px) { return 2 ** (Math.round(Math.log2(px) * SIZE_STEPS) / SIZE_STEPS); }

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
export function measureText(s, px, bold) {
  const at = shapedSize(px);
  return widthOf(fontOf(at, bold), s) * (px / at);
}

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
// item's centre, before the item's rotation) and its width: the block of lines aligned in the
// item's box (or at its centre when it has none) by its anchor, each line aligned within the
// block. Also the font they are drawn in (`font`) and the scale it is drawn at (`scale`).
export function placeText(it, s, out) {
  const px = it.fontPx, align = it.align, bw = it.width, bh = it.height;
  const at = shapedSize(px), scale = px / at;
  const font = fontOf(at, it.textFlags & 1);
  const lines = linesOf(font, s);
  const ha = align % 3, va = Math.floor(align / 3);
  let w = 1;
  for (const l of lines) w = Math.max(w, l.w * scale);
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
  out.scale = scale;
  out.lines.length = 0;
  lines.forEach((l, i) => {
    if (!l.t) return;
    const lw = l.w * scale, lx = ha === 1 ? (w - lw) / 2 : ha === 2 ? w - lw : 0;
    out.lines.push({ t: l.t, w: lw, x: x + lx, y: y + i * LINE * px + ASCENT * px });
  });
  return out;
}

// The records the game's module hands the page each frame, read by name. The module describes
// them (web_layout, engine/web/Page.cpp): each record's field names in word order, and the keys
// it knows with their numbers. Nothing here depends on where a field sits; a field the page
// reads that the module does not write stops the start with a message naming it.

// The word offset of every field of a record, as an object whose every read must name a field.
function fields(names, what) {
  if (!Array.isArray(names)) throw new Error(`the game's module does not describe its ${what}`);
  const at = new Map(names.map((n, i) => [n, i]));
  return new Proxy({}, {
    get(_, name) {
      if (!at.has(name)) throw new Error(`the game's module has no field "${String(name)}" in its ${what}`);
      return at.get(name);
    },
  });
}

// Readers for the module's layout (the parsed JSON of web_layout).
export function readers(layout) {
  const h = fields(layout.header, "frame header");
  const { itemCount, items, strings, stringsLength, uploadCount, uploads, releasedCount, released,
    backgroundRed, backgroundGreen, backgroundBlue } = h;
  const u = fields(layout.upload, "picture upload");
  const { id, width: upWidth, height: upHeight, pixels, borderLeft, borderBottom, borderRight, borderTop } = u;
  const i = fields(layout.item, "draw item");
  const { kind, centerX, centerY, width, height, rotation, red, green, blue, alpha, picture, fill, fillAmount,
    fillClockwise, clipped, clipX, clipY, clipW, clipH, slice, fontPx, textFlags, align, textAt, textLength } = i;
  const itemWords = layout.item.length, uploadBytes = layout.upload.length * 4;
  if (!layout.keys || typeof layout.keys !== "object") throw new Error("the game's module does not name its keys");
  const word = (view, at, k) => view.getUint32(at + k * 4, true);
  const real = (view, at, k) => view.getFloat32(at + k * 4, true);
  return {
    keys: layout.keys,
    itemWords,
    // Where an item's text starts in the frame's strings: the one word two frames may hold
    // differently for the same item (a text added before it moves it).
    itemTextAt: textAt,
    uploadBytes,
    // The frame's header at `at` in the module's memory.
    header(view, at) {
      return {
        itemCount: word(view, at, itemCount), items: word(view, at, items), strings: word(view, at, strings),
        stringsLength: word(view, at, stringsLength), uploadCount: word(view, at, uploadCount),
        uploads: word(view, at, uploads), releasedCount: word(view, at, releasedCount), released: word(view, at, released),
        background: [real(view, at, backgroundRed), real(view, at, backgroundGreen), real(view, at, backgroundBlue)],
      };
    },
    // The n-th picture sent with the frame, its array of uploads at `at`.
    upload(view, at, n) {
      const o = at + n * uploadBytes;
      return {
        id: word(view, o, id), width: word(view, o, upWidth), height: word(view, o, upHeight), pixels: word(view, o, pixels),
        border: [real(view, o, borderLeft), real(view, o, borderBottom), real(view, o, borderRight), real(view, o, borderTop)],
      };
    },
    // The n-th draw item of the frame's items `f` (a Float32Array over them) into `it`.
    item(f, n, it) {
      const o = n * itemWords;
      it.kind = f[o + kind]; it.centerX = f[o + centerX]; it.centerY = f[o + centerY];
      it.width = f[o + width]; it.height = f[o + height]; it.rotation = f[o + rotation];
      it.red = f[o + red]; it.green = f[o + green]; it.blue = f[o + blue]; it.alpha = f[o + alpha];
      it.picture = f[o + picture]; it.fill = f[o + fill]; it.fillAmount = f[o + fillAmount];
      it.fillClockwise = f[o + fillClockwise] > 0;
      it.clipped = f[o + clipped] > 0; it.clipX = f[o + clipX]; it.clipY = f[o + clipY];
      it.clipW = f[o + clipW]; it.clipH = f[o + clipH];
      it.slice = f[o + slice]; it.fontPx = f[o + fontPx]; it.textFlags = f[o + textFlags]; it.align = f[o + align];
      it.textAt = f[o + textAt]; it.textLength = f[o + textLength];
      return it;
    },
  };
}

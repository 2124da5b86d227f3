// Packs the pictures the build drew (tools/picgen's folder: pictures.tsv and its PNG files) into
// one file for the page: a tar archive (ustar) compressed with gzip. One request, compressed
// whatever the host does with its type (the PNGs are stored, not compressed, for a fast read),
// and the same bytes from the same pictures: no times, owners or modes of the build machine.
//
//   node web/pictures.mjs DIR OUT      (web/CMakeLists.txt runs it)
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const [dir, out] = process.argv.slice(2);
if (!dir || !out) {
  console.error("usage: node web/pictures.mjs DIR OUT");
  process.exit(2);
}
const manifest = fs.readFileSync(path.join(dir, "pictures.tsv"));
// The manifest first, then the files it names, in its order.
const names = ["pictures.tsv"];
for (const line of manifest.toString("utf8").split("\n")) {
  if (!line || line.startsWith("#")) continue;
  const file = line.split("\t")[1];
  if (!file || file.includes("/") || Buffer.byteLength(file) > 99) throw new Error(`pictures.tsv names "${file}"`);
  names.push(file);
}

function header(name, size) {
  const h = Buffer.alloc(512);
  const put = (at, len, text) => h.write(text, at, len, "ascii");
  put(0, 100, name);
  put(100, 8, "0000644\0");
  put(108, 8, "0000000\0");
  put(116, 8, "0000000\0");
  put(124, 12, size.toString(8).padStart(11, "0") + "\0");
  put(136, 12, "00000000000\0");
  h.fill(0x20, 148, 156);  // the checksum counts its own field as spaces
  put(156, 1, "0");
  put(257, 8, "ustar\u000000");
  let sum = 0;
  for (const b of h) sum += b;
  put(148, 8, sum.toString(8).padStart(6, "0") + "\0 ");
  return h;
}
const parts = [];
for (const name of names) {
  const data = name === "pictures.tsv" ? manifest : fs.readFileSync(path.join(dir, name));
  parts.push(header(name, data.length), data, Buffer.alloc((512 - (data.length % 512)) % 512));
}
parts.push(Buffer.alloc(1024));
fs.writeFileSync(out, zlib.gzipSync(Buffer.concat(parts), { level: 9 }));

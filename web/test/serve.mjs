// A small static server for the page's folder, on 127.0.0.1 at a free port. Used by the browser
// tests and the bench; `node web/test/serve.mjs build/web/site [port]` serves it by hand.
//
// Tests make it misbehave the way real servers do with `alter(path)`: it may answer
// { status } (a missing file, a server error), { type } (another content type), or nothing
// (the file as it is). `requests` counts what was asked for, by path; `serveFrom(dir)` serves
// another folder from then on (a new build); `warm()` compresses every file at once.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8", ".json": "application/json", ".wasm": "application/wasm", ".wav": "audio/wav",
  ".png": "image/png", ".txt": "text/plain; charset=utf-8", ".csv": "text/csv; charset=utf-8",
  ".webmanifest": "application/manifest+json",
};

// Files compressed the way a static host serves them (Brotli where the browser takes it, else
// gzip, each at its best), once per content.
const packed = new Map();
function compressed(file, data, encoding) {
  const key = encoding + " " + file;
  const kept = packed.get(key);
  if (kept && kept.raw.equals(data)) return kept.body;
  const body = encoding === "br"
    ? zlib.brotliCompressSync(data, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length } })
    : zlib.gzipSync(data, { level: 9 });
  packed.set(key, { raw: data, body });
  return body;
}

export function serve(root, port = 0, { alter = () => null } = {}) {
  let base = path.resolve(root);
  const requests = new Map();
  const server = http.createServer((req, res) => {
    let rel;
    try { rel = decodeURIComponent(new URL(req.url, "http://x").pathname); } catch { res.writeHead(400).end(); return; }
    if (rel.endsWith("/")) rel += "index.html";
    requests.set(rel, (requests.get(rel) || 0) + 1);
    const change = alter(rel) || {};
    if (change.status) { res.writeHead(change.status, { "content-type": "text/plain" }).end("refused by the test"); return; }
    const file = path.resolve(base, "." + rel);
    if (file !== base && !file.startsWith(base + path.sep)) { res.writeHead(403).end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404, { "content-type": "text/plain" }).end("not found"); return; }
      const type = change.type || TYPES[path.extname(file).toLowerCase()] || "application/octet-stream";
      const headers = { "content-type": type, "cache-control": "no-cache", vary: "accept-encoding" };
      const accepts = req.headers["accept-encoding"] || "";
      const encoding = /\bbr\b/.test(accepts) ? "br" : /\bgzip\b/.test(accepts) ? "gzip" : "";
      if (encoding) {
        headers["content-encoding"] = encoding;
        data = compressed(file, data, encoding);
      }
      res.writeHead(200, headers).end(data);
    });
  });
  const sockets = new Set();
  server.on("connection", (s) => { sockets.add(s); s.on("close", () => sockets.delete(s)); });
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () => {
    resolve({
      server, requests, url: `http://127.0.0.1:${server.address().port}/`,
      serveFrom: (dir) => { base = path.resolve(dir); },
      // Compresses every file now, as a host that keeps them compressed has them (for timings).
      warm: () => {
        const walk = (d) => fs.readdirSync(d, { withFileTypes: true }).flatMap((e) => e.isDirectory() ? walk(path.join(d, e.name)) : [path.join(d, e.name)]);
        for (const f of walk(base)) for (const e of ["br", "gzip"]) compressed(f, fs.readFileSync(f), e);
      },
      // Closes the server and every connection the browser keeps open to it.
      close: () => new Promise((r) => { server.close(r); for (const s of sockets) s.destroy(); }),
    });
  }));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const root = process.argv[2] || "build/web/site";
  serve(root, Number(process.argv[3] || 8080)).then((s) => console.log(`serving ${root} at ${s.url}`));
}

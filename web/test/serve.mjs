// A small static server for the page's folder, on 127.0.0.1 at a free port. Used by the browser
// tests and the bench; `node web/test/serve.mjs build/web/site [port]` serves it by hand.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8", ".json": "application/json", ".wasm": "application/wasm", ".wav": "audio/wav",
  ".png": "image/png", ".txt": "text/plain; charset=utf-8", ".csv": "text/csv; charset=utf-8",
};

export function serve(root, port = 0) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    let rel;
    try { rel = decodeURIComponent(new URL(req.url, "http://x").pathname); } catch { res.writeHead(400).end(); return; }
    if (rel.endsWith("/")) rel += "index.html";
    const file = path.resolve(base, "." + rel);
    if (file !== base && !file.startsWith(base + path.sep)) { res.writeHead(403).end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404, { "content-type": "text/plain" }).end("not found"); return; }
      const type = TYPES[path.extname(file).toLowerCase()] || "application/octet-stream";
      const headers = { "content-type": type, "cache-control": "no-cache" };
      if (/\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
        headers["content-encoding"] = "gzip";
        data = zlib.gzipSync(data, { level: 9 });
      }
      res.writeHead(200, headers).end(data);
    });
  });
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () => {
    resolve({ server, url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r)) });
  }));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const root = process.argv[2] || "build/web/site";
  serve(root, Number(process.argv[3] || 8080)).then((s) => console.log(`serving ${root} at ${s.url}`));
}

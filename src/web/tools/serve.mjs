// Serves a folder over HTTP on 127.0.0.1, for trying the web build locally and for its browser
// test: node serve.mjs DIR [PORT] (port 0 picks a free one). Only GET and HEAD of files inside
// the folder; every answer says to revalidate, so a rebuilt site shows on the next reload, unless
// it is asked to answer as most hosts do, letting browsers keep each file for a while. Text and
// the .wasm go out compressed, as hosts send them: brotli to a browser that takes it, else gzip.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";

// Compressed copies of the files, made once for each version of a file.
const compressed = new Map();
const compressible = new Set([".html", ".js", ".mjs", ".wasm", ".ttf", ".webmanifest", ".json"]);

function encodingFor(request, file) {
  if (!compressible.has(path.extname(file))) return null;
  const accepted = String(request.headers["accept-encoding"] || "");
  if (/\bbr\b/.test(accepted)) return "br";
  if (/\bgzip\b/.test(accepted)) return "gzip";
  return null;
}

// The file's bytes in that encoding, at the quality hosts compress with on the fly.
function compressedFile(file, stat, encoding) {
  const key = `${file}\0${stat.mtimeMs}\0${stat.size}\0${encoding}`;
  let bytes = compressed.get(key);
  if (!bytes) {
    const raw = fs.readFileSync(file);
    bytes = encoding === "br"
      ? zlib.brotliCompressSync(raw, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 5 } })
      : zlib.gzipSync(raw, { level: 6 });
    compressed.set(key, bytes);
  }
  return bytes;
}

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".ttf": "font/ttf",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
  ".png": "image/png",
};

/// Starts serving `dir`; resolves to { server, url } once it listens. With `maxAge` (seconds)
/// every answer says `Cache-Control: max-age=N` instead of `no-cache`; `onRequest` hears the
/// path of every request.
export function serve(dir, port = 0, { maxAge, onRequest } = {}) {
  const cacheControl = maxAge === undefined ? "no-cache" : `max-age=${maxAge}`;
  const root = path.resolve(dir);
  const server = http.createServer((request, response) => {
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    onRequest?.(name);
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(root, name);
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
        return;
      }
      const headers = {
        "Content-Type": types[path.extname(file)] || "application/octet-stream",
        "Content-Length": stat.size,
        "Cache-Control": cacheControl,
        Vary: "Accept-Encoding",
      };
      const encoding = encodingFor(request, file);
      if (!encoding) {
        response.writeHead(200, headers);
        if (request.method === "HEAD") response.end();
        else fs.createReadStream(file).pipe(response);
        return;
      }
      const bytes = compressedFile(file, stat, encoding);
      response.writeHead(200, { ...headers, "Content-Encoding": encoding, "Content-Length": bytes.length });
      response.end(request.method === "HEAD" ? undefined : bytes);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const [dir, port] = process.argv.slice(2);
  if (!dir) {
    console.error("usage: node serve.mjs DIR [PORT]");
    process.exit(2);
  }
  const { url } = await serve(dir, Number(port || 8080));
  console.log(`web: serving ${dir} at ${url} (Ctrl-C stops)`);
}

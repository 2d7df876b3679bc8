// Assembles the web build's static site: node assemble.mjs BUILD_DIR SITE_DIR FONT_FILE
// copies the page (soulroad.html as index.html, with the .wasm's size filled in), its script,
// its .wasm, the font, the manifest and icons drawn here, writes the service worker with this
// build's version and file list, and prints what each file weighs raw, gzipped and brotli'd.
import { createHash } from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";

const here = path.dirname(fileURLToPath(import.meta.url));
const siteSources = path.join(here, "..", "site");

// --- PNG writing (RGBA, 8 bits a channel) ---

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, "ascii");
  const tail = Buffer.alloc(4);
  tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, tail]);
}

export function encodePng(width, height, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) {
    rows[y * (width * 4 + 1)] = 0;  // no filter
    rgba.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", zlib.deflateSync(rows, { level: 9 })),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

// --- the icon: heaven above, hell below, the road winding between them and a soul on it ---

const mix = (a, b, t) => a.map((v, i) => v + (b[i] - v) * t);
const smooth = (e0, e1, x) => {
  const t = Math.min(Math.max((x - e0) / (e1 - e0), 0), 1);
  return t * t * (3 - 2 * t);
};

// The colour at (u, v), both 0..1 from the top-left. Everything that matters stays inside
// the middle 80%, the part a maskable icon always shows.
function iconColour(u, v) {
  const sky = mix([126, 200, 255], [255, 244, 214], smooth(0, 0.5, v));
  const fire = mix([150, 28, 40], [34, 8, 20], smooth(0.5, 1, v));
  let c = mix(sky, fire, smooth(0.47, 0.53, v));
  // The road narrows into the distance as it climbs and swings from side to side.
  const centre = 0.5 + 0.17 * Math.sin(v * 5.2 - 1.2);
  const half = 0.035 + 0.13 * v;
  const off = Math.abs(u - centre);
  if (v > 0.12 && v < 0.95) {
    c = mix(c, [242, 193, 78], 1 - smooth(half + 0.02, half + 0.03, off));
    c = mix(c, [246, 236, 210], 1 - smooth(half - 0.01, half, off));
  }
  // The soul: a white core in a golden glow.
  const d = Math.hypot(u - 0.5, (v - 0.45) * 1.05);
  c = mix(c, [255, 226, 140], 0.75 * (1 - smooth(0.06, 0.24, d)));
  c = mix(c, [255, 255, 255], 1 - smooth(0.075, 0.085, d));
  return c;
}

export function drawIcon(size) {
  const samples = 3;  // per side, for smooth edges
  const rgba = Buffer.alloc(size * size * 4);
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      const sum = [0, 0, 0];
      for (let sy = 0; sy < samples; ++sy) {
        for (let sx = 0; sx < samples; ++sx) {
          const c = iconColour((x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size);
          for (let i = 0; i < 3; ++i) sum[i] += c[i];
        }
      }
      const at = (y * size + x) * 4;
      for (let i = 0; i < 3; ++i) rgba[at + i] = Math.round(sum[i] / (samples * samples));
      rgba[at + 3] = 255;
    }
  }
  return encodePng(size, size, rgba);
}

// --- sizes ---

/// Each file of the site with its size raw, gzipped and brotli'd (best settings), and totals.
export function siteSizes(siteDir) {
  const files = fs.readdirSync(siteDir).filter((f) => fs.statSync(path.join(siteDir, f)).isFile());
  const rows = files.sort().map((name) => {
    const bytes = fs.readFileSync(path.join(siteDir, name));
    return {
      name,
      raw: bytes.length,
      gzip: zlib.gzipSync(bytes, { level: 9 }).length,
      brotli: zlib.brotliCompressSync(bytes, {
        params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 },
      }).length,
    };
  });
  const total = { name: "total", raw: 0, gzip: 0, brotli: 0 };
  for (const row of rows) for (const k of ["raw", "gzip", "brotli"]) total[k] += row[k];
  return { rows, total };
}

export function formatSizes({ rows, total }) {
  const kb = (n) => (n / 1024).toFixed(1).padStart(8) + " KiB";
  const line = (r) => r.name.padEnd(22) + kb(r.raw) + kb(r.gzip) + kb(r.brotli);
  return [
    "file".padEnd(22) + "raw".padStart(12) + "gzip".padStart(12) + "brotli".padStart(12),
    ...rows.map(line),
    line(total),
  ].join("\n");
}

// --- assembling ---

export function assemble(buildDir, siteDir, fontFile) {
  fs.rmSync(siteDir, { recursive: true, force: true });
  fs.mkdirSync(siteDir, { recursive: true });
  const wasm = fs.readFileSync(path.join(buildDir, "soulroad.wasm"));
  const page = fs.readFileSync(path.join(buildDir, "soulroad.html"), "utf8");
  if (!page.includes("@SOULROAD_WASM_BYTES@")) throw new Error("the page has no place for the .wasm's size");
  fs.writeFileSync(path.join(siteDir, "index.html"), page.replace("@SOULROAD_WASM_BYTES@", String(wasm.length)));
  fs.copyFileSync(path.join(buildDir, "soulroad.js"), path.join(siteDir, "soulroad.js"));
  fs.writeFileSync(path.join(siteDir, "soulroad.wasm"), wasm);
  fs.copyFileSync(fontFile, path.join(siteDir, "DejaVuSans-Bold.ttf"));
  fs.copyFileSync(path.join(siteSources, "manifest.webmanifest"), path.join(siteDir, "manifest.webmanifest"));
  for (const size of [192, 512]) fs.writeFileSync(path.join(siteDir, `icon-${size}.png`), drawIcon(size));

  return writeWorker(siteDir);
}

/// Writes the site's service worker for the files now in siteDir; returns the build's version.
export function writeWorker(siteDir) {
  // The version is the files' own hash, so a new build replaces the old cache and an
  // unchanged one keeps it.
  const files = fs.readdirSync(siteDir).filter((name) => name !== "sw.js").sort();
  const hash = createHash("sha256");
  for (const name of files) hash.update(name).update(fs.readFileSync(path.join(siteDir, name)));
  const version = hash.digest("hex").slice(0, 16);
  const worker = fs.readFileSync(path.join(siteSources, "sw.js"), "utf8")
    .replace("@VERSION@", version)
    .replace("@FILES@", JSON.stringify(files));
  fs.writeFileSync(path.join(siteDir, "sw.js"), worker);
  return version;
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const [buildDir, siteDir, fontFile] = process.argv.slice(2);
  if (!buildDir || !siteDir || !fontFile) {
    console.error("usage: node assemble.mjs BUILD_DIR SITE_DIR FONT_FILE");
    process.exit(2);
  }
  const version = assemble(buildDir, siteDir, fontFile);
  console.log(`web: site ${siteDir} (version ${version})`);
  console.log(formatSizes(siteSizes(siteDir)));
}

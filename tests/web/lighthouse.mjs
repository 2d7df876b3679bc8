// Scores the web build with Lighthouse as a phone meets it (its mobile settings: a mid-range
// phone's CPU and a slow 4G network, simulated), served compressed as hosts serve it, in
// Debian's chromium: node lighthouse.mjs SITE_DIR [REPORT.json]. Prints the four scores, the
// timings behind the performance score, every audit that failed, and what each file weighs on
// the wire. scripts/lighthouse builds the site and runs this.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import * as chromeLauncher from "chrome-launcher";
import lighthouse from "lighthouse";

import { serve } from "../../src/web/tools/serve.mjs";

const [site, reportFile] = process.argv.slice(2);
if (!site) {
  console.error("usage: node lighthouse.mjs SITE_DIR [REPORT.json]");
  process.exit(2);
}

const { server, url } = await serve(site, 0);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "soulroad-lighthouse-"));
const flags = [
  "--headless=new",
  // No GPU here: WebGL 2 runs on the CPU, as in the browser test.
  "--use-angle=swiftshader",
  "--enable-unsafe-swiftshader",
  "--disable-background-networking",
  "--disable-component-update",
  "--no-first-run",
];
// Chromium's sandbox refuses to start as root; anyone else keeps it.
if (process.getuid?.() === 0) flags.push("--no-sandbox");
const chrome = await chromeLauncher.launch({
  chromePath: process.env.SOULROAD_CHROMIUM || "/usr/bin/chromium",
  chromeFlags: flags,
  userDataDir: profile,
});
let result;
try {
  result = await lighthouse(url, { port: chrome.port, output: "json", logLevel: "error" });
} finally {
  await chrome.kill();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
const lhr = result.lhr;
if (reportFile) fs.writeFileSync(reportFile, result.report);
if (lhr.runtimeError) console.log(`lighthouse: ${lhr.runtimeError.code}: ${lhr.runtimeError.message}`);

const scores = Object.values(lhr.categories).map(
  (c) => `${c.title} ${c.score === null ? "?" : Math.round(c.score * 100)}`);
console.log(`lighthouse ${lhr.lighthouseVersion} (mobile): ${scores.join(", ")}`);
for (const id of ["first-contentful-paint", "largest-contentful-paint", "total-blocking-time",
                  "speed-index", "cumulative-layout-shift", "interactive", "bootup-time"]) {
  const audit = lhr.audits[id];
  if (audit) console.log(`  ${audit.title.padEnd(28)} ${audit.displayValue || ""}`);
}
for (const category of Object.values(lhr.categories)) {
  for (const ref of category.auditRefs) {
    const audit = lhr.audits[ref.id];
    if (ref.weight > 0 && audit.score !== null && audit.score < 1)
      console.log(`  failed in ${category.title}: ${audit.id} (${audit.title}) ${audit.displayValue || ""}`);
  }
}
const requests = lhr.audits["network-requests"]?.details?.items || [];
console.log("  on the wire:");
let total = 0;
for (const r of requests) {
  total += r.transferSize || 0;
  console.log(`    ${(r.url.replace(url, "") || "/").padEnd(24)} ${((r.transferSize || 0) / 1024).toFixed(1).padStart(8)} KiB`);
}
console.log(`    ${"total".padEnd(24)} ${(total / 1024).toFixed(1).padStart(8)} KiB`);

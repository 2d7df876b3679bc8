// The web build in a real browser: builds the site (scripts/web), serves it on 127.0.0.1 and plays
// it in Debian's headless chromium as a phone would (a 390 x 844 screen at 3 device pixels a CSS
// pixel, touch): the first frame shows the road and the player, a held touch walks and lifting
// it stops, a tap on FOLLOWER buys a follower, a reload
// keeps the balance and the band, a purchase on a full storage is saved whole or not at all and the
// player told, a saved game this build cannot read is set aside and the player told, a second tab
// plays without saving, the page starts offline from its service worker, a new build deployed
// behind a host that lets browsers cache for ten minutes runs after a reload, Escape opens the
// settings, installed as an app the back gesture closes the open screen and on the road asks before
// it leaves, a browser without WebGL 2 is told so and fetches nothing of the game, the game draws
// at every animation frame, the host compresses, the font holds only the game's glyphs and a pinch
// does not zoom. It prints the site's download size, the time to the first frame, the frame rate of
// the walk and the share of the browser's animation frames drawn. Where chromium, emscripten or the
// test's npm tools are missing it fails, saying which (scripts/setup installs them all).
//
//   cd tests/web && npm ci && node --test      (scripts/test does this)
//   SOULROAD_CHROMIUM=/path/to/chromium        another browser binary
//   SOULROAD_WEB_SITE=build/web                test a site already built, without building
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";

import { formatSizes, siteSizes, writeWorker } from "../../src/web/tools/assemble.mjs";
import { serve } from "../../src/web/tools/serve.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const phoneAgent =
  "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36";
const frameTimeoutMs = 120000;

function onPath(program) {
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    const file = path.join(dir, program);
    try {
      fs.accessSync(file, fs.constants.X_OK);
      return file;
    } catch {}
  }
  return null;
}

// Why the test cannot run here, or null when it can.
async function missing() {
  const chromium = process.env.SOULROAD_CHROMIUM || onPath("chromium");
  if (!chromium) return { why: "no chromium (install Debian's chromium or set SOULROAD_CHROMIUM)" };
  if (!process.env.SOULROAD_WEB_SITE && !onPath("em++"))
    return { why: "no emscripten (install Debian's emscripten)" };
  try {
    const puppeteer = (await import("puppeteer-core")).default;
    const { PNG } = await import("pngjs");
    return { chromium, puppeteer, PNG };
  } catch {
    return { why: "its npm tools are not installed (run npm ci in tests/web)" };
  }
}

const tools = await missing();
// A test that cannot run fails: a green run must mean the page was played.
if (tools.why) test("the web test's tools are here", () => assert.fail(`web test cannot run: ${tools.why}`));

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

describe("the web build on a phone", { skip: tools.why || false }, () => {
  let site, server, url, browser, page, profile;
  const figures = {};

  before(async () => {
    site = process.env.SOULROAD_WEB_SITE;
    if (!site) {
      const built = spawnSync(path.join(root, "scripts", "web"), [], { encoding: "utf8" });
      assert.equal(built.status, 0, `scripts/web failed:\n${built.stdout}\n${built.stderr}`);
      site = path.join(root, "build", "web");
    }
    figures.sizes = siteSizes(site);
    console.log(formatSizes(figures.sizes));
    ({ server, url } = await serve(site, 0));

    profile = fs.mkdtempSync(path.join(os.tmpdir(), "soulroad-chromium-"));
    const args = [
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      `--user-data-dir=${profile}`,
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
      // A phone's rule: audio starts only inside a user-activating event.
      "--autoplay-policy=document-user-activation-required",
    ];
    // Chromium's sandbox refuses to start as root; anyone else keeps it.
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    browser = await tools.puppeteer.launch({ executablePath: tools.chromium, headless: true, args });
    page = await browser.newPage();
    page.on("pageerror", (e) => console.log(`page error: ${e.message}`));
    await page.emulate({ viewport: phone, userAgent: phoneAgent });
  });

  after(async () => {
    await browser?.close();
    server?.close();
    if (profile) fs.rmSync(profile, { recursive: true, force: true });
    if (figures.sizes) {
      const { gzip, brotli } = figures.sizes.total;
      console.log(
        `web figures: download ${(gzip / 1048576).toFixed(2)} MiB gzip, ` +
          `${(brotli / 1048576).toFixed(2)} MiB brotli; first frame ${figures.firstFrameMs} ms ` +
          `after navigation (offline start ${figures.offlineFirstFrameMs} ms), start-up tasks over ` +
          `50 ms: ${figures.longTasks?.join(", ") || "none"} ms; ` +
          `walk at ${figures.walkFps} frames/s (${figures.buffer} pixels, headless swiftshader); ` +
          `${figures.drawnShare} of ${figures.animationFps} animation frames/s drawn at 390 x 844`,
      );
    }
  });

  const dump = async () => JSON.parse(await page.evaluate(() => Module.soulroadDump()));

  // Waits for the page's first drawn frame and for the game scene to report its player.
  async function waitForGame() {
    await page.waitForFunction(() => window.Module && Module.soulroadFirstFrameMs > 0, {
      timeout: frameTimeoutMs,
    });
    await page.waitForFunction(() => JSON.parse(Module.soulroadDump())?.player?.alive, {
      timeout: frameTimeoutMs,
    });
    return page.evaluate(() => Module.soulroadFirstFrameMs);
  }

  // Shares of road-coloured and of player-coloured pixels in parts of a screenshot.
  async function lookAtScreen() {
    const png = tools.PNG.sync.read(await page.screenshot({ type: "png" }));
    const share = (box, wanted) => {
      let hits = 0, all = 0;
      for (let y = Math.round(box[1] * png.height); y < box[3] * png.height; y += 2) {
        for (let x = Math.round(box[0] * png.width); x < box[2] * png.width; x += 2) {
          const i = (y * png.width + x) * 4;
          hits += wanted(png.data[i], png.data[i + 1], png.data[i + 2]) ? 1 : 0;
          ++all;
        }
      }
      return hits / all;
    };
    // The road is a light warm cream (a little darker while the first frames light up); the
    // player's body is a neutral grey.
    const road = (r, g, b) =>
      r > 190 && g > 185 && b > 160 && r - b >= 8 && r - b <= 50 && g <= r && g >= b;
    const grey = (r, g, b) =>
      r > 90 && r < 220 && Math.abs(r - g) < 14 && Math.abs(g - b) < 14 && Math.abs(r - b) < 14;
    return {
      width: png.width,
      // The road on both sides of the player, whose figure and shadow fill the middle.
      road: Math.min(share([0.1, 0.62, 0.38, 0.8], road), share([0.62, 0.62, 0.9, 0.8], road)),
      player: share([0.4, 0.48, 0.6, 0.62], grey),
    };
  }

  // The scene fades in from dark as it starts: looks until the road and the player show.
  async function waitForScene(road = 0.8, player = 0.05) {
    const until = Date.now() + 20000;
    for (;;) {
      const screen = await lookAtScreen();
      if ((screen.road > road && screen.player > player) || Date.now() > until) return screen;
      await sleep(200);
    }
  }

  test("the first frame shows the road and the player on a page that fills the phone", async () => {
    // Every task of the page over 50 ms, from its start on (the browser's long-task entries).
    const watch = await page.evaluateOnNewDocument(() => {
      window.soulroadLongTasks = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.soulroadLongTasks.push([e.startTime, e.duration]);
      }).observe({ type: "longtask", buffered: true });
    });
    await page.goto(`${url}?seed=1`);
    figures.firstFrameMs = Math.round(await waitForGame());
    await page.removeScriptToEvaluateOnNewDocument(watch.identifier);
    // The game's start is cut into tasks short enough that the page paints and answers between
    // them: its tasks from the script's arrival to the first frame are printed with the figures
    // (a time, so not asserted on). The page's own test for WebGL 2 before it, the browser making
    // its first context, is left out.
    figures.longTasks = await page.evaluate(() => {
      const script = performance.getEntriesByName(new URL("soulroad.js", location.href).href)[0];
      return window.soulroadLongTasks
        .filter(([start]) => start >= script.responseEnd && start < Module.soulroadFirstFrameMs)
        .map(([, duration]) => Math.round(duration));
    });
    const screen = await waitForScene();
    assert.equal(screen.width, phone.width * phone.deviceScaleFactor);
    assert.ok(screen.road > 0.8, `road pixels beside the player: ${screen.road}`);
    assert.ok(screen.player > 0.05, `player pixels where the player stands: ${screen.player}`);
    const layout = await page.evaluate(() => ({
      canvas: [document.getElementById("canvas").width, document.getElementById("canvas").height],
      scrolls: document.documentElement.scrollWidth > innerWidth ||
        document.documentElement.scrollHeight > innerHeight,
      loadingShown: !document.getElementById("loading").hidden,
      touchAction: getComputedStyle(document.body).touchAction,
      selectable: getComputedStyle(document.body).userSelect,
    }));
    figures.buffer = layout.canvas.join(" x ");
    assert.deepEqual(layout.canvas, [1170, 2532], "the canvas draws at the device's pixels");
    assert.deepEqual(
      [layout.scrolls, layout.loadingShown, layout.touchAction, layout.selectable],
      [false, false, "none", "none"],
    );
  });

  test("a held touch walks the player and lifting it stops", async () => {
    const start = await dump();
    assert.equal(start.player.walking, false);
    const stats0 = await page.evaluate(() => Module.soulroadStats());
    const t0 = Date.now();
    await page.touchscreen.touchStart(phone.width / 2, phone.height * 0.55);
    await sleep(2500);
    const walking = await dump();
    const stats1 = await page.evaluate(() => Module.soulroadStats());
    figures.walkFps = (((stats1.frames - stats0.frames) * 1000) / (Date.now() - t0)).toFixed(1);
    assert.equal(walking.player.walking, true);
    assert.ok(walking.player.distance > start.player.distance + 1,
      `walked from ${start.player.distance} to ${walking.player.distance}`);
    // The first touch started the music (when the audio may run is the fresh page's test below).
    assert.equal(start.music, "");
    assert.equal(walking.music, "music_heaven");
    assert.equal(walking.muted, false);

    await page.touchscreen.touchEnd();
    await page.waitForFunction(() => !JSON.parse(Module.soulroadDump()).player.walking, {
      timeout: 10000,
    });
    const stopped = (await dump()).player.distance;
    await sleep(1000);
    assert.equal((await dump()).player.distance, stopped, "the player stays where it stopped");
  });

  // The browser calls the game at each of its animation frames, at the display's rate, which
  // is the 60 frames a second the game asks for: each call draws, however the calls jitter. At
  // one device pixel a CSS pixel, so that headless swiftshader keeps up with the display's rate.
  test("the game draws a frame at every animation frame of the browser", async () => {
    await page.setViewport({ ...phone, deviceScaleFactor: 1 });
    await sleep(1000);
    const counted = await page.evaluate(() => new Promise((resolve) => {
      const first = Module.soulroadStats().frames;
      let calls = 0;
      const start = performance.now();
      requestAnimationFrame(function count() {
        if (++calls < 180) return requestAnimationFrame(count);
        resolve({ calls, drawn: Module.soulroadStats().frames - first,
                  ms: performance.now() - start });
      });
    }));
    await page.setViewport(phone);
    figures.animationFps = ((counted.calls * 1000) / counted.ms).toFixed(1);
    figures.drawnShare = (counted.drawn / counted.calls).toFixed(2);
    assert.ok(counted.drawn >= counted.calls * 0.95, JSON.stringify(counted));
  });

  test("a hidden tab's audio is suspended and resumes when it shows", async () => {
    const setHidden = (hidden) =>
      page.evaluate((h) => {
        Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
        Object.defineProperty(document, "visibilityState", {
          configurable: true,
          get: () => (h ? "hidden" : "visible"),
        });
        document.dispatchEvent(new Event("visibilitychange"));
      }, hidden);
    await setHidden(true);
    await page.waitForFunction(() => Module.soulroadAudioState() === "suspended", { timeout: 10000 });
    await setHidden(false);
    await page.waitForFunction(() => Module.soulroadAudioState() === "running", { timeout: 10000 });
  });

  // Taps the FOLLOWER button of a page and waits for the follower: the states before and after,
  // and the price paid.
  async function buyFollower(on) {
    const state = async () => JSON.parse(await on.evaluate(() => Module.soulroadDump()));
    // A scene that has just started shows its buttons first.
    await on.waitForFunction(() => JSON.parse(Module.soulroadDump()).buttons
      .find((b) => b.name === "AddFollowerButton")?.interactable, { timeout: 10000 });
    const before = await state();
    const button = before.buttons.find((b) => b.name === "AddFollowerButton");
    const price = Number(button.price.replace(/[^0-9]/g, ""));
    assert.ok(before.coins.owned >= price, `${before.coins.owned} coins for a price of ${price}`);
    const rect = await on.evaluate(() => Module.soulroadElementRect("AddFollowerButton"));
    assert.ok(rect && rect.width > 10 && rect.y + rect.height <= phone.height + 1,
      JSON.stringify(rect));
    await on.touchscreen.tap(rect.x + rect.width / 2, rect.y + rect.height / 2);
    const count = before.player.followers.length;
    await on.waitForFunction((n) => JSON.parse(Module.soulroadDump()).player.followers.length > n,
      { timeout: 10000 }, count);
    return { before, after: await state(), price };
  }

  test("a tap on the FOLLOWER button buys a follower", async () => {
    const { before, after, price } = await buyFollower(page);
    assert.equal(after.player.followers.length, before.player.followers.length + 1);
    assert.equal(after.coins.owned, before.coins.owned - price);
    // Written through at once, in the store's own layout.
    const stored = await page.evaluate(() => localStorage.getItem("soulroad/k/CoinsOwned"));
    assert.equal(stored, `s:${after.coins.owned}`);
  });

  // The saved part of the game: the balance, the band and the upgrade levels.
  const saved = (state) => ({
    coins: state.coins.owned,
    band: state.player.followers,
    buttons: state.buttons.map((b) => [b.name, b.level]),
    level: state.levelIndex,
  });

  test("a reload keeps the balance and the band", async () => {
    const before = saved(await dump());
    await page.reload();
    await waitForGame();
    assert.deepEqual(saved(await dump()), before);
  });

  test("a purchase on a full storage is saved whole or not at all, and the player is told", async () => {
    await page.evaluate(() => localStorage.setItem("soulroad/k/CoinsOwned", "s:5000"));
    await page.reload();
    await waitForGame();
    const before = saved(await dump());
    // Fills the site's storage to its quota, as its other pages may have.
    await page.evaluate(() => {
      let n = 0;
      for (let size = 1 << 20; size >= 1;) {
        try {
          localStorage.setItem(`filler-${n}`, "x".repeat(size));
          ++n;
        } catch {
          size >>= 1;
        }
      }
    });
    try {
      await buyFollower(page);
      assert.equal((await dump()).save.problem, "diskFull");
      await page.waitForFunction(
        () => /^Progress is not being saved/.test(JSON.parse(Module.soulroadDump()).save.notice),
        { timeout: 10000 });
      await page.reload();
      await waitForGame();
      assert.deepEqual(saved(await dump()), before);
    } finally {
      await page.evaluate(() => {
        for (const key of Object.keys(localStorage))
          if (key.startsWith("filler-")) localStorage.removeItem(key);
      });
    }
  });

  test("a saved game in a layout this build cannot read is set aside and the player told once", async () => {
    await page.evaluate(() => localStorage.setItem("soulroad/format", "9"));
    await page.reload();
    await waitForGame();
    await page.waitForFunction(
      () => /saved game could not be read/.test(JSON.parse(Module.soulroadDump()).save.notice),
      { timeout: 10000 });
    await page.reload();
    await waitForGame();
    assert.equal((await dump()).save.notice, null);
  });

  test("a second tab plays without saving and says the save is open in another game", async () => {
    await page.evaluate(() => localStorage.setItem("soulroad/k/CoinsOwned", "s:5000"));
    await page.reload();
    await waitForGame();
    const other = await browser.newPage();
    try {
      await other.emulate({ viewport: phone, userAgent: phoneAgent });
      await other.goto(url);
      await other.waitForFunction(() => JSON.parse(Module.soulroadDump() || "null")?.save.notice ===
        "Progress is not being saved: the save is open in another game", { timeout: frameTimeoutMs });
      // The first tab buys once, the second twice after it: the save is the first tab's.
      await page.bringToFront();
      const { after } = await buyFollower(page);
      await other.bringToFront();
      await buyFollower(other);
      await buyFollower(other);
      assert.equal(await page.evaluate(() => localStorage.getItem("soulroad/k/CoinsOwned")),
        `s:${after.coins.owned}`);
      assert.equal(after.save.notice, null);
    } finally {
      await other.close();
      await page.bringToFront();
    }
  });

  test("the page starts again offline from its service worker", async () => {
    await page.waitForFunction(() => !!navigator.serviceWorker?.controller, { timeout: 30000 });
    // Where the earlier tests left the player, a bend or the band may cover some of the road:
    // the offline start must show what a start online showed there.
    await page.reload();
    await waitForGame();
    const online = await waitForScene();
    assert.ok(online.road > 0.4 && online.player > 0.05, `online: ${JSON.stringify(online)}`);
    const before = saved(await dump());
    await page.setOfflineMode(true);
    try {
      await page.reload();
      figures.offlineFirstFrameMs = Math.round(await waitForGame());
      // The band's income may have added a coin between the look and the reload.
      const after = saved(await dump());
      assert.ok(after.coins >= before.coins, `coins ${after.coins} after ${before.coins}`);
      assert.deepEqual({ ...after, coins: before.coins }, before);
      const screen = await waitForScene(online.road * 0.9, online.player * 0.5);
      assert.ok(screen.road > online.road * 0.9 && screen.player > online.player * 0.5,
        `offline ${JSON.stringify(screen)}, online ${JSON.stringify(online)}`);
    } finally {
      await page.setOfflineMode(false);
    }
  });

  test("a new build deployed behind a caching host runs after a reload", async () => {
    // A host as most are: browsers may keep every file for ten minutes without asking.
    const deployed = fs.mkdtempSync(path.join(os.tmpdir(), "soulroad-site-"));
    fs.cpSync(site, deployed, { recursive: true });
    const host = await serve(deployed, 0, { maxAge: 600 });
    const other = await browser.newPage();
    try {
      await other.emulate({ viewport: phone, userAgent: phoneAgent });
      await other.goto(host.url);
      await other.waitForFunction(() => !!navigator.serviceWorker?.controller, { timeout: 60000 });
      // The next build: the same files, with a mark on its page.
      const index = path.join(deployed, "index.html");
      fs.writeFileSync(index,
        fs.readFileSync(index, "utf8").replace("<html", '<html data-build="next"'));
      const version = writeWorker(deployed);
      // This start finds the new worker; once it has replaced the old cache, the next one runs it.
      await other.reload();
      await other.waitForFunction(
        async (v) => (await caches.keys()).join() === `soulroad-${v}`, { timeout: 60000 }, version);
      await other.reload();
      assert.equal(await other.evaluate(() => document.documentElement.dataset.build), "next");
    } finally {
      await other.close();
      host.server.close();
      fs.rmSync(deployed, { recursive: true, force: true });
    }
  });

  test("Escape, a phone's back button, opens the settings", async () => {
    assert.equal((await dump()).panels.settings, false);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => JSON.parse(Module.soulroadDump()).panels.settings, {
      timeout: 10000,
    });
  });

  // Installed to the home screen (display-mode standalone), the phone's back gesture steps back
  // through the page's history, as the browser's back does here.
  test("installed, back closes the open screen, and on the road asks once and then leaves", async () => {
    const app = await browser.newPage();
    try {
      await app.emulate({ viewport: phone, userAgent: phoneAgent });
      await app.evaluateOnNewDocument(() => {
        const original = window.matchMedia.bind(window);
        window.matchMedia = (query) => /display-mode: *standalone/.test(query)
          ? { matches: true, media: query, addEventListener() {}, removeEventListener() {} }
          : original(query);
      });
      await app.goto(url);
      const state = async () => app.evaluate(() => ({
        settings: JSON.parse(Module.soulroadDump()).panels.settings,
        hint: !document.getElementById("leave-hint").hidden,
        address: location.href,
      }));
      await app.waitForFunction(() => JSON.parse(Module.soulroadDump() || "null")?.player?.alive,
        { timeout: frameTimeoutMs });
      // The player's first key opens the settings.
      await app.keyboard.press("Escape");
      await app.waitForFunction(() => JSON.parse(Module.soulroadDump()).panels.settings,
        { timeout: 10000 });
      await app.goBack();
      await app.waitForFunction(() => !JSON.parse(Module.soulroadDump()).panels.settings,
        { timeout: 10000 });
      assert.deepEqual(await state(), { settings: false, hint: false, address: url },
        "back closed the settings and stayed");
      await app.goBack();
      await app.waitForFunction(() => !document.getElementById("leave-hint").hidden,
        { timeout: 10000 });
      assert.deepEqual(await state(), { settings: false, hint: true, address: url },
        "back on the road asks, and opens no settings");
      // A touch on the game plays on: the hint goes, and back asks again.
      await app.touchscreen.tap(phone.width / 2, phone.height * 0.55);
      assert.deepEqual(await state(), { settings: false, hint: false, address: url });
      await app.goBack();
      await app.waitForFunction(() => !document.getElementById("leave-hint").hidden,
        { timeout: 10000 });
      await app.goBack();
      assert.equal(app.url(), "about:blank", "the second back left the game");
    } finally {
      await app.close();
    }
  });

  test("a browser without WebGL 2 is told so and downloads no game", async () => {
    // A host of its own, new to the browser: no worker of an earlier test controls its pages,
    // and it hears every request, the page's and any service worker's.
    const asked = [];
    const host = await serve(site, 0, { onRequest: (name) => asked.push(name) });
    const other = await browser.newPage();
    try {
      await other.emulate({ viewport: phone, userAgent: phoneAgent });
      await other.evaluateOnNewDocument(() => {
        const original = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === "webgl2" ? null : original.call(this, kind, ...rest);
        };
      });
      await other.goto(host.url, { waitUntil: "load" });
      await other.waitForFunction(() => !document.getElementById("problem").hidden, {
        timeout: 30000,
      });
      const text = await other.evaluate(() => document.getElementById("problem-text").textContent);
      assert.match(text, /no WebGL 2/);
      // A worker registered at the page's load would be fetching by now.
      await sleep(1500);
      const kept = await other.evaluate(async () => ({
        workers: (await navigator.serviceWorker.getRegistrations()).length,
        caches: await caches.keys(),
      }));
      assert.deepEqual({ asked: asked.filter((name) => !/\.(png|webmanifest)$|favicon/.test(name)), ...kept },
        { asked: ["/"], workers: 0, caches: [] });
    } finally {
      await other.close();
      host.server.close();
    }
  });

  // A phone's browser lets audio start only inside a user-activating event: a touch's end, not
  // its start. The page is a fresh one, asked everything through a CDP session that carries no
  // user gesture (puppeteer's evaluate and waitForFunction carry one, which would activate the
  // page and let its audio run before any touch), and touched as a phone does: touchStart, a
  // pause with the finger down, touchEnd. Chromium also starts a suspended context when a sound
  // starts after the page was activated; so that no such sound stands in for the page's own
  // unlock, the music is made before the touch and the saved game is a new one (in a browser
  // context of its own: no band whose income ticks).
  test("a touch's end, not its start, lets the page's audio run", async () => {
    const own = await browser.createBrowserContext();
    const fresh = await own.newPage();
    try {
      await fresh.emulate({ viewport: phone, userAgent: phoneAgent });
      const cdp = await fresh.createCDPSession();
      const ask = async (expression) => {
        const answer = await cdp.send("Runtime.evaluate", {
          expression,
          returnByValue: true,
          userGesture: false,
        });
        if (answer.exceptionDetails) throw new Error(`${expression}: ${answer.exceptionDetails.text}`);
        return answer.result.value;
      };
      const until = async (expression, ms) => {
        for (const end = Date.now() + ms; !(await ask(expression)); await sleep(100))
          if (Date.now() > end) return false;
        return true;
      };
      const audio = async () =>
        JSON.parse(await ask(`JSON.stringify({ state: Module.soulroadAudioState(),
                                               activated: navigator.userActivation.hasBeenActive })`));
      await fresh.goto(`${url}?seed=1`);
      const game = "!!(window.Module && Module.soulroadFirstFrameMs > 0 && " +
        "JSON.parse(Module.soulroadDump())?.player?.alive)";
      assert.ok(await until(game, frameTimeoutMs), "the game started");
      assert.ok(await until("JSON.parse(Module.soulroadDump()).soundsMaking === false", 120000),
        "the music was made");
      // No audio before the touch: the game makes its audio context only then.
      assert.deepEqual(await audio(), { state: "none", activated: false }, "before the touch");
      const finger = { x: phone.width / 2, y: phone.height * 0.55 };
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [finger] });
      await sleep(500);
      assert.deepEqual(await audio(), { state: "none", activated: false },
        "a touch's start is no user activation");
      assert.equal(JSON.parse(await ask("Module.soulroadDump()")).music, "music_heaven");
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      assert.ok(await until(`Module.soulroadAudioState() === "running"`, 5000),
        `after the touch's end: ${JSON.stringify(await audio())}`);
    } finally {
      await own.close();
    }
  });

  test("the whole site downloads in under 2 MB compressed, its font in under 60 KiB", () => {
    assert.ok(figures.sizes.total.gzip < 2 * 1024 * 1024, formatSizes(figures.sizes));
    const font = figures.sizes.rows.find((row) => row.name.endsWith(".ttf"));
    assert.ok(font.raw < 60 * 1024, formatSizes(figures.sizes));
  });

  test("the host sends the .wasm compressed as the browser asks, and typed for streaming", async () => {
    const wasm = fs.readFileSync(path.join(site, "soulroad.wasm"));
    const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, none: (b) => b };
    for (const [asked, sent] of [["gzip, deflate, br", "br"], ["gzip", "gzip"], ["", "none"]]) {
      const answer = await new Promise((resolve, reject) => {
        http.get(`${url}soulroad.wasm`, { headers: { "accept-encoding": asked } }, (response) => {
          const parts = [];
          response.on("data", (part) => parts.push(part));
          response.on("end", () => resolve({ headers: response.headers, body: Buffer.concat(parts) }));
        }).on("error", reject);
      });
      assert.deepEqual(
        [answer.headers["content-type"], answer.headers["content-encoding"] || "none"],
        ["application/wasm", sent], asked);
      assert.ok(decode[sent](answer.body).equals(wasm), `${asked}: the .wasm's own bytes`);
    }
  });

  test("a pinch does not zoom the page, whose viewport lets the reader's tools zoom", async () => {
    const viewport = await page.evaluate(() => document.querySelector('meta[name="viewport"]').content);
    assert.doesNotMatch(viewport, /user-scalable|maximum-scale/);
    const cdp = await page.createCDPSession();
    const fingers = (spread) => [
      { x: phone.width / 2 - spread, y: phone.height / 2, id: 1 },
      { x: phone.width / 2 + spread, y: phone.height / 2, id: 2 },
    ];
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: fingers(20) });
    for (let spread = 30; spread <= 150; spread += 10) {
      await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: fingers(spread) });
      await sleep(16);
    }
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await sleep(300);
    assert.equal(await page.evaluate(() => visualViewport.scale), 1);
    await cdp.detach();
  });
});

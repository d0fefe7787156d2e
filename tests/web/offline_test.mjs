// The page against the README's own server command (python3 -m
// http.server: Last-Modified and no Cache-Control), with files a month old,
// as an ordinary server gives them: the first visit on a slow network
// fetches the gzipped program and shows its progress; a new build is seen at the
// next visit and offered as a reload, kept whole or not at all; a copy
// that lost a file says so; the folder's address without its slash starts
// offline too.
//
// usage: node offline_test.mjs PAGE-FOLDER NATIVE-BUILD-FOLDER
import { spawn, spawnSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { clock, finish, idle, launch } from "./page_lib.mjs";

const [pageDir, nativeDir] = process.argv.slice(2);
if (!pageDir || !nativeDir) {
  console.error("usage: node offline_test.mjs PAGE-FOLDER NATIVE-BUILD-FOLDER");
  process.exit(2);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), "tarvel-offline."));
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) ++failures;
}

function nativeText(args) {
  const dir = fs.mkdtempSync(path.join(work, "native."));
  const r = spawnSync(path.resolve(nativeDir, "tarvel"), ["--headless", "--clock", clock, ...args,
                                                          "--text", "s.txt"], { cwd: dir });
  if (r.status !== 0) throw new Error(`native run failed: ${r.stderr}`);
  return fs.readFileSync(path.join(dir, "s.txt"), "utf8");
}

// The site: the page in a folder two levels down, its files a month old.
const root = path.join(work, "site");
const folder = path.join(root, "course", "tarvel");
fs.mkdirSync(folder, { recursive: true });
for (const f of fs.readdirSync(pageDir)) fs.copyFileSync(path.join(pageDir, f), path.join(folder, f));
const age = (days) => {
  for (const f of fs.readdirSync(folder)) {
    const t = new Date(Date.now() - days * 86400e3);
    fs.utimesSync(path.join(folder, f), t, t);
  }
};
age(30);

// A new build copied over the old: its files changed (a mark in the page
// and the script), the worker stamped with their hashes as the build
// stamps it. With only, just those files are copied (a copy half done).
const sha = (file) => crypto.createHash("sha256").update(fs.readFileSync(file)).digest("hex");
function deploy(mark, only = null) {
  const staged = path.join(work, "staged-" + mark);
  fs.rmSync(staged, { recursive: true, force: true });
  fs.mkdirSync(staged);
  for (const f of fs.readdirSync(pageDir)) fs.copyFileSync(path.join(pageDir, f), path.join(staged, f));
  const html = path.join(staged, "index.html");
  fs.writeFileSync(html, fs.readFileSync(html, "utf8").replace("<head>", `<head>\n<meta name="build" content="${mark}">`));
  fs.appendFileSync(path.join(staged, "tarvel.js"), `\nwindow.tarvelBuildMark = "${mark}";\n`);
  const worker = path.join(staged, "sw.js");
  let sw = fs.readFileSync(worker, "utf8");
  const files = JSON.parse(sw.match(/const FILES = (\{[^}]*\});/)[1]);
  for (const name of Object.keys(files)) files[name] = sha(path.join(staged, name));
  sw = sw.replace(/const FILES = \{[^}]*\};/, `const FILES = ${JSON.stringify(files)};`)
         .replace(/const VERSION = "[^"]*";/, `const VERSION = "${mark}";`);
  fs.writeFileSync(worker, sw);
  for (const f of only || fs.readdirSync(staged)) fs.copyFileSync(path.join(staged, f), path.join(folder, f));
  age(30);
}

const port = await new Promise((resolve) => {
  const probe = net.createServer().listen(0, "127.0.0.1", () => {
    const p = probe.address().port;
    probe.close(() => resolve(p));
  });
});
let server = null;
async function startServer() {
  server = spawn("python3", ["-m", "http.server", "-b", "127.0.0.1", "-d", root, String(port)],
                 { stdio: ["ignore", "ignore", "pipe"] });
  for (let t = 0; t < 100; ++t) {
    const up = await new Promise((resolve) => {
      const s = net.connect(port, "127.0.0.1", () => { s.end(); resolve(true); });
      s.on("error", () => resolve(false));
    });
    if (up) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error("the python server did not start");
}
async function stopServer() {
  if (server.exitCode !== null || server.signalCode !== null) return;
  const exited = new Promise((resolve) => server.once("exit", resolve));
  server.kill();
  await exited;
}

const home = `http://127.0.0.1:${port}/course/tarvel/`;
const query = `?clock=${clock}&lang=en`;
const noticeOf = (page) => page.$eval("#notice", (e) => e.textContent);
const browser = await launch();
await startServer();
try {
  // ---- The first visit on a slow network: compressed files, progress ----
  {
    const context = await browser.createBrowserContext();
    const slow = await context.newPage();
    const cdp = await slow.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions",
                   { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
    const asked = [];
    slow.on("request", (r) => asked.push(new URL(r.url()).pathname.split("/").pop()));
    await slow.goto(home + query);
    let seen = null;
    for (let t = 0; t < 400 && !seen; ++t) {
      seen = await slow.evaluate(() => {
        const bar = document.getElementById("progress");
        const note = document.getElementById("notice").textContent;
        return !bar.hidden && bar.value > 0 && bar.value < 1 && note === "Loading…" ? `${note} ${bar.textContent}` : null;
      });
      if (!seen) await new Promise((r) => setTimeout(r, 10));
    }
    await idle(slow);
    check(seen !== null, `while the program loads, the bar and the notice show how far ("${seen}")`);
    check(asked.includes("tarvel.wasm.gz") && asked.includes("tarvel-page.js.gz") &&
          !asked.includes("tarvel-page.js") && !asked.includes("tarvel-wasm.js"),
          `served, the page fetches the gzipped program only (${asked.join(", ")})`);
    const times = (name) => asked.filter((n) => n === name).length;
    check(times("tarvel.wasm.gz") === 1 && times("tarvel-page.js.gz") === 1 &&
          asked.indexOf("tarvel.wasm.gz") < asked.indexOf("tarvel.js") &&
          asked.indexOf("tarvel-page.js.gz") < asked.indexOf("tarvel.js"),
          "served, each is asked for once, with the page, before its loader (tarvel.js)");
    await context.close();
  }

  // ---- Before any script has run: the notice line says it is loading, in
  // every language the page has ----
  {
    const context = await browser.createBrowserContext();
    const bare = await context.newPage();
    await bare.setJavaScriptEnabled(false);
    await bare.goto(home + query);
    const note = await noticeOf(bare);
    check(note === "読み込み中… / Loading…", `before its scripts the page says "${note}"`);
    await context.close();
  }

  // ---- A file missing on the server: the page runs, and says it is not kept ----
  {
    const broken = path.join(root, "course", "broken");
    fs.mkdirSync(broken);
    for (const f of fs.readdirSync(pageDir)) if (f !== "icon-256.png") fs.copyFileSync(path.join(pageDir, f), path.join(broken, f));
    const context = await browser.createBrowserContext();
    const p = await context.newPage();
    await p.goto(home.replace("/tarvel/", "/broken/") + query);
    await idle(p);
    await p.waitForFunction(() => document.getElementById("notice").textContent.includes("could not be kept"),
                            { timeout: 20000 }).catch(() => {});
    const note = await noticeOf(p);
    check(note === "The page could not be kept for offline use: icon-256.png: the server answered 404",
          `a file missing on the server: the page says it is not kept ("${note}")`);
    await context.close();
  }

  const page = await browser.newPage();
  await page.goto(home + query);
  await idle(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller);

  // ---- The address without its slash, offline ----
  // Visited once online (the server's redirect to the folder), it starts
  // offline like the folder's own address.
  await stopServer();
  {
    const bare = home.replace(/\/$/, "");
    let ok = true;
    try {
      await page.goto(bare);
      await idle(page);
    } catch (e) {
      ok = false;
    }
    check(ok && page.url() === home, `offline, ${bare} starts the page (at ${page.url()})`);
    // (Its clock is the browser's and its language the browser's: the
    // form's lines are compared with the English ones.)
    const shown = ok ? await page.$$eval("#screen-text > div:not(#draw-summary)", (rows) => rows.map((r) => r.textContent)) : [];
    const expected = nativeText(["--lang", "en"]).split("\n").slice(0, 30);
    check(shown.length === 30 && shown.slice(1).every((l, i) => l === expected[i + 1]),
          "offline without the slash: the start screen's form");
  }
  await startServer();

  // ---- A new build: seen at the next visit, offered, kept whole ----
  deploy("two");
  await page.goto(home + query);
  await idle(page);
  // The old copy starts at once; its worker finds the new one behind it.
  await page.waitForSelector('#choices button[data-choice="reload"]', { timeout: 20000 }).catch(() => {});
  const offered = await page.$('#choices button[data-choice="reload"]');
  check(offered && (await noticeOf(page)).includes("A new version of the page is ready"),
        `a new build is offered at the next visit ("${await noticeOf(page)}")`);
  if (offered) {
    await Promise.all([page.waitForNavigation(), offered.click()]);
    await idle(page);
  }
  const running = async () => page.evaluate(() => ({
    html: (document.querySelector('meta[name="build"]') || {}).content,
    js: window.tarvelBuildMark,
  }));
  let now = await running();
  check(now.html === "two" && now.js === "two",
        `after the reload the new page runs the new script (page ${now.html}, script ${now.js})`);

  // ---- A copy half done: the new worker's hashes with the old script ----
  deploy("three", ["index.html", "sw.js"]);
  await page.goto(home + query);
  await idle(page);
  await page.waitForFunction(() => document.getElementById("notice").textContent.includes("could not be kept"),
                             { timeout: 20000 }).catch(() => {});
  const note = await noticeOf(page);
  check(note.includes("A new version on the server could not be kept for offline use: tarvel.js on the server is of another build") &&
        !(await page.$('#choices button[data-choice="reload"]')),
        `a half-copied build is not kept, and said ("${note}")`);
  await stopServer();
  await page.goto(home + query);
  await idle(page);
  now = await running();
  check(now.html === "two" && now.js === "two",
        `offline, the kept build runs whole (page ${now.html}, script ${now.js})`);

  // ---- A copy that lost a file: said, not loading for ever ----
  for (const lost of ["tarvel.wasm.gz", "tarvel-page.js.gz", "tarvel.js"]) {
    await page.evaluate(async (file) => {
      for (const name of await caches.keys()) {
        const cache = await caches.open(name);
        for (const request of await cache.keys()) if (request.url.endsWith("/" + file)) await cache.delete(request);
      }
    }, lost);
    await page.goto(home + query);
    await page.waitForFunction((file) => document.getElementById("notice").textContent.includes(file),
                               { timeout: 20000 }, lost).catch(() => {});
    const note = await noticeOf(page);
    check(note.includes(lost) && (note.includes("could not be loaded") || note.includes("incomplete")),
          `offline without ${lost}, the page says so ("${note}")`);
  }
  await page.close();
} finally {
  if (server) await stopServer();
  await browser.close();
}
finish(failures, work, "offline");

// The browser page in headless Chromium against the native headless runner:
// the same keys, typed into the page as a user types them, must leave the
// canvas with exactly the native screenshot's pixels, and a HardCopy's
// downloads must be the native printout, byte for byte, and its rendering.
//
// usage: node page_test.mjs PAGE-FOLDER NATIVE-BUILD-FOLDER [--figures] [--page-screenshot=FILE]
// With --figures it also prints the page's timings (load, key to frame,
// Draws) and its CPU while it waits for a key.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

const [pageDir, nativeDir, ...flags] = process.argv.slice(2);
if (!pageDir || !nativeDir) {
  console.error("usage: node page_test.mjs PAGE-FOLDER NATIVE-BUILD-FOLDER [--figures]");
  process.exit(2);
}
const figures = flags.includes("--figures");
// --page-screenshot=FILE: the page after a Draw and a HardCopy, for the README.
const pageShot = (flags.find((f) => f.startsWith("--page-screenshot=")) || "").split("=")[1];
const tarvel = path.resolve(nativeDir, "tarvel");
const escp2png = path.resolve(nativeDir, "escp2png");
const clock = "2026-12-20T10:00:00";
const work = fs.mkdtempSync(path.join(os.tmpdir(), "tarvel-page."));

const DOWN = (n) => "<Down>".repeat(n);
const cases = [
  { name: "the defaults' Draw", keys: DOWN(6) + "<Enter>" },
  { name: "a Draw with a 5 ms period and 90 degrees",
    keys: "<Down><Enter>5<Enter><Down><Enter>90<Enter>" + DOWN(4) + "<Enter>" },
  { name: "Guide", keys: DOWN(8) + "<Enter>" },
  { name: "Draw, then Erase", keys: DOWN(6) + "<Enter><Down><Enter>" },
  { name: "a refused value (period -1) and a Draw",
    keys: "<Down><Enter>-1<Enter>" + DOWN(5) + "<Enter>" },
  { name: "a Japanese memo through the input method, moved and edited",
    keys: "<Enter>日本語のメモ<Left><Left><Del><Enter>" + DOWN(6) + "<Enter>" },
  { name: "keys of the form: Ctrl-X, Ctrl-E, Home, PgDn, F1, Ins, Esc, Tab, Backspace",
    keys: "<Ctrl-X><Ctrl-X><Ctrl-E><Home><PgDn><F1><Ins><Tab><Enter>12<Backspace>3<Esc>4<Enter>" +
          DOWN(5) + "<Enter>" },
  { name: "a number line past its 81 characters beeps twice; Esc clears it",
    keys: "<Down><Enter>" + "1".repeat(83) + "<Esc>3<Enter>", tones: 2 },
  { name: "Quit ends the program", keys: DOWN(11) + "<Enter>", ended: true },
];
const heaviest = "<Down><Enter>0.0306<Enter><Down><Down><Enter>1000<Enter>" + DOWN(3) + "<Enter>";

// ---- A static server for the page ----

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript",
                ".wasm": "application/wasm", ".png": "image/png" };
const server = http.createServer((req, res) => {
  const file = path.join(pageDir, decodeURIComponent(new URL(req.url, "http://x").pathname));
  const target = file.endsWith("/") ? path.join(file, "index.html") : file;
  fs.readFile(target, (err, data) => {
    if (err) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[path.extname(target)] || "application/octet-stream" });
    res.end(data);
  });
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const base = `http://127.0.0.1:${server.address().port}/`;

// ---- PNG files (8-bit palette, as the native program writes them) ----

function readPalettePng(file) {
  const png = fs.readFileSync(file);
  let width = 0, height = 0, palette = null;
  const idat = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString("latin1", at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[9] !== 3 || data[12] !== 0) throw new Error(`${file}: not an 8-bit palette PNG`);
    } else if (type === "PLTE") {
      palette = data;
    } else if (type === "IDAT") {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const pixels = new Uint8Array(width * height);
  const stride = width + 1;
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * stride];
    for (let x = 0; x < width; ++x) {
      const a = x > 0 ? pixels[y * width + x - 1] : 0;
      const b = y > 0 ? pixels[(y - 1) * width + x] : 0;
      const c = x > 0 && y > 0 ? pixels[(y - 1) * width + x - 1] : 0;
      let v = raw[y * stride + 1 + x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * width + x] = v & 0xFF;
    }
  }
  return { width, height, pixels, palette };
}

function rgbOf(image) {
  const out = Buffer.alloc(image.width * image.height * 3);
  image.pixels.forEach((p, i) => image.palette.copy(out, 3 * i, 3 * p, 3 * p + 3));
  return out;
}

// An RGB PNG, to keep what the page showed when a check fails.
function writeRgbPng(file, width, height, rgb) {
  const crcTable = new Int32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c;
  });
  const chunk = (type, data) => {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, "latin1");
    data.copy(out, 8);
    let c = -1;
    for (const b of out.subarray(4, 8 + data.length)) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
    out.writeUInt32BE((c ^ -1) >>> 0, 8 + data.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const rows = Buffer.alloc((3 * width + 1) * height);
  for (let y = 0; y < height; ++y) rgb.copy(rows, y * (3 * width + 1) + 1, 3 * width * y, 3 * width * (y + 1));
  fs.writeFileSync(file, Buffer.concat([Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]),
                                        chunk("IHDR", header), chunk("IDAT", zlib.deflateSync(rows)),
                                        chunk("IEND", Buffer.alloc(0))]));
}

// ---- The native runs ----

function native(keys, extra = []) {
  const shot = path.join(work, "native.png");
  const r = spawnSync(tarvel, ["--headless", "--clock", clock, "--keys", keys, "--screenshot", shot,
                               ...extra], { cwd: work, encoding: "utf8" });
  if (r.status !== 0) throw new Error(`native run failed (${r.status}): ${r.stderr}`);
  return rgbOf(readPalettePng(shot));
}

// ---- The page ----

const asRoot = process.getuid && process.getuid() === 0;
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  // The sandbox cannot start as root (CI containers); elsewhere it stays on.
  args: [...(asRoot ? ["--no-sandbox"] : []), "--window-size=1400,1100",
         "--autoplay-policy=no-user-gesture-required"],
  defaultViewport: { width: 1400, height: 1100 },
});
const downloads = path.join(work, "downloads");
fs.mkdirSync(downloads);
const session = await browser.target().createCDPSession();
await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });

// Waits until the program waits for a key with none left to read (or has
// ended).
async function idle(page) {
  await page.waitForFunction(() => window.tarvelStats && (window.tarvelStats.idle || window.tarvelStats.ended),
                             { timeout: 120000 });
}

const puppeteerKeys = {
  enter: "Enter", esc: "Escape", backspace: "Backspace", tab: "Tab", up: "ArrowUp",
  down: "ArrowDown", left: "ArrowLeft", right: "ArrowRight", del: "Delete", ins: "Insert",
  home: "Home", end: "End", pgup: "PageUp", pgdn: "PageDown",
};
for (let n = 1; n <= 10; ++n) puppeteerKeys["f" + n] = "F" + n;

// Types a key script as a user would: a key at a time, each once the
// program has done with the one before. Text beyond ASCII goes through the
// input method (a composition, then its commit).
async function type(page, cdp, keys) {
  const tokens = keys.match(/<[^>]+>|[\x20-\x7e]|[^\x00-\x7f<]+/gu);
  for (const token of tokens) {
    if (token.startsWith("<")) {
      const name = token.slice(1, -1).toLowerCase();
      const ctrl = name.match(/^ctrl-([a-z])$/);
      if (ctrl) {
        await page.keyboard.down("Control");
        await page.keyboard.press("Key" + ctrl[1].toUpperCase());
        await page.keyboard.up("Control");
      } else {
        await page.keyboard.press(puppeteerKeys[name]);
      }
    } else if (/^[\x20-\x7e]$/.test(token)) {
      await page.keyboard.type(token);
    } else {
      const chars = [...token];
      for (let n = 1; n <= chars.length; ++n) {
        const text = chars.slice(0, n).join("");
        await cdp.send("Input.imeSetComposition", { text, selectionStart: n, selectionEnd: n });
      }
      await cdp.send("Input.insertText", { text: token });
    }
    await idle(page);
  }
}

async function canvasRgb(page) {
  const b64 = await page.evaluate(() => {
    const data = document.getElementById("screen").getContext("2d").getImageData(0, 0, 640, 480).data;
    const rgb = new Uint8Array(640 * 480 * 3);
    for (let i = 0, j = 0; i < data.length; i += 4) {
      rgb[j++] = data[i];
      rgb[j++] = data[i + 1];
      rgb[j++] = data[i + 2];
    }
    let s = "";
    for (let i = 0; i < rgb.length; i += 0x8000) s += String.fromCharCode(...rgb.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(b64, "base64");
}

async function openPage(query = `?clock=${clock}`) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  await page.goto(base + query);
  await idle(page);
  const cdp = await page.createCDPSession();
  return { page, cdp, errors };
}

function differences(a, b) {
  let count = 0, first = -1;
  for (let i = 0; i < a.length; i += 3) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
      if (first < 0) first = i / 3;
      ++count;
    }
  }
  return { count, first };
}

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) ++failures;
}

try {
  for (const c of cases) {
    const { page, cdp, errors } = await openPage();
    await type(page, cdp, c.keys);
    const shown = await canvasRgb(page), expected = native(c.keys);
    const d = differences(shown, expected);
    if (d.count) {
      const stem = path.join(work, c.name.replace(/[^A-Za-z0-9]+/g, "-"));
      writeRgbPng(stem + ".page.png", 640, 480, shown);
      writeRgbPng(stem + ".native.png", 640, 480, expected);
    }
    if (c.tones !== undefined) {
      const tones = await page.evaluate(() => window.tarvelStats.tones);
      check(tones === c.tones, `${c.name}: ${tones} tone(s) through Web Audio`);
    }
    if (c.ended) {
      const note = await page.$eval("#notice", (e) => e.textContent);
      check(note.includes("ended"), `${c.name}: the notice says so ("${note}")`);
    }
    check(d.count === 0 && errors.length === 0,
          `${c.name}: ${d.count} pixels differ` +
          (d.count ? ` (first at ${d.first % 640},${Math.floor(d.first / 640)})` : "") +
          (errors.length ? `; page errors: ${errors.join("; ")}` : ""));
    await page.close();
  }

  // HardCopy: the .prn download is the native printout; the .png is the
  // printout's rendering, as escp2png makes it.
  {
    const keys = DOWN(6) + "<Enter>" + DOWN(3) + "<Enter>";
    const { page, cdp } = await openPage();
    await type(page, cdp, keys);
    const printout = path.join(work, "native.prn");
    native(keys, ["--printer", printout]);
    const name = "hardcopy-20261220-1000";
    let files = [];
    for (let t = 0; t < 200; ++t) {
      files = fs.readdirSync(downloads).filter((f) => f.startsWith(name) && !f.endsWith(".crdownload"));
      if (files.length >= 2) break;
      await new Promise((r) => setTimeout(r, 50));
    }
    const prn = files.find((f) => f.endsWith(".prn"));
    const png = files.find((f) => f.endsWith(".png"));
    check(prn && fs.readFileSync(path.join(downloads, prn)).equals(fs.readFileSync(printout)),
          `HardCopy: the download ${prn} is the native printout byte for byte`);
    const rendered = path.join(work, "native-print.png");
    spawnSync(escp2png, [printout, rendered]);
    const a = png && readPalettePng(path.join(downloads, png));
    const b = readPalettePng(rendered);
    check(a && a.width === b.width && a.height === b.height && rgbOf(a).equals(rgbOf(b)),
          `HardCopy: the download ${png} is escp2png's rendering`);
    const note = await page.$eval("#notice", (e) => e.textContent);
    check(note.includes(prn) && note.includes(png), `HardCopy: the notice names both files ("${note}")`);

    // F12: a PNG screenshot of the screen, and the notice says so.
    await page.keyboard.press("F12");
    await page.waitForFunction(() => document.getElementById("notice").textContent.includes("screenshot"));
    const shotNote = await page.$eval("#notice", (e) => e.textContent);
    const shotName = (shotNote.match(/tarvel-\d{8}-\d{6}(-\d+)?\.png/) || [""])[0];
    let shot = path.join(downloads, shotName);
    for (let t = 0; t < 100 && !fs.existsSync(shot); ++t) await new Promise((r) => setTimeout(r, 50));
    const s = shotName && fs.existsSync(shot) ? rgbOf(readPalettePng(shot)) : Buffer.alloc(0);
    check(s.equals(native(keys)), `F12: ${shotName || "no screenshot"} holds the screen`);
    await page.close();
  }

  // The canvas keeps its 640 x 480 pixels, shown at the largest whole scale
  // that fits, and again when the page is resized.
  {
    const { page } = await openPage();
    const size = () => page.$eval("#screen", (e) => [e.width, e.height, e.clientWidth, e.clientHeight]);
    const big = await size();
    await page.setViewport({ width: 700, height: 600 });
    await new Promise((r) => setTimeout(r, 100));
    const small = await size();
    check(big.join() === "640,480,1280,960" && small.join() === "640,480,640,480",
          `the canvas scales by whole numbers (${big} at 1400 x 1100, ${small} at 700 x 600)`);
    await page.close();
  }

  // A bad ?clock= is said under the canvas; the program runs on.
  {
    const { page } = await openPage("?clock=2026-13-01T00:00:00");
    const note = await page.$eval("#notice", (e) => e.textContent);
    check(note.includes("clock"), `a bad ?clock= is reported ("${note}")`);
    await page.close();
  }

  if (pageShot) {
    const { page, cdp } = await openPage();
    await page.setViewport({ width: 660, height: 512 });
    await type(page, cdp, DOWN(6) + "<Enter>" + DOWN(3) + "<Enter>");
    await page.waitForFunction(() => document.getElementById("notice").textContent.includes("printed"));
    await page.screenshot({ path: path.resolve(pageShot) });
    await page.close();
  }

  if (figures) {
    const files = ["index.html", "tarvel.js", "tarvel.wasm"].map(
        (f) => `${f} ${fs.statSync(path.join(pageDir, f)).size} bytes`);
    console.log(`figure: files: ${files.join(", ")}`);
    const { page, cdp } = await openPage();
    const load = await page.evaluate(() => window.tarvelStats.firstFrameMs);
    console.log(`figure: load to first frame: ${load.toFixed(0)} ms`);
    // Key to changed frame: a marker move.
    const moves = [];
    for (let i = 0; i < 20; ++i) {
      const frames = await page.evaluate(() => window.tarvelStats.frames);
      await page.keyboard.press(i % 2 ? "ArrowUp" : "ArrowDown");
      await page.waitForFunction((n) => window.tarvelStats.frames > n, {}, frames);
      moves.push(await page.evaluate(() => window.tarvelStats.lastFrameMs - window.tarvelStats.keysMs));
    }
    moves.sort((a, b) => a - b);
    console.log(`figure: key to changed frame: median ${moves[10].toFixed(1)} ms, ` +
                `worst ${moves[19].toFixed(1)} ms`);
    await page.close();
    for (const [what, keys] of [["the defaults' Draw", DOWN(6) + "<Enter>"], ["the heaviest Draw", heaviest]]) {
      const p = await openPage();
      const cut = keys.lastIndexOf("<Enter>");
      await type(p.page, p.cdp, keys.slice(0, cut));
      await p.page.keyboard.press("Enter");
      await idle(p.page);
      const ms = await p.page.evaluate(() => window.tarvelStats.lastFrameMs - window.tarvelStats.keysMs);
      console.log(`figure: ${what}: Enter to the drawn frame ${ms.toFixed(0)} ms`);
      await p.page.close();
    }
    // CPU while waiting: the page's own processes over 5 s of waiting.
    const w = await openPage();
    const before = await w.cdp.send("Performance.enable").then(() => w.cdp.send("Performance.getMetrics"));
    await new Promise((r) => setTimeout(r, 5000));
    const after = await w.cdp.send("Performance.getMetrics");
    const metric = (m, n) => m.metrics.find((x) => x.name === n).value;
    const busy = ["TaskDuration", "ScriptDuration"].map((n) => metric(after, n) - metric(before, n));
    console.log(`figure: CPU of the page's main thread while waiting: ${(100 * busy[0] / 5).toFixed(2)} % ` +
                `(script ${(1000 * busy[1]).toFixed(1)} ms in 5 s)`);
    await w.page.close();
  }
} finally {
  await browser.close();
  server.close();
}

if (failures) {
  console.log(`${failures} check(s) failed; the files are kept in ${work}`);
  process.exit(1);
}
fs.rmSync(work, { recursive: true, force: true });
console.log("all page checks passed");

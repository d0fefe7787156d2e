// What the page's test and its benchmark share: a static server for the
// page, headless Chromium (the system's, through puppeteer-core), typing a
// key script into the page as a user would, and reading palette PNGs.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

export const clock = "2026-12-20T10:00:00";
// Key scripts that name the form's items ("{period}<Enter>5<Enter>{draw}
// <Enter>"), expanded by the native build's formkeys from the program's own
// item table; the marker starts on from (the memo, as at program start).
export function formKeys(nativeDir) {
  const tool = path.resolve(nativeDir, "formkeys");
  return (script, from = "memo") => execFileSync(tool, ["--from", from, script], { encoding: "utf8" });
}

// Where the form's items and the program's lines stand on the screen, from
// the native build's formkeys: row(item), line(name) and columns(item) as
// [first, last].
export function formPlaces(nativeDir) {
  const tool = path.resolve(nativeDir, "formkeys");
  const ask = (...args) => execFileSync(tool, args, { encoding: "utf8" }).trim();
  return {
    row: (item) => Number(ask("--row", item)),
    line: (name) => Number(ask("--line", name)),
    columns: (item) => ask("--columns", item).split(" ").map(Number),
    parameters: () => ask("--parameters").split("\n"),
  };
}

// ---- A static server for the page ----

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript",
                ".wasm": "application/wasm", ".png": "image/png" };

// Serves the folder on a free port of 127.0.0.1; resolves to the server and
// the page's address.
export async function serve(pageDir) {
  // (Long addresses too: a ?keys= script of the page's longest.)
  const server = http.createServer({ maxHeaderSize: 1 << 20 }, (req, res) => {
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
  return { server, base: `http://127.0.0.1:${server.address().port}/` };
}

// ---- The browser ----

export async function launch() {
  const asRoot = process.getuid && process.getuid() === 0;
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    // The sandbox cannot start as root (CI containers); elsewhere it stays on.
    args: [...(asRoot ? ["--no-sandbox"] : []), "--window-size=1400,1100",
           "--autoplay-policy=no-user-gesture-required"],
    defaultViewport: { width: 1400, height: 1100 },
  });
}

// Waits until the program waits for a key with none left to read (or has
// ended).
export async function idle(page) {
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
export async function type(page, cdp, keys) {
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

export async function canvasRgb(page) {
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

// Opens the page and waits for the program's first wait for a key. Options:
// viewport, a device's; before(page), run ahead of the page's own scripts
// (by default the help starts folded, as after a first visit); language,
// added to the query as lang= when it names none (by default Japanese, the
// native program's default; null leaves the browser's language to decide).
export async function openPage(browser, base, query = `?clock=${clock}`,
                               { viewport = null, before = foldedHelp, language = "ja" } = {}) {
  const page = await browser.newPage();
  if (viewport) await page.setViewport(viewport);
  if (before) await before(page);
  if (language && !/[?&]lang=/.test(query)) query += (query.includes("?") ? "&" : "?") + "lang=" + language;
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  await page.goto(base + query);
  await idle(page);
  const cdp = await page.createCDPSession();
  return { page, cdp, errors };
}

export async function foldedHelp(page) {
  await page.evaluateOnNewDocument(() => localStorage.setItem("tarvel.help", "folded"));
}

// The end of a test file: its files removed and a summary when every check
// passed; otherwise where the files are kept, and status 1.
export function finish(failures, work, what) {
  if (failures) {
    console.log(`${failures} check(s) failed; the files are kept in ${work}`);
    process.exit(1);
  }
  fs.rmSync(work, { recursive: true, force: true });
  console.log(`all ${what} checks passed`);
}

// ---- PNG files (8-bit palette, as the native program writes them) ----

// A PNG's chunks that the readers need: the header, the palette, and the
// image data inflated.
function pngChunks(png) {
  let header = null, palette = null;
  const idat = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString("latin1", at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") header = data;
    else if (type === "PLTE") palette = data;
    else if (type === "IDAT") idat.push(data);
    at += 12 + length;
  }
  return { header, palette, raw: zlib.inflateSync(Buffer.concat(idat)) };
}

// The filtered rows undone: height rows of rowBytes, bpp bytes a pixel.
function unfilter(raw, rowBytes, height, bpp) {
  const bytes = Buffer.alloc(rowBytes * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (rowBytes + 1)];
    for (let i = 0; i < rowBytes; ++i) {
      const a = i >= bpp ? bytes[y * rowBytes + i - bpp] : 0;
      const b = y > 0 ? bytes[(y - 1) * rowBytes + i] : 0;
      const c = i >= bpp && y > 0 ? bytes[(y - 1) * rowBytes + i - bpp] : 0;
      let v = raw[y * (rowBytes + 1) + 1 + i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      bytes[y * rowBytes + i] = v & 0xFF;
    }
  }
  return bytes;
}

export function readPalettePng(file) {
  const { header, palette, raw } = pngChunks(fs.readFileSync(file));
  const width = header.readUInt32BE(0), height = header.readUInt32BE(4);
  if (header[8] !== 8 || header[9] !== 3 || header[12] !== 0) throw new Error(`${file}: not an 8-bit palette PNG`);
  return { width, height, pixels: new Uint8Array(unfilter(raw, width, height, 1)), palette };
}

export function rgbOf(image) {
  const out = Buffer.alloc(image.width * image.height * 3);
  image.pixels.forEach((p, i) => image.palette.copy(out, 3 * i, 3 * p, 3 * p + 3));
  return out;
}

// An RGB PNG, to keep what the page showed when a check fails.
export function writeRgbPng(file, width, height, rgb) {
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


// A truecolour PNG (8 bits a channel, RGB or RGBA: a browser's screenshot)
// as RGB.
export function readTruecolourPng(png) {
  const { header, raw } = pngChunks(png);
  const width = header.readUInt32BE(0), height = header.readUInt32BE(4);
  const channels = { 2: 3, 6: 4 }[header[9]];
  if (header[8] !== 8 || !channels || header[12] !== 0) throw new Error("not an 8-bit RGB(A) PNG");
  const bytes = unfilter(raw, width * channels, height, channels);
  const rgb = Buffer.alloc(width * height * 3);
  for (let p = 0; p < width * height; ++p) bytes.copy(rgb, 3 * p, channels * p, channels * p + 3);
  return { width, height, rgb };
}

// ---- Figures and checks shared by the tests and the benchmarks ----

// The smallest and the median of a few measurements.
export function minMedian(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return [sorted[0], sorted[Math.floor((sorted.length - 1) / 2)]];
}

// axe-core with all its rules: the violations it finds in the page, each
// with its impact and the elements it names.
let axeSource = null;
export async function violations(page) {
  axeSource ??= fs.readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
  if (!(await page.evaluate(() => typeof axe !== "undefined"))) await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const rules = Object.fromEntries(axe.getRules().map((r) => [r.ruleId, { enabled: true }]));
    const result = await axe.run(document, { rules, resultTypes: ["violations"] });
    return result.violations.map((v) => `${v.id} (${v.impact}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")})`);
  });
}

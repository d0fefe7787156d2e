// The page's reach against the native program, in headless Chromium: the
// parameters and key scripts of its address, the CSV downloads (F9 and the
// button) byte for byte, the buttons beside the screen (the Print button's
// printout alone in the browser's print, on one page), the link to a
// figure, the screen's text for screen readers, the page opened from a
// file, and installed and offline from a sub-path.
//
// usage: node exports_test.mjs PAGE-FOLDER NATIVE-BUILD-FOLDER
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { canvasRgb, clock, finish, formKeys, idle, launch, openPage as open, readPalettePng, rgbOf,
         serve, type, writeRgbPng, formPlaces } from "./page_lib.mjs";

const [pageDir, nativeDir] = process.argv.slice(2);
if (!pageDir || !nativeDir) {
  console.error("usage: node exports_test.mjs PAGE-FOLDER NATIVE-BUILD-FOLDER");
  process.exit(2);
}
const tarvel = path.resolve(nativeDir, "tarvel");
const itemKeys = formKeys(nativeDir);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "tarvel-exports."));

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) ++failures;
}

// A native headless run; returns its outputs.
function native(args) {
  const dir = fs.mkdtempSync(path.join(work, "native."));
  const r = spawnSync(tarvel, ["--headless", "--clock", clock, ...args, "--screenshot", "s.png",
                               "--text", "s.txt", "--printer", "print.prn"],
                      { cwd: dir, encoding: "utf8" });
  if (r.status !== 0) throw new Error(`native run ${args.join(" ")} failed (${r.status}): ${r.stderr}`);
  const read = (f) => (fs.existsSync(path.join(dir, f)) ? fs.readFileSync(path.join(dir, f)) : null);
  return { rgb: rgbOf(readPalettePng(path.join(dir, "s.png"))), text: read("s.txt").toString("utf8"),
           dir, read };
}

function sameScreen(shown, expected, what) {
  const same = shown.equals(expected);
  if (!same) {
    const stem = path.join(work, what.replace(/[^A-Za-z0-9]+/g, "-"));
    writeRgbPng(stem + ".page.png", 640, 480, shown);
    writeRgbPng(stem + ".native.png", 640, 480, expected);
  }
  check(same, `${what}: the canvas is the native screen`);
}

// Waits for downloads whose names match; resolves to their names.
async function downloaded(dir, pattern, count) {
  // Done when count files are there and their sizes held still for a poll:
  // the browser may still be writing one that already has its name.
  let sizes = "";
  for (let t = 0; t < 200; ++t) {
    const files = fs.readdirSync(dir).filter((f) => pattern.test(f) && !f.endsWith(".crdownload"));
    const now = files.sort().map((f) => `${f}:${fs.statSync(path.join(dir, f)).size}`).join();
    if (files.length >= count && now === sizes) return files;
    sizes = now;
    await new Promise((r) => setTimeout(r, 50));
  }
  return fs.readdirSync(dir).filter((f) => pattern.test(f)).sort();
}

const noticeOf = (page) => page.$eval("#notice", (e) => e.textContent);
// In Japanese, as the native program's default, unless params name a language.
const query = (params) =>
  "?" + new URLSearchParams({ clock, lang: "ja", ...params }).toString().replace(/=(&|$)/g, "$1");

const { server, base } = await serve(pageDir);
const browser = await launch();
const downloads = path.join(work, "downloads");
fs.mkdirSync(downloads);
const session = await browser.target().createCDPSession();
await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
const openPage = (q) => open(browser, base, q);

try {
  // ---- Parameters from the address, as the command line's ----
  const addressCases = [
    { name: "?period=5&angle=90&draw", params: { period: "5", angle: "90", draw: "" },
      args: ["--period", "5", "--angle", "90", "--draw"] },
    { name: "a memo with '<', '&' and Japanese, end, start, tick",
      params: { memo: "日本 <a&b>", end: "20", start: "1", tick: "5", draw: "" },
      args: ["--memo", "日本 <a&b>", "--end", "20", "--start", "1", "--tick", "5", "--draw"] },
    { name: "?keys= after the parameters", params: { period: "5", draw: "", keys: "<Down><Enter>7<Enter>" },
      args: ["--period", "5", "--draw", "--keys", "<Down><Enter>7<Enter>"] },
    // The circuit's rows: ?circuit adds them, ?r= and ?c= set them and imply it.
    { name: "?circuit&draw", params: { circuit: "", draw: "" }, args: ["--circuit", "--draw"] },
    { name: "?r=4&c=0.5&period=5&draw", params: { r: "4", c: "0.5", period: "5", draw: "" },
      args: ["--r", "4", "--c", "0.5", "--period", "5", "--draw"] },
  ];
  for (const c of addressCases) {
    const { page, errors } = await openPage(query(c.params));
    sameScreen(await canvasRgb(page), native(c.args).rgb, c.name);
    check(errors.length === 0, `${c.name}: no page errors (${errors.join("; ")})`);
    await page.close();
  }
  // A value the form would refuse is left out and said; the rest applies.
  {
    const { page } = await openPage(query({ period: "2000", angle: "90", keys: "<Bad>", draw: "" }));
    const note = await noticeOf(page);
    check(note.includes("アドレスの ?period=2000 は使えないので無視します") &&
          note.includes("?keys="), `refused address parameters are said ("${note}")`);
    sameScreen(await canvasRgb(page), native(["--angle", "90", "--draw"]).rgb,
               "?period=2000 (refused) &angle=90&draw");
    await page.close();
  }

  // ---- The CSV tables: F9 and the button, byte for byte the native ones ----
  const csvCases = [
    { name: "the defaults' Draw", keys: itemKeys("{draw}<Enter>") },
    { name: "a 0.0306 ms period over 20 ms",
      keys: itemKeys("{period}<Enter>0.0306<Enter>{end}<Enter>20<Enter>{draw}<Enter>") },
  ];
  let round = 0;
  for (const c of csvCases) {
    const { page, cdp } = await openPage();
    await type(page, cdp, c.keys);
    const n = native(["--keys", c.keys, "--csv", "c.csv", "--csv-reports", "r.csv"]);
    for (const how of ["F9", "the CSV button"]) {
      fs.rmSync(downloads, { recursive: true, force: true });
      fs.mkdirSync(downloads);
      ++round;
      if (how === "F9") await page.keyboard.press("F9");
      else await page.click('#tools button[data-action="csv"]');
      const files = await downloaded(downloads, /^tarvel-.*\.csv$/, 2);
      const curves = files.find((f) => !f.endsWith("-reports.csv"));
      const reports = files.find((f) => f.endsWith("-reports.csv"));
      const bytes = (f) => (f ? fs.readFileSync(path.join(downloads, f)) : Buffer.alloc(0));
      check(curves && bytes(curves).equals(n.read("c.csv")),
            `${c.name}, ${how}: ${curves} is the native --csv byte for byte`);
      check(reports && bytes(reports).equals(n.read("r.csv")) && reports === curves.replace(".csv", "-reports.csv"),
            `${c.name}, ${how}: ${reports} is the native --csv-reports byte for byte`);
      const note = await noticeOf(page);
      check(note === `曲線を ${curves}、切換え時の電圧を ${reports} としてダウンロードしました`, `${how}: the notice ("${note}")`);
    }
    await page.close();
  }
  {
    const { page } = await openPage();
    await page.keyboard.press("F9");
    const note = await noticeOf(page);
    check(note === "曲線を保存できません: まだ描いていません (先に Draw を選んでください)", `F9 before a Draw ("${note}")`);
    await page.close();
  }

  // ---- The figure: F6 and the button, byte for byte the native --svg ----
  {
    const keys = itemKeys("{period}<Enter>5<Enter>{angle}<Enter>90<Enter>{draw}<Enter>");
    const { page, cdp } = await openPage();
    await type(page, cdp, keys);
    const n = native(["--keys", keys, "--svg", "f.svg"]);
    for (const how of ["F6", "the SVG button"]) {
      fs.rmSync(downloads, { recursive: true, force: true });
      fs.mkdirSync(downloads);
      if (how === "F6") await page.keyboard.press("F6");
      else await page.click('#tools button[data-action="figure"]');
      const [svg] = await downloaded(downloads, /^tarvel-.*\.svg$/, 1);
      check(svg && fs.readFileSync(path.join(downloads, svg)).equals(n.read("f.svg")),
            `${how}: ${svg} is the native --svg byte for byte`);
      if (how === "F6") {
        // The browser opens it as an image of the figure's size.
        const text = n.read("f.svg").toString("utf8");
        const size = await page.evaluate(async (t) => {
          const img = new Image();
          img.src = "data:image/svg+xml;charset=utf-8," + encodeURIComponent(t);
          await img.decode();
          return [img.naturalWidth, img.naturalHeight];
        }, text);
        const want = text.match(/width="(\d+)" height="(\d+)"/);
        check(want && size[0] === Number(want[1]) && size[1] === Number(want[2]),
              `the browser shows the figure as a ${size.join(" x ")} image`);
      }
      const note = await noticeOf(page);
      check(note === `図を ${svg} としてダウンロードしました`, `${how}: the notice ("${note}")`);
    }
    await page.close();
  }
  {
    const { page } = await openPage();
    await page.click('#tools button[data-action="figure"]');
    const note = await noticeOf(page);
    check(note === "図を保存できません: まだ描いていません (先に Draw を選んでください)",
          `the SVG button before a Draw ("${note}")`);
    await page.close();
  }

  // ---- The buttons: screenshot and HardCopy ----
  {
    const keys = itemKeys("{period}<Enter>5<Enter>{draw}<Enter>");
    const { page, cdp } = await openPage();
    await type(page, cdp, keys);
    fs.rmSync(downloads, { recursive: true, force: true });
    fs.mkdirSync(downloads);
    await page.click('#tools button[data-action="screenshot"]');
    const [shot] = await downloaded(downloads, /^tarvel-.*\.png$/, 1);
    check(shot && rgbOf(readPalettePng(path.join(downloads, shot))).equals(native(["--keys", keys]).rgb),
          `the screenshot button: ${shot} holds the screen`);
    check((await noticeOf(page)) === `画面を ${shot} としてダウンロードしました`, "the screenshot button: the notice");
    // HardCopy from the marker on Draw: three down and Enter, as a user.
    await page.click('#tools button[data-action="hardcopy"]');
    await idle(page);
    const files = await downloaded(downloads, /^hardcopy-.*\.(prn|png)$/, 2);
    const n = native(["--keys", keys + itemKeys("{hardcopy}<Enter>", "draw")]);
    const prn = files.find((f) => f.endsWith(".prn"));
    check(prn && fs.readFileSync(path.join(downloads, prn)).equals(n.read("print.prn")),
          `the HardCopy button: ${prn} is the native printout of the same screen`);
    sameScreen(await canvasRgb(page), n.rgb, "after the HardCopy button");
    const note = await noticeOf(page);
    check(note.includes("ダウンロード") && note.includes(prn), `the HardCopy button: the notice ("${note}")`);
    // While a value is open for editing, the button ends the edit as Enter
    // ends it, then chooses HardCopy: the second job is the native one's
    // after the same keys.
    const edit = itemKeys("{tick}<Enter>3", "hardcopy");  // the tick step's line open, 3 typed
    await type(page, cdp, edit);
    await page.click('#tools button[data-action="hardcopy"]');
    await idle(page);
    const more = (await downloaded(downloads, /^hardcopy-.*\.prn$/, 2)).filter((f) => f !== prn);
    const both = native(["--keys", keys + itemKeys("{hardcopy}<Enter>", "draw") + edit +
                                   itemKeys("<Enter>{hardcopy}<Enter>", "tick")]);
    check(more.length === 1 && Buffer.concat([fs.readFileSync(path.join(downloads, prn)),
                                              fs.readFileSync(path.join(downloads, more[0]))])
                                  .equals(both.read("print.prn")),
          `the HardCopy button while a value is open: the edit ended as Enter ends it, then ${more[0]} printed`);
    sameScreen(await canvasRgb(page), both.rgb, "after the HardCopy button while a value was open");
    // While keys wait to be read, it cannot: it says so.
    await page.evaluate(() => {
      TarvelPage.pressKey("ArrowUp");
      document.querySelector('#tools button[data-action="hardcopy"]').click();
    });
    const busy = await noticeOf(page);
    await idle(page);
    check(busy.startsWith("HardCopy: プログラムが計算中です"), `the HardCopy button while keys wait ("${busy}")`);
    await page.close();
  }

  // ---- The Print button: the printout alone in the browser's print, on one page ----
  {
    const keys = itemKeys("{period}<Enter>5<Enter>{draw}<Enter>");
    const { page, cdp } = await openPage();
    // The dialog itself is the browser's: here its opening is counted.
    await page.evaluate(() => {
      window.tarvelPrinted = 0;
      window.print = () => { ++window.tarvelPrinted; };
    });
    await type(page, cdp, keys);
    fs.rmSync(downloads, { recursive: true, force: true });
    fs.mkdirSync(downloads);
    // The page's parts (those of its main landmark) that print.
    const printedElements = () => page.evaluate(() => [...document.querySelectorAll("body > *, main > *")]
      .filter((e) => e.tagName !== "MAIN" && getComputedStyle(e).display !== "none").map((e) => e.id).join());
    await page.emulateMediaType("print");
    check((await printedElements()) === "screen", "printed before any HardCopy: the screen alone");
    await page.emulateMediaType(null);
    await page.click('#tools button[data-action="print"]');
    await page.waitForFunction(() => window.tarvelPrinted > 0, { timeout: 60000 });
    await idle(page);
    check((await page.evaluate(() => window.tarvelPrinted)) === 1, "the Print button opens the print dialog once");
    const note = await noticeOf(page);
    check(note.includes("print dialog") || note.includes("印刷ダイアログ"), `the Print button: the notice ("${note}")`);
    check(fs.readdirSync(downloads).length === 0, "the Print button downloads nothing");
    // The picture printed is escp2png's rendering of the native printout of
    // the same screen.
    const n = native(["--keys", keys + itemKeys("{hardcopy}<Enter>", "draw")]);
    spawnSync(path.resolve(nativeDir, "escp2png"), ["print.prn", "print.png"], { cwd: n.dir });
    const picture = await page.evaluate(async () => {
      const response = await fetch(document.getElementById("printout").src);
      return Array.from(new Uint8Array(await response.arrayBuffer()));
    });
    fs.writeFileSync(path.join(work, "printout.png"), Buffer.from(picture));
    check(rgbOf(readPalettePng(path.join(work, "printout.png")))
            .equals(rgbOf(readPalettePng(path.join(n.dir, "print.png")))),
          "the Print button prints escp2png's rendering of the native printout");
    sameScreen(await canvasRgb(page), n.rgb, "after the Print button");
    // Printed: the picture alone, whole on one page.
    await page.emulateMediaType("print");
    check((await printedElements()) === "printout", "printed after a printout: its picture alone");
    for (const format of ["A4", "Letter"]) {
      for (const landscape of [false, true]) {
        const pdf = Buffer.from(await page.pdf({ format, landscape }));
        const pages = (pdf.toString("latin1").match(/\/Type\s*\/Page[^s]/g) || []).length;
        check(pages === 1, `printed on ${format}${landscape ? " landscape" : ""}: one page (${pages})`);
      }
    }
    await page.emulateMediaType(null);
    await page.close();
  }

  // ---- A link to this figure ----
  {
    const keys = itemKeys("{memo}<Enter>a&b 日本<Enter>{period}<Enter>0.0306<Enter>{angle}<Enter>90<Enter>" +
                          "{draw}<Enter>");
    const { page, cdp } = await openPage(query({ lang: "ja" }));
    await type(page, cdp, keys);
    await page.click('#tools button[data-action="link"]');
    await page.waitForFunction(() => document.getElementById("notice").textContent.includes("この図へのリンク"));
    const link = await page.evaluate(() => window.tarvelLastLink);
    const params = new URL(link).searchParams;
    check(params.get("period") === "0.0306" && params.get("angle") === "90" && params.get("memo") === "a&b 日本" &&
          params.get("end") === "13" && params.get("start") === "0" && params.get("tick") === "2" &&
          params.has("draw") && params.get("clock") === clock && params.get("lang") === "ja" &&
          link.startsWith(base), `the link holds the form's values and keeps the other parameters (${link})`);
    const note = await noticeOf(page);
    check(note.includes(link), `the link is in the notice ("${note}")`);
    await page.close();
    const linked = await browser.newPage();
    await linked.goto(link);
    await idle(linked);
    const args = [];
    for (const name of ["memo", ...formPlaces(nativeDir).parameters()]) {
      args.push("--" + name, params.get(name));
    }
    sameScreen(await canvasRgb(linked), native([...args, "--draw"]).rgb, "the linked page");
    await linked.close();
  }

  // ---- The screen's text for screen readers ----
  {
    const keys = itemKeys("{draw}<Enter>");
    const { page, cdp } = await openPage();
    await type(page, cdp, keys);
    const mirror = await page.evaluate(() => {
      const m = document.getElementById("screen-text");
      const c = document.getElementById("screen");
      // (The Draw said in words follows the lines.)
      const lines = [...m.children].filter((e) => e.id !== "draw-summary");
      return { lines: lines.map((e) => e.textContent), live: m.getAttribute("aria-live"),
               role: c.getAttribute("role"), label: c.getAttribute("aria-label") };
    });
    const text = native(["--keys", keys]).text.split("\n").slice(0, 30);
    check(mirror.lines.length === 30 && mirror.lines.every((l, i) => l === text[i]),
          "the page text holds the screen's 30 text lines (info line, form, reports) as --text does");
    check(mirror.live === "polite" && mirror.role === "img" && mirror.label,
          `the text is announced politely, the canvas is a named image ("${mirror.label}")`);
    await page.close();
  }

  // ---- Opened from a file ----
  {
    const page = await browser.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.goto("file://" + path.resolve(pageDir, "index.html") + query({ period: "5", draw: "" }));
    await idle(page);
    sameScreen(await canvasRgb(page), native(["--period", "5", "--draw"]).rgb, "the page from file://");
    check(errors.length === 0, `from file://: no page errors (${errors.join("; ")})`);
    await page.close();
  }
} finally {
  server.close();
}

// ---- Installed and offline, from a sub-path ----
{
  const prefix = "/course/week-3/tarvel/";
  const sub = http.createServer((req, res) => {
    const url = new URL(req.url, "http://x");
    if (!url.pathname.startsWith(prefix)) {
      res.writeHead(404);
      res.end();
      return;
    }
    const name = url.pathname.slice(prefix.length) || "index.html";
    fs.readFile(path.join(pageDir, path.normalize(name)), (err, data) => {
      if (err) {
        res.writeHead(404);
        res.end();
        return;
      }
      const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".png": "image/png",
                      ".webmanifest": "application/manifest+json" };
      res.writeHead(200, { "Content-Type": types[path.extname(name)] || "application/octet-stream" });
      res.end(data);
    });
  });
  await new Promise((resolve) => sub.listen(0, "127.0.0.1", resolve));
  const home = `http://127.0.0.1:${sub.address().port}${prefix}`;
  // The default profile: an incognito one cannot install.
  const page = await browser.newPage();
  try {
    await page.goto(home + query({}));
    await idle(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await page.createCDPSession();
    const installability = await cdp.send("Page.getInstallabilityErrors");
    const manifest = await cdp.send("Page.getAppManifest");
    check(installability.installabilityErrors.length === 0,
          `installable (${JSON.stringify(installability.installabilityErrors)})`);
    check(manifest.url === home + "manifest.webmanifest" && manifest.errors.length === 0,
          `the manifest from the sub-path (${manifest.url}, ${JSON.stringify(manifest.errors)})`);
    // Offline, with the server gone: the page starts from the cache.
    sub.close();
    sub.closeAllConnections();
    await page.setOfflineMode(true);
    await page.goto(home + query({ period: "5", draw: "" }));
    await idle(page);
    sameScreen(await canvasRgb(page), native(["--period", "5", "--draw"]).rgb, "offline from the sub-path");
  } finally {
    await page.close();
    sub.close();
  }
}
await browser.close();

finish(failures, work, "export");

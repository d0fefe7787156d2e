// The browser page in headless Chromium against the native headless runner:
// the same keys, typed into the page as a user types them, must leave the
// canvas with exactly the native screenshot's pixels, and a HardCopy's
// downloads must be the native printout, byte for byte, and its rendering.
//
// usage: node page_test.mjs PAGE-FOLDER NATIVE-BUILD-FOLDER [--page-screenshot=FILE]
// --page-screenshot also keeps the page after a Draw and a HardCopy (the
// README's picture).
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { canvasRgb, clock, finish, formKeys, idle, launch, openPage as open, readPalettePng, rgbOf,
         serve, type, writeRgbPng } from "./page_lib.mjs";
import { pointerChecks } from "./pointer_test.mjs";

const [pageDir, nativeDir, ...flags] = process.argv.slice(2);
if (!pageDir || !nativeDir) {
  console.error("usage: node page_test.mjs PAGE-FOLDER NATIVE-BUILD-FOLDER [--page-screenshot=FILE]");
  process.exit(2);
}
const pageShot = (flags.find((f) => f.startsWith("--page-screenshot=")) || "").split("=")[1];
const tarvel = path.resolve(nativeDir, "tarvel");
const escp2png = path.resolve(nativeDir, "escp2png");
const itemKeys = formKeys(nativeDir);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "tarvel-page."));

const cases = [
  { name: "the defaults' Draw", keys: itemKeys("{draw}<Enter>") },
  { name: "a Draw with a 5 ms period and 90 degrees",
    keys: itemKeys("{period}<Enter>5<Enter>{angle}<Enter>90<Enter>{draw}<Enter>") },
  { name: "Guide", keys: itemKeys("{guide}<Enter>") },
  { name: "Draw, then Erase", keys: itemKeys("{draw}<Enter>{erase}<Enter>") },
  { name: "a refused value (period -1) and a Draw",
    keys: itemKeys("{period}<Enter>-1<Enter>{draw}<Enter>") },
  { name: "a Japanese memo through the input method, moved and edited",
    keys: itemKeys("{memo}<Enter>日本語のメモ<Left><Left><Del><Enter>{draw}<Enter>") },
  // Home, PgDn, F1 and Ins are the browser's: the program would do nothing
  // with them. Ctrl-X twice and Ctrl-E once leave the marker on the period.
  { name: "keys of the form: Ctrl-X, Ctrl-E, Esc, Backspace; Home, PgDn, F1, Ins change nothing",
    keys: "<Ctrl-X><Ctrl-X><Ctrl-E><Home><PgDn><F1><Ins><Enter>12<Backspace>3<Esc>4<Enter>" +
          itemKeys("{draw}<Enter>", "period") },
  { name: "the heaviest Draw inside the limits (period 0.0306 ms, 1000 ms)",
    keys: itemKeys("{period}<Enter>0.0306<Enter>{end}<Enter>1000<Enter>{draw}<Enter>") },
  // The period's line holds 69 characters, up to the screen's right edge.
  { name: "a number line typed past the screen's edge beeps twice; Esc clears it",
    keys: itemKeys("{period}<Enter>") + "1".repeat(71) + "<Esc>3<Enter>", tones: 2 },
  // The page asks first; Enter answers yes.
  { name: "Quit ends the program", keys: itemKeys("{quit}<Enter>"), ended: true },
];
// ---- The native runs ----

function native(keys, extra = []) {
  const shot = path.join(work, "native.png");
  const r = spawnSync(tarvel, ["--headless", "--clock", clock, "--keys", keys, "--screenshot", shot,
                               ...extra], { cwd: work, encoding: "utf8" });
  if (r.status !== 0) throw new Error(`native run failed (${r.status}): ${r.stderr}`);
  return rgbOf(readPalettePng(shot));
}


const { server, base } = await serve(pageDir);
const browser = await launch();
const openPage = (query) => open(browser, base, query);
const downloads = path.join(work, "downloads");
fs.mkdirSync(downloads);
const session = await browser.target().createCDPSession();
await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });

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
    if (c.ended) await type(page, cdp, "<Enter>");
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
      check(note.includes("終了しました"), `${c.name}: the notice says so ("${note}")`);
    }
    check(d.count === 0 && errors.length === 0,
          `${c.name}: ${d.count} pixels differ` +
          (d.count ? ` (first at ${d.first % 640},${Math.floor(d.first / 640)})` : "") +
          (errors.length ? `; page errors: ${errors.join("; ")}` : ""));
    await page.close();
  }

  // The heaviest Draw keeps the page answering: its progress is shown while
  // it computes (the page runs its scripts meanwhile), keys typed during it
  // are kept for the program, and the bar is gone when it is done.
  {
    const keys = cases.find((c) => c.name.startsWith("the heaviest Draw")).keys;
    const { page, cdp, errors } = await openPage();
    await type(page, cdp, keys.slice(0, keys.lastIndexOf("<Enter>")));
    // On a processor as slow as a phone's: here the Draw takes a few tenths
    // of a second, which may end before the browser paints a frame of it.
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 6 });
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => !document.getElementById("progress").hidden);
    const shownMidway = await page.$eval("#progress", (e) => e.value);
    await page.keyboard.press("ArrowUp");
    await page.keyboard.press("ArrowUp");
    await idle(page);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    const hidden = await page.$eval("#progress", (e) => e.hidden);
    check(shownMidway > 0 && shownMidway < 1 && hidden,
          `the heaviest Draw shows its progress (${(100 * shownMidway).toFixed(0)} % seen midway), ` +
          `then hides it`);
    const textFile = path.join(work, "native.txt");
    const d = differences(await canvasRgb(page), native(keys + "<Up><Up>", ["--text", textFile]));
    check(d.count === 0 && errors.length === 0,
          `keys typed during the heaviest Draw are kept for the program: ${d.count} pixels differ`);
    // The text mirror is not told during the Draw's turns, but after them.
    // (After the screen's lines the region says the Draw in words.)
    const mirror = await page.evaluate(() => [...document.getElementById("screen-text").children]
      .filter((e) => e.id !== "draw-summary").map((e) => e.textContent));
    const text = fs.readFileSync(textFile, "utf8").split("\n").slice(0, 30);
    check(mirror.length === 30 && mirror.every((line, i) => line === text[i]),
          "after the heaviest Draw the page text is the screen's, its last reports included");
    await page.close();
  }

  // A key that comes while the program readies its solvers, between two of
  // their parts (the page's turns without waiting for a key, the only ones
  // as the page starts), is read at once; so is the same key in a second
  // test page that presses it with the first frame.
  for (const between of [true, false]) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument((between) => {
      let page = null, pressed = false;
      Object.defineProperty(window, "TarvelPage", {
        configurable: true,
        get: () => page,
        set(value) {
          page = value;
          const { wait, present } = value;
          const press = () => { if (!pressed) { pressed = true; queueMicrotask(() => page.pressKey("ArrowDown")); } };
          if (between) value.wait = (ms, onKey) => { if (ms === 0 && !onKey && window.tarvelStats.frames > 0) press(); return wait(ms, onKey); };
          else value.present = (rgba) => { present(rgba); press(); };
        },
      });
    }, between);
    await page.goto(`${base}?clock=${clock}&lang=ja`);
    await idle(page);
    const d = differences(await canvasRgb(page), native("<Down>"));
    check(d.count === 0, `a Down pressed ${between ? "while the solvers are readied" : "with the first frame"} ` +
          `is read: ${d.count} pixels differ`);
    await page.close();
  }

  // HardCopy: the .prn download is the native printout; the .png is the
  // printout's rendering, as escp2png makes it.
  {
    const drawAndPrint = itemKeys("{draw}<Enter>{hardcopy}<Enter>");
    const { page, cdp } = await openPage();
    await type(page, cdp, drawAndPrint);
    const printout = path.join(work, "native.prn");
    native(drawAndPrint, ["--printer", printout]);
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
    await page.waitForFunction(() => document.getElementById("notice").textContent.includes("画面を"));
    const shotNote = await page.$eval("#notice", (e) => e.textContent);
    const shotName = (shotNote.match(/tarvel-\d{8}-\d{6}(-\d+)?\.png/) || [""])[0];
    let shot = path.join(downloads, shotName);
    for (let t = 0; t < 100 && !fs.existsSync(shot); ++t) await new Promise((r) => setTimeout(r, 50));
    const s = shotName && fs.existsSync(shot) ? rgbOf(readPalettePng(shot)) : Buffer.alloc(0);
    check(s.equals(native(drawAndPrint)), `F12: ${shotName || "no screenshot"} holds the screen`);
    await page.close();
  }

  // The canvas keeps its 640 x 480 pixels, shown at the largest whole scale
  // that fits when that is 2 or more, otherwise at the largest size that
  // fits, and again when the page is resized.
  {
    const { page } = await openPage();
    const size = () => page.$eval("#screen", (e) => [e.width, e.height, e.clientWidth, e.clientHeight]);
    const big = await size();
    await page.setViewport({ width: 700, height: 600 });
    await new Promise((r) => setTimeout(r, 100));
    const small = await size();
    // At 700 x 600 the largest 4:3 size in what the line under it leaves.
    const under = await page.$eval("#bar", (e) => e.offsetHeight + 8);
    const units = Math.floor(Math.min(700 / 4, (600 - under) / 3));
    check(big.join() === "640,480,1280,960" && small.join() === `640,480,${4 * units},${3 * units}` &&
          4 * units >= 640,
          `the canvas keeps its pixels at a whole scale of 2 or more, or fills the window ` +
          `(${big} at 1400 x 1100, ${small} at 700 x 600)`);
    await page.close();
  }

  // ?exact draws the exact solution as --exact does; F8 turns it on for
  // the next Draw, as in the window, and says so under the canvas.
  {
    const draw = itemKeys("{draw}<Enter>");
    const { page, cdp } = await openPage(`?clock=${clock}&exact`);
    await type(page, cdp, draw);
    const d = differences(await canvasRgb(page), native(draw, ["--exact"]));
    check(d.count === 0, `?exact: the canvas is the native --exact Draw (${d.count} pixels differ)`);
    await page.close();
  }
  {
    const draw = itemKeys("{draw}<Enter>");
    const { page, cdp } = await openPage();
    await type(page, cdp, draw);
    await page.keyboard.press("F8");
    await page.waitForFunction(() => document.getElementById("notice").textContent.includes("厳密解"));
    const note = await page.$eval("#notice", (e) => e.textContent);
    check(note.includes("厳密解を表示"), `F8: the notice says the exact solution is on ("${note}")`);
    await type(page, cdp, "<Enter>");
    const d = differences(await canvasRgb(page), native(draw + "<Enter>", ["--exact"]));
    check(d.count === 0, `F8, then Draw: the canvas is the native --exact Draw (${d.count} pixels differ)`);
    await page.close();
  }

  // The Exact control: a click, a tap and F8 turn the layer on or off for
  // the next Draw; the control shows the state, the address keeps it (a
  // reload draws with it), and the Draw is the native --exact one.
  {
    const draw = itemKeys("{draw}<Enter>");
    const { page, cdp, errors } = await openPage();
    const state = () => page.evaluate(() => [document.getElementById("exact").getAttribute("aria-pressed"),
                                             new URL(location.href).searchParams.get("exact"),
                                             document.getElementById("notice").textContent]);
    const before = await state();
    await page.click("#exact");
    const clicked = await state();
    check(before[0] === "false" && before[1] === null && clicked[0] === "true" && clicked[1] === "" &&
          clicked[2].includes("厳密解を表示"),
          `Exact, clicked: pressed and in the address (${before} -> ${clicked})`);
    const focused = await page.evaluate(() => document.activeElement.id);
    check(focused === "keys", `Exact, clicked: the keys still go to the program (focus on #${focused})`);
    await type(page, cdp, draw);
    let d = differences(await canvasRgb(page), native(draw, ["--exact"]));
    check(d.count === 0, `Exact, then Draw: the canvas is the native --exact Draw (${d.count} pixels differ)`);
    await page.keyboard.press("F8");
    const f8 = await state();
    check(f8[0] === "false" && f8[1] === null && f8[2].includes("厳密解を消す"),
          `F8 turns it off: the control and the address follow (${f8})`);
    const box = await page.$eval("#exact", (e) => { const r = e.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; });
    await page.touchscreen.tap(box[0], box[1]);
    const tapped = await state();
    check(tapped[0] === "true" && tapped[1] === "", `Exact, tapped: on again (${tapped})`);
    // The address as the control left it: a reload starts with the layer on.
    await page.reload();
    await idle(page);
    const reloaded = await state();
    await type(page, cdp, draw);
    d = differences(await canvasRgb(page), native(draw, ["--exact"]));
    check(reloaded[0] === "true" && d.count === 0 && errors.length === 0,
          `reloaded with ?exact: the control is pressed and the Draw is the --exact one ` +
          `(${d.count} pixels differ${errors.length ? "; " + errors.join("; ") : ""})`);
    await page.close();
  }

  await pointerChecks({ browser, base, native, nativeDir, check, differences, clock, work });

  // A bad ?clock= is said under the canvas; the program runs on.
  {
    const { page } = await openPage("?clock=2026-13-01T00:00:00");
    const note = await page.$eval("#notice", (e) => e.textContent);
    check(note.includes("clock"), `a bad ?clock= is reported ("${note}")`);
    await page.close();
  }

  if (pageShot) {
    const { page, cdp } = await openPage();
    await page.setViewport({ width: 740, height: 512 });
    await type(page, cdp, itemKeys("{draw}<Enter>{hardcopy}<Enter>"));
    await page.waitForFunction(() => document.getElementById("notice").textContent.includes("hardcopy-"));
    await page.screenshot({ path: path.resolve(pageShot) });
    await page.close();
  }

} finally {
  await browser.close();
  server.close();
}

finish(failures, work, "page");

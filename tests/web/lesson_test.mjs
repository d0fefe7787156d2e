// The page's key to the picture and its words for screen readers, in
// headless Chromium: the legend under the screen (the curve table's names,
// colours and lines, the exact layer's dashes while it is on or drawn, the
// report list's headings), the help's exact layer and keys, the summary
// of a Draw's curves and the graph cursor's readings against the native
// program's CSV.
//
// usage: node lesson_test.mjs PAGE-FOLDER NATIVE-BUILD-FOLDER
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { canvasRgb, clock, finish, formKeys, launch, openPage, readPalettePng, rgbOf, serve,
         type, writeRgbPng } from "./page_lib.mjs";

const [pageDir, nativeDir] = process.argv.slice(2);
if (!pageDir || !nativeDir) {
  console.error("usage: node lesson_test.mjs PAGE-FOLDER NATIVE-BUILD-FOLDER");
  process.exit(2);
}
const itemKeys = formKeys(nativeDir);
const tarvel = path.resolve(nativeDir, "tarvel");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "tarvel-lesson."));

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) ++failures;
}

// The native run's curves: rows of numbers by column name.
function nativeCurves(keys, extra = []) {
  const csv = path.join(work, "c.csv");
  const r = spawnSync(tarvel, ["--headless", "--clock", clock, "--keys", keys, "--csv", csv, ...extra],
                      { cwd: work, encoding: "utf8" });
  if (r.status !== 0) throw new Error(`native run failed (${r.status}): ${r.stderr}`);
  const [header, ...lines] = fs.readFileSync(csv, "utf8").trim().split("\n");
  const names = header.split(",");
  return lines.map((line) => Object.fromEntries(line.split(",").map((v, i) => [names[i], Number(v)])));
}

// The native run's screen as RGB.
function nativeScreen(keys, extra = []) {
  const shot = path.join(work, "s.png");
  const r = spawnSync(tarvel, ["--headless", "--clock", clock, "--keys", keys, "--screenshot", shot, ...extra],
                      { cwd: work, encoding: "utf8" });
  if (r.status !== 0) throw new Error(`native run failed (${r.status}): ${r.stderr}`);
  return rgbOf(readPalettePng(shot));
}

const legendState = (page) => page.evaluate(() => {
  const keys = [...document.querySelectorAll("#legend-curves .legend-key")];
  const canvas = document.getElementById("screen").getBoundingClientRect();
  const legend = document.getElementById("legend").getBoundingClientRect();
  return {
    keys: keys.map((k) => ({ id: k.dataset.curve, text: k.textContent, shown: !k.hidden && k.offsetWidth > 0,
                             stroke: k.querySelector("line").getAttribute("stroke"),
                             dashes: k.querySelector("line").getAttribute("stroke-dasharray") })),
    table: TarvelHelp.curves(),
    columns: [...document.querySelectorAll("#legend-reports .legend-column")].map((c) => c.textContent),
    apart: legend.top >= canvas.bottom - 0.5 && legend.bottom <= innerHeight + 0.5,
  };
});

const { server, base } = await serve(pageDir);
const browser = await launch();

try {
  // The key under the screen: the table's curves, the exact one only while
  // the layer is on for the next Draw or drawn by the last one.
  {
    const { page, cdp, errors } = await openPage(browser, base, `?clock=${clock}&lang=en`);
    let s = await legendState(page);
    const sameAsTable = s.keys.length === s.table.length && s.keys.every((k, i) =>
      k.id === s.table[i].id && k.text === s.table[i].name && k.stroke === s.table[i].screen &&
      (k.dashes || "") === s.table[i].dashes.join(" "));
    check(sameAsTable, `the legend names each curve of the curve table in its colour and line ` +
                       `(${s.keys.map((k) => k.text).join(", ")})`);
    const shown = (state) => state.keys.filter((k) => k.shown).map((k) => k.id).join();
    check(shown(s) === "dcResponse,sineSource,sineResponse,cutSource,cutResponse",
          `at start the exact dashes are not in the legend (${shown(s)})`);
    check(s.columns.join("|") === "No.|Vc at switch-off [V]|Vc at period end [V]" && s.apart,
          `the report list's headings are under the screen, outside it (${s.columns.join(" | ")})`);
    await page.keyboard.press("F8");
    s = await legendState(page);
    check(shown(s).endsWith(",exact"), `F8: the exact dashes join the legend (${shown(s)})`);
    const draw = itemKeys("{draw}<Enter>");
    await type(page, cdp, draw);
    await page.keyboard.press("F8");
    s = await legendState(page);
    check(shown(s).endsWith(",exact"), `layer off after an exact Draw: its dashes stay in the legend while drawn`);
    await type(page, cdp, "<Enter>");
    s = await legendState(page);
    check(!shown(s).includes("exact"), `a Draw without the layer: its dashes leave the legend (${shown(s)})`);
    check(errors.length === 0, `no page errors (${errors.join("; ")})`);
    await page.close();
  }

  // Before the program has come (its WebAssembly held back), the legend
  // names the curves already, as the program's own table does once it runs.
  for (const lang of ["en", "ja"]) {
    const context = await browser.createBrowserContext();  // no service worker kept
    const page = await context.newPage();
    await page.setRequestInterception(true);
    const held = [];
    page.on("request", (r) => (r.url().endsWith("/tarvel.wasm.gz") ? held.push(r) : r.continue()));
    await page.goto(`${base}?clock=${clock}&lang=${lang}`);
    await page.waitForFunction(() => typeof TarvelLegend !== "undefined");
    const before = await legendState(page);
    const started = await page.evaluate(() => window.tarvelStats.frames > 0);
    for (const r of held) r.continue();
    await page.waitForFunction(() => window.tarvelStats && window.tarvelStats.idle, { timeout: 60000 });
    const after = await legendState(page);
    const keysOf = (state) => JSON.stringify(state.keys.map((k) => [k.id, k.text, k.stroke, k.dashes]));
    check(!started && before.keys.length === 6 && keysOf(before) === keysOf(after) &&
          JSON.stringify(before.table) === JSON.stringify(after.table),
          `${lang}: before the program has loaded the legend names its curves as the program does ` +
          `(${before.keys.map((k) => k.text).join(", ")})`);
    await context.close();
  }

  // The help tells the exact layer (its dashes, the bottom row) and F8.
  for (const [lang, bottom, key] of [["en", "|Euler - exact|", "F8"], ["ja", "|オイラー法 - 厳密解|", "F8"]]) {
    const openHelp = (page) => page.evaluateOnNewDocument(() => localStorage.setItem("tarvel.help", "open"));
    const { page } = await openPage(browser, base, `?clock=${clock}&lang=${lang}`, { before: openHelp });
    const help = await page.evaluate(() => ({
      exact: document.getElementById("help-exact").textContent,
      keys: [...document.querySelectorAll("#help-body kbd")].map((k) => k.textContent),
      shown: document.getElementById("help-exact").offsetHeight > 0,
    }));
    check(help.exact.includes(bottom) && help.keys.includes(key) && help.keys.includes("F9") && help.shown,
          `?lang=${lang}: the help explains the exact layer's bottom row and lists F8 and F9`);
    await page.close();
  }

  // After a Draw, its curves in words, in the page's language, in the
  // politely announced text: each capacitor voltage's last value and peak,
  // and when the DC one reaches 63 %.
  for (const c of [
    { lang: "en", keys: itemKeys("{draw}<Enter>") },
    { lang: "ja", keys: itemKeys("{period}<Enter>5<Enter>{angle}<Enter>90<Enter>{draw}<Enter>") },
  ]) {
    const { page, cdp } = await openPage(browser, base, `?clock=${clock}&lang=${c.lang}`);
    const before = await page.$eval("#draw-summary", (e) => e.textContent);
    await type(page, cdp, c.keys);
    const said = await page.evaluate(() => {
      const s = document.getElementById("draw-summary");
      return { text: s.textContent, live: s.closest("[aria-live=polite]") !== null };
    });
    const rows = nativeCurves(c.keys);
    const expect = [];
    for (const run of ["dc", "sine", "cut"]) {
      const vc = rows.map((r) => r[`${run}_vc_V`]);
      let peak = 0;
      vc.forEach((v, i) => { if (v > vc[peak]) peak = i; });
      expect.push(vc[vc.length - 1].toFixed(3), vc[peak].toFixed(3), rows[peak].vc_t_ms.toFixed(2));
    }
    const tau = rows.find((r) => r.dc_vc_V >= 6.321205588285577);
    expect.push("6.321", tau.vc_t_ms.toFixed(2));
    const numbers = said.text.match(/\d+\.\d+/g) || [];
    const missing = expect.filter((n) => !numbers.includes(n));
    check(before === "" && said.live && missing.length === 0 && said.text.length < 400,
          `${c.lang}: after a Draw the summary says ${expect.join(" ")} ("${said.text}")`);
    await page.close();
  }
  // The graph cursor: the mouse over the graph reads the nearest recorded
  // step (values from the record, as the CSV has them), Left and Right step
  // through the record, the canvas stays the program's screen, and the
  // mouse off the graph takes it away; a tap puts it on the graph too.
  {
    const draw = itemKeys("{draw}<Enter>");
    const rows = nativeCurves(draw);
    const exactRows = nativeCurves(draw, ["--exact"]);
    const { page, cdp, errors } = await openPage(browser, base, `?clock=${clock}&lang=en&exact`);
    await type(page, cdp, draw);
    const box = await page.$eval("#screen", (e) => { const r = e.getBoundingClientRect(); return [r.x, r.y, r.width / 640]; });
    const point = (x, y) => [box[0] + (x + 0.5) * box[2], box[1] + (y + 0.5) * box[2]];
    const cursor = () => page.evaluate(() => {
      const row = TarvelCursor.row();
      const info = row >= 0 ? JSON.parse(UTF8ToString(_tarvel_cursor_info(row))) : null;
      return { row, x: info && info.x, text: document.getElementById("cursor-reading").textContent,
               shown: !document.getElementById("cursor-reading").hidden,
               line: !document.getElementById("cursor-line").hidden };
    });
    // The reading of a step against the native CSV's row of that step.
    const agrees = (text) => {
      const step = Number((text.match(/step (\d+)/) || [])[1]);
      const r = rows.find((x) => x.step === step), e = exactRows.find((x) => x.step === step);
      if (!r || !e) return false;
      const times = (text.match(/(\d+\.\d+) ms/g) || []).map((t) => parseFloat(t));
      // (Times to four decimals: the CSV's 15 digits may round a tie the other way.)
      if (!(Math.abs(times[0] - r.t_ms) <= 0.00005 + 1e-9 && Math.abs(times[1] - r.vc_t_ms) <= 0.00005 + 1e-9)) {
        return false;
      }
      const wanted = [r.dc_vc_V.toFixed(3), r.sine_e_V.toFixed(3),
                      r.sine_vc_V.toFixed(3), r.cut_e_V.toFixed(3), r.cut_vc_V.toFixed(3),
                      e.dc_exact_V.toFixed(3), (Math.abs(e.dc_vc_V - e.dc_exact_V) * 1000).toFixed(3),
                      (Math.abs(e.cut_vc_V - e.cut_exact_V) * 1000).toFixed(3)];
      const numbers = text.match(/-?\d+\.\d+/g) || [];
      return wanted.every((n) => numbers.includes(n) || numbers.includes(n.replace(/^-0\.0+$/, "0.000")));
    };
    await page.mouse.move(...point(300, 200));
    const first = await cursor();
    check(first.shown && first.line && Math.abs(first.x - 300) <= 1 && agrees(first.text),
          `the mouse over the graph at column 300 reads the nearest recorded step (column ${first.x}): "${first.text}"`);
    await page.keyboard.press("ArrowRight");
    const right = await cursor();
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("ArrowLeft");
    const left = await cursor();
    check(right.row === first.row + 1 && left.row === first.row - 1 && agrees(right.text) && agrees(left.text),
          `Right and Left step through the record (rows ${left.row}, ${first.row}, ${right.row})`);
    const shown = await canvasRgb(page), expected = nativeScreen(draw, ["--exact", "--lang", "en"]);
    let differ = 0, firstDiffer = -1;
    for (let i = 0; i < shown.length; i += 3) {
      if (shown[i] !== expected[i] || shown[i + 1] !== expected[i + 1] || shown[i + 2] !== expected[i + 2]) {
        if (firstDiffer < 0) firstDiffer = i / 3;
        ++differ;
      }
    }
    if (differ) {
      writeRgbPng(path.join(work, "cursor.page.png"), 640, 480, shown);
      writeRgbPng(path.join(work, "cursor.native.png"), 640, 480, expected);
    }
    check(differ === 0, `with the cursor shown the canvas is the native screen (${differ} pixels differ` +
                        (differ ? `, the first at ${firstDiffer % 640},${Math.floor(firstDiffer / 640)})` : ")"));
    await page.mouse.move(box[0] + 640 * box[2] + 20, box[1] + 10);
    const off = await cursor();
    const legendBack = await page.$eval("#legend-curves", (e) => e.offsetHeight > 0);
    check(!off.shown && !off.line && legendBack, "the mouse off the graph takes the cursor away, the legend comes back");
    await page.mouse.move(...point(100, 200));
    const menu = await cursor();
    check(!menu.shown, "over the form (off the graph) there is no cursor");
    await page.touchscreen.tap(...point(400, 300));
    const tapped = await cursor();
    check(tapped.shown && Math.abs(tapped.x - 400) <= 1 && agrees(tapped.text), `a tap on the graph puts the cursor there (column ${tapped.x})`);
    await page.keyboard.press("ArrowDown");
    const moved = await cursor();
    check(!moved.shown, "another key takes the cursor away and goes to the program");
    check(errors.length === 0, `no page errors (${errors.join("; ")})`);
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
}
finish(failures, work, "legend and summary");

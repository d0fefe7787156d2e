// The page's address against the native program, in headless Chromium: it
// keeps the figure shown after every Draw (values, exact layer, language),
// so that a reload, the link and the language switch give that figure; its
// switches and repeated values; its keys typed at the program's pace and
// bounded, the user's keys held until they are in; the link shown in a
// field where there is no clipboard; Quit asked first, and a restart.
//
// usage: node address_test.mjs PAGE-FOLDER NATIVE-BUILD-FOLDER
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { canvasRgb, clock, finish, formKeys, idle, launch, openPage as open, readPalettePng, rgbOf, serve,
         type, writeRgbPng } from "./page_lib.mjs";

const [pageDir, nativeDir] = process.argv.slice(2);
if (!pageDir || !nativeDir) {
  console.error("usage: node address_test.mjs PAGE-FOLDER NATIVE-BUILD-FOLDER");
  process.exit(2);
}
const tarvel = path.resolve(nativeDir, "tarvel");
const itemKeys = formKeys(nativeDir);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "tarvel-address."));

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) ++failures;
}

function native(args) {
  const dir = fs.mkdtempSync(path.join(work, "native."));
  const r = spawnSync(tarvel, ["--headless", "--clock", clock, ...args, "--screenshot", "s.png"],
                      { cwd: dir, encoding: "utf8" });
  if (r.status !== 0) throw new Error(`native run ${args.join(" ")} failed (${r.status}): ${r.stderr}`);
  return rgbOf(readPalettePng(path.join(dir, "s.png")));
}

function sameScreen(shown, expected, what) {
  const same = shown.equals(expected);
  if (!same) {
    const stem = path.join(work, what.replace(/[^A-Za-z0-9]+/g, "-"));
    writeRgbPng(stem + ".page.png", 640, shown.length / 1920, shown);
    writeRgbPng(stem + ".native.png", 640, expected.length / 1920, expected);
  }
  check(same, `${what}: the canvas is the native screen`);
}

const noticeOf = (page) => page.$eval("#notice", (e) => e.textContent);
const query = (params) =>
  "?" + new URLSearchParams({ clock, lang: "ja", ...params }).toString().replace(/=(&|$)/g, "$1");
const addressOf = (page) => page.evaluate(() => Object.fromEntries(new URLSearchParams(location.search)));

const { server, base } = await serve(pageDir);
const browser = await launch();
const openPage = (q, options) => open(browser, base, q, options);

try {
  // ---- The figure shown, in the address ----
  {
    const { page, cdp } = await openPage(query({ period: "5", angle: "90", draw: "" }));
    let address = await addressOf(page);
    check(address.period === "5" && address.angle === "90" && address.end === "13" && address.lang === "ja" &&
          "draw" in address && address.clock === clock && !("exact" in address),
          `after the address's Draw, the address holds its values (${page.url()})`);
    // F8, then Draw: the address gets the exact layer.
    await page.keyboard.press("F8");
    // (A Draw leaves the marker on the memo.)
    await type(page, cdp, itemKeys("{draw}<Enter>"));
    address = await addressOf(page);
    check("exact" in address && address.period === "5", `F8 and Draw: the address has exact (${page.url()})`);
    // A value edited but not drawn: the address and the link stay the figure's.
    await type(page, cdp, itemKeys("{period}<Enter>7<Enter>"));
    address = await addressOf(page);
    check(address.period === "5", `a value edited but not drawn leaves the address (${page.url()})`);
    await page.click('#tools button[data-action="link"]');
    await page.waitForFunction(() => window.tarvelLastLink);
    const link = await page.evaluate(() => window.tarvelLastLink);
    check(link === page.url(), `the link is the address of the figure shown (${link})`);
    const figure = native(["--exact", "--period", "5", "--angle", "90", "--draw"]);
    // A reload gives the same figure.
    await page.reload();
    await idle(page);
    sameScreen(await canvasRgb(page), figure, "reloaded after F8 and Draw");
    // The language switch keeps it, in the other language.
    await Promise.all([page.waitForNavigation(), page.click("#help-language")]);
    await idle(page);
    address = await addressOf(page);
    check(address.lang === "en" && address.period === "5" && "exact" in address,
          `the language switch keeps the figure (${page.url()})`);
    sameScreen(await canvasRgb(page), native(["--lang", "en", "--exact", "--period", "5", "--angle", "90", "--draw"]),
               "after the language switch");
    await page.close();
  }

  // ---- Switches and repeated values ----
  const switchCases = [
    { name: "?draw=0", q: "period=5&draw=0", args: ["--period", "5"] },
    { name: "?draw=false", q: "period=5&draw=false", args: ["--period", "5"] },
    { name: "?draw=no", q: "period=5&draw=NO", args: ["--period", "5"] },
    { name: "?draw=1", q: "period=5&draw=1", args: ["--period", "5", "--draw"] },
    { name: "?period= twice, the last taken", q: "period=3&period=5&draw", args: ["--period", "5", "--draw"] },
    { name: "?exact=0 then ?exact", q: "exact=0&exact&draw", args: ["--exact", "--draw"] },
  ];
  for (const c of switchCases) {
    const { page } = await openPage(`?clock=${clock}&lang=ja&${c.q}`);
    sameScreen(await canvasRgb(page), native(c.args), c.name);
    await page.close();
  }

  // ---- The address's keys: at the program's pace, bounded ----
  {
    // 3,000 keys: five minutes at a typist's 100 ms a key.
    const keys = "<Down><Up>".repeat(1500) + itemKeys("{draw}<Enter>");
    const { page } = await openPage(query({ period: "5", keys }));
    // (Below the head line: its clock is the page's, without the headless
    // runner's 100 ms a key.)
    const below = 16 * 640 * 3;
    sameScreen((await canvasRgb(page)).subarray(below), native(["--period", "5", "--keys", keys]).subarray(below),
               "3,000 keys of ?keys=");
    await page.close();
  }
  {
    const keys = "<Down>".repeat(11000);  // 66,000 bytes
    const { page } = await openPage(query({ period: "5", draw: "", keys }));
    const note = await noticeOf(page);
    check(note.includes("?keys=") && note.includes("66000") && note.includes("65536"),
          `a ?keys= beyond 64 KiB is refused and said ("${note.slice(0, 120)}")`);
    sameScreen(await canvasRgb(page), native(["--period", "5", "--draw"]), "the rest of that address");
    await page.close();
  }

  // ---- The user's keys while the address's are typed ----
  {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => localStorage.setItem("tarvel.help", "folded"));
    // The address's keys take 1.5 s; a Down pressed meanwhile waits for them.
    await page.goto(base + query({ period: "5", angle: "90", draw: "", keys: "<Wait 1500><Down>", lang: "en" }));
    await page.waitForFunction(() => typeof runtimeInitialized !== "undefined" && runtimeInitialized &&
                                     window.tarvelStats.frames > 0);
    await page.focus("#keys");
    await page.keyboard.press("ArrowDown");
    const held = await noticeOf(page);
    const box = await page.$eval("#screen", (c) => { const r = c.getBoundingClientRect(); return [r.x, r.y]; });
    await page.mouse.click(box[0] + 60, box[1] + 60);
    const refused = await noticeOf(page);
    await idle(page);
    check(held.includes("address's keys are in"), `a key during the address's keys is held, and said ("${held}")`);
    check(refused.includes("still being typed"), `a click meanwhile is refused, and said ("${refused}")`);
    sameScreen(await canvasRgb(page),
               native(["--lang", "en", "--period", "5", "--angle", "90", "--draw", "--keys", "<Down><Down>"]),
               "the held Down after the address's keys");
    await page.close();
  }

  // ---- No clipboard: the link in a field, whole, selected on focus ----
  {
    const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
    const noClipboard = async (page) => {
      await page.evaluateOnNewDocument(() => {
        localStorage.setItem("tarvel.help", "folded");
        navigator.clipboard.writeText = () => Promise.reject(new DOMException("not allowed", "NotAllowedError"));
      });
    };
    const { page } = await openPage(query({ period: "5", draw: "" }), { viewport: phone, before: noClipboard });
    await page.tap('#tools button[data-action="link"]');
    await page.waitForSelector("#link-field");
    await page.tap("#link-field");
    const field = await page.$eval("#link-field", (f) => {
      const r = f.getBoundingClientRect();
      return { value: f.value, focused: document.activeElement === f, start: f.selectionStart, end: f.selectionEnd,
               left: r.left, right: r.right, width: document.documentElement.clientWidth };
    });
    check(field.value === page.url() && field.focused && field.start === 0 && field.end === field.value.length,
          `the link's field holds the address, keeps the focus after a tap and selects it whole ` +
          `(${field.start}-${field.end} of ${field.value.length})`);
    check(field.left >= 0 && field.right <= field.width, `the field fits the phone's width (${field.left}-${field.right} of ${field.width})`);
    await page.close();
  }

  // ---- Quit: asked on the page's bar; a restart from the address ----
  {
    const { page, cdp } = await openPage(query({ period: "5", draw: "" }));
    const toQuit = itemKeys("{quit}", "memo");
    await type(page, cdp, toQuit + "<Enter>");
    const asked = await noticeOf(page);
    const buttons = await page.$$eval("#choices button", (b) => b.map((e) => e.dataset.choice));
    check(asked === "プログラムを終了しますか?" && buttons.join() === "quit,go-on" &&
          !(await page.evaluate(() => window.tarvelStats.ended)),
          `Quit asks first on the page's bar ("${asked}", ${buttons.join()})`);
    await page.click('#choices button[data-choice="go-on"]');
    await idle(page);
    const goOn = native(["--period", "5", "--draw", "--keys", toQuit]);
    sameScreen(await canvasRgb(page), goOn, "Quit, then go on");
    // Esc answers no; Enter yes.
    await page.keyboard.press("Enter");
    await idle(page);
    await page.keyboard.press("Escape");
    await idle(page);
    check(!(await page.evaluate(() => window.tarvelStats.ended)), "Esc goes on");
    await page.keyboard.press("Enter");
    await idle(page);
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => window.tarvelStats.ended);
    const restart = await page.$('#choices button[data-choice="restart"]');
    check(restart && (await noticeOf(page)) === "プログラムは終了しました。", "after Quit, a restart button");
    if (restart) {
      await Promise.all([page.waitForNavigation(), restart.click()]);
      await idle(page);
      sameScreen(await canvasRgb(page), native(["--period", "5", "--draw"]), "restarted with the address's figure");
    }
    await page.close();
  }
  {
    // The address's own Quit is not asked.
    const { page } = await openPage(query({ keys: itemKeys("{quit}<Enter>", "memo") }));
    check(await page.evaluate(() => window.tarvelStats.ended), "?keys= choosing Quit ends the program without asking");
    await page.close();
  }
} finally {
  server.close();
}
await browser.close();
finish(failures, work, "address");

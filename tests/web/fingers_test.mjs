// Phones and tablets in headless Chromium: the form for fingers folded at
// the start behind a large button in view (the picture keeps its room),
// opened as a sheet clear of the touch keys, real fields and large buttons
// that type through the form's own checks, so the canvas is the native
// screen of the same keys; refusals said at the field; the fields following
// the program's form; a tap while a value is open ending the edit first.
//
// usage: node fingers_test.mjs PAGE-FOLDER NATIVE-BUILD-FOLDER
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { canvasRgb, clock, finish, formKeys, idle, launch, openPage, readPalettePng, rgbOf, serve,
         type, violations } from "./page_lib.mjs";

const [pageDir, nativeDir] = process.argv.slice(2);
if (!pageDir || !nativeDir) {
  console.error("usage: node fingers_test.mjs PAGE-FOLDER NATIVE-BUILD-FOLDER");
  process.exit(2);
}
const itemKeys = formKeys(nativeDir);
const tarvel = path.resolve(nativeDir, "tarvel");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "tarvel-fingers."));

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) ++failures;
}

function native(keys, extra = []) {
  const shot = path.join(work, "s.png");
  const r = spawnSync(tarvel, ["--headless", "--clock", clock, "--keys", keys, "--screenshot", shot, ...extra],
                      { cwd: work, encoding: "utf8" });
  if (r.status !== 0) throw new Error(`native run failed (${r.status}): ${r.stderr}`);
  return rgbOf(readPalettePng(shot));
}

const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const PHONE_SIDEWAYS = { ...PHONE, width: 844, height: 390 };
const SMALL_PHONE = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const TABLET = { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
// A first visit: nothing remembered.
const firstVisit = (page) => page.evaluateOnNewDocument(() => localStorage.clear());

const overlaps = (a, b) => a && b && a.width > 0 && b.width > 0 && a.left < b.right - 0.5 &&
                           b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
const rects = (page) => page.evaluate(() => {
  const r = (id) => { const e = document.getElementById(id); if (!e || e.hidden || !e.offsetWidth) return null;
                      const b = e.getBoundingClientRect();
                      return { left: b.left, right: b.right, top: b.top, bottom: b.bottom, width: b.width }; };
  return { canvas: r("screen"), strip: r("touchkeys"), help: r("help"), bar: r("bar"), finger: r("finger"),
           inner: [innerWidth, innerHeight] };
});

// The page's targets for fingers that are shown: their heights.
const targets = (page) => page.evaluate(() =>
  [...document.querySelectorAll("#finger input, #finger button, #touchkeys button, #tools button, #help-toggle, #finger-toggle")]
    .filter((e) => e.offsetWidth > 0).map((e) => [e.id || e.textContent, e.getBoundingClientRect().height]));

const { server, base } = await serve(pageDir);
const browser = await launch();

try {
  // ---- Folded at the start behind a button in view; open, a sheet clear of
  // the touch keys with finger-sized targets; folded again, the picture as
  // before ----
  const tapOn = async (page, selector) => {
    const b = await page.$eval(selector, (e) => {
      const r = e.getBoundingClientRect();
      return [r.x + r.width / 2, r.y + r.height / 2];
    });
    await page.touchscreen.tap(b[0], b[1]);
    await idle(page);
  };
  for (const [name, viewport] of [["a phone sideways", PHONE_SIDEWAYS], ["a phone upright", PHONE],
                                  ["a small phone", SMALL_PHONE], ["a tablet", TABLET]]) {
    const { page, errors } = await openPage(browser, base, `?clock=${clock}`, { viewport, before: firstVisit });
    const start = await rects(page);
    const toggle = await page.$eval("#finger-toggle", (e) => {
      const b = e.getBoundingClientRect();
      return { bottom: b.bottom, height: b.height, expanded: e.getAttribute("aria-expanded") };
    });
    const scrolls = await page.evaluate(() => document.documentElement.scrollHeight > innerHeight + 0.5);
    check(!start.finger && toggle.expanded === "false" && toggle.height >= 44 - 0.5 &&
          toggle.bottom <= start.inner[1] && !scrolls,
          `${name}: the form folded at the start, its button in view and ${Math.round(toggle.height)} px tall, ` +
          `the page does not scroll`);
    await tapOn(page, "#finger-toggle");
    const open = await rects(page);
    const small = (await targets(page)).filter((t) => t[1] < 44 - 0.5);
    check(open.finger && !overlaps(open.strip, open.finger) && open.finger.bottom <= open.inner[1] + 0.5 &&
          small.length === 0,
          `${name}: opened, the form is a sheet clear of the touch keys, every target at least 44 CSS px tall ` +
          `(${JSON.stringify(small)})`);
    const found = await violations(page);
    check(found.length === 0, `${name}: the form open, axe-core finds no violation${found.length ? ": " + found.join("; ") : ""}`);
    await tapOn(page, "#finger-close");
    const again = await rects(page);
    check(!again.finger && again.canvas.width === start.canvas.width && again.canvas.top === start.canvas.top,
          `${name}: folded again, the screen is as at the start`);
    check(errors.length === 0, `${name}: no page errors (${errors.join("; ")})`);
    await page.close();
  }

  // ---- By taps only: period 5, angle 90, Draw, Exact, Draw ----
  for (const [name, viewport] of [["a phone", PHONE], ["a tablet", TABLET]]) {
    const { page, errors } = await openPage(browser, base, `?clock=${clock}`, { viewport });
    let taps = 0;
    const tap = async (selector) => {
      await page.$eval(selector, (e) => e.scrollIntoView({ block: "center" }));
      // Where the finger sees it: in the visual viewport, which the
      // scrolling may have moved over the page.
      const box = await page.$eval(selector, (e) => {
        const b = e.getBoundingClientRect();
        return [b.x + b.width / 2 - visualViewport.offsetLeft, b.y + b.height / 2 - visualViewport.offsetTop];
      });
      await page.touchscreen.tap(box[0], box[1]);
      ++taps;
      await idle(page);
    };
    const keyTaps = async (text) => {
      for (const c of text) {
        await page.keyboard.type(c);
        ++taps;
      }
    };
    const done = async () => {
      await page.keyboard.press("Enter");
      ++taps;
      await idle(page);
    };
    await tap("#finger-toggle");
    await tap("#finger-period");
    await keyTaps("5");
    await done();
    await tap("#finger-angle");
    await keyTaps("90");
    await done();
    await tap("#finger-draw");
    const folded = await page.$eval("#finger", (e) => e.classList.contains("folded"));
    const keys = itemKeys("{period}<Enter>5<Enter>{angle}<Enter>90<Enter>{draw}<Enter>");
    let same = (await canvasRgb(page)).equals(native(keys));
    check(same && folded, `${name}: period 5 and angle 90 typed into the fields and Draw: the canvas is the ` +
                          `native screen, the form folded to show it`);
    await tap("#finger-toggle");
    await tap("#finger-exact");
    await tap("#finger-draw");
    same = (await canvasRgb(page)).equals(native(keys + "<Enter>", ["--exact"]));
    const values = await page.evaluate(() => [document.getElementById("finger-period").value,
                                              document.getElementById("finger-angle").value]);
    check(same && taps <= 12 && values.join() === "5,90" && errors.length === 0,
          `${name}: Exact and Draw again: the native --exact screen, in ${taps} taps; the fields say ${values}`);
    await page.close();
  }

  // ---- The form's own checks, the fields following the form, a tap while
  // a value is open ----
  {
    const { page, cdp } = await openPage(browser, base, `?clock=${clock}&form`);
    const form = await page.$eval("#finger-toggle", (e) => !e.hidden);
    await page.click("#finger-toggle");
    const opened = await page.$eval("#finger", (e) => !e.classList.contains("folded"));
    check(form && opened, "?form offers the form for fingers without a touch screen");
    await page.click("#finger-period", { clickCount: 3 });
    await page.keyboard.type("2000");
    await page.keyboard.press("Enter");
    await idle(page);
    const refused = await page.evaluate(() => ({
      invalid: document.getElementById("finger-period").getAttribute("aria-invalid"),
      error: document.getElementById("finger-period-error").textContent,
      notice: document.getElementById("notice").textContent,
    }));
    const typed = itemKeys("{period}<Enter>2000<Enter>");
    check(refused.invalid === "true" && refused.error.includes("2000") && refused.notice === refused.error &&
          (await canvasRgb(page)).equals(native(typed)),
          `a value the form refuses is said at the field and on the notice line, the screen as typing shows it ("${refused.error}")`);
    // Typed on the emulated form: the field follows.
    await page.focus("#keys");
    await type(page, cdp, "<Enter>7<Enter>");
    const followed = await page.$eval("#finger-period", (e) => e.value);
    check(followed === "7", `a value typed on the program's form shows in its field (${followed})`);
    // A value open for editing, and a tap on Draw: the edit ends as Enter
    // would, then the Draw.
    await type(page, cdp, "<Enter>3");
    await page.click("#finger-draw");
    await idle(page);
    const keys = typed + "<Enter>7<Enter><Enter>3<Enter>" + itemKeys("{draw}<Enter>", "period");
    check((await canvasRgb(page)).equals(native(keys)),
          "Draw tapped while a value is open: the value goes in as Enter would, then the Draw");
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
}
finish(failures, work, "phone and tablet");

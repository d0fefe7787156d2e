// The page on phones, tablets and a laptop: the picture first on the first
// visit (the help folded, opened as a sheet that leaves the touch keys
// free), the hint to turn only where turning gives a larger picture,
// targets a finger can hit, and axe-core with all its rules finding nothing
// at start, after a Draw and with the help open.
//
// usage: node phone_test.mjs PAGE-FOLDER NATIVE-BUILD-FOLDER
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { clock, finish, formKeys, idle, launch, openPage, serve, type, violations } from "./page_lib.mjs";

const [pageDir, nativeDir] = process.argv.slice(2);
const keys = formKeys(nativeDir);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "tarvel-phone-"));

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) ++failures;
}

const touch = { isMobile: true, hasTouch: true };
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, ...touch };
const PHONE_SIDEWAYS = { ...PHONE, width: 844, height: 390 };
const SMALL_PHONE = { width: 360, height: 640, deviceScaleFactor: 2, ...touch };
const TABLET = { width: 768, height: 1024, deviceScaleFactor: 2, ...touch };
const TABLET_SIDEWAYS = { ...TABLET, width: 1024, height: 768 };
const LAPTOP = { width: 1280, height: 600, deviceScaleFactor: 1.5 };
const turned = (v) => ({ ...v, width: v.height, height: v.width });
const firstVisit = { before: null };  // nothing stored: as a first visit

const { server, base } = await serve(pageDir);
const browser = await launch();
const query = `?clock=${clock}`;

const box = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return { x: r.left, y: r.top, width: r.width, height: r.height };
});
const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width &&
                          a.y < b.y + b.height && b.y < a.y + a.height;
async function tapOn(page, selector) {
  const b = await box(page, selector);
  await page.touchscreen.tap(b.x + b.width / 2, b.y + b.height / 2);
  await idle(page);
}
// The largest 4:3 box of the window, in CSS pixels.
const largest = (v) => Math.min(v.width, v.height * 4 / 3);

// ---- The picture first ----
for (const [name, viewport] of [["a phone sideways", PHONE_SIDEWAYS], ["a phone upright", PHONE],
                                ["a small phone upright", SMALL_PHONE], ["a tablet upright", TABLET],
                                ["a tablet sideways", TABLET_SIDEWAYS], ["a laptop", LAPTOP]]) {
  const { page, errors } = await openPage(browser, base, query, { viewport, ...firstVisit });
  const screen = await box(page, "#screen");
  const toggle = await box(page, "#help-toggle");
  const bar = await box(page, "#bar");
  const folded = await page.$eval("#help", (e) => e.classList.contains("folded"));
  const share = screen.width / largest(viewport);
  check(folded && share >= 0.7 && toggle.y + toggle.height <= viewport.height &&
        bar.y + bar.height <= viewport.height && errors.length === 0,
        `${name}, first visit: the help folded, its button and the bar in view ` +
        `(${Math.round(toggle.y)}, ${Math.round(bar.y + bar.height)}), ` +
        `the screen ${Math.round(screen.width)} px wide (${Math.round(100 * share)} % of the ` +
        `largest 4:3 box)`);
  await (viewport.hasTouch ? tapOn(page, "#help-toggle") : page.click("#help-toggle"));
  await idle(page);
  const sheet = await box(page, "#help");
  const after = await box(page, "#screen");
  const strip = viewport.hasTouch ? await box(page, "#touchkeys") : null;
  const fold = await box(page, "#help-toggle");
  const state = await page.$eval("#help-toggle", (e) => e.getAttribute("aria-expanded"));
  check(state === "true" && after.width === screen.width && sheet.width > 0.5 * viewport.width &&
        sheet.height > 0.5 * (strip && strip.width > strip.height ? strip.y : viewport.height) &&
        (!strip || !overlap(sheet, strip)) && fold.y >= 0 && fold.y + fold.height <= viewport.height,
        `${name}: the help opens as a sheet (${Math.round(sheet.width)} x ${Math.round(sheet.height)}) ` +
        `over the page, the screen keeps its size, the touch keys stay free`);
  // Folded again, the sheet's room goes back to nothing and the screen is as before.
  await (viewport.hasTouch ? tapOn(page, "#help-toggle") : page.click("#help-toggle"));
  const again = await box(page, "#screen");
  check(again.width === screen.width && again.height === screen.height,
        `${name}: folded again, the screen is as at the start`);
  await page.close();
}

// ---- The legend on a touch screen: one line inside the window, its end
// reached by scrolling it sideways ----
for (const [name, viewport] of [["a phone upright", PHONE], ["a small phone upright", SMALL_PHONE]]) {
  const { page } = await openPage(browser, base, query, { viewport, ...firstVisit });
  const legend = await box(page, "#legend");
  const reach = await page.$eval("#legend", (e) => {
    e.scrollLeft = e.scrollWidth;
    const last = e.querySelector("#legend-reports .legend-column:last-of-type").getBoundingClientRect();
    const own = e.getBoundingClientRect();
    return { lastLeft: last.left, lastRight: last.right, left: own.left, right: own.right };
  });
  check(legend.x >= 0 && legend.x + legend.width <= viewport.width + 0.5 && legend.height < 40 &&
        reach.lastLeft >= reach.left && reach.lastRight <= reach.right + 0.5,
        `${name}: the legend inside the window (${Math.round(legend.x)} to ` +
        `${Math.round(legend.x + legend.width)}, ${Math.round(legend.height)} px high), ` +
        `its last column in view once scrolled`);
  await page.close();
}

// The stored choice of a large window does not open a sheet over a small one.
{
  const { page } = await openPage(browser, base, query, {
    viewport: PHONE_SIDEWAYS,
    before: (p) => p.evaluateOnNewDocument(() => localStorage.setItem("tarvel.help", "open")),
  });
  const folded = await page.$eval("#help", (e) => e.classList.contains("folded"));
  check(folded, "a phone with the help kept open: it starts folded all the same");
  await page.close();
}

// ---- The hint to turn: shown only where the turned window's picture is
// larger (and not where the upright one has a whole scale of 2 already) ----
for (const [name, viewport, shown] of [
  ["a phone", PHONE, true], ["a small phone", SMALL_PHONE, false], ["a tablet", TABLET, false],
  ["a narrow tablet", { width: 600, height: 960, deviceScaleFactor: 2, ...touch }, true]]) {
  const measure = async (v) => {
    const { page } = await openPage(browser, base, query, { viewport: v, ...firstVisit });
    const width = (await box(page, "#screen")).width;
    const hint = await page.$eval("#turnhint", (e) => !e.hidden);
    const strip = await box(page, "#touchkeys");
    const hintBox = hint ? await box(page, "#turnhint") : null;
    await page.close();
    return { width, hint, hintBox, strip };
  };
  const upright = await measure(viewport);
  const sideways = await measure(turned(viewport));
  const larger = sideways.width > upright.width + 0.5;
  check(upright.hint === shown && (!shown || larger) && !sideways.hint &&
        (!upright.hintBox || !overlap(upright.hintBox, upright.strip)),
        `${name}: the hint to turn ${upright.hint ? "shown" : "hidden"} upright, the picture ` +
        `${Math.round(upright.width)} px wide upright and ${Math.round(sideways.width)} sideways`);
}

// ---- Targets a finger can hit; nothing over the touch keys ----
for (const [name, viewport] of [["phone", PHONE], ["phone sideways", PHONE_SIDEWAYS], ["tablet", TABLET]]) {
  const { page } = await openPage(browser, base, query, { viewport, ...firstVisit });
  const measure = () => page.evaluate(() => {
    const strip = document.getElementById("touchkeys").getBoundingClientRect();
    const small = [], over = [];
    for (const e of document.querySelectorAll("button, a[href], input, select, textarea:not(#keys)")) {
      const r = e.getBoundingClientRect();
      if (!e.offsetParent || r.width === 0) continue;
      const what = e.id || e.dataset.action || e.dataset.key || e.textContent.trim();
      if (r.height < 44 || r.width < 44) small.push(`${what} ${Math.round(r.width)}x${Math.round(r.height)}`);
      if (!e.closest("#touchkeys") && r.left < strip.right && strip.left < r.right &&
          r.top < strip.bottom && strip.top < r.bottom) over.push(what);
    }
    return { small, over };
  });
  const start = await measure();
  await page.$eval("#help-toggle", (e) => e.click());
  await idle(page);
  const open = await measure();
  check(start.small.length + open.small.length === 0 && start.over.length + open.over.length === 0,
        `${name}: every target at least 44 x 44 CSS px (smaller: ${[...start.small, ...open.small].join(", ") || "none"}), ` +
        `none over the touch keys (${[...start.over, ...open.over].join(", ") || "none"})`);
  await page.close();
}

// ---- axe-core with all its rules ----
for (const [name, viewport] of [["a phone", PHONE], ["a phone sideways", PHONE_SIDEWAYS],
                                ["a tablet", TABLET], ["a laptop", LAPTOP]]) {
  const { page, cdp } = await openPage(browser, base, query, { viewport, ...firstVisit });
  const found = {};
  found.start = await violations(page);
  await page.$eval("#help-toggle", (e) => e.click());
  await idle(page);
  found["the help open"] = await violations(page);
  await page.$eval("#help-toggle", (e) => e.click());
  await idle(page);
  await type(page, cdp, keys("{draw}<Enter>"));
  found["after a Draw"] = await violations(page);
  for (const [when, list] of Object.entries(found)) {
    check(list.length === 0, `${name}, ${when}: axe-core finds no violation${list.length ? ": " + list.join("; ") : ""}`);
  }
  await page.close();
}

// ---- What Lighthouse's best practices and SEO look at in the page ----
{
  const { page } = await openPage(browser, base, query, { viewport: PHONE, ...firstVisit });
  const description = await page.$eval('meta[name="description"]', (e) => e.content);
  // A paste reaches the field: the page does not stop the browser's own.
  const prevented = await page.evaluate(() => {
    const e = new ClipboardEvent("paste", { clipboardData: new DataTransfer(), bubbles: true, cancelable: true });
    document.getElementById("keys").dispatchEvent(e);
    return e.defaultPrevented;
  });
  check(description.length > 50 && !description.startsWith("A teaching") && !prevented,
        `the page describes itself in its language ("${description.slice(0, 30)}…"), pastes are not prevented`);
  await page.close();
}

await browser.close();
server.close();
finish(failures, work, "phone and tablet");

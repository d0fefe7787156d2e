// The page's languages and help in headless Chromium: ?lang=en draws what
// the native --lang en draws, pixel for pixel; without ?lang the browser's
// language decides; a refused value is said on the notice line in the
// page's language; the help is open on the first visit, folds, is
// remembered, and its switch changes the language.
//
// usage: node lang_test.mjs PAGE-FOLDER NATIVE-BUILD-FOLDER
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { canvasRgb, clock, finish, foldedHelp, formKeys, formPlaces, idle, launch, openPage, readPalettePng,
         rgbOf, serve, type, writeRgbPng } from "./page_lib.mjs";

const [pageDir, nativeDir] = process.argv.slice(2);
if (!pageDir || !nativeDir) {
  console.error("usage: node lang_test.mjs PAGE-FOLDER NATIVE-BUILD-FOLDER");
  process.exit(2);
}
const itemKeys = formKeys(nativeDir);
const tarvel = path.resolve(nativeDir, "tarvel");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "tarvel-lang."));

function native(keys, lang) {
  const shot = path.join(work, "native.png");
  const r = spawnSync(tarvel, ["--headless", "--lang", lang, "--clock", clock, "--keys", keys,
                               "--screenshot", shot], { cwd: work, encoding: "utf8" });
  if (r.status !== 0) throw new Error(`native run failed (${r.status}): ${r.stderr}`);
  return { rgb: rgbOf(readPalettePng(shot)), stderr: r.stderr };
}

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) ++failures;
}

function differing(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 3) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++count;
  }
  return count;
}

const browserLanguage = (language) => async (page) => {
  await foldedHelp(page);
  await page.evaluateOnNewDocument((l) => {
    Object.defineProperty(navigator, "language", { get: () => l });
  }, language);
};
const notice = (page) => page.$eval("#notice", (e) => e.textContent);

const { server, base } = await serve(pageDir);
const browser = await launch();

try {
  // The same pixels as the native program in the same language.
  const cases = [
    { name: "?lang=en: the defaults' Draw", query: "lang=en", lang: "en", keys: itemKeys("{draw}<Enter>") },
    { name: "?lang=en: Guide", query: "lang=en", lang: "en", keys: itemKeys("{guide}<Enter>") },
    { name: "?lang=en: a refused Draw (period 0)", query: "lang=en", lang: "en",
      keys: itemKeys("{period}<Enter>0<Enter>{draw}<Enter>") },
    { name: "?lang=en: a refused value (period 1500)", query: "lang=en", lang: "en",
      keys: itemKeys("{period}<Enter>1500<Enter>"), note: "period: a number from 0 to 1000 ms (not 1500)" },
    { name: "?lang=ja: a refused value (angle abc)", query: "lang=ja", lang: "ja",
      keys: itemKeys("{angle}<Enter>abc<Enter>"),
      note: "導通角: 0 から 360 度 までの数値。「abc」は数値ではありません" },
    { name: "no ?lang, an English browser: Guide in English", query: "", browser: "en-US",
      lang: "en", keys: itemKeys("{guide}<Enter>") },
    { name: "no ?lang, a Japanese browser: Guide in Japanese", query: "", browser: "ja-JP",
      lang: "ja", keys: itemKeys("{guide}<Enter>") },
    { name: "?lang=en wins over a Japanese browser", query: "lang=en", browser: "ja",
      lang: "en", keys: itemKeys("{guide}<Enter>") },
    // Full width from an input method reads as ASCII in a value, in both
    // languages; the memo keeps it.
    { name: "?lang=ja: full-width ２．５ and １Ｅ２ typed into values", query: "lang=ja", lang: "ja",
      keys: itemKeys("{period}<Enter>２．５<Enter>{angle}<Enter>１Ｅ２<Enter>{memo}<Enter>２．５<Enter>{draw}<Enter>"),
      nativeKeys: itemKeys("{period}<Enter>2.5<Enter>{angle}<Enter>1E2<Enter>{memo}<Enter>２．５<Enter>{draw}<Enter>") },
    { name: "?lang=en: full-width ３ typed into the period", query: "lang=en", lang: "en",
      keys: itemKeys("{period}<Enter>３<Enter>{draw}<Enter>"),
      nativeKeys: itemKeys("{period}<Enter>3<Enter>{draw}<Enter>") },
  ];
  for (const c of cases) {
    const query = `?clock=${clock}` + (c.query ? "&" + c.query : "");
    const { page, cdp, errors } =
        await openPage(browser, base, query, { before: c.browser ? browserLanguage(c.browser) : foldedHelp, language: c.browser ? null : "ja" });
    await type(page, cdp, c.keys);
    const shown = await canvasRgb(page);
    const expected = native(c.nativeKeys || c.keys, c.lang).rgb;
    const count = differing(shown, expected);
    if (count) {
      const stem = path.join(work, c.name.replace(/[^A-Za-z0-9]+/g, "-"));
      writeRgbPng(stem + ".page.png", 640, 480, shown);
      writeRgbPng(stem + ".native.png", 640, 480, expected);
    }
    check(count === 0 && errors.length === 0,
          `${c.name}: ${count} pixels differ from --lang ${c.lang}` +
          (errors.length ? `; page errors: ${errors.join("; ")}` : ""));
    if (c.note) {
      const said = await notice(page);
      check(said === c.note, `${c.name}: the notice line says "${said}"`);
    }
    await page.close();
  }

  // The help: open on the first visit, in the page's language, with the
  // form's parameters; folded, it stays folded on the next visit.
  {
    // A browser context of its own: a first visit, with nothing stored.
    const visitor = await browser.createBrowserContext();
    const { page } = await openPage(visitor, base, `?clock=${clock}&lang=en`, { before: null });
    const first = await page.evaluate(() => ({
      open: !document.getElementById("help").classList.contains("folded"),
      text: document.getElementById("help-body").innerText,
      rows: [...document.querySelectorAll("#help-parameters tr")].map((r) => r.innerText),
      lang: document.documentElement.lang,
      samples: [...document.querySelectorAll("#help .swatch line")].map(
          (l) => [l.getAttribute("stroke"), l.getAttribute("stroke-dasharray") || ""]),
    }));
    check(first.open && first.lang === "en", `first visit: the help is open (lang ${first.lang})`);
    // The curves' samples come from the program's curve table: the screen's
    // colours, and line styles that differ from each other (the exact
    // layer's white dashes last).
    check(first.samples.map((s) => s[0]).join() === "#00aa00,#aa0000,#aa5500,#00aaaa,#ffff55,#ffffff" &&
          new Set(first.samples.map((s) => s[1])).size === 6,
          `the help's curve samples have the screen's colours and six line styles (${JSON.stringify(first.samples)})`);
    check(["Keys", "Mouse and touch", "Curves", "green dots", "Enter"].every((w) => first.text.includes(w)),
          "the help names the keys, the mouse and touch, and the curves");
    check(first.rows.length === formPlaces(nativeDir).parameters().length &&
          first.rows[0].includes("period") &&
          first.rows[0].includes("0 to 1000 ms, default 2") &&
          first.rows[1].includes("0 to 360 degrees, default 180"),
          `the help lists the parameters with ranges (${first.rows.join(" | ")})`);
    const screen = () => page.$eval("#screen", (e) => e.clientWidth);
    const openWidth = await screen();
    await page.click("#help-toggle");
    await new Promise((r) => setTimeout(r, 100));
    const folded = await page.evaluate(() => document.getElementById("help").classList.contains("folded"));
    const foldedWidth = await screen();
    check(folded && foldedWidth >= openWidth,
          `the help folds and the screen takes the room (${openWidth} -> ${foldedWidth} px)`);
    await page.close();
    const again = await openPage(visitor, base, `?clock=${clock}&lang=en`, { before: null });
    const stillFolded = await again.page.evaluate(
        () => document.getElementById("help").classList.contains("folded"));
    check(stillFolded, "the next visit remembers the folded help");

    // The switch: to Japanese, the clock kept; the program starts again in it.
    await Promise.all([again.page.waitForNavigation(), again.page.click("#help-language")]);
    await idle(again.page);
    const url = again.page.url();
    const shown = await canvasRgb(again.page);
    check(url.includes("lang=ja") && url.includes("clock=") &&
          differing(shown, native("", "ja").rgb) === 0,
          `the language switch opens ${url.slice(base.length)} with the Japanese screen`);
    await again.page.close();
    await visitor.close();
  }

  // Every word of the page's own, outside the emulated screen (and its text
  // mirror), is in the page's language: its controls, tooltips, labels for
  // screen readers, help and notices (the address's problems, F9 before a
  // Draw, F8, the screenshot button, a paste in the menu).
  {
    // The words the same in every language (key caps, the menu's names),
    // and the symbols, units and names that every language writes so.
    const shared = await (async () => {
      const { page } = await openPage(browser, base, `?clock=${clock}`);
      const words = await page.evaluate(() => {
        const { ja, en } = TarvelLanguages.words;
        return Object.keys(ja).filter((k) => ja[k] === en[k]).map((k) => ja[k]);
      });
      await page.close();
      return words;
    })();
    const symbols = ["tarvel", "DC", "CR", "fc", "ms", "deg", "Hz", "ESC", "PNG", "CSV", "SVG",
                     "PDF", "png", "csv", "prn", "svg", "pdf", "Shift", "JIS", "UTF", "NUL",
                     "kΩ", "µF", "Vc", "mV"];
    const latinAllowed = new Set(
        shared.concat(symbols).flatMap((w) => w.match(/[A-Za-zΩµ]{2,}/g) || []));
    const japanese = /[\u3000-\u30ff\u3400-\u9fff\uff00-\uffef]/;

    // The page's own words: its text and its words for tooltips and screen
    // readers, without the emulated screen's mirror and without what is
    // marked as another language (the links to the other languages).
    const ownWords = (page) => page.evaluate(() => {
      const lang = document.documentElement.lang;
      const out = [document.title];
      const foreign = (e) => {
        const marked = e.closest("[lang]");
        return marked && marked.lang !== lang && marked !== document.documentElement;
      };
      const skip = (e) => e.closest("#screen-text, style, script") || foreign(e);
      for (const e of document.querySelectorAll("body *")) {
        if (skip(e)) continue;
        for (const a of ["title", "aria-label", "alt", "placeholder"]) {
          if (e.hasAttribute(a)) out.push(e.getAttribute(a));
        }
        for (const n of e.childNodes) if (n.nodeType === Node.TEXT_NODE) out.push(n.textContent);
      }
      return out.filter((t) => t.trim() !== "");
    });
    // File names, the address's own parameters and the key names it gave are
    // no words of a language.
    const cleaned = (text) => text.replace(/\?[a-z]+=\S*/g, " ").replace(/<[^>]*>/g, " ").replace(/\S+\.(png|csv|prn|svg|pdf)\b/g, " ");

    for (const lang of ["ja", "en"]) {
      const visitor = await browser.createBrowserContext();  // the help open, as on a first visit
      const { page, cdp } = await openPage(visitor, base,
          `?clock=${clock}&lang=${lang}&period=2000&keys=%3CBad%3E`, { before: null });
      const seen = new Set(await ownWords(page));
      const notices = [await notice(page)];
      const after = async (action) => {
        await action();
        await idle(page);
        await new Promise((r) => setTimeout(r, 200));
        for (const t of await ownWords(page)) seen.add(t);
        notices.push(await notice(page));
      };
      await after(() => page.keyboard.press("F9"));
      await after(() => page.keyboard.press("F8"));
      await after(() => page.click('#tools button[data-action="screenshot"]'));
      // Every action said something of its own.
      const said = new Set(notices.filter((t) => t !== ""));
      const offending = [];
      for (const text of seen) {
        if (lang === "ja") {
          const words = cleaned(text).match(/[A-Za-zΩµ]{2,}/g) || [];
          const english = words.filter((w) => !latinAllowed.has(w));
          if (english.length) offending.push(`${english.join(",")} in "${text}"`);
        } else if (japanese.test(text)) {
          offending.push(`"${text}"`);
        }
      }
      check(offending.length === 0 && said.size === notices.length,
            `the ${lang} page's own words are all ${lang === "ja" ? "Japanese" : "English"} ` +
            `(${seen.size} texts, notices: ${notices.join(" | ")}${offending.length ? "; not: " + offending.slice(0, 8).join(" | ") : ""})`);
      await page.close();
      await visitor.close();
    }
  }

  // A ?lang= that names no language is said, and the browser's is used.
  {
    const { page } = await openPage(browser, base, `?clock=${clock}&lang=fr`, { before: browserLanguage("en-GB") });
    const said = await notice(page);
    check(said.includes("?lang="), `a bad ?lang= is reported ("${said}")`);
    check(differing(await canvasRgb(page), native("", "en").rgb) === 0,
          "and the browser's language (English) is used");
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
}

finish(failures, work, "language");

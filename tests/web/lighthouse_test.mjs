// Lighthouse's accessibility, best practices and SEO on the page, as a phone
// and as a desktop see it: accessibility 100, the others 95 at least, and
// the audits named for the page (a description, pastes let be, source
// maps) passed. Runs in the test's own headless Chromium.
//
// usage: node lighthouse_test.mjs PAGE-FOLDER NATIVE-BUILD-FOLDER
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import lighthouse from "lighthouse";
import desktopConfig from "lighthouse/core/config/desktop-config.js";
import { clock, finish, launch, serve } from "./page_lib.mjs";

const [pageDir] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "tarvel-lighthouse-"));
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) ++failures;
}

const { server, base } = await serve(pageDir);
const browser = await launch();
const port = Number(new URL(browser.wsEndpoint()).port);
const least = { accessibility: 1, "best-practices": 0.95, seo: 0.95 };
const named = ["meta-description", "paste-preventing-inputs", "valid-source-maps"];

for (const [name, config] of [["a phone", undefined], ["a desktop", desktopConfig]]) {
  const result = await lighthouse(`${base}?clock=${clock}`, {
    port, output: "json", logLevel: "error", onlyCategories: Object.keys(least),
  }, config);
  const { categories, audits } = result.lhr;
  const failed = Object.values(categories).flatMap((c) => c.auditRefs)
      .filter((a) => a.weight > 0 && audits[a.id].score !== null && audits[a.id].score < 1)
      .map((a) => a.id);
  const scores = Object.keys(least).map((c) => `${c} ${Math.round(100 * categories[c].score)}`);
  if (failed.length) fs.writeFileSync(path.join(work, name.replace(/\W+/g, "-") + ".json"), result.report);
  check(Object.entries(least).every(([c, at]) => categories[c].score >= at),
        `${name}: ${scores.join(", ")}${failed.length ? " (audits not passed: " + failed.join(", ") + ")" : ""}`);
  check(named.every((a) => audits[a].score !== 0),
        `${name}: ${named.map((a) => `${a} ${audits[a].score === null ? "not applicable" : audits[a].score}`).join(", ")}`);
}

await browser.close();
server.close();
finish(failures, work, "Lighthouse");

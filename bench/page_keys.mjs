// The page's ?keys= at the program's pace: a script of the longest size the
// page takes (64 KiB: 6,553 pairs of <Down><Up>, 65,530 bytes, then a Draw),
// from opening the page to the program waiting with every key in, a few
// times, each in a fresh page.
//
// usage: node bench/page_keys.mjs PAGE-FOLDER [RUNS]
// Prints one line per run, then "page-keys-ms MIN MEDIAN" and the keys a
// second.
import { launch, minMedian, serve } from "../tests/web/page_lib.mjs";

const [pageDir, runsArg] = process.argv.slice(2);
if (!pageDir) {
  console.error("usage: node bench/page_keys.mjs PAGE-FOLDER [RUNS]");
  process.exit(2);
}
const runs = Number(runsArg || 3);
const pairs = Number(process.env.PAIRS || 6553);
const script = "<Down><Up>".repeat(pairs);
const keys = 2 * pairs;

const { server, base } = await serve(pageDir);
const browser = await launch();
try {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const page = await browser.newPage();
    const start = Date.now();
    await page.goto(base + "?lang=en&keys=" + encodeURIComponent(script));
    await page.waitForFunction(() => window.tarvelStats && window.tarvelStats.idle, { timeout: 600000, polling: 50 });
    const ms = Date.now() - start;
    const notice = await page.$eval("#notice", (e) => e.textContent);
    times.push(ms);
    console.log(`run ${i + 1}: ${keys} keys in ${ms} ms${notice ? ` (notice: ${notice})` : ""}`);
    await page.close();
  }
  const [min, median] = minMedian(times);
  console.log("page-keys-ms", min, median);
  console.log("keys-per-second", Math.round(keys / (median / 1000)));
} finally {
  await browser.close();
  server.close();
}

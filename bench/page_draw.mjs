// The page's heaviest Draw (period 0.0306 ms, computation end 1000 ms) in
// headless Chromium: Enter to the drawn frame, a few times, each in a fresh
// page. Given an x87 build, every run is paired with a run of its
// draw_bench Heaviest just before it: this machine's speed drifts, and a
// pair sees the same drift.
//
// usage: node bench/page_draw.mjs PAGE-FOLDER [RUNS] [X87-BUILD]
// Prints one line per run, then "page-draw-ms MIN MEDIAN" and, with an x87
// build, "page-x87-ratio MIN MEDIAN".
import { execFileSync } from "node:child_process";
import { idle, launch, minMedian, openPage, serve, type } from "../tests/web/page_lib.mjs";

const DOWN = (n) => "<Down>".repeat(n);

const [pageDir, runsArg, x87Dir] = process.argv.slice(2);
if (!pageDir) {
  console.error("usage: node bench/page_draw.mjs PAGE-FOLDER [RUNS] [X87-BUILD]");
  process.exit(2);
}
const runs = Number(runsArg || 3);
const keys = "<Down><Enter>0.0306<Enter><Down><Down><Enter>1000<Enter>" + DOWN(3);

// Milliseconds of one draw_bench run of the heaviest Draw (the mean of its
// iterations).
function x87DrawMs() {
  const csv = execFileSync(`${x87Dir}/draw_bench`,
    ["--benchmark_filter=^Heaviest", "--benchmark_format=csv"], { stdio: ["ignore", "pipe", "ignore"] });
  const row = csv.toString().split("\n").find((line) => line.startsWith('"Heaviest'));
  return Number(row.split(",")[2]);
}

const { server, base } = await serve(pageDir);
const browser = await launch();
try {
  const times = [], ratios = [];
  for (let i = 0; i < runs; ++i) {
    const x87 = x87Dir ? x87DrawMs() : 0;
    const { page, cdp } = await openPage(browser, base);
    await type(page, cdp, keys);
    await page.keyboard.press("Enter");
    await idle(page);
    const s = await page.evaluate(() => ({ ...window.tarvelStats }));
    times.push(s.lastFrameMs - s.keysMs);
    if (x87Dir) ratios.push(times[i] / x87);
    console.log(`page draw ${i + 1}: ${times[i].toFixed(0)} ms` +
                (x87Dir ? ` (x87 ${x87.toFixed(0)} ms, ${ratios[i].toFixed(2)} times)` : ""));
    await page.close();
  }
  const [min, median] = minMedian(times);
  console.log(`page-draw-ms ${min.toFixed(0)} ${median.toFixed(0)}`);
  if (x87Dir) {
    const [rMin, rMedian] = minMedian(ratios);
    console.log(`page-x87-ratio ${rMin.toFixed(2)} ${rMedian.toFixed(2)}`);
  }
} finally {
  await browser.close();
  server.close();
}

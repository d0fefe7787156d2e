// The page's heaviest Draw (period 0.0306 ms, computation end 1000 ms) in
// headless Chromium: Enter to the drawn frame, a few times.
//
// usage: node bench/page_draw.mjs PAGE-FOLDER [RUNS]
// Prints one line per run and then "page-draw-ms MIN MEDIAN".
import { DOWN, idle, launch, openPage, serve, type } from "../tests/web/page_lib.mjs";

const [pageDir, runsArg] = process.argv.slice(2);
if (!pageDir) {
  console.error("usage: node bench/page_draw.mjs PAGE-FOLDER [RUNS]");
  process.exit(2);
}
const runs = Number(runsArg || 3);
const keys = "<Down><Enter>0.0306<Enter><Down><Down><Enter>1000<Enter>" + DOWN(3);

const { server, base } = await serve(pageDir);
const browser = await launch();
try {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const { page, cdp } = await openPage(browser, base);
    await type(page, cdp, keys);
    await page.keyboard.press("Enter");
    await idle(page);
    const s = await page.evaluate(() => ({ ...window.tarvelStats }));
    times.push(s.lastFrameMs - s.keysMs);
    console.log(`page draw ${i + 1}: ${times[i].toFixed(0)} ms`);
    await page.close();
  }
  times.sort((a, b) => a - b);
  console.log(`page-draw-ms ${times[0].toFixed(0)} ${times[Math.floor(runs / 2)].toFixed(0)}`);
} finally {
  await browser.close();
  server.close();
}

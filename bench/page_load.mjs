// The page's first visit as the README serves it (python3 -m http.server),
// in headless Chromium on an emulated slow mobile network (1.6 Mbit/s down,
// 750 kbit/s up, 150 ms latency: Chromium's network emulation), each run in
// a fresh browser context (nothing cached): the bytes the server sent (all
// requests, the service worker's too, counted on a proxy in front of it),
// the time to the program's first frame, and the paint figures a
// Lighthouse-like check looks at (first contentful paint, largest
// contentful paint, the long tasks' blocking time up to the first frame).
//
// usage: node bench/page_load.mjs PAGE-FOLDER [RUNS]
// Prints one line per run, then "NAME MIN MEDIAN" for each figure.
import { spawn } from "node:child_process";
import net from "node:net";
import { launch, minMedian } from "../tests/web/page_lib.mjs";

const [pageDir, runsArg] = process.argv.slice(2);
if (!pageDir) {
  console.error("usage: node bench/page_load.mjs PAGE-FOLDER [RUNS]");
  process.exit(2);
}
const runs = Number(runsArg || 5);
const network = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };

const freePort = () => new Promise((resolve) => {
  const probe = net.createServer().listen(0, "127.0.0.1", () => {
    const port = probe.address().port;
    probe.close(() => resolve(port));
  });
});
const serverPort = await freePort();
const server = spawn("python3", ["-m", "http.server", "-b", "127.0.0.1", "-d", pageDir, String(serverPort)],
                     { stdio: "ignore" });
// The proxy: every byte from the server to the browser counted.
let sent = 0;
const proxy = net.createServer((client) => {
  const upstream = net.connect(serverPort, "127.0.0.1");
  client.pipe(upstream);
  upstream.on("data", (chunk) => { sent += chunk.length; });
  upstream.pipe(client);
  const close = () => { client.destroy(); upstream.destroy(); };
  client.on("error", close);
  upstream.on("error", close);
});
await new Promise((resolve) => proxy.listen(0, "127.0.0.1", resolve));
for (let t = 0; t < 100; ++t) {
  const up = await new Promise((resolve) => {
    const s = net.connect(serverPort, "127.0.0.1", () => { s.end(); resolve(true); });
    s.on("error", () => resolve(false));
  });
  if (up) break;
  await new Promise((r) => setTimeout(r, 50));
}
const home = `http://127.0.0.1:${proxy.address().port}/?lang=en`;

const browser = await launch();
const figures = { "first-visit-bytes": [], "first-frame-ms": [], "fcp-ms": [], "lcp-ms": [],
                  "blocking-ms": [], "progress-shown": [] };
try {
  for (let i = 0; i < runs; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      window.tarvelLoad = { lcp: 0, blocking: 0, progress: 0 };
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.tarvelLoad.lcp = e.startTime;
      }).observe({ type: "largest-contentful-paint", buffered: true });
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) {
          if (!window.tarvelStats || window.tarvelStats.firstFrameMs < 0) window.tarvelLoad.blocking += Math.max(0, e.duration - 50);
        }
      }).observe({ type: "longtask", buffered: true });
      // Whether the progress bar was seen while loading.
      const watch = setInterval(() => {
        const bar = document.getElementById("progress");
        if (bar && !bar.hidden) ++window.tarvelLoad.progress;
        if (window.tarvelStats && window.tarvelStats.firstFrameMs >= 0) clearInterval(watch);
      }, 20);
    });
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", network);
    sent = 0;
    await page.goto(home);
    await page.waitForFunction(() => window.tarvelStats && window.tarvelStats.firstFrameMs >= 0, { timeout: 120000 });
    // The service worker keeps the build behind the page.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await new Promise((r) => setTimeout(r, 1500));
    const shown = await page.evaluate(() => ({
      frame: window.tarvelStats.firstFrameMs,
      fcp: (performance.getEntriesByName("first-contentful-paint")[0] || {}).startTime || 0,
      lcp: window.tarvelLoad.lcp, blocking: window.tarvelLoad.blocking, progress: window.tarvelLoad.progress,
    }));
    figures["first-visit-bytes"].push(sent);
    figures["first-frame-ms"].push(Math.round(shown.frame));
    figures["fcp-ms"].push(Math.round(shown.fcp));
    figures["lcp-ms"].push(Math.round(shown.lcp));
    figures["blocking-ms"].push(Math.round(shown.blocking));
    figures["progress-shown"].push(shown.progress);
    console.log(`run ${i + 1}: ${sent} bytes, first frame ${shown.frame.toFixed(0)} ms, FCP ${shown.fcp.toFixed(0)} ms, ` +
                `LCP ${shown.lcp.toFixed(0)} ms, blocking ${shown.blocking.toFixed(0)} ms, ` +
                `progress seen ${shown.progress} times`);
    await context.close();
  }
  for (const [name, values] of Object.entries(figures)) console.log(name, ...minMedian(values));
} finally {
  await browser.close();
  proxy.close();
  server.kill();
}

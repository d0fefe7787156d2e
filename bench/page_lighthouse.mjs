// Lighthouse's mobile performance of the page as the README serves it
// (python3 -m http.server), a few runs: the score and its figures (first
// and largest contentful paint, speed index, total blocking time, layout
// shift), each as min and median. Lighthouse's mobile run throttles as a
// slow mobile network (150 ms, 1.6 Mbit/s) and a slower processor.
//
// usage: node bench/page_lighthouse.mjs PAGE-FOLDER [RUNS]
import { spawn } from "node:child_process";
import net from "node:net";
import lighthouse from "../tests/web/node_modules/lighthouse/core/index.js";
import { launch, minMedian } from "../tests/web/page_lib.mjs";

const [pageDir, runsArg] = process.argv.slice(2);
if (!pageDir) {
  console.error("usage: node bench/page_lighthouse.mjs PAGE-FOLDER [RUNS]");
  process.exit(2);
}
const runs = Number(runsArg || 3);
const port = await new Promise((resolve) => {
  const probe = net.createServer().listen(0, "127.0.0.1", () => {
    const p = probe.address().port;
    probe.close(() => resolve(p));
  });
});
const server = spawn("python3", ["-m", "http.server", "-b", "127.0.0.1", "-d", pageDir, String(port)],
                     { stdio: "ignore" });
for (let t = 0; t < 100; ++t) {
  const up = await new Promise((resolve) => {
    const s = net.connect(port, "127.0.0.1", () => { s.end(); resolve(true); });
    s.on("error", () => resolve(false));
  });
  if (up) break;
  await new Promise((r) => setTimeout(r, 50));
}

const figures = { score: [], "first-contentful-paint": [], "largest-contentful-paint": [], "speed-index": [],
                  "total-blocking-time": [], "cumulative-layout-shift": [] };
const browser = await launch();
try {
  const debugPort = Number(new URL(browser.wsEndpoint()).port);
  for (let i = 0; i < runs; ++i) {
    const result = await lighthouse(`http://127.0.0.1:${port}/?lang=en`, {
      port: debugPort, output: "json", logLevel: "error", onlyCategories: ["performance"],
    });
    const { categories, audits } = result.lhr;
    figures.score.push(Math.round(100 * categories.performance.score));
    const line = [`score ${figures.score.at(-1)}`];
    for (const id of Object.keys(figures).slice(1)) {
      figures[id].push(audits[id].numericValue);
      line.push(`${id} ${audits[id].displayValue}`);
    }
    console.log(`run ${i + 1}: ${line.join(", ")}`);
  }
  for (const [name, values] of Object.entries(figures)) {
    console.log(name, ...minMedian(values).map((v) => Math.round(v * 1000) / 1000));
  }
} finally {
  await browser.close();
  server.kill();
}

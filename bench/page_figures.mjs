// The browser page's figures, in headless Chromium:
//   - the size of the page's files;
//   - the time from opening the page to its first frame;
//   - a key press (a marker move) to the changed frame;
//   - Enter to the drawn frame for the defaults' Draw and for the heaviest
//     Draw inside the limits (period 0.0306 ms, computation end 1000 ms);
//   - the page's slowest answer to an event during those Draws, and the
//     time to close the page in the middle of the heaviest;
//   - the CPU the page takes while the program waits for a key: the page's
//     main thread, and all of Chromium's processes.
//
// usage: bench/page_figures.sh PAGE-FOLDER NATIVE-BUILD-FOLDER [SECONDS]
import fs from "node:fs";
import path from "node:path";
import { formKeys, idle, launch, openPage, serve, type } from "../tests/web/page_lib.mjs";

const [pageDir, nativeDir, secondsArg] = process.argv.slice(2);
if (!pageDir || !nativeDir) {
  console.error("usage: bench/page_figures.sh PAGE-FOLDER NATIVE-BUILD-FOLDER [SECONDS]");
  process.exit(2);
}
const seconds = Number(secondsArg || 5);
const itemKeys = formKeys(nativeDir);
const draw = itemKeys("{draw}<Enter>");
const heaviest = itemKeys("{period}<Enter>0.0306<Enter>{end}<Enter>1000<Enter>{draw}<Enter>");

const files = ["index.html", "tarvel.js", "sw.js", "manifest.webmanifest"].map(
    (f) => `${f} ${fs.statSync(path.join(pageDir, f)).size} bytes`);
console.log(`files: ${files.join(", ")}`);

const { server, base } = await serve(pageDir);
const browser = await launch();
const stats = (page) => page.evaluate(() => ({ ...window.tarvelStats }));

// CPU seconds of a process and all its descendants, from /proc.
function treeCpuSeconds(root) {
  const tick = 100;  // USER_HZ on Linux
  const children = new Map();
  const cpu = new Map();
  for (const pid of fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const ppid = Number(fields[1]);
      cpu.set(Number(pid), (Number(fields[11]) + Number(fields[12])) / tick);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(pid));
    } catch {
      // gone meanwhile
    }
  }
  let total = 0;
  const todo = [root];
  while (todo.length) {
    const pid = todo.pop();
    total += cpu.get(pid) || 0;
    todo.push(...(children.get(pid) || []));
  }
  return total;
}

try {
  {
    const loads = [];
    for (let i = 0; i < 5; ++i) {
      const { page } = await openPage(browser, base);
      loads.push((await stats(page)).firstFrameMs);
      await page.close();
    }
    loads.sort((a, b) => a - b);
    console.log(`opening the page to its first frame: median ${loads[2].toFixed(0)} ms ` +
                `(${loads.map((x) => x.toFixed(0)).join(", ")})`);
  }
  {
    const { page } = await openPage(browser, base);
    const moves = [];
    for (let i = 0; i < 41; ++i) {
      const frames = (await stats(page)).frames;
      await page.keyboard.press(i % 2 ? "ArrowUp" : "ArrowDown");
      await page.waitForFunction((n) => window.tarvelStats.frames > n, {}, frames);
      const s = await stats(page);
      moves.push(s.lastFrameMs - s.keysMs);
      await idle(page);
    }
    moves.sort((a, b) => a - b);
    console.log(`key press to the changed frame: median ${moves[20].toFixed(2)} ms, ` +
                `worst ${moves[40].toFixed(2)} ms`);
    await page.close();
  }
  for (const [what, keys] of [["the defaults' Draw", draw], ["the heaviest Draw", heaviest]]) {
    const times = [], answers = [];
    for (let i = 0; i < 3; ++i) {
      const { page, cdp } = await openPage(browser, base);
      await type(page, cdp, keys.slice(0, keys.lastIndexOf("<Enter>")));
      // The slowest answer during the Draw: Enter, then Shift (a key the
      // program does not take) again and again while it runs: each key event
      // and each question to the page's script timed from sending to the
      // answer.
      let slowest = 0;
      const enterSent = performance.now();
      await page.keyboard.press("Enter");
      slowest = performance.now() - enterSent;
      for (;;) {
        const timed = async (call) => {
          const sent = performance.now();
          const answer = await call();
          slowest = Math.max(slowest, performance.now() - sent);
          return answer;
        };
        await timed(() => page.keyboard.down("Shift"));
        await timed(() => page.keyboard.up("Shift"));
        if (await timed(() => page.evaluate(() => window.tarvelStats.idle))) break;
      }
      await idle(page);
      const s = await stats(page);
      times.push(s.lastFrameMs - s.keysMs);
      answers.push(slowest);
      await page.close();
    }
    times.sort((a, b) => a - b);
    answers.sort((a, b) => a - b);
    console.log(`${what}: Enter to the drawn frame, median ${times[1].toFixed(0)} ms ` +
                `(${times.map((x) => x.toFixed(0)).join(", ")}); the page's slowest answer meanwhile, ` +
                `median ${answers[1].toFixed(0)} ms (${answers.map((x) => x.toFixed(0)).join(", ")})`);
  }
  {
    // Closing the tab in the middle of the heaviest Draw.
    const closes = [];
    for (let i = 0; i < 3; ++i) {
      const { page, cdp } = await openPage(browser, base);
      await type(page, cdp, heaviest.slice(0, heaviest.lastIndexOf("<Enter>")));
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => !document.getElementById("progress").hidden);
      const started = performance.now();
      await page.close({ runBeforeUnload: true });
      closes.push(performance.now() - started);
    }
    closes.sort((a, b) => a - b);
    console.log(`closing the page during the heaviest Draw: median ${closes[1].toFixed(0)} ms ` +
                `(${closes.map((x) => x.toFixed(0)).join(", ")})`);
  }
  {
    const { page, cdp } = await openPage(browser, base);
    await type(page, cdp, draw);  // a drawn screen, waiting in the menu
    await cdp.send("Performance.enable");
    const metric = (m, n) => m.metrics.find((x) => x.name === n).value;
    const before = await cdp.send("Performance.getMetrics");
    const treeBefore = treeCpuSeconds(browser.process().pid);
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const treeAfter = treeCpuSeconds(browser.process().pid);
    const after = await cdp.send("Performance.getMetrics");
    const task = metric(after, "TaskDuration") - metric(before, "TaskDuration");
    const script = metric(after, "ScriptDuration") - metric(before, "ScriptDuration");
    console.log(`waiting for a key, over ${seconds} s: the page's main thread busy ` +
                `${(100 * task / seconds).toFixed(2)} % (script ${(1000 * script).toFixed(1)} ms); ` +
                `all of Chromium ${(100 * (treeAfter - treeBefore) / seconds).toFixed(1)} % of one core`);
    await page.close();
    // Chromium's own share with an empty page, for comparison.
    const blank = await browser.newPage();
    await blank.goto("about:blank");
    const blankBefore = treeCpuSeconds(browser.process().pid);
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const blankAfter = treeCpuSeconds(browser.process().pid);
    console.log(`an empty page instead, over ${seconds} s: all of Chromium ` +
                `${(100 * (blankAfter - blankBefore) / seconds).toFixed(1)} % of one core`);
    await blank.close();
  }
} finally {
  await browser.close();
  server.close();
}

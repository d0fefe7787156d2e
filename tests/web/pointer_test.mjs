// The page by mouse and touch, and the keys it leaves to the browser: clicks,
// taps, the wheel and the touch keys must leave the canvas with the native
// screen of the same session written as keys; a tablet's and a phone's
// screen are filled; the focus never leaves the page's input; the device
// keyboard is asked for while a value or the memo is edited.
import fs from "node:fs";
import path from "node:path";
import { canvasRgb, formKeys, formPlaces, idle, openPage, readTruecolourPng, type } from "./page_lib.mjs";

// The form's rows and the keys between its items, from the program's own
// tables (set by pointerChecks).
let row = null;

const TABLET = { width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const PHONE_SIDEWAYS = { ...PHONE, width: 844, height: 390 };

// The page's point over text cell (column, row) of the screen.
async function cellPoint(page, column, textRow) {
  const r = await page.$eval("#screen", (e) => {
    const b = e.getBoundingClientRect();
    return [b.left, b.top, b.width, b.height];
  });
  return [r[0] + (column * 8 + 4) * r[2] / 640, r[1] + (textRow * 16 + 8) * r[3] / 480];
}

async function click(page, item, column = 3) {
  const [x, y] = await cellPoint(page, column, typeof item === "string" ? row(item) : item);
  await page.mouse.click(x, y);
  await idle(page);
}

async function tap(page, item, column = 3) {
  const [x, y] = await cellPoint(page, column, typeof item === "string" ? row(item) : item);
  await page.touchscreen.tap(x, y);
  await idle(page);
}

async function tapKey(page, label) {
  const button = await page.$(`#touchkeys button[data-key="${label}"], #touchkeys button[data-text="${label}"]`);
  const box = await button.boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await idle(page);
}

// What the device keyboard sends: text as input events.
async function deviceType(page, cdp, text) {
  await cdp.send("Input.insertText", { text });
  await idle(page);
}

const inputState = (page) => page.evaluate(() => {
  const input = document.getElementById("keys");
  return { focused: document.activeElement === input, mode: input.inputMode };
});

export async function pointerChecks({ browser, base, native, nativeDir, check, differences, clock,
                                      work }) {
  const places = formPlaces(nativeDir);
  const keys = formKeys(nativeDir);
  row = places.row;
  const query = `?clock=${clock}`;
  const same = async (page, keys, what, errors) => {
    const d = differences(await canvasRgb(page), native(keys));
    check(d.count === 0 && errors.length === 0,
          `${what}: the canvas is the native screen of ${keys || "no keys"} (${d.count} pixels differ)` +
          (errors.length ? `; page errors: ${errors.join("; ")}` : ""));
  };

  // ---- A mouse on a desktop ----
  {
    const { page, cdp, errors } = await openPage(browser, base, query);
    await click(page, "period");
    await type(page, cdp, "5<Enter>");
    await click(page, "angle", 20);  // on its value
    await type(page, cdp, "90<Enter>");
    await click(page, "draw");
    await same(page, keys("{period}<Enter>5<Enter>{angle}<Enter>90<Enter>{draw}<Enter>"),
               "clicks on two values and on Draw", errors);
    await page.close();
  }
  {
    // Off the form's items: the head line, the row above the memo, the
    // reports right of the period, the graph, right of a menu caption,
    // below the form. A click on the value open goes on with its edit; on
    // another item it ends the edit as Enter ends it, then chooses it.
    const { page, cdp, errors } = await openPage(browser, base, query);
    await click(page, "draw");
    const offItems = [[3, 0], [3, places.line("message")], [30, places.line("info")],
                      [50, places.line("reports")], [places.columns("draw")[1] + 1, row("draw")],
                      [3, row("quit") + 1], [79, places.line("readout")]];
    for (const [column, textRow] of offItems) {
      await click(page, textRow, column);
    }
    await click(page, "period");
    await click(page, "period", 20);
    await type(page, cdp, "7");
    await click(page, "draw");
    await same(page, keys("{draw}<Enter>{period}<Enter>7<Enter>{draw}<Enter>"),
               "clicks off the items, on the value open, and on Draw while it is open", errors);
    await page.close();
  }
  {
    // The wheel moves the marker; a click then starts from where it is.
    const { page, errors } = await openPage(browser, base, query);
    const [x, y] = await cellPoint(page, 40, 10);
    await page.mouse.move(x, y);
    for (const deltaY of [100, 100, 100, -100]) {
      await page.mouse.wheel({ deltaY });
      await idle(page);
    }
    const wheel = "<Down><Down><Down><Up>";  // from the memo to the angle
    await same(page, wheel, "the wheel: three steps down, one up", errors);
    await click(page, "guide");
    await same(page, wheel + keys("{guide}<Enter>", "angle"), "the wheel, then a click on Guide",
               errors);
    await page.close();
  }

  // ---- Touch devices ----
  for (const [name, viewport] of [["tablet", TABLET], ["phone", PHONE]]) {
    const { page, cdp, errors } = await openPage(browser, base, query, { viewport });
    const states = [];
    await tap(page, "period");
    states.push(await inputState(page));
    await deviceType(page, cdp, "5");
    await page.keyboard.press("Enter");  // the device keyboard's Done
    await idle(page);
    states.push(await inputState(page));
    await tapKey(page, "ArrowDown");
    await tapKey(page, "Enter");
    states.push(await inputState(page));
    await deviceType(page, cdp, "90\n");  // Enter as a line break
    states.push(await inputState(page));
    await tapKey(page, "E");  // E on the angle: edit it again
    await tapKey(page, "Backspace");
    await tapKey(page, "Escape");
    await deviceType(page, cdp, "45");
    await tapKey(page, "Enter");
    await tap(page, "memo");
    states.push(await inputState(page));
    for (let n = 1; n <= 2; ++n) {
      await cdp.send("Input.imeSetComposition", { text: "メモ".slice(0, n), selectionStart: n, selectionEnd: n });
    }
    await deviceType(page, cdp, "メモ");
    await tapKey(page, "Enter");
    await tap(page, "draw");
    states.push(await inputState(page));
    const modes = states.map((s) => s.mode).join(",");
    check(states.every((s) => s.focused) && modes === "decimal,none,decimal,none,text,none",
          `${name}: the focus stays on the page's input, asking for the device keyboard ` +
          `of each item edited (${modes}; focused ${states.map((s) => s.focused)})`);
    await same(page, keys("{period}<Enter>5<Enter>{angle}<Enter>90<Enter>E<Backspace><Esc>45" +
                          "<Enter>{memo}<Enter>メモ<Enter>{draw}<Enter>"),
               `${name}: taps, the touch keys and the device keyboard`, errors);
    await page.close();
  }

  // A tap on Draw while a value opened by a tap is typed in: the value goes
  // in as Enter puts it, and the Draw runs with it; with keys still waiting
  // to be read, a tap says why it is not taken.
  {
    const { page, cdp, errors } = await openPage(browser, base, query, { viewport: PHONE });
    await tap(page, "period");
    await deviceType(page, cdp, "5");
    await tap(page, "draw");
    await same(page, keys("{period}<Enter>5<Enter>{draw}<Enter>"),
               "phone: a tap on Draw while the period is typed in", errors);
    const [x, y] = await cellPoint(page, 3, row("erase"));
    // (The key and the tap in one task: the program reads no key between.)
    const note = await page.evaluate((px, py) => {
      TarvelPage.pressKey("Enter");  // Draw again, the marker on it
      const canvas = document.getElementById("screen");
      for (const type of ["pointerdown", "pointerup"]) {
        canvas.dispatchEvent(new PointerEvent(type, { clientX: px, clientY: py, isPrimary: true, button: 0,
                                                      pointerType: "touch", bubbles: true, cancelable: true }));
      }
      return document.getElementById("notice").textContent;
    }, x, y);
    await idle(page);
    check(note.includes("計算中"), `phone: a tap while keys wait to be read says why ("${note}")`);
    await page.close();
  }

  // ---- The picture fills the window ----
  const geometry = (page) => page.evaluate(() => {
    const r = document.getElementById("screen").getBoundingClientRect();
    const ratio = window.devicePixelRatio;
    const strip = document.getElementById("touchkeys");
    return { width: r.width * ratio, height: r.height * ratio, left: r.left * ratio,
             strip: strip.hidden ? "none" : strip.classList.contains("beside") ? "beside" : "below",
             hint: !document.getElementById("turnhint").hidden };
  });
  const LAPTOP = { width: 1280, height: 600, deviceScaleFactor: 1.5 };
  for (const [name, viewport, expected] of [
    ["a 1920 x 1080 laptop at 150 %", LAPTOP, { width: 1132, strip: "none", hint: false }],
    ["a tablet upright", TABLET, { width: 1280, strip: "below", hint: false }],
    ["a phone upright", PHONE, { width: 1168, strip: "below", hint: true }],
    ["a phone sideways", PHONE_SIDEWAYS, { width: 1280, strip: "beside", hint: false }],
  ]) {
    const { page, errors } = await openPage(browser, base, query, { viewport });
    await (viewport.hasTouch ? tap : click)(page, "draw");
    const g = await geometry(page);
    // CSS lengths are kept in 64ths of a pixel; the picture is painted
    // snapped to the device's pixels.
    const near = (a, b) => Math.abs(a - b) < 0.1;
    const whole = near(g.left, Math.round(g.left));
    check(near(g.width, expected.width) && near(g.height, expected.width * 3 / 4) &&
          whole && g.strip === expected.strip && g.hint === expected.hint,
          `${name}: the picture is ${g.width} x ${g.height} device pixels at ${g.left}, ` +
          `the touch keys ${g.strip}, the hint to turn ${g.hint ? "shown" : "hidden"}`);
    if (viewport.deviceScaleFactor === 3) {
      // Nearest-neighbour: the page's pixels are the screen's colours only,
      // and each screen pixel is shown within the device pixels it covers
      // (the browser chooses where in them its one or two pixels go).
      const expectedRgb = native(keys("{draw}<Enter>"));
      const png = Buffer.from(await page.screenshot({ captureBeyondViewport: false }));
      const shot = readTruecolourPng(png);
      const colours = new Set();
      for (let i = 0; i < expectedRgb.length; i += 3) colours.add(expectedRgb.readUIntBE(i, 3));
      const left = Math.round(g.left), scale = Math.round(g.width) / 640;
      const at = (x, y) => shot.rgb.readUIntBE(3 * (y * shot.width + x), 3);
      let blurred = 0, misplaced = 0;
      for (let y = 0; y < Math.round(g.height); ++y) {
        for (let x = 0; x < Math.round(g.width); ++x) if (!colours.has(at(left + x, y))) ++blurred;
      }
      for (let sy = 0; sy < 480; ++sy) {
        for (let sx = 0; sx < 640; ++sx) {
          const want = expectedRgb.readUIntBE(3 * (sy * 640 + sx), 3);
          let shown = false;
          for (let y = Math.floor(sy * scale); y < Math.ceil((sy + 1) * scale) && !shown; ++y) {
            for (let x = Math.floor(sx * scale); x < Math.ceil((sx + 1) * scale); ++x) {
              if (at(left + x, y) === want) shown = true;
            }
          }
          if (!shown) ++misplaced;
        }
      }
      if (blurred || misplaced) fs.writeFileSync(path.join(work, name.replace(/\W+/g, "-") + ".png"), png);
      check(blurred === 0 && misplaced === 0 && errors.length === 0,
            `${name}: no blur (${blurred} device pixels of other colours), ` +
            `every screen pixel shown where it belongs (${misplaced} are not)`);
    }
    await page.close();
  }

  // ---- The browser keeps its keys ----
  {
    const { page, errors } = await openPage(browser, base, query);
    const taken = await page.evaluate(() => {
      const input = document.getElementById("keys");
      const press = (key, ctrl = false) => {
        const e = new KeyboardEvent("keydown", { key, ctrlKey: ctrl, bubbles: true, cancelable: true });
        input.dispatchEvent(e);
        return (ctrl ? "Ctrl+" : "") + key + (e.defaultPrevented ? ":taken" : ":left");
      };
      return [press("F5"), press("r", true), press("p", true), press("f", true), press("l", true),
              press("v", true), press("=", true), press("-", true), press("0", true), press("Tab"),
              press("F1"), press("Home"), press("ArrowDown"), press("x", true), press("Enter")];
    });
    await idle(page);
    const expected = ["F5", "Ctrl+r", "Ctrl+p", "Ctrl+f", "Ctrl+l", "Ctrl+v", "Ctrl+=", "Ctrl+-",
                      "Ctrl+0", "Tab", "F1", "Home"].map((k) => k + ":left")
        .concat(["ArrowDown:taken", "Ctrl+x:taken", "Enter:taken"]);
    check(taken.join() === expected.join(), `the page takes only the program's keys (${taken.join(" ")})`);
    // Down, Down (Ctrl+X) and Enter: the angle is open. A paste goes in
    // through the same conversion as typed text (a line break is no text).
    const paste = (text) => page.evaluate((t) => {
      const data = new DataTransfer();
      data.setData("text/plain", t);
      document.getElementById("keys").dispatchEvent(
          new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    }, text);
    await paste("12\n5");
    await idle(page);
    await page.keyboard.press("Enter");
    await idle(page);
    await click(page, "memo");
    await paste("貼り付け memo\n");
    await idle(page);
    await page.keyboard.press("Enter");
    await idle(page);
    await same(page, "<Down><Down><Enter>125<Enter><Up><Up><Enter>貼り付け memo<Enter>",
               "program keys, then pastes into the angle and the memo", errors);
    // In the menu a paste types nothing (its letters would be commands),
    // and the notice says where it goes.
    await paste("Erase");
    await idle(page);
    const note = await page.$eval("#notice", (e) => e.textContent);
    check(note.includes("貼り付け"), `a paste in the menu is refused ("${note}")`);
    await same(page, "<Down><Down><Enter>125<Enter><Up><Up><Enter>貼り付け memo<Enter>",
               "a paste in the menu", errors);
    await page.close();
  }
}

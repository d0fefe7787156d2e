// The page's pointer and touch side (put after page.js): clicks, taps and
// the wheel on the canvas become the keys a keyboard would send (the
// program decides which, _tarvel_click and _tarvel_wheel); the strip of
// touch keys; the device keyboard while an item is edited; the hint to turn
// a phone sideways. A press on the canvas or the strip never takes the focus
// from the page's input, so a hardware keyboard keeps working.
"use strict";

var TarvelPointer = (function () {
  const WIDTH = 640, HEIGHT = 480;
  const canvas = document.getElementById("screen");
  const input = document.getElementById("keys");
  const strip = document.getElementById("touchkeys");
  const hint = document.getElementById("turnhint");
  // Touch keys: a row of this height under the picture, or a column of this
  // width beside it (CSS pixels).
  const STRIP_BELOW = 56, STRIP_BESIDE = 72;
  const touchDevice = navigator.maxTouchPoints > 0 || matchMedia("(any-pointer: coarse)").matches;
  let editing = 0;  // what the program edits: 0 nothing, 2 a number, 3 the memo
  let summoned = false;  // the device keyboard was asked for by a tap
  let press = null;  // the framebuffer point where the canvas was pressed
  let wheelRest = 0;

  const ready = () => typeof runtimeInitialized !== "undefined" && runtimeInitialized;

  // The framebuffer pixel under a pointer event.
  function framePoint(e) {
    const r = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) * WIDTH / r.width),
            Math.floor((e.clientY - r.top) * HEIGHT / r.height)];
  }

  // ---- The device keyboard ----

  function modeOf(kind) {
    return kind === 3 ? "text" : kind === 2 ? "decimal" : "none";
  }

  // Brings the device keyboard up for an item's editing: the focus moves
  // off the input and back within the tap, which the device answers with
  // the keyboard of the input's mode.
  function summon(kind) {
    if (kind < 2) return;
    input.inputMode = modeOf(kind);
    input.enterKeyHint = "done";
    input.blur();
    TarvelPage.focusInput();
    summoned = true;
  }

  // The program's form: an item opened for editing or closed again. Off an
  // edit the input asks for no device keyboard (a hardware one still types).
  function form(kind) {
    editing = kind;
    if (!touchDevice) return;
    input.inputMode = modeOf(kind);
    if (kind < 2 && summoned) {
      summoned = false;
      input.blur();  // the device keyboard goes away with the focus
      TarvelPage.focusInput();
    }
  }

  // ---- Canvas: clicks, taps and the wheel ----

  const keepFocus = (e) => e.preventDefault();

  canvas.addEventListener("pointerdown", (e) => {
    keepFocus(e);
    press = e.isPrimary && e.button === 0 ? framePoint(e) : null;
  });
  canvas.addEventListener("mousedown", keepFocus);
  canvas.addEventListener("pointercancel", () => { press = null; });
  canvas.addEventListener("pointerup", (e) => {
    if (!press || !e.isPrimary || !ready()) return;
    TarvelPage.startAudio();  // before the program runs, and perhaps beeps
    const from = press, to = framePoint(e);
    press = null;
    const done = _tarvel_click(from[0], from[1], to[0], to[1]);
    if (done) TarvelPage.wake();
    // A tap on the graph (no item there) puts the graph cursor on it.
    if (!done && e.pointerType !== "mouse" && typeof TarvelCursor !== "undefined") {
      TarvelCursor.at(to[0], to[1]);
    }
    if (e.pointerType === "mouse") return;
    // A tap on an item that opens, or anywhere while one is open (the
    // device keyboard closed by hand comes back).
    summon(done || editing);
  });

  canvas.addEventListener("wheel", (e) => {
    if (e.ctrlKey) return;  // the browser's zoom
    e.preventDefault();
    if (!ready()) return;
    const pixels = e.deltaY * (e.deltaMode === 1 ? 40 : e.deltaMode === 2 ? 800 : 1);
    // A wheel's notch is a step; a touchpad's small moves add up to one.
    let steps = 0;
    if (Math.abs(pixels) >= 50) {
      steps = Math.sign(pixels);
      wheelRest = 0;
    } else {
      wheelRest += pixels;
      if (Math.abs(wheelRest) >= 50) {
        steps = Math.sign(wheelRest);
        wheelRest = 0;
      }
    }
    if (steps && _tarvel_wheel(steps)) TarvelPage.wake();
  }, { passive: false });

  // ---- The strip of touch keys ----

  strip.addEventListener("pointerdown", keepFocus);
  strip.addEventListener("mousedown", keepFocus);
  strip.addEventListener("click", (e) => {
    const button = e.target.closest("button");
    // (A control of its own among the keys, such as Exact, acts by itself.)
    if (!button || !ready() || !(button.dataset.key || button.dataset.text)) return;
    TarvelPage.startAudio();
    // Enter, and E in the menu, open the marked value or memo for editing.
    const opens = button.dataset.key === "Enter" || button.dataset.text === "E" ? _tarvel_enter_opens() : 0;
    if (button.dataset.text) {
      TarvelPage.typeText(button.dataset.text);
    } else {
      TarvelPage.pressKey(button.dataset.key);
    }
    if (e.pointerType !== "mouse") summon(opens);
  });

  function stripShown() {
    return !strip.hidden;
  }

  function stripSize() {
    return { below: STRIP_BELOW, beside: STRIP_BESIDE };
  }

  // Beside the picture, the column stands right of it, left of a help
  // beside the screen (right CSS pixels from the window's edge).
  function placeStrip(beside, right = 0) {
    strip.classList.toggle("beside", beside);
    strip.style.height = beside ? "" : STRIP_BELOW + "px";
    strip.style.width = beside ? STRIP_BESIDE + "px" : "";
    strip.style.right = beside ? right + "px" : "";
  }

  // Upright on a touch device, with a picture below the whole scale of 2
  // that the same window turned sideways really makes larger (the page
  // lays the turned window out as it would lay it out): the hint says so.
  // (Picture widths in device pixels, the window's in CSS pixels.)
  function turnHint(pictureWidth, turnedWidth, width, height) {
    hint.hidden = !(touchDevice && height > width && pictureWidth < 2 * WIDTH &&
                    turnedWidth > pictureWidth);
  }

  if (touchDevice) {
    strip.hidden = false;
    input.inputMode = "none";
  }

  return { form, stripShown, stripSize, placeStrip, turnHint, editing: () => editing };
})();
TarvelPage.layout();  // now with the touch keys

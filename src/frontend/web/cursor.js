// The graph cursor (put after pointer.js): the mouse over the graph, a tap
// on it, or Left and Right while it is shown put a line over the canvas at
// the last Draw's recorded step nearest in time, and its reading (the
// time, each source and capacitor voltage, with the exact layer the exact
// values and errors) takes the legend's place under the screen. The
// program chooses the step and reads it from its record (_tarvel_cursor_*);
// the canvas's pixels stay the program's screen.
"use strict";

var TarvelCursor = (function () {
  const WIDTH = 640, HEIGHT = 480;
  const canvas = document.getElementById("screen");
  const legend = document.getElementById("legend");

  const style = document.createElement("style");
  style.textContent = `
    #cursor-line { position: absolute; pointer-events: none; border-left: 1px dashed #fff;
                   box-sizing: border-box; }
    #cursor-line[hidden], #cursor-reading[hidden] { display: none; }
    #cursor-reading { white-space: normal; color: #fff; text-align: left; }
    #legend.reading > div:not(#cursor-reading) { display: none; }`;
  document.head.appendChild(style);

  const line = document.createElement("div");
  line.id = "cursor-line";
  line.hidden = true;
  line.setAttribute("aria-hidden", "true");
  document.body.append(line);
  const reading = document.createElement("div");
  reading.id = "cursor-reading";
  reading.hidden = true;
  reading.setAttribute("aria-live", "polite");
  if (legend) legend.append(reading);

  let row = -1;
  const ready = () => typeof runtimeInitialized !== "undefined" && runtimeInitialized;

  function hide() {
    row = -1;
    line.hidden = true;
    reading.hidden = true;
    if (legend) legend.classList.remove("reading");
  }

  // Shows step r: the line over its column of the graph, its reading under
  // the screen.
  function show(r) {
    const json = r >= 0 ? UTF8ToString(_tarvel_cursor_info(r)) : "";
    if (!json) {
      hide();
      return;
    }
    const info = JSON.parse(json);
    row = r;
    const box = canvas.getBoundingClientRect();
    const sx = box.width / WIDTH, sy = box.height / HEIGHT;
    line.style.left = box.left + window.scrollX + (info.x + 0.5) * sx + "px";
    line.style.top = box.top + window.scrollY + info.top * sy + "px";
    line.style.height = (info.bottom - info.top + 1) * sy + "px";
    line.style.width = "1px";
    line.hidden = false;
    reading.textContent = info.text;
    reading.hidden = false;
    if (legend) legend.classList.add("reading");
  }

  // The cursor at framebuffer point (x, y): on the graph, at its nearest
  // step; elsewhere gone.
  function at(x, y) {
    if (!ready()) return;
    show(_tarvel_cursor_at(x, y));
  }

  // A key while the cursor is shown: Left and Right move it a recorded
  // step (not while the form edits a value, where they move in the text);
  // another key takes it away and goes on to the program. TRUE when the
  // cursor took the key.
  function key(name) {
    if (row < 0) return false;
    const editing = typeof TarvelPointer !== "undefined" && TarvelPointer.editing() >= 2;
    if ((name === "ArrowLeft" || name === "ArrowRight") && !editing) {
      show(_tarvel_cursor_from(row, name === "ArrowLeft" ? -1 : 1));
      return true;
    }
    if (name !== "Shift" && name !== "Control" && name !== "Alt") hide();
    return false;
  }

  function framePoint(e) {
    const r = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) * WIDTH / r.width),
            Math.floor((e.clientY - r.top) * HEIGHT / r.height)];
  }
  canvas.addEventListener("pointermove", (e) => {
    if (e.pointerType !== "mouse") return;
    const p = framePoint(e);
    at(p[0], p[1]);
  });
  canvas.addEventListener("pointerleave", (e) => {
    if (e.pointerType === "mouse") hide();
  });
  // A new Draw, Erase or a resize: the old place is gone.
  window.addEventListener("resize", () => { if (row >= 0) show(row); });

  return { at, key, hide, row: () => row };
})();

// The key to the picture, under the screen (put after help.js, before
// page.js, which lays the screen out around it): each curve's colour and
// line beside its name, from the program's curve table (the exact layer's
// white dashes while the layer is on for the next Draw or drawn by the last
// one), and the headings of the report list at the screen's lower left.
// Two short lines that scroll sideways when the window is narrow, so that
// the picture keeps its room.
"use strict";

var TarvelLegend = (function () {
  const SVG = "http://www.w3.org/2000/svg";
  const BESIDE_WIDTH = 230;  // CSS pixels the legend takes beside the picture
  const word = TarvelHelp.word;

  const style = document.createElement("style");
  style.textContent = `
    #legend { order: 10; flex: 1 0 100%; box-sizing: border-box; padding: 0 8px 2px;
              font: 12px/17px sans-serif; color: #bbb; white-space: nowrap; overflow-x: auto;
              overflow-y: auto; scrollbar-width: none; text-align: center; height: 36px; }
    #legend .legend-key { display: inline-block; margin: 0 6px; }
    #legend .legend-key[hidden] { display: none; }
    #legend svg { width: 24px; height: 8px; margin-right: 4px; vertical-align: middle; }
    #legend .legend-title { margin-right: 6px; }
    #legend .legend-column { padding: 0 6px; border-left: 1px solid #666; color: #ddd; }
    #legend.beside { position: absolute; width: ${BESIDE_WIDTH - 16}px; height: auto; padding: 0;
                     white-space: normal; text-align: left; overflow: visible; }
    #legend.beside .legend-key, #legend.beside .legend-title,
    #legend.beside .legend-column { display: block; margin: 2px 0; border: 0; padding: 0; }
    #legend.beside #legend-reports { margin-top: 10px; }
    /* Under the touch keys, in the page's column: as wide as the window. */
    #legend.below { flex: 0 0 auto; align-self: stretch; }
    /* On a touch screen one line that scrolls sideways: the picture first. */
    body.fingers #legend:not(.beside) { height: 18px; text-align: left; }
    body.fingers #legend:not(.beside) > div { display: inline; margin-right: 12px; }
    body.fingers #legend:not(.beside) #cursor-reading { white-space: nowrap; }`;
  document.head.appendChild(style);

  const legend = document.createElement("div");
  legend.id = "legend";
  legend.setAttribute("role", "region");
  legend.setAttribute("aria-label", word("legendLabel"));
  // Scrolled sideways on a narrow window: reachable by the keyboard too.
  legend.tabIndex = 0;
  const curvesLine = document.createElement("div");
  curvesLine.id = "legend-curves";
  const reportsLine = document.createElement("div");
  reportsLine.id = "legend-reports";
  const title = document.createElement("span");
  title.className = "legend-title";
  title.textContent = word("reportsTitle");
  reportsLine.append(title);
  for (const key of ["reportCount", "reportSwitchOff", "reportPeriodEnd"]) {
    const column = document.createElement("span");
    column.className = "legend-column";
    column.textContent = word(key);
    reportsLine.append(column);
  }
  legend.append(curvesLine, reportsLine);
  // On a touch screen the picture takes the window's height: the key goes
  // under the touch keys, where the page scrolls to it, and the help
  // (opened as a sheet) tells the same.
  const strip = document.getElementById("touchkeys");
  if (TarvelHelp.touchDevice && strip) {
    legend.classList.add("below");
    strip.after(legend);
  } else {
    (document.getElementById("bar") || document.body).append(legend);
  }

  let exactKey = null;
  let exactOn = false, exactDrawn = false;

  function showExact() {
    if (exactKey) exactKey.hidden = !(exactOn || exactDrawn);
  }

  // The program's curve table: [{id, screen, paper, dashes, name}, ...].
  function setCurves(json) {
    curvesLine.replaceChildren();
    JSON.parse(json).forEach((curve, i) => {
      const key = document.createElement("span");
      key.className = "legend-key";
      key.dataset.curve = curve.id;
      key.title = word(TarvelHelp.curveWords[i] + "Help");
      const sample = document.createElementNS(SVG, "svg");
      sample.setAttribute("viewBox", "0 0 24 8");
      sample.setAttribute("aria-hidden", "true");
      const line = document.createElementNS(SVG, "line");
      const exact = curve.id === "exact";
      const attributes = { x1: 0, y1: 4, x2: 24, y2: 4, stroke: curve.screen,
                           "stroke-width": exact ? 3 : 2 };
      Object.keys(attributes).forEach((name) => line.setAttribute(name, attributes[name]));
      if (curve.dashes.length > 0) line.setAttribute("stroke-dasharray", curve.dashes.join(" "));
      sample.append(line);
      key.append(sample, curve.name);
      curvesLine.append(key);
      if (exact) exactKey = key;
    });
    showExact();
  }

  // The exact layer is on for the next Draw (F8, the Exact control).
  function exactShown(on) {
    exactOn = on;
    showExact();
  }

  // The last Draw drew the exact layer or not.
  function exactDrawnLast(drawn) {
    exactDrawn = drawn;
    showExact();
  }

  // Under the picture (with the notice line) or beside it, at a page point.
  function place(beside) {
    legend.classList.toggle("beside", beside);
    if (!beside) {
      legend.style.left = "";
      legend.style.top = "";
    }
  }
  function placeAt(left, top) {
    legend.style.left = left + "px";
    legend.style.top = top + "px";
  }

  // The curves as built with the page (the program gives the same table
  // once it runs), so that the key is whole before the program has loaded.
  setCurves(JSON.stringify(TarvelLanguages.curves[TarvelHelp.language]));

  return { setCurves, exactShown, exactDrawnLast, place, placeAt, besideWidth: BESIDE_WIDTH,
           below: () => legend.classList.contains("below") };
})();

// The page's language and its help (put before page.js): which language the
// program runs in (?lang=, else the browser's), the page's words in it, a
// switch to each other language, and a short help beside or under the
// screen that is open on the first visit, folds away, and is remembered.
// Where the window is small (a phone's or a tablet's) the picture comes
// first: the help starts folded and opens as a sheet over the screen. The
// program hands it the form's parameters through TarvelHelp.setParameters.
"use strict";

var TarvelHelp = (function () {
  const STORE = "tarvel.help";  // "open" or "folded"
  const BESIDE_WIDTH = 330;  // CSS pixels of the help beside the screen
  // Under this many CSS pixels in either side the help is a sheet over the
  // page, folded at every start, so that it never takes the picture's room.
  const SMALL = 900;
  // Touch devices get targets a finger can hit (the "touch" class).
  const touchDevice = navigator.maxTouchPoints > 0 || matchMedia("(any-pointer: coarse)").matches;
  document.documentElement.classList.toggle("touch", touchDevice);

  // The languages and their words come from the program's registry
  // (TarvelLanguages, written at build time).
  const languages = TarvelLanguages.list;
  const known = (code) => languages.some((l) => l.code === code);
  const query = new URLSearchParams(location.search);
  // Of a ?lang= given twice, the last, as on the command line.
  const asked = query.getAll("lang").length ? query.getAll("lang").pop() : null;
  const primary = (navigator.language || "").toLowerCase().split("-")[0];
  // The browser's language when the program has it, else English.
  const browser = known(primary) ? primary : known("en") ? "en" : languages[0].code;
  const language = asked !== null && known(asked) ? asked : browser;
  // For the program: the language's place in the registry, plus 256 when
  // ?lang= names no language the program has (the browser's is used then).
  const code = languages.findIndex((l) => l.code === language) |
               (asked !== null && !known(asked) ? 256 : 0);
  document.documentElement.lang = language;

  // Each listed curve's sample: a short line in its screen colour and its
  // line style, both from the program's curve table (setCurves), in the
  // order each language's curves are listed.
  const SVG = "http://www.w3.org/2000/svg";
  const samples = [];

  // The page's words in its language; "{name}" fields filled from values.
  const own = TarvelLanguages.words[language];
  function word(key, values) {
    let text = key in own ? own[key] : key;
    if (values) {
      for (const name of Object.keys(values)) text = text.split("{" + name + "}").join(values[name]);
    }
    return text;
  }

  // The page's own elements name their words: data-word (text),
  // data-word-title (tooltip), data-word-label (aria-label), data-word-content
  // (a meta element's content).
  for (const element of document.querySelectorAll(
           "[data-word], [data-word-title], [data-word-label], [data-word-content]")) {
    if (element.dataset.word) element.textContent = word(element.dataset.word);
    if (element.dataset.wordContent) element.setAttribute("content", word(element.dataset.wordContent));
    if (element.dataset.wordTitle) element.title = word(element.dataset.wordTitle);
    if (element.dataset.wordLabel) element.setAttribute("aria-label", word(element.dataset.wordLabel));
  }
  document.documentElement.classList.add("worded");

  // The help's curves, in the order of the program's curve table.
  const CURVES = ["curveDc", "curveSine", "curveSineResponse", "curveCut", "curveCutResponse",
                  "curveExact"];
  const KEYS = ["keyArrows", "keyEnter", "keyEsc", "keyF8", "keyF9", "keyF12"];
  const MENU = ["menuDraw", "menuErase", "menuGuide", "menuHardCopy", "menuInit", "menuQuit"];
  const pairs = (keys) => keys.map((k) => [word(k), word(k + "Help")]);

  const words = {
    title: word("title"), help: word("help"), fold: word("fold"), intro: word("intro"),
    keysTitle: word("keysTitle"), keys: pairs(KEYS),
    pointerTitle: word("pointerTitle"), pointer: word("pointer"),
    menuTitle: word("menuTitle"), menu: pairs(MENU),
    curvesTitle: word("curvesTitle"), curves: pairs(CURVES),
    reports: word("reports"), parametersTitle: word("parametersTitle"),
    exactTitle: word("exactTitle"),
    exact: [word("exactHelp1"), word("exactHelp2"), word("exactHelp3")],
    range: (p) => word("range", p), refused: word("refused"),
  };
  document.title = words.title;

  // ---- The panel ----

  const style = document.createElement("style");
  style.textContent = `
    #help { font: 13px/18px sans-serif; color: #ccc; box-sizing: border-box; }
    #help.under { width: 100%; max-width: 760px; padding: 0 8px; }
    #bar > #help { padding: 0 8px; }
    #help.beside { position: fixed; top: 0; right: 0; bottom: 0; width: ${BESIDE_WIDTH}px;
                   padding: 8px 12px; overflow: auto; border-left: 1px solid #333; }
    #help-bar { display: flex; gap: 12px; align-items: center; min-height: 24px; }
    #help-bar button, #help-bar a { font: inherit; color: #8cf; background: none; border: 0;
                                    padding: 0; cursor: pointer; text-decoration: underline; }
    #help-body { overflow: auto; }
    #help.under #help-body { max-height: 32vh; }
    /* The sheet: over the screen and the notice line, never over the touch
       keys (its right and bottom are set to leave them free). */
    #help.sheet { position: fixed; top: 0; left: 0; z-index: 10; display: flex;
                  flex-direction: column; padding: 8px 12px; background: #111;
                  border-bottom: 1px solid #444; }
    #help.sheet #help-body { flex: 1 1 auto; min-height: 0; }
    .touch #help-bar { min-height: 44px; }
    .touch #help-bar button, .touch #help-bar a { display: inline-flex; align-items: center;
                                                  min-height: 44px; min-width: 44px; padding: 0 6px; }
    #help.folded #help-body { display: none; }
    #help h2 { font-size: 13px; margin: 10px 0 2px; color: #fff; }
    #help p { margin: 4px 0; }
    #help table { border-collapse: collapse; }
    #help td { padding: 1px 8px 1px 0; vertical-align: top; }
    #help kbd { font: 12px monospace; color: #fff; }
    #help .swatch { display: inline-block; width: 28px; height: 10px; margin-right: 4px;
                    vertical-align: middle; }`;
  document.head.appendChild(style);

  const panel = document.createElement("div");
  panel.id = "help";
  const bar = document.createElement("div");
  bar.id = "help-bar";
  const toggle = document.createElement("button");
  toggle.id = "help-toggle";
  toggle.setAttribute("aria-controls", "help-body");
  // A link to each other language, in its own name; the address kept.
  bar.append(toggle);
  for (const l of languages) {
    if (l.code === language) continue;
    const other = document.createElement("a");
    other.className = "help-language";
    if (!bar.querySelector("a")) other.id = "help-language";  // the first
    other.lang = l.code;
    other.textContent = l.name;
    // The address as it is when the link is followed: the figure shown
    // (kept there after every Draw) in the other language.
    const follow = () => {
      const otherQuery = new URLSearchParams(location.search);
      otherQuery.delete("lang");
      otherQuery.append("lang", l.code);
      other.href = "?" + otherQuery.toString().replace(/=(?=&|$)/g, "");
    };
    follow();
    for (const event of ["pointerenter", "focus", "click"]) other.addEventListener(event, follow);
    bar.append(other);
  }
  const body = document.createElement("div");
  body.id = "help-body";
  // Scrolled by the keyboard too: it takes the focus.
  body.tabIndex = 0;
  body.setAttribute("role", "region");
  panel.append(bar, body);

  function row(cells) {
    const tr = document.createElement("tr");
    for (const c of cells) {
      const td = document.createElement("td");
      if (c instanceof Node) td.append(c); else td.textContent = c;
      tr.append(td);
    }
    return tr;
  }
  function section(title, content) {
    const h = document.createElement("h2");
    h.textContent = title;
    body.append(h, content);
  }
  function paragraph(text) {
    const p = document.createElement("p");
    p.textContent = text;
    return p;
  }
  function table(rows, first) {
    const t = document.createElement("table");
    for (const r of rows) {
      const k = document.createElement(first);
      k.textContent = r[0];
      t.append(row([k].concat(r.slice(1))));
    }
    return t;
  }

  body.append(paragraph(words.intro));
  section(words.keysTitle, table(words.keys, "kbd"));
  section(words.pointerTitle, paragraph(words.pointer));
  section(words.menuTitle, table(words.menu, "kbd"));
  const curves = document.createElement("table");
  // (No destructuring here: the build's optimiser of this emscripten
  // mangles it.)
  words.curves.forEach((curve, i) => {
    const swatch = document.createElementNS(SVG, "svg");
    swatch.setAttribute("class", "swatch");
    swatch.setAttribute("viewBox", "0 0 28 10");
    swatch.setAttribute("aria-hidden", "true");
    const line = document.createElementNS(SVG, "line");
    const ends = { x1: 0, y1: 5, x2: 28, y2: 5, "stroke-width": 2 };
    Object.keys(ends).forEach((name) => line.setAttribute(name, ends[name]));
    swatch.append(line);
    samples[i] = line;
    const label = document.createElement("span");
    label.append(swatch, curve[0]);
    curves.append(row([label, curve[1]]));
  });
  section(words.curvesTitle, curves);
  body.append(paragraph(words.reports));
  // The exact layer: what its dashes and the bottom row are, and its key.
  const exactSection = document.createElement("div");
  exactSection.id = "help-exact";
  words.exact.forEach((text) => exactSection.append(paragraph(text)));
  section(words.exactTitle, exactSection);
  const parameters = document.createElement("table");
  parameters.id = "help-parameters";
  section(words.parametersTitle, parameters);
  body.append(paragraph(words.refused));

  // Where the help goes: beside the screen where the window is wide enough
  // for the screen at the scale it would have under it, else under it; in
  // a small window, a sheet over the screen.
  const small = () => window.innerWidth < SMALL || window.innerHeight < SMALL;
  let open = !small();
  try {
    if (open) open = localStorage.getItem(STORE) !== "folded";
  } catch (e) { /* no storage here */ }
  let beside = false, sheet = false;

  // The room of a sheet over the page (the help's, the finger form's): it
  // leaves the touch keys free, their column beside or the window below
  // their row's top.
  function sheetRoom() {
    const strip = document.getElementById("touchkeys");
    const shown = strip && !strip.hidden;
    const r = shown ? strip.getBoundingClientRect() : null;
    const beside = shown && strip.classList.contains("beside");
    return { width: beside ? r.left : document.documentElement.clientWidth,
             height: shown && !beside ? r.top : window.innerHeight };
  }
  function placeSheet() {
    const room = sheetRoom();
    panel.style.width = room.width + "px";
    panel.style.height = room.height + "px";
  }

  function arrange() {
    sheet = open && small();
    panel.classList.toggle("sheet", sheet);
    if (sheet) {
      placeSheet();
    } else {
      panel.style.width = panel.style.height = "";
    }
    panel.classList.toggle("folded", !open);
    toggle.textContent = open ? words.fold : words.help;
    toggle.setAttribute("aria-expanded", String(open));
    // The screen's whole scale either way (the help under it takes about a
    // third of the height), beside when that is no smaller.
    const w = window.innerWidth, h = window.innerHeight - 52;
    const scale = (width, height) => Math.floor(Math.min(width / 640, height / 480));
    beside = open && !sheet && w - BESIDE_WIDTH >= 640 &&
             scale(w - BESIDE_WIDTH, h) >= scale(w, h - 0.32 * window.innerHeight - 40);
    panel.classList.toggle("beside", beside);
    panel.classList.toggle("under", open && !beside && !sheet);
    // Folded, the help's own bar joins the notice line's, so that it takes
    // no room from the screen; open, it goes under that line (or beside).
    const line = document.getElementById("bar");
    if (line && !open) {
      if (panel.parentNode !== line) line.append(panel);
    } else if (panel.parentNode !== document.body) {
      (line || document.getElementById("notice")).after(panel);
    }
    document.body.style.boxSizing = "border-box";
    document.body.style.paddingRight = beside ? BESIDE_WIDTH + "px" : "";
  }

  toggle.addEventListener("click", () => {
    open = !open;
    // The sheet's state is not kept: a small window starts with the picture.
    if (!small()) {
      try { localStorage.setItem(STORE, open ? "open" : "folded"); } catch (e) { /* private mode */ }
    }
    arrange();
    window.dispatchEvent(new Event("resize"));  // the screen takes the room
  });
  window.addEventListener("resize", arrange);  // before page.js lays out the screen

  arrange();

  // The room the help takes from the screen, in CSS pixels.
  function reserved() {
    if (!open || sheet || panel.parentNode === document.getElementById("bar")) {
      return { width: 0, height: 0 };
    }
    return beside ? { width: BESIDE_WIDTH, height: 0 } : { width: 0, height: panel.offsetHeight };
  }

  // The program's parameters (a JSON list of {name, unit, min, max, value}).
  function setParameters(json) {
    parameters.replaceChildren();
    for (const p of JSON.parse(json)) parameters.append(row([p.name, words.range(p)]));
  }

  // The program's curve table: [{id, screen, paper, dashes, name}, ...].
  let curveTable = [];
  function setCurves(json) {
    curveTable = JSON.parse(json);
    samples.forEach((line, i) => {
      const curve = curveTable[i];
      if (!curve) return;
      line.setAttribute("stroke", curve.screen);
      if (curve.dashes.length > 0) line.setAttribute("stroke-dasharray", curve.dashes.join(" "));
    });
  }

  // The table as built with the page, until the program gives its own.
  setCurves(JSON.stringify(TarvelLanguages.curves[language]));

  return { language, code, word, reserved, setParameters, setCurves, curves: () => curveTable,
           curveWords: CURVES, isOpen: () => open, touchDevice, sheetRoom, placeSheet: () => { if (sheet) placeSheet(); } };
})();

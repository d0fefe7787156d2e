// The page's language and its help (put before page.js): which language the
// program runs in (?lang=, else the browser's), a switch between the two,
// and a short help beside or under the screen that is open on the first
// visit, folds away, and is remembered. The program hands it the form's
// parameters through TarvelHelp.parameters.
"use strict";

var TarvelHelp = (function () {
  const STORE = "tarvel.help";  // "open" or "folded"
  const BESIDE_WIDTH = 330;  // CSS pixels of the help beside the screen

  const query = new URLSearchParams(location.search);
  const asked = query.get("lang");
  const browser = (navigator.language || "").toLowerCase().startsWith("ja") ? "ja" : "en";
  const language = asked === "en" || asked === "ja" ? asked : browser;
  // For the program: 1 English, 0 Japanese, plus 2 when ?lang= names no
  // language the program has (the browser's is used then).
  const code = (language === "en" ? 1 : 0) |
               (asked !== null && asked !== "en" && asked !== "ja" ? 2 : 0);
  document.documentElement.lang = language;

  // Each listed curve's sample: a short line in its screen colour and its
  // line style, both from the program's curve table (setCurves), in the
  // order each language's curves are listed.
  const SVG = "http://www.w3.org/2000/svg";
  const samples = [];

  const words = {
    en: {
      title: "tarvel — a C-R circuit under a cut sine",
      help: "Help", fold: "Hide help", other: "日本語", otherLang: "ja",
      intro: "The transient response of a series C-R circuit (R = 2 kΩ, C = 1 µF, " +
             "CR = 2 ms), computed by Euler's method, for a DC step, a sine and a cut sine.",
      keysTitle: "Keys",
      keys: [["↑ ↓", "move the yellow * marker over the form"],
             ["Enter", "edit the marked value (type it, then Enter), or run the marked menu item"],
             ["Esc", "clear the number being typed; leave the memo unchanged"],
             ["F12", "download a screenshot"]],
      pointerTitle: "Mouse and touch",
      pointer: "Click or tap a row of the form to mark it and choose it, as Enter does. " +
               "Tap the screen to bring up the keyboard on a phone or tablet.",
      menuTitle: "Menu",
      menu: [["Draw", "draw the curves with the current values (over what is there)"],
             ["Erase", "clear the screen"], ["Guide", "a short description of the curves"],
             ["HardCopy", "download the screen as an ESC/P printout and its picture"],
             ["Init", "all values back to their defaults"], ["Quit", "end the program"]],
      curvesTitle: "Curves",
      curves: [["green dots", "the capacitor voltage after a 10 V DC step"],
               ["red", "the sine source, 10 V amplitude"],
               ["orange", "the capacitor voltage under the sine"],
               ["cyan", "the cut sine: on only for the conduction angle of each period"],
               ["yellow", "the capacitor voltage under the cut sine"]],
      reports: "Lower left: the capacitor voltage at each switch-off and period end of the cut " +
               "sine. Above the graph: τ = CR, the frequency f, the cut-off fc = 1/(2πCR) and f/fc.",
      parametersTitle: "Parameters",
      range: (p) => `${p.min} to ${p.max} ${p.unit}, default ${p.value}`,
      refused: "A value that is not a number or out of range is refused; the line under the " +
               "screen says what the item takes.",
      language: "Language",
    },
    ja: {
      title: "tarvel — C-R 回路に正弦波のかけら印加",
      help: "ヘルプ", fold: "ヘルプを閉じる", other: "English", otherLang: "en",
      intro: "直列 C-R 回路 (R = 2 kΩ、C = 1 µF、CR = 2 ms) に DC、正弦波、切断正弦波を" +
             "加えたときの過渡現象をオイラー法で計算して描きます。",
      keysTitle: "キー",
      keys: [["↑ ↓", "黄色の * を項目の上で動かす"],
             ["Enter", "数値を変更する (入力して Enter)、またはメニュー項目を実行する"],
             ["Esc", "入力中の数値を消す、メモを変えずに戻る"],
             ["F12", "画面をダウンロードする"]],
      pointerTitle: "マウスとタッチ",
      pointer: "項目の行をクリックまたはタップすると、その項目に移って Enter と同じく選びます。" +
               "スマートフォンでは画面をタップするとキーボードが出ます。",
      menuTitle: "メニュー",
      menu: [["Draw", "今の値で図を描く (前の図に重ねる)"], ["Erase", "画面を消す"],
             ["Guide", "図の説明"], ["HardCopy", "画面を ESC/P の印刷データと画像でダウンロード"],
             ["Init", "数値を初期値に戻す"], ["Quit", "終了する"]],
      curvesTitle: "曲線",
      curves: [["緑の点", "DC 10 V を加えたときのコンデンサの電圧"],
               ["赤", "正弦波 (振幅 10 V)"],
               ["橙", "正弦波に対するコンデンサの電圧"],
               ["空色", "切断正弦波: 各周期の導通角の間だけ加わる"],
               ["黄", "切断正弦波に対するコンデンサの電圧"]],
      reports: "左下: 切断正弦波の切換え時と周期の終わりのコンデンサの電圧。" +
               "図の上: τ = CR、周波数 f、遮断周波数 fc = 1/(2πCR)、f/fc。",
      parametersTitle: "パラメータ",
      range: (p) => `${p.min} から ${p.max} ${p.unit}、初期値 ${p.value}`,
      refused: "数値でない値や範囲外の値は受け付けられません。画面の下の行にその項目の範囲が出ます。",
      language: "言語",
    },
  }[language];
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
  const other = document.createElement("a");
  other.id = "help-language";
  other.lang = words.otherLang;
  other.textContent = words.other;
  const otherQuery = new URLSearchParams(location.search);
  otherQuery.set("lang", words.otherLang);
  other.href = "?" + otherQuery.toString();
  bar.append(toggle, other);
  const body = document.createElement("div");
  body.id = "help-body";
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
  const parameters = document.createElement("table");
  parameters.id = "help-parameters";
  section(words.parametersTitle, parameters);
  body.append(paragraph(words.refused));

  // Where the help goes: beside the screen where the window is wide enough
  // for the screen at the scale it would have under it, else under it.
  let open = true;
  try { open = localStorage.getItem(STORE) !== "folded"; } catch (e) { /* no storage here */ }
  let beside = false;

  function arrange() {
    panel.classList.toggle("folded", !open);
    toggle.textContent = open ? words.fold : words.help;
    toggle.setAttribute("aria-expanded", String(open));
    // The screen's whole scale either way (the help under it takes about a
    // third of the height), beside when that is no smaller.
    const w = window.innerWidth, h = window.innerHeight - 52;
    const scale = (width, height) => Math.floor(Math.min(width / 640, height / 480));
    beside = open && w - BESIDE_WIDTH >= 640 &&
             scale(w - BESIDE_WIDTH, h) >= scale(w, h - 0.32 * window.innerHeight - 40);
    panel.classList.toggle("beside", beside);
    panel.classList.toggle("under", open && !beside);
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
    try { localStorage.setItem(STORE, open ? "open" : "folded"); } catch (e) { /* private mode */ }
    arrange();
    window.dispatchEvent(new Event("resize"));  // the screen takes the room
  });
  window.addEventListener("resize", arrange);  // before page.js lays out the screen

  arrange();

  // The room the help takes from the screen, in CSS pixels.
  function reserved() {
    if (!open || panel.parentNode === document.getElementById("bar")) return { width: 0, height: 0 };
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

  return { language, code, reserved, setParameters, setCurves, curves: () => curveTable,
           isOpen: () => open };
})();

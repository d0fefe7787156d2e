// The page's side of the browser front end (put before the program's own
// script): the canvas, keys and text input, the tone, downloads and the
// notice line. The program calls it through TarvelPage; it calls the
// program through _tarvel_key and _tarvel_text.
"use strict";

var TarvelPage = (function () {
  const WIDTH = 640, HEIGHT = 480, CELL_W = 8, CELL_H = 16;
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const input = document.getElementById("keys");
  const noticeLine = document.getElementById("notice");
  const progressBar = document.getElementById("progress");
  const bar = document.getElementById("bar") || noticeLine;  // the notice and the buttons
  let scale = 1;  // CSS pixels per framebuffer pixel
  let caretColumn = 0, caretRow = 0;
  let waker = null;
  let audio = null, oscillator = null;
  // Measurements for the tests and benchmarks.
  const stats = { firstFrameMs: -1, lastFrameMs: -1, frames: 0, keysMs: -1, idle: false, tones: 0,
                  progressReports: 0 };
  window.tarvelStats = stats;

  // ---- Display ----

  // The picture's size in device pixels in a free area of w x h device
  // pixels, as the window lays it out: the largest whole scale when that is
  // 2 or more, otherwise the largest 4:3 size that fits (nearest-neighbour:
  // every pixel's size within one device pixel of the others'). Even pixels
  // are worth a fifth of the picture's width at most: where the whole scale
  // would leave more of the room empty (a tablet held sideways), the
  // picture takes the 4:3 size.
  const WHOLE_SCALE_SHARE = 0.8;
  function pictureSize(w, h) {
    const units = Math.max(1, Math.floor(Math.min(w / 4, h / 3)));
    const whole = Math.floor(Math.min(w / WIDTH, h / HEIGHT));
    if (whole >= 2 && WIDTH * whole >= WHOLE_SCALE_SHARE * 4 * units) {
      return { width: WIDTH * whole, height: HEIGHT * whole };
    }
    return { width: 4 * units, height: 3 * units };
  }

  // The picture in a window of width x height CSS pixels of which under
  // go to the notice line's bar: with the touch keys, beside the picture
  // where that leaves it larger, else under it. Sizes in device pixels.
  function arrangement(width, height, under, strip) {
    const ratio = window.devicePixelRatio || 1;
    const place = (w, h) => pictureSize(Math.floor(w * ratio), Math.floor(h * ratio));
    if (!strip) return { picture: place(width, height - under), side: false, free: { width, height: height - under } };
    const below = place(width, height - under - strip.below);
    const beside = place(width - strip.beside, height - under);
    const side = beside.width > below.width;
    return side ? { picture: beside, side, free: { width: width - strip.beside, height: height - under } }
                : { picture: below, side, free: { width, height: height - under - strip.below } };
  }

  // The bar's height in a window width CSS pixels wide: its parts packed
  // into rows as its flex wrapping packs them.
  function barHeight(width) {
    let rows = 1, used = 0, rowHeight = 0;
    for (const part of bar.children) {
      if (part.hidden || part.offsetParent === null) continue;
      const style = getComputedStyle(part);
      const partWidth = Math.max(part.offsetWidth * (part === noticeLine ? 0 : 1),
                                 parseFloat(style.minWidth) || 0) +
                        (parseFloat(style.marginLeft) || 0) + (parseFloat(style.marginRight) || 0);
      if (used > 0 && used + partWidth > width) {
        ++rows;
        used = 0;
      }
      used += partWidth;
      rowHeight = Math.max(rowHeight, part.offsetHeight);
    }
    return rows * rowHeight;
  }

  // The canvas fills the free part of the window (what the help, the
  // notice line and the touch keys leave), at whole device pixels, centred
  // across it.
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const room = typeof TarvelHelp !== "undefined" ? TarvelHelp.reserved() : { width: 0, height: 0 };
    const width = document.documentElement.clientWidth - room.width;
    const height = window.innerHeight - room.height;
    const keys = typeof TarvelPointer !== "undefined" ? TarvelPointer : null;
    const strip = keys && keys.stripShown() ? keys.stripSize() : null;
    // The legend goes beside the picture where that leaves it no smaller
    // (a wide, low window without touch keys), else under it with the
    // notice line.
    const legend = typeof TarvelLegend !== "undefined" ? TarvelLegend : null;
    let legendBeside = false;
    if (legend && !legend.below()) legend.place(false);
    let under = bar.offsetHeight + 8;
    if (legend && !strip && !legend.below()) {
      legend.place(true);
      const underBeside = bar.offsetHeight + 8;
      legendBeside = arrangement(width - legend.besideWidth, height, underBeside, null).picture.width >=
                     arrangement(width, height, under, null).picture.width;
      if (legendBeside) under = underBeside; else legend.place(false);
    }
    const { picture, side, free } =
        arrangement(width - (legendBeside ? legend.besideWidth : 0), height, under, strip);
    if (keys && strip) {
      keys.placeStrip(side, room.width);
      // Nothing of the page runs under the column of keys.
      const padding = room.width + (side ? strip.beside : 0);
      document.body.style.paddingRight = padding ? padding + "px" : "";
    }
    if (keys) {
      // The same window turned a quarter (the help keeps its room only
      // where it is not a sheet).
      const turnedWidth = window.innerHeight - room.width;
      const turned = arrangement(turnedWidth, document.documentElement.clientWidth - room.height,
                                 barHeight(turnedWidth - (strip ? strip.beside : 0)) + 8, strip);
      keys.turnHint(picture.width, turned.picture.width, width, height);
    }
    scale = picture.width / WIDTH / ratio;
    canvas.style.width = picture.width / ratio + "px";
    canvas.style.height = picture.height / ratio + "px";
    canvas.style.marginLeft = Math.floor((free.width * ratio - picture.width) / 2) / ratio + "px";
    if (legendBeside) {
      const box = canvas.getBoundingClientRect();
      legend.placeAt(box.right + window.scrollX + 8, box.top + window.scrollY);
    }
    placeInput();
    if (typeof TarvelHelp !== "undefined") TarvelHelp.placeSheet();
  }

  function present(rgbaPointer) {
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgbaPointer, WIDTH * HEIGHT * 4);
    context.putImageData(new ImageData(pixels, WIDTH, HEIGHT), 0, 0);
    stats.lastFrameMs = performance.now();
    if (stats.firstFrameMs < 0) stats.firstFrameMs = stats.lastFrameMs;
    ++stats.frames;
  }

  // ---- Waiting ----

  const yielder = new MessageChannel();
  let yielded = null;
  yielder.port1.onmessage = () => { const done = yielded; yielded = null; if (done) done(); };

  // The program sleeps here: until timeoutMs have passed (never when it is
  // negative) or, with wakeOnKey, until a key arrives. A zero timeout only
  // lets the browser handle what is waiting (no 4 ms timer clamp).
  function wait(timeoutMs, wakeOnKey) {
    return new Promise((resolve) => {
      let timer = null;
      const done = () => {
        if (timer !== null) clearTimeout(timer);
        waker = null;
        yielded = null;
        resolve();
      };
      if (wakeOnKey) waker = done;
      // Waiting for a key and nothing else: the program has done with every key.
      stats.idle = wakeOnKey && timeoutMs < 0;
      if (timeoutMs === 0) {
        yielded = done;
        yielder.port2.postMessage(null);
      } else if (timeoutMs > 0) {
        timer = setTimeout(done, timeoutMs);
      }
    });
  }

  function wake() {
    stats.keysMs = performance.now();
    stats.idle = false;
    if (waker) waker();
  }

  // ---- Keys and text ----

  // The hidden text field that takes the keys sits over the console cursor,
  // so that an input method shows its composition where the text goes.
  function placeInput() {
    input.style.left = canvas.offsetLeft + caretColumn * CELL_W * scale + "px";
    input.style.top = canvas.offsetTop + caretRow * CELL_H * scale + "px";
    input.style.height = CELL_H * scale + "px";
    input.style.fontSize = CELL_H * scale * 0.8 + "px";
  }

  function caret(column, row) {
    caretColumn = column;
    caretRow = row;
    placeInput();
  }

  // Calls the program with a string. (Not ccall: while the program sleeps,
  // ccall hands back a promise instead of the result.)
  function withString(text, call) {
    const bytes = lengthBytesUTF8(text) + 1;
    const pointer = _malloc(bytes);
    stringToUTF8(text, pointer, bytes);
    try {
      return call(pointer);
    } finally {
      _free(pointer);
    }
  }

  function typeText(text) {
    if (!text || !runtimeInitialized) return;
    withString(text, _tarvel_text);
    wake();
  }

  // A key of the program by its KeyboardEvent key value (the touch keys).
  function pressKey(key) {
    if (!runtimeInitialized || answerQuit(key)) return;
    if (withString(key, (k) => _tarvel_key(k, 0, 0))) wake();
  }

  // Pasted text goes into the item open for editing, as typed text does;
  // elsewhere it would be taken as commands, and the notice says so.
  const PASTE_LIMIT = 1000;
  function paste(text) {
    if (!text || !runtimeInitialized) return;
    if (withString(text.slice(0, PASTE_LIMIT), _tarvel_paste)) {
      wake();
    } else {
      notice(TarvelHelp.word("pasteWhere"));
    }
  }

  // The browser lets a page sound only after a user's key or click, so the
  // sound is set up at the first key or click; it stays suspended (no audio thread at
  // work) except while a tone sounds and a little after.
  function startAudio() {
    if (audio) return;
    try {
      audio = new AudioContext();
      if (!oscillator) audio.suspend();
    } catch (e) {
      audio = null;  // no sound: the beep stays silent
    }
  }

  input.addEventListener("keydown", (e) => {
    startAudio();
    if (!runtimeInitialized) return;
    if (e.isComposing || e.keyCode === 229) return;  // the input method's
    if (e.metaKey) return;  // the browser's own shortcuts
    // Left and Right move the graph cursor while it is shown.
    if (typeof TarvelCursor !== "undefined" && TarvelCursor.key(e.key)) {
      e.preventDefault();
      return;
    }
    if (answerQuit(e.key)) {
      e.preventDefault();
      return;
    }
    if (withString(e.key, (key) => _tarvel_key(key, e.ctrlKey ? 1 : 0, e.altKey ? 1 : 0))) {
      e.preventDefault();
      wake();
    }
  });
  // Printable keys and committed text arrive as text, as in the window.
  input.addEventListener("input", (e) => {
    if (e.isComposing || e.inputType === "insertCompositionText" ||
        e.inputType === "insertFromComposition") {
      return;  // compositionend brings the text
    }
    // The field holds what came since the last input event (it is emptied
    // each time), line breaks too, which the event's data may leave out.
    const text = input.value || e.data || "";
    if (e.inputType === "insertLineBreak" || e.inputType === "insertParagraph") {
      pressKey("Enter");  // a device keyboard's Enter or Done
    } else if (e.inputType === "insertFromPaste" && pasted) {
      pasted = false;  // the paste event has given it to the program
    } else if (e.inputType.startsWith("insertFrom")) {
      paste(text);  // dropped in, or pasted where no paste event came first
    } else if (e.inputType.startsWith("insert")) {
      // A line break typed (a device keyboard's Enter) is Enter.
      text.split(/\r\n|\r|\n/).forEach((line, n) => {
        if (n > 0) pressKey("Enter");
        typeText(line);
      });
    }
    input.value = "";
  });
  // The paste event's text goes to the program; the browser's own paste
  // into the field is let be (a page keeps no one from pasting), and the
  // input event it brings is only emptied.
  let pasted = false;
  input.addEventListener("paste", (e) => {
    pasted = true;
    paste(e.clipboardData ? e.clipboardData.getData("text/plain") : "");
  });
  input.addEventListener("compositionend", (e) => {
    typeText(e.data);
    input.value = "";
  });
  const focusInput = () => input.focus({ preventScroll: true });
  // (Not from a field of the page's own, such as the link shown to copy, nor
  // from the finger form, whose fields and buttons take their own.)
  document.addEventListener("pointerup", (e) => {
    if (!(e.target instanceof Element && e.target.closest("input, #finger"))) focusInput();
  });
  // A tap grants the page its sound only as it ends.
  document.addEventListener("pointerup", startAudio);
  window.addEventListener("focus", focusInput);
  window.addEventListener("resize", layout);
  // The bar grows a row where its words come out wider than at the first
  // layout (a font loaded late, a longer notice's buttons): the screen
  // gives it the room.
  if (typeof ResizeObserver !== "undefined") new ResizeObserver(() => layout()).observe(bar);
  // A page zoom changes the pixel ratio, which fires no resize everywhere.
  (function watchRatio() {
    matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)")
        .addEventListener("change", () => { layout(); watchRatio(); }, { once: true });
  })();

  // ---- Sound ----

  const AUDIO_LINGER_MS = 3000;
  let audioIdle = null;

  function tone(hz) {
    if (hz > 0) ++stats.tones;
    if (oscillator) {
      oscillator.stop();
      oscillator = null;
    }
    if (!audio) return;
    clearTimeout(audioIdle);
    if (hz <= 0) {
      audioIdle = setTimeout(() => audio.suspend(), AUDIO_LINGER_MS);
      return;
    }
    audio.resume();
    oscillator = audio.createOscillator();
    oscillator.type = "square";
    oscillator.frequency.value = hz;
    const gain = audio.createGain();
    gain.gain.value = 0.05;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
  }

  // ---- Downloads and notices ----

  function notice(text) {
    noticeLine.textContent = text;
  }

  // A question or an offer on the page's own bar: the text on the notice
  // line and a button a choice beside it; they go when one is pressed or
  // the next question comes.
  const choiceBox = document.createElement("span");
  choiceBox.id = "choices";
  choiceBox.hidden = true;
  noticeLine.after(choiceBox);

  function ask(text, choices) {
    notice(text);
    choiceBox.replaceChildren();
    for (const choice of choices) {
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = choice.label;
      button.dataset.choice = choice.id;
      button.addEventListener("click", () => {
        ask(noticeLine.textContent, []);
        choice.action();
      });
      choiceBox.append(button);
    }
    choiceBox.hidden = choices.length === 0;
    layout();
  }

  function download(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  const crcTable = new Uint32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });

  function crc32(bytes) {
    let c = 0xFFFFFFFF;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  }

  function chunk(type, data) {
    const out = new Uint8Array(12 + data.length);
    const view = new DataView(out.buffer);
    view.setUint32(0, data.length);
    for (let i = 0; i < 4; ++i) out[4 + i] = type.charCodeAt(i);
    out.set(data, 8);
    view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
    return out;
  }

  // An 8-bit palette PNG, compressed by the browser's own deflate.
  async function encodePng(pixels, width, height, palette) {
    const rows = new Uint8Array((width + 1) * height);  // filter byte 0 a row
    for (let y = 0; y < height; ++y) {
      rows.set(pixels.subarray(y * width, (y + 1) * width), y * (width + 1) + 1);
    }
    const stream = new Blob([rows]).stream().pipeThrough(new CompressionStream("deflate"));
    const compressed = new Uint8Array(await new Response(stream).arrayBuffer());
    const header = new Uint8Array(13);
    const view = new DataView(header.buffer);
    view.setUint32(0, width);
    view.setUint32(4, height);
    header.set([8, 3, 0, 0, 0], 8);
    const parts = [new Uint8Array([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]),
                   chunk("IHDR", header), chunk("PLTE", palette), chunk("IDAT", compressed),
                   chunk("IEND", new Uint8Array(0))];
    return new Blob(parts, { type: "image/png" });
  }

  function downloadPng(name, pixels, width, height, palette, afterwards) {
    encodePng(pixels, width, height, palette).then((png) => {
      download(name, png);
      if (afterwards) notice(afterwards);
    }, (error) => notice(TarvelHelp.word("notSaved", { name, error })));
  }

  // The last printout's picture: what the page prints (its print style
  // sheet shows it alone, fitted to one page). With print set, the
  // browser's print dialog opens once the picture is ready.
  const printoutImage = document.getElementById("printout");
  function printout(pixels, width, height, palette, print, afterwards) {
    encodePng(pixels, width, height, palette).then(async (png) => {
      const previous = printoutImage.src;
      printoutImage.src = URL.createObjectURL(png);
      if (previous) URL.revokeObjectURL(previous);
      await printoutImage.decode();
      document.body.classList.add("has-printout");
      if (afterwards) notice(afterwards);
      if (print) window.print();
    }, (error) => notice(TarvelHelp.word("printoutNotMade", { error })));
  }

  // ---- Progress of a Draw ----

  function progress(fraction) {
    if (fraction < 0) {
      progressBar.hidden = true;
      return;
    }
    progressBar.hidden = false;
    progressBar.value = fraction;
    progressBar.textContent = Math.floor(100 * fraction) + " %";
    ++stats.progressReports;
  }

  // How far the program's WebAssembly has arrived (0 to 1), or below 0
  // once it is in (loader.js): the bar shows it, under the notice line's
  // "Loading…" (the text itself stays, so that the browser does not take
  // each new figure for new content to paint).
  function loading(fraction) {
    progress(fraction);
  }
  if (typeof TarvelLoader !== "undefined") {
    Module["instantiateWasm"] = TarvelLoader.instantiateWasm;
    TarvelLoader.onProgress = loading;
  }

  // ---- Quitting ----

  // Quit chosen in the menu: asked on the page's bar, where a touch that
  // missed Init cannot end the program. The program waits for the answer
  // (quitAnswer: 1 quit, 0 go on, -1 none yet); Enter and Esc answer too.
  let quitAsked = false, quitAnswered = -1;
  function askQuit() {
    quitAsked = true;
    quitAnswered = -1;
    ask(TarvelHelp.word("quitAsk"),
        [{ id: "quit", label: TarvelHelp.word("quitYes"), action: () => answer(1) },
         { id: "go-on", label: TarvelHelp.word("quitNo"), action: () => answer(0) }]);
    function answer(value) {
      if (!quitAsked) return;
      quitAsked = false;
      quitAnswered = value;
      ask("", []);
      wake();
    }
    askQuit.answer = answer;
  }
  function quitAnswer() {
    const value = quitAnswered;
    quitAnswered = -1;
    return value;
  }
  // A key while Quit is asked: TRUE when it was taken as the answer (or
  // kept from the program meanwhile).
  function answerQuit(key) {
    if (!quitAsked) return false;
    if (key === "Enter") askQuit.answer(1);
    else if (key === "Escape") askQuit.answer(0);
    return true;
  }

  // After Quit: a button starts the program again from the page's address,
  // which holds the figure of the last Draw.
  function ended() {
    stats.ended = true;
    ask(TarvelHelp.word("ended"),
        [{ id: "restart", label: TarvelHelp.word("restart"), action: () => location.reload() }]);
  }

  Module["onRuntimeInitialized"] = () => notice("");
  Module["onAbort"] = (what) => notice(TarvelHelp.word("stopped", { what }));

  layout();
  focusInput();

  return { wait, wake, present, tone, notice, ask, askQuit, quitAnswer, loading, download, downloadPng, printout, caret, ended,
           withText: withString,
           progress, layout, typeText, pressKey, focusInput, startAudio };
})();

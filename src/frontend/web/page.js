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
  let scale = 1;  // CSS pixels per framebuffer pixel
  let caretColumn = 0, caretRow = 0;
  let waker = null;
  let audio = null, oscillator = null;
  // Measurements for the tests and benchmarks.
  const stats = { firstFrameMs: -1, lastFrameMs: -1, frames: 0, keysMs: -1, idle: false, tones: 0 };
  window.tarvelStats = stats;

  // ---- Display ----

  // The largest whole number of device pixels per framebuffer pixel that
  // fits, so that every pixel stays a crisp square.
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const room = TarvelHelp.reserved();
    const width = document.documentElement.clientWidth - room.width;
    const height = window.innerHeight - noticeLine.offsetHeight - room.height - 8;
    const devicePixels = Math.max(1, Math.floor(Math.min(width * ratio / WIDTH,
                                                         height * ratio / HEIGHT)));
    scale = devicePixels / ratio;
    canvas.style.width = WIDTH * scale + "px";
    canvas.style.height = HEIGHT * scale + "px";
    placeInput();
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

  // The browser lets a page sound only after a user's key or click, so the
  // sound is set up at the first key; it stays suspended (no audio thread at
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
    if (withString(e.key, (key) => _tarvel_key(key, e.ctrlKey ? 1 : 0, e.altKey ? 1 : 0))) {
      e.preventDefault();
      wake();
    }
  });
  // Printable keys and committed text arrive as text, as in the window.
  input.addEventListener("input", (e) => {
    if (e.isComposing || e.inputType === "insertCompositionText") return;
    if (e.inputType.startsWith("insert")) typeText(e.data !== null ? e.data : input.value);
    input.value = "";
  });
  input.addEventListener("compositionend", (e) => {
    typeText(e.data);
    input.value = "";
  });
  const focusInput = () => input.focus({ preventScroll: true });
  document.addEventListener("pointerup", focusInput);
  window.addEventListener("focus", focusInput);
  window.addEventListener("resize", layout);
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
    }, (error) => notice(name + " not saved: " + error));
  }

  function ended() {
    stats.ended = true;
    notice("The program has ended. Reload the page to start it again.");
  }

  Module["onRuntimeInitialized"] = () => notice("");
  Module["onAbort"] = (what) => notice("The program stopped: " + what);

  layout();
  focusInput();

  return { wait, present, tone, notice, download, downloadPng, caret, ended };
})();

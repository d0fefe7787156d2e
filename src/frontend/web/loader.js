// The page's first script (served as tarvel.js): it takes the program and
// its WebAssembly, both gzipped (a fifth of their bytes: the README's
// server sends files as they are), from the fetches index.html started as
// it came, decompresses them as they arrive by the browser's own gzip and
// compiles the WebAssembly as it streams. The program's script
// (tarvel-page.js) runs as a script of the page; the WebAssembly goes to it
// through TarvelLoader.instantiateWasm. Opened from a file, where a browser
// fetches nothing but scripts, it loads tarvel-page.js and tarvel-wasm.js
// (the same WebAssembly in base64) as scripts instead. The progress bar
// shows how far the WebAssembly is.
"use strict";

var TarvelLoader = (function () {
  const fromFile = location.protocol === "file:";
  // The worker in charge as the page started (offline.js comes later,
  // with the program's script).
  const startedUnder = !fromFile && navigator.serviceWorker ? navigator.serviceWorker.controller : null;
  const bar = document.getElementById("progress");
  const notice = document.getElementById("notice");
  let onProgress = null;

  function progress(fraction) {
    if (onProgress) return onProgress(fraction);
    if (!bar) return;
    bar.hidden = fraction < 0;
    if (fraction >= 0) bar.value = fraction;
  }

  function fail(what) {
    progress(-1);
    const text = "The program could not be loaded: " + what + " / プログラムを読み込めません: " + what;
    if (window.TarvelPage) TarvelPage.notice(text); else if (notice) notice.textContent = text;
  }

  // The bytes of a stream as they pass, for the progress (of total bytes,
  // when known).
  function counted(stream, total) {
    let done = 0;
    return stream.pipeThrough(new TransformStream({
      transform(chunk, controller) {
        done += chunk.byteLength;
        if (total > 0) progress(Math.min(1, done / total));
        controller.enqueue(chunk);
      },
    }));
  }

  // The content of a gzip stream; a server that decoded it already
  // (Content-Encoding: gzip) hands over the bare bytes, which go on as
  // they are.
  async function inflated(stream) {
    const reader = stream.getReader();
    const first = await reader.read();
    const head = first.done ? new Uint8Array(0) : first.value;
    const whole = new ReadableStream({
      start(controller) { if (head.byteLength) controller.enqueue(head); },
      async pull(controller) {
        const next = await reader.read();
        if (next.done) controller.close(); else controller.enqueue(next.value);
      },
      cancel(reason) { return reader.cancel(reason); },
    });
    return head[0] === 0x1f && head[1] === 0x8b ? whole.pipeThrough(new DecompressionStream("gzip")) : whole;
  }

  // Each file once: the one index.html asked for already (with the page
  // itself, before this script came), else now.
  const early = window.TarvelEarly || {};
  async function fetched(name, withProgress) {
    const asked = early[name];
    delete early[name];
    const response = await (asked || fetch(name));
    if (!response.ok) throw new Error(name + ": " + response.status);
    const total = withProgress ? Number(response.headers.get("Content-Length")) || 0 : 0;
    return inflated(withProgress ? counted(response.body, total) : response.body);
  }

  function script(src) {
    return new Promise((resolve, reject) => {
      const element = document.createElement("script");
      element.src = src;
      element.onload = resolve;
      element.onerror = () => reject(new Error(src.startsWith("blob:") ? "tarvel-page.js" : src));
      document.body.append(element);
    });
  }

  // The WebAssembly's bytes as a stream, asked for at once.
  progress(0);
  const wasm = fromFile ? null : fetched("tarvel.wasm.gz", true);
  if (wasm) wasm.catch(() => {});  // said when the program asks for it

  async function wasmStream() {
    if (wasm) return wasm;
    await script("tarvel-wasm.js");
    const text = atob(TarvelWasmGzip);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return inflated(new Blob([bytes]).stream());
  }

  // Emscripten's hook: the program's WebAssembly compiled as it streams.
  function instantiateWasm(imports, receive) {
    wasmStream()
        .then((stream) => WebAssembly.instantiateStreaming(
            new Response(stream, { headers: { "Content-Type": "application/wasm" } }), imports))
        .then((result) => {
          progress(-1);
          receive(result.instance, result.module);
        }, (error) => fail(String(error.message || error)));
    return {};  // the exports come through receive
  }

  // The program's script.
  (async () => {
    if (fromFile) return script("tarvel-page.js");
    const text = await new Response(await fetched("tarvel-page.js.gz", false)).text();
    const url = URL.createObjectURL(new Blob([text], { type: "text/javascript" }));
    try {
      await script(url);
    } finally {
      URL.revokeObjectURL(url);
    }
  })().catch((error) => fail(String(error.message || error)));

  return { instantiateWasm, startedUnder, set onProgress(f) { onProgress = f; } };
})();

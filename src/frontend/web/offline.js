// The page's offline copy (put after page.js): the service worker (sw.js)
// registered when the page is served (a worker cannot work from a file),
// and what it has to say on the notice line: a new version ready, with a
// reload; a new version that could not be kept; a copy found incomplete.
"use strict";

var TarvelOffline = (function () {
  if (!("serviceWorker" in navigator) || location.protocol === "file:") return {};
  const workers = navigator.serviceWorker;
  // Started from a kept copy: a worker that takes over later brings a new
  // build. (The first worker takes over the page it was installed from,
  // which is its own build.)
  const startedUnder = typeof TarvelLoader !== "undefined" ? TarvelLoader.startedUnder : workers.controller;
  const fromCopy = !!startedUnder;

  const word = (key, values) => TarvelHelp.word(key, values);
  const offerReload = () => {
    if (!fromCopy) return;
    TarvelPage.ask(word("newVersion"), [{ id: "reload", label: word("reload"), action: () => location.reload() }]);
  };
  workers.addEventListener("controllerchange", offerReload);
  // A new worker may have taken over before this script came.
  if (fromCopy && workers.controller !== startedUnder) offerReload();
  workers.addEventListener("message", (event) => {
    const message = event.data || {};
    if (message.type === "not-kept") {
      const file = message.file;
      const reason = message.status < 0 ? word("fileDiffers", { file })
                     : message.status > 0 ? word("fileStatus", { file, status: message.status })
                     : word("fileUnreachable", { file });
      TarvelPage.notice(word(fromCopy ? "notKeptNew" : "notKept", { reason }));
    } else if (message.type === "status" && message.missing.length > 0) {
      TarvelPage.notice(word("copyIncomplete", { files: message.missing.join(", ") }));
    }
  });
  // (Once the page has loaded: the program's script may come after that.)
  function register() {
    // The worker script is checked at the server at every visit, whatever
    // the HTTP cache holds.
    workers.register("sw.js", { scope: "./", updateViaCache: "none" }).then(() => {
      if (workers.controller) workers.controller.postMessage({ type: "status" });
    }, (e) => console.warn("no offline copy: " + e));
  }
  if (document.readyState === "complete") register();
  else window.addEventListener("load", register);
  return { fromCopy };
})();

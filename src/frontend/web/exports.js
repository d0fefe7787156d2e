// The page's exports and its text for screen readers (put after page.js):
// the buttons beside the screen (screenshot, CSV, HardCopy, Print, a link
// to this figure) and the console's text mirrored as page text.
"use strict";

var TarvelExports = (function () {
  const ROWS = 30;
  const mirror = document.getElementById("screen-text");
  const rows = [];
  for (let r = 0; r < ROWS; ++r) rows.push(mirror.appendChild(document.createElement("div")));

  // The screen's text, line by line; only the lines that changed are
  // touched, so a screen reader announces what is new.
  function screenText(text) {
    const lines = text.split("\n");
    for (let r = 0; r < ROWS; ++r) {
      const line = lines[r] || "";
      if (rows[r].textContent !== line) rows[r].textContent = line;
    }
  }

  // The address that sets the form as it is now and draws: the page's own
  // address with the current values (other parameters, such as the clock,
  // kept as they are).
  function linkToFigure() {
    const query = new URLSearchParams(location.search);
    const names = UTF8ToString(_tarvel_value_names()).split(" ");
    for (const name of [...names, "draw", "keys"]) {
      query.delete(name);
    }
    const current = new URLSearchParams(UTF8ToString(_tarvel_link_query()));
    current.forEach((value, name) => query.append(name, value));
    const url = new URL(location.href);
    url.search = query.toString() + "&draw";
    url.hash = "";
    return url.href;
  }

  async function copyLink() {
    const link = linkToFigure();
    window.tarvelLastLink = link;
    try {
      await navigator.clipboard.writeText(link);
      TarvelPage.notice(TarvelHelp.word("linkCopied", { link }));
    } catch (e) {
      TarvelPage.notice(TarvelHelp.word("linkShown", { link }));
    }
  }

  // HardCopy chosen as a user would; its job becomes the two downloads, or
  // (toPrint) the printout in the browser's print dialog.
  function hardCopy(toPrint, busy) {
    if (_tarvel_hardcopy(toPrint ? 1 : 0)) {
      TarvelPage.wake();
    } else {
      TarvelPage.notice(TarvelHelp.word(busy));
    }
  }

  const actions = {
    screenshot: () => _tarvel_screenshot(),
    csv: () => _tarvel_save_csv(),
    figure: () => _tarvel_save_figure(),
    hardcopy: () => hardCopy(false, "hardcopyBusy"),
    print: () => hardCopy(true, "printBusy"),
    link: copyLink,
  };

  for (const button of document.querySelectorAll("#tools button[data-action]")) {
    // A press must not take the keyboard's focus from the program.
    button.addEventListener("pointerdown", (e) => e.preventDefault());
    button.addEventListener("click", () => {
      if (!runtimeInitialized) return;
      actions[button.dataset.action]();
      document.getElementById("keys").focus({ preventScroll: true });
    });
  }

  return { screenText, linkToFigure };
})();

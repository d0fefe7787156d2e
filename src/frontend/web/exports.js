// The page's exports and its text for screen readers (put after page.js):
// the buttons beside the screen (screenshot, CSV, HardCopy, Print, a link
// to this figure) and the console's text mirrored as page text.
"use strict";

var TarvelExports = (function () {
  const ROWS = 30;
  const mirror = document.getElementById("screen-text");
  const rows = [];
  for (let r = 0; r < ROWS; ++r) rows.push(mirror.appendChild(document.createElement("div")));
  // After the screen's lines: what the last Draw's curves show, in words.
  const summary = mirror.appendChild(document.createElement("div"));
  summary.id = "draw-summary";

  function drawSummary(text) {
    summary.textContent = text;
  }

  // The screen's text, line by line; only the lines that changed are
  // touched, so a screen reader announces what is new.
  function screenText(text) {
    const lines = text.split("\n");
    for (let r = 0; r < ROWS; ++r) {
      const line = lines[r] || "";
      if (rows[r].textContent !== line) rows[r].textContent = line;
    }
  }

  // The address of the figure shown: the page's own address with the last
  // Draw's values, its exact layer, the page's language and draw (other
  // parameters, such as the clock, kept as they are). Kept in the address
  // bar after every Draw, so that a reload, a bookmark or a copy of the
  // address gives the same figure.
  function figureAddress(query, exact) {
    const address = new URLSearchParams(location.search);
    const names = UTF8ToString(_tarvel_value_names()).split(" ");
    for (const name of [...names, "draw", "keys", "exact", "lang"]) address.delete(name);
    new URLSearchParams(query).forEach((value, name) => address.append(name, value));
    if (exact) address.append("exact", "");
    address.append("lang", TarvelHelp.language);
    address.append("draw", "");
    const url = new URL(location.href);
    // A switch without a value reads "draw", not "draw=".
    url.search = address.toString().replace(/=(?=&|$)/g, "");
    url.hash = "";
    return url.href;
  }

  function figure(query, exact) {
    history.replaceState(history.state, "", figureAddress(query, exact));
    if (linkField) linkField.remove();
    linkField = null;
  }

  // Where the page may not write to the clipboard (served over plain http),
  // the link is shown in a field of its own, whole, that selects all of it
  // when it gets the focus.
  let linkField = null;
  function showLink(link) {
    if (!linkField) {
      linkField = document.createElement("input");
      linkField.id = "link-field";
      linkField.type = "text";
      linkField.readOnly = true;
      linkField.setAttribute("aria-label", TarvelHelp.word("link"));
      linkField.addEventListener("focus", () => linkField.select());
      // A tap places the caret after the focus: all of it stays selected.
      linkField.addEventListener("pointerup", (e) => { e.preventDefault(); linkField.select(); });
      document.getElementById("bar").append(linkField);
    }
    linkField.value = link;
    TarvelPage.layout();
    linkField.focus({ preventScroll: true });
  }

  // The link is the address of the figure shown, as the address bar has it.
  async function copyLink() {
    const link = location.href;
    window.tarvelLastLink = link;
    try {
      await navigator.clipboard.writeText(link);
      TarvelPage.notice(TarvelHelp.word("linkCopied", { link }));
    } catch (e) {
      TarvelPage.notice(TarvelHelp.word("linkShown", { link: "" }).trim());
      showLink(link);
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

  // The exact layer for the next Draw (F8 or the Exact control): the
  // control shows it, and the address keeps it at once (as a Draw's figure
  // does after it), so that a reload or a link has it too.
  let exactOn = false;
  function exactShown(on) {
    exactOn = on;
    for (const control of document.querySelectorAll("#exact, #finger-exact")) {
      control.setAttribute("aria-pressed", String(on));
    }
    const address = new URLSearchParams(location.search);
    // As the program reads ?exact: there, unless its value says no.
    const asked = address.get("exact");
    if (on === (asked !== null && !["0", "false", "no", "off"].includes(asked.toLowerCase()))) return;
    address.delete("exact");
    if (on) address.append("exact", "");
    const url = new URL(location.href);
    // A switch without a value, as the figure's address writes it.
    url.search = address.toString().replace(/=(?=&|$)/g, "");
    try {
      history.replaceState(history.state, "", url.href);
    } catch (e) { /* an address the browser will not rewrite (a file's, in some): kept as it is */ }
  }

  const actions = {
    exact: () => _tarvel_exact_toggle(),
    screenshot: () => _tarvel_screenshot(),
    csv: () => _tarvel_save_csv(),
    figure: () => _tarvel_save_figure(),
    hardcopy: () => hardCopy(false, "hardcopyBusy"),
    print: () => hardCopy(true, "printBusy"),
    link: copyLink,
  };

  // On a touch screen the Exact control goes with the touch keys, in reach
  // of a finger, and leaves the bar its one row.
  const strip = document.getElementById("touchkeys");
  const exactButton = document.getElementById("exact");
  if (TarvelHelp.touchDevice && strip && exactButton) strip.append(exactButton);

  for (const button of document.querySelectorAll("#tools button[data-action], #touchkeys button[data-action]")) {
    // A press must not take the keyboard's focus from the program.
    button.addEventListener("pointerdown", (e) => e.preventDefault());
    button.addEventListener("click", () => {
      if (!runtimeInitialized) return;
      actions[button.dataset.action]();
      document.getElementById("keys").focus({ preventScroll: true });
    });
  }

  return { screenText, figure, exactShown, exactOn: () => exactOn, drawSummary };
})();

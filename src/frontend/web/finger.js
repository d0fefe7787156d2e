// The form for fingers (put after pointer.js): on touch devices, or with
// ?form in the address, the form's five parameters and the memo as real
// fields with their labels, units and ranges (a number keyboard for the
// values), and large buttons for Draw, Erase, Guide, HardCopy, Exact and
// Quit. A field's value goes into the program as a user types it on the
// emulated form (_tarvel_form_set), through the form's own checks, so the
// screen shows what typing it would; a refusal is said at the field and on
// the notice line. The fields follow the program's form. A tap while the
// program cannot take keys says why.
"use strict";

var TarvelFinger = (function () {
  const word = TarvelHelp.word;
  const asked = new URLSearchParams(location.search).get("form");
  const touchDevice = navigator.maxTouchPoints > 0 || matchMedia("(any-pointer: coarse)").matches;
  const shown = asked !== null ? !["0", "false", "no", "off"].includes(asked.toLowerCase())
                               : touchDevice;
  const ready = () => typeof runtimeInitialized !== "undefined" && runtimeInitialized;

  const style = document.createElement("style");
  style.textContent = `
    #finger { box-sizing: border-box; width: 100%; max-width: 760px; padding: 4px 8px 12px;
              font: 16px/22px sans-serif; color: #ddd; }
    #finger[hidden] { display: none; }
    #finger .fields { display: grid; grid-template-columns: repeat(auto-fill, minmax(150px, 1fr));
                      gap: 6px 12px; }
    #finger label { display: block; font-size: 14px; color: #fff; }
    #finger input { box-sizing: border-box; width: 100%; min-height: 44px; font: 18px sans-serif;
                    color: #fff; background: #111; border: 1px solid #777; border-radius: 6px;
                    padding: 4px 8px; }
    #finger input[aria-invalid="true"] { border-color: #f66; }
    #finger .range { font-size: 12px; color: #bbb; }
    #finger .error { font-size: 13px; color: #f99; }
    #finger .memo { grid-column: 1 / -1; }
    #finger .actions { display: flex; flex-wrap: wrap; gap: 8px; margin-top: 10px; }
    #finger button { min-height: 48px; min-width: 88px; flex: 1 0 88px; font: 16px sans-serif;
                     color: #fff; background: #233; border: 1px solid #688; border-radius: 8px; }
    #finger button[aria-pressed="true"] { border: 2px dashed #fff; }
`;
  document.head.appendChild(style);

  const form = document.createElement("form");
  form.id = "finger";
  form.hidden = !shown;
  form.setAttribute("aria-label", word("fingerLabel"));
  form.noValidate = true;  // the program's own checks decide
  const fields = document.createElement("div");
  fields.className = "fields";
  const actions = document.createElement("div");
  actions.className = "actions";
  form.append(fields, actions);
  // After the touch keys and the key to the curves under them.
  const legend = document.getElementById("legend");
  (legend && legend.classList.contains("below") ? legend
                                               : document.getElementById("touchkeys") ||
                                                     document.getElementById("bar")).after(form);
  form.addEventListener("submit", (e) => e.preventDefault());
  // The page scrolls to the form under the picture (it fills the window
  // otherwise).
  if (shown) {
    document.documentElement.style.overflowY = "auto";
    // (Without a scroll bar that would take width from the picture.)
    document.documentElement.style.scrollbarWidth = "none";
    document.body.style.overflow = "visible";
  }
  // On a touch screen the page's other buttons are finger-sized too.
  if (touchDevice) document.body.classList.add("fingers");

  const inputs = {};  // by the item's name
  const errors = {};

  function busy() {
    TarvelPage.notice(word("formBusy"));
  }

  function field(key, label, hint, mode) {
    const box = document.createElement("div");
    box.className = key === "memo" ? "field memo" : "field";
    const id = "finger-" + key;
    const l = document.createElement("label");
    l.htmlFor = id;
    l.textContent = label;
    const input = document.createElement("input");
    input.id = id;
    input.name = key;
    input.autocomplete = "off";
    input.inputMode = mode;
    input.enterKeyHint = "done";
    input.spellcheck = false;
    const range = document.createElement("div");
    range.className = "range";
    range.id = id + "-range";
    range.textContent = hint;
    const error = document.createElement("div");
    error.className = "error";
    error.id = id + "-error";
    input.setAttribute("aria-describedby", range.id + " " + error.id);
    box.append(l, input, range, error);
    fields.append(box);
    inputs[key] = input;
    errors[key] = error;
    // A value is sent when it is done: Enter (the device keyboard's Done)
    // or leaving the field.
    input.addEventListener("change", () => send(key));
    // A tap on a value takes it whole: what is typed replaces it.
    input.addEventListener("focus", () => input.select());
    input.addEventListener("keydown", (e) => {
      if (e.key === "Enter") {
        e.preventDefault();
        input.blur();
      }
    });
  }

  function send(key) {
    if (!ready()) return;
    const input = inputs[key];
    errors[key].textContent = "";
    input.removeAttribute("aria-invalid");
    const done = TarvelPage.withText(key, (name) =>
      TarvelPage.withText(input.value, (value) => _tarvel_form_set(name, value)));
    if (done > 0) TarvelPage.wake();
    else if (done === 0) busy();
  }

  function button(label, act, id) {
    const b = document.createElement("button");
    b.type = "button";
    b.textContent = label;
    if (id) {
      b.id = id;
      b.setAttribute("aria-pressed", "false");
    }
    b.addEventListener("click", () => {
      if (!ready()) return;
      TarvelPage.startAudio();
      act();
    });
    actions.append(b);
  }

  function choose(item) {
    // A field still being typed in goes in first, as its Done would.
    const active = document.activeElement;
    if (active && active.closest && active.closest("#finger") && active.name) {
      active.blur();
    }
    const done = TarvelPage.withText(item, _tarvel_form_choose);
    if (done > 0) TarvelPage.wake();
    else if (done === 0) busy();
  }

  button(word("menuDraw"), () => choose("draw"));
  button(word("menuErase"), () => choose("erase"));
  button(word("menuGuide"), () => choose("guide"));
  button(word("menuHardCopy"), () => choose("hardcopy"));
  button(word("exact"), () => _tarvel_exact_toggle(), "finger-exact");
  button(word("menuQuit"), () => choose("quit"));

  // The program's parameters: [{name, unit, min, max, value, key}, ...].
  function setParameters(json) {
    const memo = inputs.memo ? null : true;
    if (memo) field("memo", "memo", "", "text");
    for (const p of JSON.parse(json)) {
      if (inputs[p.key]) continue;
      field(p.key, `${p.name} [${p.unit}]`, word("range", p), "decimal");
    }
  }

  // The form's values as the program holds them (a link's query): each
  // field not being typed in shows its item's value.
  function values(query) {
    const now = new URLSearchParams(query);
    for (const key of Object.keys(inputs)) {
      const input = inputs[key];
      if (document.activeElement === input) continue;
      input.value = now.get(key) || "";
    }
  }

  function refused(item, note) {
    if (!errors[item]) return;
    errors[item].textContent = note;
    inputs[item].setAttribute("aria-invalid", "true");
  }

  return { setParameters, values, refused, shown: () => !form.hidden };
})();
TarvelPage.layout();  // with the line under the screen as it now is

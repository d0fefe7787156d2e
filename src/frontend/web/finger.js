// The form for fingers (put after pointer.js): on touch devices, or with
// ?form in the address, a large "Form" button beside the notice line opens
// the form's five parameters and the memo as real fields with their
// labels, units and ranges (a number keyboard for the values), and large
// buttons for Draw, Erase, Guide, HardCopy, Exact and Quit. It opens as a
// sheet over the page, as the help does on a small window, and leaves the
// touch keys free; it starts folded, so that the picture keeps its room.
// Draw, Erase, Guide, HardCopy and Quit fold it again, so that what they do
// is seen. A field's value goes into the program as a user types it on the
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
    #finger { box-sizing: border-box; position: fixed; top: 0; left: 0; z-index: 11;
              overflow: auto; padding: 4px 12px 12px; background: #111;
              border-bottom: 1px solid #444; font: 16px/22px sans-serif; color: #ddd; }
    #finger.folded { display: none; }
    #finger .head { display: flex; align-items: center; justify-content: space-between; gap: 8px;
                    margin-bottom: 6px; }
    #finger h2 { font-size: 16px; margin: 0; color: #fff; }
    #finger-toggle { font: 13px/18px sans-serif; background: #222; color: #ccc;
                     border: 1px solid #555; border-radius: 3px; padding: 1px 8px; margin: 2px 0 2px 8px; }
    #finger-toggle[hidden] { display: none; }
    #finger-toggle .sign { display: none; }
    .touch #finger-toggle { min-height: 44px; min-width: 44px; padding: 0 10px; font-size: 15px; }
    /* Among the touch keys: one of them; in their row, seven keys fit a
       small phone (at least 44 px each) and the button shows its sign. */
    #touchkeys #finger-toggle { margin: 0; padding: 0; font: 15px sans-serif; color: #ddd;
                                background: #233; border: 1px solid #688; border-radius: 6px; }
    #touchkeys.with-form:not(.beside) { gap: 4px; }
    #touchkeys.with-form:not(.beside) button { min-width: 44px; }
    #touchkeys:not(.beside) #finger-toggle .word { display: none; }
    #touchkeys:not(.beside) #finger-toggle .sign { display: inline; font-size: 20px; }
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
    #finger .actions button { min-height: 48px; min-width: 88px; flex: 1 0 88px; font: 16px sans-serif;
                     color: #fff; background: #233; border: 1px solid #688; border-radius: 8px; }
    #finger button[aria-pressed="true"] { border: 2px dashed #fff; }
    #finger .head button { min-height: 44px; min-width: 44px; font: 15px sans-serif; color: #8cf;
                           background: none; border: 0; text-decoration: underline; }
`;
  document.head.appendChild(style);

  const form = document.createElement("form");
  form.id = "finger";
  form.className = "folded";
  form.setAttribute("aria-labelledby", "finger-title");
  form.noValidate = true;  // the program's own checks decide
  const head = document.createElement("div");
  head.className = "head";
  const title = document.createElement("h2");
  title.id = "finger-title";
  title.textContent = word("fingerLabel");
  const close = document.createElement("button");
  close.type = "button";
  close.id = "finger-close";
  close.textContent = word("formFold");
  close.setAttribute("aria-controls", "finger");
  head.append(title, close);
  const fields = document.createElement("div");
  fields.className = "fields";
  const actions = document.createElement("div");
  actions.className = "actions";
  form.append(head, fields, actions);
  (document.querySelector("main") || document.body).append(form);
  form.addEventListener("submit", (e) => e.preventDefault());

  // The button that opens it, in view with the picture: on a touch screen
  // among the touch keys (the notice line's bar has no room to spare on a
  // phone held sideways), its word beside the picture and a sign under it
  // where a row of seven keys leaves no room for the word; elsewhere
  // before the page's tools.
  const toggle = document.createElement("button");
  toggle.type = "button";
  toggle.id = "finger-toggle";
  toggle.hidden = !shown;
  toggle.setAttribute("aria-label", word("formOpen"));
  toggle.title = word("formOpen");
  const toggleWord = document.createElement("span");
  toggleWord.className = "word";
  toggleWord.textContent = word("formOpen");
  const toggleSign = document.createElement("span");
  toggleSign.className = "sign";
  toggleSign.setAttribute("aria-hidden", "true");
  toggleSign.textContent = "\u270e";
  toggle.append(toggleWord, toggleSign);
  toggle.setAttribute("aria-controls", "finger");
  toggle.setAttribute("aria-expanded", "false");
  const strip = document.getElementById("touchkeys");
  if (touchDevice && strip) {
    strip.append(toggle);
    if (shown) strip.classList.add("with-form");
  } else {
    const tools = document.getElementById("tools");
    if (tools) tools.before(toggle); else document.getElementById("bar").append(toggle);
  }

  // The sheet leaves the touch keys free, as the help's does.
  function place() {
    if (form.classList.contains("folded")) return;
    const room = TarvelHelp.sheetRoom();
    form.style.width = room.width + "px";
    form.style.maxHeight = room.height + "px";
  }
  function fold(open) {
    // (One sheet at a time: the help's folds when this one opens.)
    const help = document.getElementById("help-toggle");
    if (open && typeof TarvelHelp !== "undefined" && TarvelHelp.isOpen() &&
        document.getElementById("help").classList.contains("sheet") && help) {
      help.click();
    }
    form.classList.toggle("folded", !open);
    toggle.setAttribute("aria-expanded", String(open));
    close.setAttribute("aria-expanded", String(open));
    place();
    if (open) close.focus({ preventScroll: true });
    else if (document.activeElement && form.contains(document.activeElement)) TarvelPage.focusInput();
  }
  toggle.addEventListener("click", () => fold(form.classList.contains("folded")));
  close.addEventListener("click", () => fold(false));
  form.addEventListener("keydown", (e) => {
    if (e.key === "Escape") {
      e.preventDefault();
      e.stopPropagation();
      fold(false);
    }
  });
  window.addEventListener("resize", place);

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

  // A large button; "pressed" for a switch; "folds" when what it does is
  // to be seen on the screen.
  function button(label, act, id, how) {
    const b = document.createElement("button");
    b.type = "button";
    b.textContent = label;
    b.id = id;
    if (how === "pressed") b.setAttribute("aria-pressed", "false");
    b.addEventListener("click", () => {
      if (!ready()) return;
      TarvelPage.startAudio();
      if (act() && how === "folds") fold(false);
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
    return done > 0;
  }

  button(word("menuDraw"), () => choose("draw"), "finger-draw", "folds");
  button(word("menuErase"), () => choose("erase"), "finger-erase", "folds");
  button(word("menuGuide"), () => choose("guide"), "finger-guide", "folds");
  button(word("menuHardCopy"), () => choose("hardcopy"), "finger-hardcopy", "folds");
  button(word("exact"), () => _tarvel_exact_toggle(), "finger-exact", "pressed");
  button(word("menuQuit"), () => choose("quit"), "finger-quit", "folds");

  // The program's parameters: [{name, unit, min, max, value, key}, ...].
  function setParameters(json) {
    const memo = inputs.memo ? null : true;
    if (memo) field("memo", word("formMemo"), "", "text");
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

  return { setParameters, values, refused, shown: () => shown,
           open: () => !form.classList.contains("folded") };
})();
TarvelPage.layout();  // with the line under the screen as it now is

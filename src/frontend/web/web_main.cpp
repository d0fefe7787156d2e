// The browser page's front end: the machine's Host in a web page. The page's
// script (page.js) owns the canvas, the keyboard, the sound and the
// downloads; this side runs the program and calls it through the imports
// below. While the program waits, its stack is put aside (Asyncify) and the
// page is idle until a key arrives or the time the program asked for is up.
#include <emscripten.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/curvelog.h"
#include "app/curvestyle.h"
#include "app/exact.h"
#include "app/figure.h"
#include "app/items.h"
#include "app/tarvel.h"
#include "app/tarveld.h"
#include "app/texts.h"
#include "escp/escp.h"
#include "frontend/browser_keys.h"
#include "frontend/cli.h"
#include "frontend/clock.h"
#include "frontend/draw_summary.h"
#include "frontend/graph_cursor.h"
#include "frontend/key_feeder.h"
#include "frontend/key_script.h"
#include "frontend/named_params.h"
#include "frontend/pointer.h"
#include "frontend/run.h"
#include "frontend/text_keys.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/palette.h"
#include "textscreen/winat.h"

// ---- The page's side (page.js) ----

// Resolves after timeoutMs (never when negative), or at the next key when
// wakeOnKey is set; frames and events are handled meanwhile.
EM_ASYNC_JS(void, tarvel_page_wait, (int timeoutMs, int wakeOnKey),
            { await TarvelPage.wait(timeoutMs, wakeOnKey != 0); });
EM_JS(void, tarvel_page_present, (const std::uint8_t* rgba), { TarvelPage.present(rgba); });
EM_JS(void, tarvel_page_tone, (int hz), { TarvelPage.tone(hz); });
EM_JS(double, tarvel_page_now_ms, (), { return performance.now(); });
EM_JS(void, tarvel_page_notice, (const char* text), { TarvelPage.notice(UTF8ToString(text)); });
EM_JS(void, tarvel_page_stderr, (const char* bytes, int count),
      { console.error(new TextDecoder().decode(HEAPU8.subarray(bytes, bytes + count))); });
EM_JS(void, tarvel_page_download, (const char* name, const std::uint8_t* bytes, int count),
      { TarvelPage.download(UTF8ToString(name), HEAPU8.slice(bytes, bytes + count)); });
// A palette image of one byte a pixel, as a PNG download.
EM_JS(void, tarvel_page_download_png,
      (const char* name, const std::uint8_t* pixels, int width, int height,
       const std::uint8_t* palette, int colours, const char* notice),
      {
        TarvelPage.downloadPng(UTF8ToString(name), HEAPU8.slice(pixels, pixels + width * height),
                               width, height, HEAPU8.slice(palette, palette + 3 * colours),
                               notice ? UTF8ToString(notice) : "");
      });
// A printout's rendering as the page's printout (what the page prints);
// with print set, the browser's print dialog opens with it.
EM_JS(void, tarvel_page_printout,
      (const std::uint8_t* pixels, int width, int height, const std::uint8_t* palette, int colours,
       int print, const char* notice),
      {
        TarvelPage.printout(HEAPU8.slice(pixels, pixels + width * height), width, height,
                            HEAPU8.slice(palette, palette + 3 * colours), print != 0,
                            notice ? UTF8ToString(notice) : "");
      });
EM_JS(void, tarvel_page_caret, (int column, int row), { TarvelPage.caret(column, row); });
// A parameter of the page's address as a new UTF-8 text (free it), or null
// when the address has none of that name; of a name given twice, the last,
// as on the command line.
EM_JS(char*, tarvel_page_param, (const char* name), {
  const values = new URLSearchParams(location.search).getAll(UTF8ToString(name));
  if (values.length == 0) return 0;
  const value = values[values.length - 1];
  const size = lengthBytesUTF8(value) + 1;
  const text = _malloc(size);
  stringToUTF8(value, text, size);
  return text;
});
// The console's text grid as UTF-8 lines, for the page's text mirror.
EM_JS(void, tarvel_page_text, (const char* utf8), {
  if (typeof TarvelExports != "undefined") TarvelExports.screenText(UTF8ToString(utf8));
});
// The figure shown: the query of its Draw's values, and whether it has the
// exact layer; the page keeps them in its address.
EM_JS(void, tarvel_page_figure, (const char* query, int exact),
      { TarvelExports.figure(UTF8ToString(query), exact != 0); });
// Quit was chosen: the page asks on its own bar (TarvelPage.askQuit); the
// answer is 1 (quit), 0 (go on), or -1 while it is not given yet.
EM_JS(void, tarvel_page_ask_quit, (), { TarvelPage.askQuit(); });
EM_JS(int, tarvel_page_quit_answer, (), { return TarvelPage.quitAnswer(); });
// The form's values as the program holds them now (a link's query), for
// the finger form's fields; and a value the form refused, by item name.
EM_JS(void, tarvel_page_values, (const char* query), {
  if (typeof TarvelFinger != "undefined") TarvelFinger.values(UTF8ToString(query));
});
EM_JS(void, tarvel_page_refused, (const char* item, const char* note), {
  if (typeof TarvelFinger != "undefined")
    TarvelFinger.refused(UTF8ToString(item), UTF8ToString(note));
});
// Whether the exact layer is on for the next Draw: the page's Exact control
// and its address show it.
EM_JS(void, tarvel_page_exact_shown, (int on), {
  if (typeof TarvelExports != "undefined") TarvelExports.exactShown(on != 0);
  TarvelLegend.exactShown(on != 0);
});
// A Draw has finished: whether it drew the exact layer, and what its curves
// show in words, for screen readers.
EM_JS(void, tarvel_page_drawn, (int exactDrawn, const char* summary), {
  TarvelLegend.exactDrawnLast(exactDrawn != 0);
  TarvelCursor.hide();
  if (typeof TarvelExports != "undefined") TarvelExports.drawSummary(UTF8ToString(summary));
});
EM_JS(void, tarvel_page_ended, (), { TarvelPage.ended(); });
// How far a Draw has got (0 to 1), or below 0 when it is over.
EM_JS(void, tarvel_page_progress, (double fraction), { TarvelPage.progress(fraction); });
// What the form is doing while the program waits: 0 nothing for the device
// keyboard, 2 a number open for editing, 3 the memo.
EM_JS(void, tarvel_page_form, (int editing), { TarvelPointer.form(editing); });
// The page's language (help.js): its place in the registry, plus 256 when
// ?lang= named none of the registry's (the browser's language is used).
EM_JS(int, tarvel_page_language, (), { return TarvelHelp.code; });
EM_JS(void, tarvel_page_parameters, (const char* json), {
  TarvelHelp.setParameters(UTF8ToString(json));
  TarvelFinger.setParameters(UTF8ToString(json));
});
EM_JS(void, tarvel_page_curves, (const char* json), {
  TarvelHelp.setCurves(UTF8ToString(json));
  TarvelLegend.setCurves(UTF8ToString(json));
});

namespace {

// A page word of the language with its "{name}" fields filled in.
std::string Say(app::Language language, const char* key, texts::Fields values = {}) {
  return texts::PageWord(language, key, values);
}

// How the page tells what an item's editing needs: 1 nothing (a menu item
// runs), 2 a number, 3 text (the memo); 0 when nothing is edited.
int EditingKind(std::optional<tarveld::Item> item) {
  if (!item) return 0;
  if (*item == tarveld::Item::memo) return 3;
  return tarveld::IsNumberItem(*item) ? 2 : 1;
}

// The palette as the page's PNG files have it: red, green, blue a colour.
constexpr std::array<std::uint8_t, 48> kVgaColours = [] {
  std::array<std::uint8_t, 48> rgb{};
  for (std::size_t i = 0; i < platform::kVgaPalette.size(); ++i) {
    rgb[3 * i] = platform::kVgaPalette[i].r;
    rgb[3 * i + 1] = platform::kVgaPalette[i].g;
    rgb[3 * i + 2] = platform::kVgaPalette[i].b;
  }
  return rgb;
}();
// The palette as the canvas's pixels: red, green, blue and an opaque alpha
// in a word's bytes (WebAssembly's words are little-endian), one store a
// pixel.
constexpr std::array<std::uint32_t, 16> kCanvasColours = [] {
  std::array<std::uint32_t, 16> rgba{};
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    rgba[i] = std::uint32_t{kVgaColours[3 * i]} | std::uint32_t{kVgaColours[3 * i + 1]} << 8 |
              std::uint32_t{kVgaColours[3 * i + 2]} << 16 | std::uint32_t{0xFF} << 24;
  }
  return rgba;
}();
// The printout's paper and ink, as escp2png writes them.
constexpr std::array<std::uint8_t, 6> kPaperColours = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00};

class PageHost : public platform::Host {
 public:
  PageHost(std::optional<platform::DateTime> clockStart, app::Language language)
      : clockStart_(clockStart), startedMs_(tarvel_page_now_ms()), language_(language) {}

  // Keys to type for the program, one at a time, each as soon as it has
  // read the one before (and its <Wait N>, if any).
  void Type(std::vector<frontend::ScriptKey> keys) {
    feeder_ = frontend::KeyFeeder(std::move(keys), true);
  }
  bool Typing() const { return !feeder_.Done(); }
  // The next job goes to the browser's print dialog, not to downloads.
  void PrintNextJob() { printNext_ = true; }
  // The menu polls for keys with nothing else to do; editing an item reads
  // them blocking instead.
  bool WaitsInMenu() const { return polling_ && idleChecks_ >= 2; }

  // A check for a key that finds none. The first one after the program did
  // something only lets the page catch up; a second in a row means the
  // program is polling with nothing else to do, and the page then sleeps
  // until a key arrives, instead of waking the program again and again.
  void IdleCheck(platform::Machine& m) override {
    polling_ = true;
    FollowDraw();
    if (Feed(m)) return;
    Present(m);
    const std::size_t read = pushed_ - m.keys.size();
    if (read != keysRead_ || busy_) idleChecks_ = 0;
    keysRead_ = read;
    busy_ = false;
    ++idleChecks_;
    if (idleChecks_ >= 2) {
      PlaceCaret(m);
      TellForm();
      TellDrawn();
      TellValues();
      WarmUpOnce();
    }
    EndProgress();
    // A key that came while the solvers warmed up is read at once.
    if (!m.keys.empty()) return;
    Wait(idleChecks_ < 2 ? 0 : FeedWaitMs(m), true);
  }

  void WaitForKey(platform::Machine& m) override {
    polling_ = false;
    PlaceCaret(m);
    EndProgress();
    TellForm();
    TellDrawn();
    WarmUpOnce();
    FollowDraw();
    while (m.keys.empty()) {
      if (Feed(m)) break;
      Present(m);
      Wait(FeedWaitMs(m), true);
    }
  }

  // The Draw computes for seconds at the longest: every kYieldEveryMs the
  // page gets the picture so far and its turn, so that it keeps answering
  // (keys typed meanwhile are queued as the keyboard keeps them) and can be
  // closed or reloaded at once.
  void Progress(platform::Machine& m, std::uint64_t done, std::uint64_t total) override {
    busy_ = true;
    FollowDraw();
    if (tarvel_page_now_ms() - lastTurnMs_ < kYieldEveryMs || total == 0) return;
    Present(m, true);
    tarvel_page_progress(static_cast<double>(done) / static_cast<double>(total));
    progressShown_ = true;
    Wait(0, false);
  }

  void Sleep(platform::Machine& m, std::uint32_t ms) override {
    busy_ = true;
    polling_ = false;
    const double end = tarvel_page_now_ms() + ms;
    for (;;) {
      Present(m);
      const double left = end - tarvel_page_now_ms();
      if (left <= 0) break;
      Wait(static_cast<int>(left + 0.999), false);
    }
  }

  void ToneStart(std::uint32_t hz) override {
    busy_ = true;
    tarvel_page_tone(static_cast<int>(hz));
  }
  void ToneStop() override { tarvel_page_tone(0); }

  platform::DateTime Now() override {
    if (!clockStart_) return frontend::LocalNow();
    const double elapsed = tarvel_page_now_ms() - startedMs_;
    return frontend::AddMilliseconds(*clockStart_, static_cast<std::uint64_t>(elapsed));
  }

  void WriteStdErr(const char* bytes, std::size_t count) override {
    tarvel_page_stderr(bytes, static_cast<int>(count));
  }

  void PrinterByte(std::uint8_t byte) override {
    busy_ = true;
    job_.push_back(static_cast<char>(byte));
  }

  // A job becomes two downloads: the printer's bytes and their rendering,
  // which also becomes what the page prints. A job of the Print button goes
  // to the browser's print dialog instead.
  void PrinterJobEnd() override {
    busy_ = true;
    if (job_.empty()) return;  // a refused hard copy sent nothing: no job
    if (printNext_) {
      printNext_ = false;
      const escp::Rendering r = escp::Render(job_);
      std::string notice = Say(language_, "printoutSent");
      if (!r.problems.empty())
        notice += Say(language_, "renderingProblems", {{"problems", escp::ProblemsLine(r)}});
      tarvel_page_printout(r.page.dots.data(), r.page.width, r.page.height, kPaperColours.data(), 2,
                           1, notice.c_str());
      job_.clear();
      return;
    }
    const std::string base = FreshName("hardcopy");
    const std::string prn = base + ".prn", png = base + ".png";
    tarvel_page_download(prn.c_str(), reinterpret_cast<const std::uint8_t*>(job_.data()),
                         static_cast<int>(job_.size()));
    const escp::Rendering r = escp::Render(job_);
    std::string notice = Say(language_, "hardcopyDownloaded", {{"prn", prn}, {"png", png}});
    if (!r.problems.empty())
      notice += Say(language_, "renderingProblems", {{"problems", escp::ProblemsLine(r)}});
    tarvel_page_download_png(png.c_str(), r.page.dots.data(), r.page.width, r.page.height,
                             kPaperColours.data(), 2, notice.c_str());
    tarvel_page_printout(r.page.dots.data(), r.page.width, r.page.height, kPaperColours.data(), 2,
                         0, nullptr);
    job_.clear();
  }

  // Said on the notice line; the screen shows nothing of it.
  void InputRefused(const platform::RefusedInput& refused) override {
    const std::string note = texts::RefusalNote(language_, refused);
    tarvel_page_notice(note.c_str());
    if (const std::optional<tarveld::Item> item = tarveld::ItemAtIndex(refused.item)) {
      tarvel_page_refused(tarveld::ItemName(*item), note.c_str());
    }
  }

  // A key of the user's. While the address's (or a button's) keys are
  // still being typed, it waits until they are in, so that it does not land
  // among them; FALSE when it cannot wait (too many held).
  bool Key(platform::Machine& m, platform::Key key) {
    if (Typing()) {
      if (held_.size() >= kMostHeldKeys) return false;
      if (held_.empty()) tarvel_page_notice(Say(language_, "keysHeld").c_str());
      held_.push_back(key);
      return true;
    }
    m.PushKey(key);
    ++pushed_;
    return true;
  }

  // Quit was chosen. The page asks first, unless the address's keys chose
  // it (the last key read was the script's); meanwhile Enter answers yes
  // and Esc no.
  bool ConfirmQuit(platform::Machine& m) override {
    if (Typing() || pushed_ - m.keys.size() == scriptedUpTo_) return true;
    Present(m);
    tarvel_page_ask_quit();
    int answer;
    while ((answer = tarvel_page_quit_answer()) < 0) Wait(-1, true);
    return answer == 1;
  }

  void SaveScreenshot(const platform::Machine& m) {
    const std::string name = FreshName("tarvel") + ".png";
    const std::string notice = Say(language_, "screenshotDownloaded", {{"name", name}});
    tarvel_page_download_png(name.c_str(), m.frame.data(), platform::kScreenWidth,
                             platform::kScreenHeight, kVgaColours.data(), 16, notice.c_str());
  }

  // The last Draw's figure as SVG, the bytes the native --svg writes (the
  // page makes no PDF of its own: a browser prints the SVG to one).
  void SaveFigure() {
    const std::optional<figure::Scene> scene = figure::Build(language_, figure::Look::paper);
    if (!scene) {
      const std::string& refusal = curvelog::Refusal();
      tarvel_page_notice((refusal.empty() ? Say(language_, "figureNotSaved")
                                          : Say(language_, "figureRefused", {{"why", refusal}}))
                             .c_str());
      return;
    }
    const std::string svg = figure::Svg(*scene);
    const std::string name = FreshName("tarvel") + ".svg";
    tarvel_page_download(name.c_str(), reinterpret_cast<const std::uint8_t*>(svg.data()),
                         static_cast<int>(svg.size()));
    tarvel_page_notice(Say(language_, "figureDownloaded", {{"name", name}}).c_str());
  }

  // The curves and the reports, as the window's F9 writes them.
  void SaveCurves() {
    std::string curves, reports;
    if (!curvelog::CurvesCsv(curves) || !curvelog::ReportsCsv(reports)) {
      // After a refused Draw: that it was, and why, as the screen said.
      const std::string& refusal = curvelog::Refusal();
      tarvel_page_notice((refusal.empty() ? Say(language_, "curvesNotSaved")
                                          : Say(language_, "curvesRefused", {{"why", refusal}}))
                             .c_str());
      return;
    }
    const std::string base = FreshName("tarvel");
    const std::string csv = base + ".csv", reportsCsv = base + "-reports.csv";
    tarvel_page_download(csv.c_str(), reinterpret_cast<const std::uint8_t*>(curves.data()),
                         static_cast<int>(curves.size()));
    tarvel_page_download(reportsCsv.c_str(), reinterpret_cast<const std::uint8_t*>(reports.data()),
                         static_cast<int>(reports.size()));
    tarvel_page_notice(
        Say(language_, "curvesDownloaded", {{"csv", csv}, {"reports", reportsCsv}}).c_str());
  }

  // Draws the framebuffer if it changed since it was last shown, and tells
  // the page's text mirror what the screen says. Not the text during a
  // Draw: its reports change every period, and a screen reader is told the
  // text once the Draw is done, not every turn of it. Nor is the frame
  // compared then: a Draw's turn always has new curves.
  void Present(const platform::Machine& m, bool duringDraw = false) {
    if (!duringDraw && m.console.gridVersion != shownGridVersion_) {
      shownGridVersion_ = m.console.gridVersion;
      std::string text = platform::TextGridUtf8(m);
      if (text != shownText_) {
        shownText_ = std::move(text);
        tarvel_page_text(shownText_.c_str());
      }
    }
    if (m.frameVersion == shownVersion_) return;
    shownVersion_ = m.frameVersion;
    if (duringDraw) {
      shownKnown_ = false;
    } else {
      if (shownKnown_ && m.frame == shown_) return;  // rewritten as it was (the menu's blanks)
      shown_ = m.frame;
      shownKnown_ = true;
    }
    std::uint8_t* out = rgba_.data();
    for (const std::uint8_t c : m.frame) {
      std::memcpy(out, &kCanvasColours[c & 15], 4);
      out += 4;
    }
    tarvel_page_present(rgba_.data());
  }

 private:
  static constexpr double kYieldEveryMs = 50;
  static constexpr double kWarmUpEndMs = 20;
  static constexpr int kWarmUpParts = 10;
  static constexpr std::size_t kMostHeldKeys = 256;

  void Wait(int timeoutMs, bool wakeOnKey) {
    tarvel_page_wait(timeoutMs, wakeOnKey ? 1 : 0);
    lastTurnMs_ = tarvel_page_now_ms();
  }

  // The browser compiles a function at its best once it has run a while,
  // and a running function goes on in its first code: a short Draw runs
  // on scratch the first time the program waits, so that the first Draw
  // does not spend its start in the first code. In parts, with the page's
  // turn after each, so that a tap or a key as the page has just started
  // is not held up by it (a slow phone takes a tenth of a second for it).
  void WarmUpOnce() {
    if (warmedUp_) return;
    warmedUp_ = true;
    for (int part = 0; part < kWarmUpParts; ++part) {
      tarvel::WarmUpSolvers(kWarmUpEndMs / kWarmUpParts);
      Wait(0, false);
    }
  }

  void EndProgress() {
    if (!progressShown_) return;
    progressShown_ = false;
    tarvel_page_progress(-1);
  }

  // The page asks the device for the keyboard that fits the item edited.
  void TellForm() {
    const int editing = EditingKind(tarveld::EditedItem());
    if (editing == editingTold_) return;
    editingTold_ = editing;
    tarvel_page_form(editing);
  }

  // The form's values, when they changed, for the page's finger form.
  void TellValues() {
    std::string query = frontend::CurrentParameterQuery();
    if (query == valuesTold_) return;
    valuesTold_ = std::move(query);
    tarvel_page_values(valuesTold_.c_str());
  }

  // Once a Draw has finished: the legend's exact layer and the curves in
  // words.
  void TellDrawn() {
    if (curvelog::state.begun == drawsTold_ || curvelog::state.recording) return;
    drawsTold_ = curvelog::state.begun;
    tarvel_page_drawn(curvelog::state.hasExact ? 1 : 0, frontend::DrawSummary(language_).c_str());
  }

  // The next scripted key, when it is due; TRUE when one went in. The
  // page gets its turn and the picture every kYieldEveryMs meanwhile. Once
  // the script is in, the user's keys held meanwhile follow.
  bool Feed(platform::Machine& m) {
    if (!feeder_.Feed(m, tarvel_page_now_ms())) {
      if (feeder_.Done() && !held_.empty()) {
        for (const platform::Key& k : held_) m.PushKey(k);
        pushed_ += held_.size();
        held_.clear();
        return true;
      }
      return false;
    }
    scriptedUpTo_ = ++pushed_;
    if (tarvel_page_now_ms() - lastTurnMs_ >= kYieldEveryMs) {
      Present(m);
      Wait(0, false);
    }
    return true;
  }

  // The figure shown goes into the page's address once its Draw is done
  // (with the exact layer when its curves have it): its values are read as
  // it begins, before a key can change the form.
  void FollowDraw() {
    const curvelog::State& log = curvelog::state;
    if (log.begun != drawsSeen_) {
      drawsSeen_ = log.begun;
      drawQuery_ = frontend::CurrentParameterQuery();
      drawPending_ = true;
    }
    if (drawPending_ && !log.recording) {
      drawPending_ = false;
      if (log.complete) tarvel_page_figure(drawQuery_.c_str(), log.hasExact ? 1 : 0);
    }
  }
  // How long the page may sleep before a scripted key is due (-1: until a
  // key of the user's).
  int FeedWaitMs(const platform::Machine& m) const {
    return feeder_.WaitMs(m, tarvel_page_now_ms());
  }

  // The input method shows what is being composed at the console cursor.
  void PlaceCaret(const platform::Machine& m) {
    if (m.console.column == caretColumn_ && m.console.row == caretRow_) return;
    caretColumn_ = m.console.column;
    caretRow_ = m.console.row;
    tarvel_page_caret(caretColumn_, caretRow_);
  }

  // "prefix-YYYYMMDD-HHMMSS", with "-2", "-3", ... for a second file of
  // the same second, so that no download takes an earlier one's name.
  std::string FreshName(const std::string& prefix) {
    const platform::DateTime t = Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04u%02u%02u-%02u%02u%02u", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    const std::string base = prefix + "-" + stamp;
    std::string name = base;
    for (int n = 2; !given_.insert(name).second; ++n) name = base + "-" + std::to_string(n);
    return name;
  }

  std::optional<platform::DateTime> clockStart_;
  double startedMs_;
  app::Language language_;
  std::uint64_t shownVersion_ = ~std::uint64_t{0};
  decltype(platform::Machine::frame) shown_{};
  bool shownKnown_ = false;  // shown_ is the frame on the canvas
  std::vector<std::uint8_t> rgba_ =
      std::vector<std::uint8_t>(4 * platform::kScreenWidth * platform::kScreenHeight);
  std::size_t pushed_ = 0, keysRead_ = 0;
  bool busy_ = false;
  bool printNext_ = false;  // the next job is the Print button's
  int idleChecks_ = 0;
  double lastTurnMs_ = 0;
  bool progressShown_ = false;
  bool warmedUp_ = false;
  int caretColumn_ = -1, caretRow_ = -1;
  int editingTold_ = 0;
  std::uint64_t drawsTold_ = 0;
  std::string valuesTold_;
  std::string job_;
  std::set<std::string> given_;
  std::string shownText_;
  std::uint64_t shownGridVersion_ = ~std::uint64_t{0};
  frontend::KeyFeeder feeder_;
  std::vector<platform::Key> held_;  // the user's, while the script types
  std::uint64_t drawsSeen_ = 0;
  std::string drawQuery_;
  bool drawPending_ = false;
  std::size_t scriptedUpTo_ = 0;  // pushed_ when the script's last key went in
  bool polling_ = false;
};

app::Language gLanguage = app::Language::ja;

// The form's parameters for the page's help, in its language.
std::string ParametersJson(app::Language language, tarveld::FormShape shape) {
  auto quoted = [](const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    return out + "\"";
  };
  auto number = [](double value) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%g", value);
    return std::string(digits);
  };
  std::string json = "[";
  for (const tarveld::Parameter& p : tarveld::kParameters) {
    if (!tarveld::IsShown(p.item, shape)) continue;
    if (json.size() > 1) json += ",";
    json += "{\"name\":" + quoted(texts::ItemName(language, p.item)) +
            ",\"unit\":" + quoted(texts::ItemUnit(language, p.item)) + ",\"min\":" + number(p.min) +
            ",\"max\":" + number(p.max) + ",\"value\":" + number(p.value) +
            ",\"key\":" + quoted(p.name) + "}";
  }
  return json + "]";
}

platform::Machine* gMachine = nullptr;
PageHost* gHost = nullptr;

// The longest ?keys= script the page types, in bytes of UTF-8: about a
// minute of keys at the program's pace on a slow phone.
constexpr std::size_t kAddressScriptLimit = 64 * 1024;

// Pasted text beyond this is dropped: no item holds more than 100 bytes.
constexpr std::size_t kPasteLimit = 400;

}  // namespace

namespace {

// A click, the wheel or a paste while the address's keys are typed: they
// act where the marker is then, so they are refused, and said. 0.
int RefuseWhileTyping() {
  tarvel_page_notice(Say(gLanguage, "keysTyping").c_str());
  return 0;
}

// The keys that choose `to` now as a user would: the arrows from the
// marker, then Enter. A value or the memo open for editing is ended first,
// as Enter ends it (a refusal said as when typed). Empty when the program
// cannot take them now: a Draw or another action running, keys waiting to
// be read, the address's keys being typed.
std::string KeysToChooseNow(tarveld::Item to) {
  const std::optional<tarveld::Item> edited = tarveld::EditedItem();
  if (gHost->Typing() || !gMachine->keys.empty() || !(edited || gHost->WaitsInMenu())) return {};
  const std::optional<tarveld::Item> from =
      edited ? edited : tarveld::ItemAtIndex(winat::CurrentItem());
  if (!from) return {};
  return (edited ? "<Enter>" : "") + tarveld::KeysTo(*from, to) + "<Enter>";
}

// A tap or a button that cannot act now says so (it is never dropped
// without a word). 0.
int RefuseWhileBusy() {
  tarvel_page_notice(Say(gLanguage, "tapBusy").c_str());
  return 0;
}

}  // namespace

extern "C" {

// The exact layer on or off for the next Draw (F8 and the page's Exact
// control); whether it is now on.
EMSCRIPTEN_KEEPALIVE int tarvel_exact_toggle() {
  if (!gHost) return 0;
  const bool on = exact::Toggle();
  tarvel_page_notice(Say(gLanguage, on ? "exactOn" : "exactOff").c_str());
  tarvel_page_exact_shown(on ? 1 : 0);
  return on ? 1 : 0;
}

// A key press from the page: TRUE when it is a key of the program (or F12,
// F9, F8 or F6),
// which the page then keeps from the browser.
EMSCRIPTEN_KEEPALIVE int tarvel_key(const char* key, int ctrl, int alt) {
  if (!gHost) return 0;
  if (std::string_view(key) == "F12") {
    gHost->SaveScreenshot(*gMachine);
    return 1;
  }
  if (std::string_view(key) == "F9") {
    gHost->SaveCurves();
    return 1;
  }
  if (std::string_view(key) == "F6") {
    gHost->SaveFigure();
    return 1;
  }
  if (std::string_view(key) == "F8") {
    tarvel_exact_toggle();
    return 1;
  }
  const auto dos = frontend::ProgramKeyOfPress(key, ctrl != 0, alt != 0);
  if (!dos) return 0;
  if (!gHost->Key(*gMachine, *dos)) RefuseWhileTyping();
  return 1;
}

// Typed or composed text from the page.
EMSCRIPTEN_KEEPALIVE void tarvel_text(const char* utf8) {
  if (!gHost) return;
  for (const platform::Key& k : frontend::KeysOfText(utf8)) {
    if (!gHost->Key(*gMachine, k)) {
      RefuseWhileTyping();
      return;
    }
  }
}

// A click or tap on the canvas, pressed at framebuffer pixel (x0, y0) and
// released at (x1, y1): on one form item it chooses the item as the
// keyboard does. On another item while a value is open for editing, the
// edit is ended as Enter ends it, then the item chosen; on the value open,
// the edit goes on. What the choice does (EditingKind), or 0 when the click
// did nothing (said, when it was on an item the program cannot take now).
EMSCRIPTEN_KEEPALIVE int tarvel_click(int x0, int y0, int x1, int y1) {
  if (!gHost) return 0;
  if (gHost->Typing()) return RefuseWhileTyping();  // the marker is not where it is shown
  const std::optional<tarveld::Item> item = frontend::ItemAtPixel(x1, y1);
  if (!item || frontend::ItemAtPixel(x0, y0) != item) return 0;
  if (const std::optional<tarveld::Item> edited = tarveld::EditedItem()) {
    if (*edited == *item) return EditingKind(item);
    const std::string keys = KeysToChooseNow(*item);
    if (keys.empty()) return RefuseWhileBusy();
    gHost->Type(frontend::ParseKeyScript(keys, false).keys);
    return EditingKind(item);
  }
  const std::vector<platform::Key> keys = frontend::KeysOfClick(*gMachine, x1, y1);
  if (keys.empty()) return RefuseWhileBusy();
  for (const platform::Key& k : keys) gHost->Key(*gMachine, k);
  return EditingKind(item);
}

// The wheel: steps down the form (up when negative). TRUE when it moved.
EMSCRIPTEN_KEEPALIVE int tarvel_wheel(int steps) {
  if (!gHost) return 0;
  if (gHost->Typing()) return RefuseWhileTyping();
  const std::vector<platform::Key> keys = frontend::KeysOfWheel(*gMachine, steps);
  for (const platform::Key& k : keys) gHost->Key(*gMachine, k);
  return keys.empty() ? 0 : 1;
}

// What an Enter now would open for editing (EditingKind, 0 for nothing).
EMSCRIPTEN_KEEPALIVE int tarvel_enter_opens() {
  if (!gHost) return 0;
  return EditingKind(frontend::EditOpenedByEnter(*gMachine));
}

// Pasted text, typed into the item open for editing as typed text is;
// FALSE (and nothing typed) when no item is open: in the menu its letters
// would be taken as commands.
EMSCRIPTEN_KEEPALIVE int tarvel_paste(const char* utf8) {
  if (!gHost) return 0;
  if (gHost->Typing()) return RefuseWhileTyping() + 1;  // said; not "no item open"
  if (!tarveld::EditedItem()) return 0;
  std::vector<platform::Key> keys = frontend::KeysOfText(utf8);
  if (keys.size() > kPasteLimit) keys.resize(kPasteLimit);
  for (const platform::Key& k : keys) gHost->Key(*gMachine, k);
  return 1;
}

// The page's buttons.
EMSCRIPTEN_KEEPALIVE void tarvel_screenshot() {
  if (gHost) gHost->SaveScreenshot(*gMachine);
}
EMSCRIPTEN_KEEPALIVE void tarvel_save_csv() {
  if (gHost) gHost->SaveCurves();
}
EMSCRIPTEN_KEEPALIVE void tarvel_save_figure() {
  if (gHost) gHost->SaveFigure();
}

// HardCopy as a user chooses it: the marker to HardCopy and Enter, when the
// program waits in its menu or edits a value (ended first, as Enter ends
// it). FALSE when it cannot now (a Draw computing, keys waiting).
// With toPrint set, the job goes to the browser's print dialog.
EMSCRIPTEN_KEEPALIVE int tarvel_hardcopy(int toPrint) {
  if (!gHost) return 0;
  const std::string keys = KeysToChooseNow(tarveld::Item::hardCopy);
  if (keys.empty()) return 0;
  if (toPrint) gHost->PrintNextJob();
  gHost->Type(frontend::ParseKeyScript(keys, false).keys);
  return 1;
}

// The finger form's taps, typed as a user types them, through the form's
// own checks: a value into its item (the memo's old text deleted first), or
// a menu item chosen. A value open for editing is ended first, as Enter
// ends it. 1 when typed; 0 when the program cannot take keys now (a Draw
// computing, keys still going in); -1 for an unknown item.
static int TypeFromForm(std::optional<tarveld::Item> item, const std::string& tail) {
  if (!gHost || !item) return -1;
  const std::optional<tarveld::Item> edited = tarveld::EditedItem();
  if (gHost->Typing() || !gMachine->keys.empty() || !(gHost->WaitsInMenu() || edited)) return 0;
  if (!tarveld::ItemAtIndex(winat::CurrentItem())) return 0;
  gHost->Type(frontend::ParseKeyScript((edited ? "<Enter>" : "") + tail, false).keys);
  return 1;
}

EMSCRIPTEN_KEEPALIVE int tarvel_form_set(const char* name, const char* utf8) {
  const std::optional<tarveld::Item> item = frontend::NamedValueItem(name);
  if (!item) return -1;
  const std::optional<tarveld::Item> edited = tarveld::EditedItem();
  const std::optional<tarveld::Item> marked =
      edited ? edited : tarveld::ItemAtIndex(winat::CurrentItem());
  if (!marked) return 0;
  const tarveld::Item from = *marked;
  std::size_t oldChars = 0;
  if (*item == tarveld::Item::memo) {
    for (const char c : frontend::CurrentParameters().values[0].value_or("")) {
      oldChars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // UTF-8 characters
    }
  }
  return TypeFromForm(item, frontend::ValueKeys(from, *item, utf8, oldChars));
}

EMSCRIPTEN_KEEPALIVE int tarvel_form_choose(const char* name) {
  const std::optional<tarveld::Item> item = tarveld::ItemNamed(name);
  if (!item || frontend::NamedValueItem(name)) return -1;
  const std::optional<tarveld::Item> edited = tarveld::EditedItem();
  const std::optional<tarveld::Item> marked =
      edited ? edited : tarveld::ItemAtIndex(winat::CurrentItem());
  if (!marked) return 0;
  const tarveld::Item from = *marked;
  return TypeFromForm(item, tarveld::KeysTo(from, *item) + "<Enter>");
}

// The graph cursor: the recorded step nearest to framebuffer point (x, y)
// of the last Draw's graph, or -1 off the graph (or before any Draw).
EMSCRIPTEN_KEEPALIVE int tarvel_cursor_at(int x, int y) {
  if (!gHost) return -1;
  const std::optional<std::size_t> row = frontend::CursorRowAt(x, y);
  return row ? static_cast<int>(*row) : -1;
}
// The step `by` steps from row, kept to the record; -1 without one.
EMSCRIPTEN_KEEPALIVE int tarvel_cursor_from(int row, int by) {
  if (!gHost || row < 0) return -1;
  const std::optional<std::size_t> next =
      frontend::CursorRowFrom(static_cast<std::size_t>(row), by);
  return next ? static_cast<int>(*next) : -1;
}
// A step's place and reading: {"x", "top", "bottom" (framebuffer pixels),
// "text"}; "" without a record.
EMSCRIPTEN_KEEPALIVE const char* tarvel_cursor_info(int row) {
  static std::string json;
  json.clear();
  const std::optional<frontend::GraphFrame> frame = frontend::CursorFrame();
  if (!gHost || row < 0 || !frame) return json.c_str();
  const auto at = static_cast<std::size_t>(row);
  std::string text;
  for (const char c : frontend::CursorReading(gLanguage, at)) {
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  json = "{\"x\":" + std::to_string(frontend::CursorColumn(at)) +
         ",\"top\":" + std::to_string(frame->top) + ",\"bottom\":" + std::to_string(frame->bottom) +
         ",\"text\":\"" + text + "\"}";
  return json.c_str();
}

// The form's current values as the query of a link to this figure
// ("period=5&angle=90&...&memo=...").
EMSCRIPTEN_KEEPALIVE const char* tarvel_link_query() {
  static std::string query;
  query = gHost ? frontend::CurrentParameterQuery() : "";
  return query.c_str();
}

// The names of the address's values ("memo period angle ..."), blank between.
EMSCRIPTEN_KEEPALIVE const char* tarvel_value_names() {
  static std::string names;
  names.clear();
  for (std::size_t i = 0; i < frontend::NamedParameters{}.values.size(); ++i) {
    if (i > 0) names += ' ';
    names += tarveld::ItemName(static_cast<tarveld::Item>(i));
  }
  return names.c_str();
}

}  // extern "C"

namespace {

// An address parameter, if the address has it.
std::optional<std::string> Param(const char* name) {
  char* value = tarvel_page_param(name);
  if (!value) return std::nullopt;
  std::string text(value);
  std::free(value);
  return text;
}

// A switch of the address (?draw, ?exact, ?circuit): on when it is there, unless its
// value says no (0, false, no, off).
bool Given(const char* name) {
  std::optional<std::string> value = Param(name);
  if (!value) return false;
  for (char& c : *value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return *value != "0" && *value != "false" && *value != "no" && *value != "off";
}

// ?period=&angle=&end=&start=&tick=&memo=&draw and ?keys=: the keys to type
// at start, as --period ... --draw and --keys type them; what the form would
// refuse is left out and said in the notice line.
// ?r= and ?c= imply ?circuit: circuit says then whether the form has its rows.
std::vector<frontend::ScriptKey> StartKeys(std::string& problems, bool& circuit) {
  frontend::NamedParameters named;
  auto problem = [&](const std::string& what) {
    problems += (problems.empty() ? "" : "; ") + what;
  };
  for (std::size_t i = 0; i < named.values.size(); ++i) {
    const char* name = tarveld::ItemName(static_cast<tarveld::Item>(i));
    const std::optional<std::string> value = Param(name);
    if (!value) continue;
    const std::string reason =
        frontend::SetNamedValue(named, *frontend::NamedValueItem(name), *value, gLanguage);
    if (!reason.empty()) {
      problem(
          Say(gLanguage, "badParameter", {{"name", name}, {"value", *value}, {"reason", reason}}));
    }
  }
  named.draw = Given("draw");
  circuit = circuit || frontend::CircuitNeeded(named);
  std::vector<frontend::ScriptKey> keys =
      frontend::ParseKeyScript(frontend::NamedParameterKeys(named, {.circuit = circuit}), false)
          .keys;
  if (const std::optional<std::string> script = Param("keys")) {
    if (script->size() > kAddressScriptLimit) {
      problem(Say(gLanguage, "keysTooLong",
                  {{"size", std::to_string(script->size())},
                   {"limit", std::to_string(kAddressScriptLimit)}}));
      return keys;
    }
    frontend::ScriptResult parsed = frontend::ParseKeyScript(*script, false, gLanguage);
    if (!parsed.error.empty()) {
      problem(Say(gLanguage, "badKeys", {{"reason", parsed.error}}));
    } else {
      keys.insert(keys.end(), parsed.keys.begin(), parsed.keys.end());
    }
  }
  return keys;
}

}  // namespace

int main() {
  const int code = tarvel_page_language();
  const std::size_t index = static_cast<std::size_t>(code & 255);
  const app::Language language =
      index < texts::Languages().size() ? static_cast<app::Language>(index) : app::Language::ja;
  gLanguage = language;
  std::optional<platform::DateTime> clock;
  std::string problems;
  if (const std::optional<std::string> text = Param("clock")) {
    clock = frontend::ParseClock(*text);
    if (!clock) problems = Say(language, "badClock");
  }
  if (code & 256) {
    problems += std::string(problems.empty() ? "" : "; ") +
                Say(language, "badLanguage",
                    {{"codes", texts::LanguageCodes(texts::PageWord(language, "or").c_str())}});
  }
  bool circuit = Given("circuit");
  std::vector<frontend::ScriptKey> startKeys = StartKeys(problems, circuit);
  tarvel_page_parameters(ParametersJson(language, {.circuit = circuit}).c_str());
  tarvel_page_curves(curvestyle::CurvesJson(language).c_str());
  if (!problems.empty()) tarvel_page_notice(problems.c_str());
  static platform::Machine machine;
  static PageHost host(clock, language);
  gMachine = &machine;
  gHost = &host;
  host.Type(std::move(startKeys));
  platform::ResetMachine(machine, &host);
  host.Present(machine);
  app::RunConfig config{language};
  config.exact = Given("exact");
  config.circuit = circuit;
  tarvel_page_exact_shown(config.exact ? 1 : 0);
  frontend::RunMainProgram(machine, config);
  host.Present(machine);
  gHost = nullptr;
  tarvel_page_ended();
  return 0;
}

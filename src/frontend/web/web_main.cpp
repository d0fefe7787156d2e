// The browser page's front end: the machine's Host in a web page. The page's
// script (page.js) owns the canvas, the keyboard, the sound and the
// downloads; this side runs the program and calls it through the imports
// below. While the program waits, its stack is put aside (Asyncify) and the
// page is idle until a key arrives or the time the program asked for is up.
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/exact.h"
#include "escp/escp.h"
#include "frontend/browser_keys.h"
#include "frontend/cli.h"
#include "frontend/clock.h"
#include "frontend/run.h"
#include "frontend/text_keys.h"
#include "platform/machine.h"
#include "platform/palette.h"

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
EM_JS(void, tarvel_page_caret, (int column, int row), { TarvelPage.caret(column, row); });
EM_JS(int, tarvel_page_clock_param, (char* out, int capacity), {
  const value = new URLSearchParams(location.search).get("clock");
  if (value == null) return -1;
  stringToUTF8(value, out, capacity);
  return lengthBytesUTF8(value);
});
// ?exact in the address, unless its value says no.
EM_JS(int, tarvel_page_exact_param, (), {
  const value = new URLSearchParams(location.search).get("exact");
  return value != null && ![ "0", "false", "no", "off" ].includes(value.toLowerCase()) ? 1 : 0;
});
EM_JS(void, tarvel_page_ended, (), { TarvelPage.ended(); });

namespace {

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
// The printout's paper and ink, as escp2png writes them.
constexpr std::array<std::uint8_t, 6> kPaperColours = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00};

class PageHost : public platform::Host {
 public:
  explicit PageHost(std::optional<platform::DateTime> clockStart)
      : clockStart_(clockStart), startedMs_(tarvel_page_now_ms()) {}

  // A check for a key that finds none. The first one after the program did
  // something only lets the page catch up; a second in a row means the
  // program is polling with nothing else to do, and the page then sleeps
  // until a key arrives, instead of waking the program again and again.
  void IdleCheck(platform::Machine& m) override {
    Present(m);
    const std::size_t read = pushed_ - m.keys.size();
    if (read != keysRead_ || busy_) idleChecks_ = 0;
    keysRead_ = read;
    busy_ = false;
    ++idleChecks_;
    if (idleChecks_ >= 2) PlaceCaret(m);
    tarvel_page_wait(idleChecks_ < 2 ? 0 : -1, 1);
  }

  void WaitForKey(platform::Machine& m) override {
    PlaceCaret(m);
    while (m.keys.empty()) {
      Present(m);
      tarvel_page_wait(-1, 1);
    }
  }

  void Sleep(platform::Machine& m, std::uint32_t ms) override {
    busy_ = true;
    const double end = tarvel_page_now_ms() + ms;
    for (;;) {
      Present(m);
      const double left = end - tarvel_page_now_ms();
      if (left <= 0) break;
      tarvel_page_wait(static_cast<int>(left + 0.999), 0);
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

  // A job becomes two downloads: the printer's bytes and their rendering.
  void PrinterJobEnd() override {
    busy_ = true;
    if (job_.empty()) return;  // a refused hard copy sent nothing: no job
    const std::string base = FreshName("hardcopy");
    const std::string prn = base + ".prn", png = base + ".png";
    tarvel_page_download(prn.c_str(), reinterpret_cast<const std::uint8_t*>(job_.data()),
                         static_cast<int>(job_.size()));
    const escp::Rendering r = escp::Render(job_);
    std::string notice = "printed to " + prn + " and " + png + " (downloads)";
    if (!r.problems.empty()) notice += " (rendering: " + escp::ProblemsLine(r) + ")";
    tarvel_page_download_png(png.c_str(), r.page.dots.data(), r.page.width, r.page.height,
                             kPaperColours.data(), 2, notice.c_str());
    job_.clear();
  }

  void Key(platform::Machine& m, platform::Key key) {
    m.PushKey(key);
    ++pushed_;
  }

  void SaveScreenshot(const platform::Machine& m) {
    const std::string name = FreshName("tarvel") + ".png";
    const std::string notice = "screenshot saved as " + name + " (downloads)";
    tarvel_page_download_png(name.c_str(), m.frame.data(), platform::kScreenWidth,
                             platform::kScreenHeight, kVgaColours.data(), 16, notice.c_str());
  }

  // Draws the framebuffer if it changed since it was last shown.
  void Present(const platform::Machine& m) {
    if (m.frameVersion == shownVersion_) return;
    shownVersion_ = m.frameVersion;
    if (m.frame == shown_) return;  // rewritten as it was (the menu's blanks)
    shown_ = m.frame;
    std::uint8_t* out = rgba_.data();
    for (const std::uint8_t c : m.frame) {
      const std::uint8_t* rgb = &kVgaColours[3 * (c & 15)];
      *out++ = rgb[0];
      *out++ = rgb[1];
      *out++ = rgb[2];
      *out++ = 0xFF;
    }
    tarvel_page_present(rgba_.data());
  }

 private:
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
  std::uint64_t shownVersion_ = ~std::uint64_t{0};
  decltype(platform::Machine::frame) shown_{};
  std::vector<std::uint8_t> rgba_ =
      std::vector<std::uint8_t>(4 * platform::kScreenWidth * platform::kScreenHeight);
  std::size_t pushed_ = 0, keysRead_ = 0;
  bool busy_ = false;
  int idleChecks_ = 0;
  int caretColumn_ = -1, caretRow_ = -1;
  std::string job_;
  std::set<std::string> given_;
};

platform::Machine* gMachine = nullptr;
PageHost* gHost = nullptr;

}  // namespace

extern "C" {

// A key press from the page: TRUE when it is a key of the program (or F12 or F8),
// which the page then keeps from the browser.
EMSCRIPTEN_KEEPALIVE int tarvel_key(const char* key, int ctrl, int alt) {
  if (!gHost) return 0;
  if (std::string_view(key) == "F12") {
    gHost->SaveScreenshot(*gMachine);
    return 1;
  }
  if (std::string_view(key) == "F8") {
    tarvel_page_notice(frontend::ExactToggled(exact::Toggle()).c_str());
    return 1;
  }
  const auto dos = frontend::BrowserKeyOfPress(key, ctrl != 0, alt != 0);
  if (!dos) return 0;
  gHost->Key(*gMachine, *dos);
  return 1;
}

// Typed or composed text from the page.
EMSCRIPTEN_KEEPALIVE void tarvel_text(const char* utf8) {
  if (!gHost) return;
  for (const platform::Key& k : frontend::KeysOfText(utf8)) gHost->Key(*gMachine, k);
}

}  // extern "C"

int main() {
  std::optional<platform::DateTime> clock;
  char param[64];
  const int length = tarvel_page_clock_param(param, sizeof param);
  if (length >= 0) {
    clock = length < static_cast<int>(sizeof param) ? frontend::ParseClock(param) : std::nullopt;
    if (!clock) {
      tarvel_page_notice(
          "bad ?clock= in the address: expected YYYY-MM-DDTHH:MM:SS "
          "(1980 to 2099); the browser's clock is used");
    }
  }
  static platform::Machine machine;
  static PageHost host(clock);
  gMachine = &machine;
  gHost = &host;
  platform::ResetMachine(machine, &host);
  host.Present(machine);
  app::RunConfig config;
  config.exact = tarvel_page_exact_param() != 0;
  frontend::RunMainProgram(machine, config);
  host.Present(machine);
  gHost = nullptr;
  tarvel_page_ended();
  return 0;
}

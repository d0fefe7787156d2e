// The SDL2 window front end: its Host, the scaled picture, events and notices.
#include "frontend/window.h"

#include <SDL.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/curvelog.h"
#include "app/exact.h"
#include "app/items.h"
#include "app/tarveld.h"
#include "app/texts.h"
#include "frontend/clock.h"
#include "frontend/figure_files.h"
#include "frontend/files.h"
#include "frontend/graph_cursor.h"
#include "frontend/key_feeder.h"
#include "frontend/lesson_help.h"
#include "frontend/named_params.h"
#include "frontend/picture_layout.h"
#include "frontend/pointer.h"
#include "frontend/printer.h"
#include "frontend/quiet_stderr.h"
#include "frontend/run.h"
#include "frontend/window_keys.h"
#include "frontend/window_notice.h"
#include "frontend/window_speaker.h"
#include "frontend/window_x11.h"
#include "platform/machine.h"
#include "platform/palette.h"
#include "platform/raster.h"
#include "textscreen/winat.h"

namespace frontend {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxDefaultScale = 3;
// At most 60 presented frames a second.
constexpr Clock::duration kFrameInterval = std::chrono::nanoseconds(1'000'000'000 / 60);
// A key check that finds nothing waits this long for an event (any event
// ends the wait at once), so a polling menu loop runs a few hundred times a
// second instead of spinning; once nothing has happened for a while it
// polls less often still, and the process idles near 0 %.
constexpr int kIdleWaitMs = 4;
constexpr int kLongIdleWaitMs = 20;
constexpr Clock::duration kLongIdleAfter = std::chrono::seconds(2);
// A print job of many bytes keeps the window answering the desktop.
constexpr std::size_t kPrinterPumpBytes = 4096;
// How long a notice stays over the picture.
constexpr Clock::duration kNoticeTime = std::chrono::seconds(4);

const char kTitle[] = "tarvel";

int MsUntil(Clock::time_point when) {
  const auto left = when - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  // Rounded up, so that the wait never ends just before the moment.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

using Frame = decltype(platform::Machine::frame);

class WindowHost : public platform::Host {
 public:
  WindowHost(SDL_Window* window, const Options& options, bool utf8Titles)
      : window_(window),
        clockStart_(options.clock),
        started_(Clock::now()),
        utf8Titles_(utf8Titles),
        language_(options.config.language),
        figureStyle_(options.figureStyle),
        printer_(
            options.printer, [this](const std::string& note) { Note(note, true); },
            [this](int ms) { return KeepAlive(ms); }),
        feeder_(
            ParseKeyScript(NamedParameterKeys(options.named, {.circuit = options.config.circuit}),
                           false)
                .keys) {
    printer_.SetPaper(options.paper);
  }

  void Attach(platform::Machine* machine) { machine_ = machine; }

  void IdleCheck(platform::Machine& m) override {
    if (feeder_.Feed(m, NowMs())) return;
    if (feeder_.Done() && m.keys.empty()) SwitchLanguageIfWanted();
    Redraw(m);
    const bool longIdle = Clock::now() - lastEvent_ > kLongIdleAfter;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, longIdle ? kLongIdleWaitMs : kIdleWaitMs)) {
      Handle(m, e);
      Drain(m);
    }
    speaker_.CloseIfDue();
    Redraw(m);
  }

  void WaitForKey(platform::Machine& m) override {
    PlaceInputMethod(m);
    while (m.keys.empty()) {
      if (feeder_.Feed(m, NowMs())) break;
      Redraw(m);
      speaker_.CloseIfDue();
      int wait = NextDeadlineMs(m);
      if (const int ms = feeder_.WaitMs(m, NowMs()); ms >= 0) {
        wait = wait < 0 ? ms : std::min(wait, ms);
      }
      SDL_Event e;
      if (wait < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, std::max(wait, 1))) {
        Handle(m, e);
        Drain(m);
      }
    }
  }

  void Sleep(platform::Machine& m, std::uint32_t ms) override {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      Redraw(m);
      const int left = MsUntil(end);
      if (left <= 0) break;
      const int due = NextDeadlineMs(m);
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, due < 0 ? left : std::clamp(due, 1, left))) {
        Handle(m, e);
        Drain(m);
      }
    }
  }

  void ToneStart(std::uint32_t hz) override { speaker_.Start(hz); }
  void ToneStop() override { speaker_.Stop(); }

  platform::DateTime Now() override {
    if (!clockStart_) return LocalNow();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_);
    return AddMilliseconds(*clockStart_, static_cast<std::uint64_t>(elapsed.count()));
  }

  void WriteStdErr(const char* bytes, std::size_t count) override {
    while (count > 0) {
      const ssize_t n = ::write(STDERR_FILENO, bytes, count);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // nowhere to write it: dropped, as DOS would
      bytes += n;
      count -= static_cast<std::size_t>(n);
    }
  }

  void PrinterByte(std::uint8_t byte) override {
    job_.push_back(static_cast<char>(byte));
    if (job_.size() % kPrinterPumpBytes == 0 && machine_) {
      // Events stay queued for the next wait; this only keeps the window
      // drawn and answering the desktop during a long job.
      SDL_PumpEvents();
      Redraw(*machine_);
    }
  }

  void PrinterJobEnd() override {
    printer_.SendJob(job_, Now());
    job_.clear();
  }

  // Said over the picture, as the other notices; the screen shows nothing.
  void InputRefused(const platform::RefusedInput& refused) override {
    Note(texts::RefusalNote(language_, refused), false);
  }

  // While a print job waits for its destination: the picture drawn, the
  // window's own events taken (keys stay queued for the program); FALSE once
  // the window was closed, so that the job waits no longer.
  bool KeepAlive(int ms) {
    SDL_PumpEvents();
    SDL_Event e;
    if (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return false;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) > 0) {
      if (machine_) Handle(*machine_, e);
    }
    if (machine_) Redraw(*machine_);
    SDL_Delay(static_cast<Uint32>(ms));
    return true;
  }

  // Tells the user on standard error and over the picture.
  void Notice(const std::string& message) { Note(message, true); }

  // Ends the run for F7 (RunWindow starts the next).
  void SwitchLanguageIfWanted() {
    if (!switchWanted_) return;
    switchWanted_ = false;
    switchLanguage_ = true;
    throw EndOfRun{};
  }

  // Whether the last run ended for F7, and the run in the next language.
  bool TakeLanguageSwitch() { return std::exchange(switchLanguage_, false); }
  void StartAgain(app::Language language, const NamedParameters& values) {
    language_ = language;
    feeder_ = KeyFeeder(ParseKeyScript(NamedParameterKeys(values, tarveld::Shape()), false).keys);
    Note(texts::LanguageOf(language).ownName, false);
  }
  bool PrintJobLost() const { return printer_.JobLost(); }

  // Draws the frame now, whatever was shown before.
  void Show(platform::Machine& m) {
    repaint_ = true;
    lastPresent_ = Clock::time_point{};
    Redraw(m);
  }

 private:
  double NowMs() const {
    return std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
  }

  void Handle(platform::Machine& m, const SDL_Event& e) {
    lastEvent_ = Clock::now();
    // The user's next action takes the last notice out of the title bar (a
    // notice it brings about comes after).
    if (e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT || e.type == SDL_MOUSEBUTTONDOWN ||
        e.type == SDL_MOUSEWHEEL) {
      ClearTitleNotice();
    }
    switch (e.type) {
      case SDL_QUIT: throw platform::ProgramStop{0};
      case SDL_KEYDOWN:
        // The window's own keys, which the program never reads.
        if (e.key.keysym.sym == SDLK_F12) {
          if (e.key.repeat == 0) SaveScreenshot(m);
        } else if (e.key.keysym.sym == SDLK_F9) {
          if (e.key.repeat == 0) SaveCurves();
        } else if (e.key.keysym.sym == SDLK_F6) {
          if (e.key.repeat == 0) SaveFigure();
        } else if (e.key.keysym.sym == SDLK_F1) {
          if (e.key.repeat == 0) ToggleHelp();
        } else if (e.key.keysym.sym == SDLK_F8) {
          if (e.key.repeat == 0) Note(Say(exact::Toggle() ? "exactOn" : "exactOff"), false);
        } else if (e.key.keysym.sym == SDLK_F7) {
          // The next language: the program ends where it stands and starts
          // again in it (RunWindow); while the named parameters are still
          // being typed, once they are in and the menu waits.
          if (e.key.repeat == 0) {
            switchWanted_ = true;
            if (feeder_.Done()) SwitchLanguageIfWanted();
          }
        } else if (e.key.keysym.sym == SDLK_F11 ||
                   ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                    (e.key.keysym.mod & KMOD_ALT))) {
          if (e.key.repeat == 0) ToggleFullScreen();
        } else if (CursorKey(e.key.keysym.sym)) {
          // Left and Right moved the graph cursor.
        } else if (const auto key = KeyOfPress(e.key.keysym)) {
          m.PushKey(*key);
        }
        break;
      case SDL_MOUSEMOTION: CursorTo(e.motion.x, e.motion.y); break;
      case SDL_TEXTINPUT: TypeText(m, e.text.text); break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) pressedOn_ = ItemUnder(e.button.x, e.button.y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) Click(m, e.button.x, e.button.y);
        break;
      case SDL_MOUSEWHEEL: {
        // Turned away from the user (y > 0, unless flipped) is up the form.
        const int away = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        for (const platform::Key& k : KeysOfWheel(m, -away)) m.PushKey(k);
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED) {
          repaint_ = true;
        }
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) ShowCursor(std::nullopt);
        break;
      default: break;
    }
  }

  // The form's item under a window point, if the picture shows one there.
  std::optional<tarveld::Item> ItemUnder(int x, int y) const {
    int fx, fy;
    if (!picture_.FramePixelAt(x, y, fx, fy)) return std::nullopt;
    return ItemAtPixel(fx, fy);
  }

  // A click: pressed and released on the same item, it chooses the item
  // as the keyboard would.
  void Click(platform::Machine& m, int x, int y) {
    const std::optional<tarveld::Item> pressed = pressedOn_;
    pressedOn_.reset();
    int fx, fy;
    if (!pressed || !picture_.FramePixelAt(x, y, fx, fy) || ItemAtPixel(fx, fy) != pressed) return;
    for (const platform::Key& k : KeysOfClick(m, fx, fy)) m.PushKey(k);
  }

  void Drain(platform::Machine& m) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(m, e);
  }

  bool FramePending(const platform::Machine& m) const {
    return repaint_ || m.frameVersion != shownVersion_;
  }

  // Milliseconds to the next thing to do while waiting (a frame to draw, a
  // notice to take away, the speaker to close); -1 when there is none.
  int NextDeadlineMs(const platform::Machine& m) const {
    int ms = -1;
    if (FramePending(m)) ms = MsUntil(lastPresent_ + kFrameInterval);
    if (!notice_.empty()) {
      const int gone = MsUntil(noticeUntil_);
      ms = ms < 0 ? gone : std::min(ms, gone);
    }
    if (const auto due = speaker_.CloseDue()) {
      const int close = MsUntil(*due);
      ms = ms < 0 ? close : std::min(ms, close);
    }
    return ms;
  }

  // Presents the framebuffer if it changed and a frame is due.
  void Redraw(platform::Machine& m) {
    if (!notice_.empty() && Clock::now() >= noticeUntil_) {
      notice_.clear();
      repaint_ = true;
    }
    // A new Draw: the cursor's step is not the record's any more.
    if (cursorRow_ && curvelog::state.begun != cursorDraws_) ShowCursor(std::nullopt);
    if (!FramePending(m)) return;
    const Clock::time_point now = Clock::now();
    if (now < lastPresent_ + kFrameInterval) return;
    shownVersion_ = m.frameVersion;
    if (repaint_) {
      if (Present(m.frame, 0, platform::kScreenHeight, true)) repaint_ = false;
      lastPresent_ = now;
      return;
    }
    // Only the band of rows that changed: text output bumps the version
    // even when it leaves the pixels as they were (the menu loop rewrites
    // its blanks on every pass), and a moved marker is a few rows.
    constexpr std::size_t kRow = platform::kScreenWidth;
    int first = 0, last = platform::kScreenHeight;
    while (first < last &&
           std::equal(m.frame.begin() + first * kRow, m.frame.begin() + (first + 1) * kRow,
                      shown_.begin() + first * kRow)) {
      ++first;
    }
    while (last > first &&
           std::equal(m.frame.begin() + (last - 1) * kRow, m.frame.begin() + last * kRow,
                      shown_.begin() + (last - 1) * kRow)) {
      --last;
    }
    if (first == last) return;
    if (!Present(m.frame, first, last, false)) repaint_ = true;
    lastPresent_ = now;
  }

  // Draws framebuffer rows [first, last) into the window as the picture
  // layout says, and the notice over them, and shows them; with whole TRUE
  // also the black border around the picture. FALSE when the window had no
  // surface to draw on.
  bool Present(const Frame& frame, int first, int last, bool whole) {
    std::copy(frame.begin() + first * platform::kScreenWidth,
              frame.begin() + last * platform::kScreenWidth,
              shown_.begin() + first * platform::kScreenWidth);
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    if (surface->w != layoutW_ || surface->h != layoutH_) {
      picture_ = LayOutPicture(surface->w, surface->h);
      layoutW_ = surface->w;
      layoutH_ = surface->h;
      whole = true;
      first = 0;
      last = platform::kScreenHeight;
      imeColumn_ = -1;
    }
    const PictureLayout& p = picture_;
    // Other pixel formats get the picture in ARGB8888 first, then converted.
    const bool direct = surface->format->BytesPerPixel == 4;
    std::array<Uint32, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const platform::Rgb& c = platform::kVgaPalette[i];
      colours[i] = direct ? SDL_MapRGB(surface->format, c.r, c.g, c.b)
                          : 0xFF000000u | static_cast<Uint32>(c.r) << 16 |
                                static_cast<Uint32>(c.g) << 8 | c.b;
    }
    const int top = p.FirstRowOf(first), bottom = p.FirstRowOf(last);
    const int width = p.width, height = bottom - top;
    if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (width > 0 && height > 0) {
      if (!direct) staging_.resize(static_cast<std::size_t>(width) * height);
      if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
      for (int y = 0; y < height; ++y) {
        const int sy = p.row[top + y];
        Uint32* out = direct ? reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                                         (p.y + top + y) * surface->pitch) +
                                   p.x
                             : staging_.data() + static_cast<std::size_t>(y) * width;
        if (y > 0 && p.row[top + y - 1] == sy) {
          // A repeated row: the one above it again.
          std::memcpy(out,
                      direct ? reinterpret_cast<Uint8*>(out) - surface->pitch
                             : reinterpret_cast<Uint8*>(out - width),
                      static_cast<std::size_t>(width) * 4);
          continue;
        }
        const std::uint8_t* src = frame.data() + sy * platform::kScreenWidth;
        for (int x = 0; x < width; ++x) out[x] = colours[src[p.column[x]] & 15];
      }
      if (!direct) {
        SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, staging_.data(), width * 4,
                          surface->format->format,
                          static_cast<Uint8*>(surface->pixels) + (p.y + top) * surface->pitch +
                              p.x * surface->format->BytesPerPixel,
                          surface->pitch);
      }
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    }
    SDL_Rect rects[5] = {{p.x, p.y + top, width, height}};
    int count = width > 0 && height > 0 ? 1 : 0;
    if (cursorRow_) {
      if (const std::optional<GraphFrame> frame = CursorFrame()) {
        rects[count++] =
            DrawCursorLine(surface, p, CursorColumn(*cursorRow_), frame->top, frame->bottom);
        rects[count++] = DrawReading(surface, p, cursorText_);
      }
    }
    if (helpShown_) rects[count++] = DrawHelp(surface, p, help_);
    if (!notice_.empty()) rects[count++] = DrawNotice(surface, p, notice_);
    if (whole) return SDL_UpdateWindowSurface(window_) == 0;
    return count == 0 || SDL_UpdateWindowSurfaceRects(window_, rects, count) == 0;
  }

  // The graph cursor at a window point: on the last Draw's graph, at its
  // nearest recorded step; elsewhere gone.
  void CursorTo(int x, int y) {
    int fx, fy;
    std::optional<std::size_t> row;
    if (picture_.FramePixelAt(x, y, fx, fy)) row = CursorRowAt(fx, fy);
    ShowCursor(row);
  }

  void ShowCursor(std::optional<std::size_t> row) {
    if (row == cursorRow_) return;
    cursorRow_ = row;
    cursorDraws_ = curvelog::state.begun;
    cursorText_ = row ? CursorReading(language_, *row) : "";
    repaint_ = true;
  }

  // A key while the cursor is shown: Left and Right move it a recorded step
  // (not while a value is edited, where they move in its text); another key
  // takes it away and goes on to the program. TRUE when the cursor took it.
  bool CursorKey(SDL_Keycode key) {
    if (!cursorRow_) return false;
    if ((key == SDLK_LEFT || key == SDLK_RIGHT) && !tarveld::EditedItem()) {
      ShowCursor(CursorRowFrom(*cursorRow_, key == SDLK_LEFT ? -1 : 1));
      return true;
    }
    if (key != SDLK_LSHIFT && key != SDLK_RSHIFT && key != SDLK_LCTRL && key != SDLK_RCTRL &&
        key != SDLK_LALT && key != SDLK_RALT) {
      ShowCursor(std::nullopt);
    }
    return false;
  }

  // The lesson's help over the picture (F1), until F1 again; the program
  // runs on under it and its keys go on to the program.
  void ToggleHelp() {
    helpShown_ = !helpShown_;
    if (helpShown_) help_ = LessonHelpOf(language_);
    repaint_ = true;
  }

  void ToggleFullScreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
    // The desktop's own mode: no mode switch, the picture is laid out anew.
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      Note(Say("fullScreenUnavailable", {{"error", SDL_GetError()}}), false);
    }
    repaint_ = true;
  }

  // The input method shows what is being composed at the console cursor.
  void PlaceInputMethod(const platform::Machine& m) {
    const int column = m.console.column, row = m.console.row;
    if (column == imeColumn_ && row == imeRow_) return;
    imeColumn_ = column;
    imeRow_ = row;
    const PictureLayout& p = picture_;
    if (p.width == 0) return;
    const int x0 = p.x + column * platform::kCellWidth * p.width / platform::kScreenWidth;
    const int y0 = p.y + row * platform::kCellHeight * p.height / platform::kScreenHeight;
    SDL_Rect cell{x0, y0, platform::kCellWidth * p.width / platform::kScreenWidth,
                  platform::kCellHeight * p.height / platform::kScreenHeight};
    SDL_SetTextInputRect(&cell);
  }

  // A new file each time, under the next free name, never over or through
  // what is there.
  void SaveScreenshot(const platform::Machine& m) {
    std::string png, path, reason;
    if (ScaledScreenshotPng(m.frame, 1, figureStyle_.value_or(figure::Look::screen), png, reason) &&
        CreateNumberedFile(DatedName("tarvel", Now()), ".png", {".png"}, png, path, reason)) {
      Note(Say("screenshotSaved", {{"path", path}}), false);
    } else {
      Note(Say("screenshotNotSaved", {{"why", Why(path, reason)}}), true);
    }
  }

  // The last Draw's figure as SVG and PDF, two files of one dated name.
  void SaveFigure() {
    const figure::Look look = figureStyle_.value_or(figure::Look::paper);
    std::string svg, pdf, name, reason;
    if (!FigureSvg(language_, look, svg)) {
      Note(NothingDrawn("figureNotSaved", "figureRefused"), false);
      return;
    }
    if (!FigurePdf(language_, look, pdf, reason)) {
      Note(Say("figureNotMade", {{"why", reason}}), true);
      return;
    }
    if (CreateNumberedFiles(DatedName("tarvel", Now()), {".svg", ".pdf"},
                            {{".svg", &svg}, {".pdf", &pdf}}, name, reason)) {
      Note(Say("figureSaved", {{"svg", name + ".svg"}, {"pdf", name + ".pdf"}}), false);
    } else {
      Note(Say("figureNotMade", {{"why", Why(name.empty() ? "" : name + ".svg", reason)}}), true);
    }
  }

  // The curves and the reports, two files of one dated name.
  void SaveCurves() {
    std::string curves, reports, reason;
    if (!curvelog::CurvesCsv(curves) || !curvelog::ReportsCsv(reports)) {
      Note(NothingDrawn("curvesNotSaved", "curvesRefused"), false);
      return;
    }
    // The first dated name free for both files, made as one (both or
    // neither); the reports' name follows the curves'.
    std::string name;
    if (!CreateNumberedFiles(DatedName("tarvel", Now()), {".csv", "-reports.csv"},
                             {{".csv", &curves}, {"-reports.csv", &reports}}, name, reason)) {
      Note(Say("curvesNotWritten", {{"why", Why(name.empty() ? "" : name + ".csv", reason)}}),
           true);
      return;
    }
    Note(Say("curvesSaved", {{"csv", name + ".csv"}, {"reports", name + "-reports.csv"}}), false);
  }

  // A notice in the run's language.
  std::string Say(const char* key, texts::Fields fields = {}) const {
    return texts::PageWord(language_, key, fields);
  }
  // Why a file was not written: the file and the reason, or the reason.
  std::string Why(const std::string& path, const std::string& reason) const {
    return path.empty() ? reason : Say("cannotWrite", {{"path", path}, {"reason", reason}});
  }
  // Nothing to save: no Draw yet, or the last one refused (and why).
  std::string NothingDrawn(const char* none, const char* refused) const {
    const std::string& why = curvelog::Refusal();
    return why.empty() ? Say(none) : Say(refused, {{"why", why}});
  }

  // Tells the user over the picture for a while and in the title bar, and
  // on standard error when asked.
  void Note(const std::string& message, bool toStdErr) {
    if (toStdErr) ReportError(message);
    notice_ = message;
    noticeUntil_ = Clock::now() + kNoticeTime;
    repaint_ = true;
    std::string title = std::string(kTitle) + " \u2014 " + message;
    if (!utf8Titles_) {
      // Only ASCII gets through to the title bar then.
      title = std::string(kTitle) + " - ";
      for (const char c : message) {
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
        title += static_cast<unsigned char>(c) < 0x80 ? c : '?';
      }
    }
    SDL_SetWindowTitle(window_, title.c_str());
    titleNoticed_ = true;
  }

  void ClearTitleNotice() {
    if (!titleNoticed_) return;
    SDL_SetWindowTitle(window_, kTitle);
    titleNoticed_ = false;
  }

  SDL_Window* window_;
  platform::Machine* machine_ = nullptr;
  Frame shown_{};
  std::vector<Uint32> staging_;
  PictureLayout picture_;
  int layoutW_ = -1, layoutH_ = -1;
  bool helpShown_ = false;
  LessonHelp help_;
  std::optional<std::size_t> cursorRow_;  // the graph cursor's recorded step
  std::uint64_t cursorDraws_ = 0;         // of this Draw
  std::string cursorText_;
  std::string notice_;         // shown until noticeUntil_; empty when none
  bool titleNoticed_ = false;  // the title bar holds a notice
  Clock::time_point noticeUntil_{};
  std::uint64_t shownVersion_ = ~std::uint64_t{0};
  bool repaint_ = true;
  Clock::time_point lastPresent_{};
  Clock::time_point lastEvent_ = Clock::now();
  int imeColumn_ = -1, imeRow_ = -1;
  std::optional<tarveld::Item> pressedOn_;  // where the left button went down
  std::optional<platform::DateTime> clockStart_;
  Clock::time_point started_;
  bool utf8Titles_;
  app::Language language_;
  std::optional<figure::Look> figureStyle_;  // as chosen: F12 then takes it too
  bool switchWanted_ = false;                // F7 pressed, not yet acted on
  bool switchLanguage_ = false;              // F7 ended the run
  Speaker speaker_;
  std::string job_;
  PrinterPort printer_;
  KeyFeeder feeder_;  // the named parameters' keys
};

// The title bar (and X input methods) take text in the character type of
// the locale: a UTF-8 one, whose single-byte classes are those of "C". FALSE
// when there is none.
bool UseUtf8CharacterType() {
  auto utf8 = [] { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; };
  if (std::setlocale(LC_CTYPE, "") && utf8()) return true;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") && utf8()) return true;
  std::setlocale(LC_CTYPE, "C");
  return false;
}

// The largest whole scale whose window fits the display's usable area (at
// least 1); nullopt when the display does not say.
std::optional<int> ScaleThatFits() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return std::nullopt;
  return std::max(1,
                  std::min(usable.w / platform::kScreenWidth, usable.h / platform::kScreenHeight));
}

// The window's scale: --scale N, capped (and said so) where it would not fit
// the display; by default the largest that fits, at most 3.
// The message for a capped scale goes into note.
int ChooseScale(int asked, std::string& note) {
  const std::optional<int> fits = ScaleThatFits();
  if (asked <= 0) return std::min(fits.value_or(1), kMaxDefaultScale);
  if (fits && asked > *fits) {
    note = "--scale " + std::to_string(asked) + " does not fit the display (" +
           std::to_string(*fits) + " is the largest that does); using " + std::to_string(*fits);
    return *fits;
  }
  return asked;
}

// A display named in the environment may be slow to accept its first
// connection (a display server that is still starting): it is tried again
// for this long before the program says there is none.
constexpr Clock::duration kDisplayPatience = std::chrono::seconds(5);
constexpr int kDisplayRetryMs = 100;

bool DisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// Starts SDL's video on a real display; says why not and returns FALSE when
// there is none.
bool StartVideo() {
  const auto giveUp = Clock::now() + kDisplayPatience;
  for (;;) {
    bool started;
    {
      // Display libraries that find no display say so on standard error as
      // well; the one line below is enough.
      QuietStdErr quiet;
      started = SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    // Without a display SDL falls back to drivers that show nothing, unless
    // the user asked for one of them.
    const char* driver = started ? SDL_GetCurrentVideoDriver() : nullptr;
    const bool showsNothing =
        started && !std::getenv("SDL_VIDEODRIVER") && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (started && !showsNothing) return true;
    const std::string why = started ? "no display found" : SDL_GetError();
    SDL_Quit();
    if (!DisplayNamed() || Clock::now() >= giveUp) {
      ReportError("cannot open a window (" + why + "); use --headless to run without one");
      return false;
    }
    SDL_Delay(kDisplayRetryMs);
  }
}

// SDL's pieces, released whichever way the run ends.
struct Sdl {
  ~Sdl() {
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
  SDL_Window* window = nullptr;
};

}  // namespace

int RunWindow(const Options& options) {
  const bool utf8 = UseUtf8CharacterType();
  // The picture is drawn by the CPU into the window's own pixels (shared
  // memory on X11): a 16-colour screen that changes in small bands needs
  // no graphics driver, and the pixels are exactly the framebuffer's.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  // Before SDL starts, so that SDL's own handler passes errors on to it and
  // SDL puts it back when it ends: errors can still arrive while SDL closes
  // its connections.
  IgnoreErrorsAboutGoneWindows();
  if (!StartVideo()) return 1;
  Sdl sdl;
  std::string scaleNote;
  const int scale = ChooseScale(options.scale, scaleNote);
  sdl.window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                platform::kScreenWidth * scale, platform::kScreenHeight * scale,
                                SDL_WINDOW_RESIZABLE);
  if (!sdl.window || !SDL_GetWindowSurface(sdl.window)) {
    ReportError(std::string("cannot open a window (") + SDL_GetError() +
                "); use --headless to run without one");
    return 1;
  }
  SDL_StartTextInput();

  platform::Machine machine;
  WindowHost host(sdl.window, options, utf8);
  host.Attach(&machine);
  platform::ResetMachine(machine, &host);
  if (!scaleNote.empty()) host.Notice(scaleNote);
  host.Show(machine);
  app::RunConfig config = options.config;
  int status = 0;
  for (;;) {
    status = RunMainProgram(machine, config).status;
    if (!host.TakeLanguageSwitch()) break;
    // F7: the same values, and the figure drawn again when a Draw had been
    // made (or said again why it could not be), in the next language.
    NamedParameters values = CurrentParameters();
    // The new run starts from the defaults: only the others are typed.
    for (const tarveld::Parameter& p : tarveld::kParameters) {
      const std::uint16_t i = tarveld::Index(p.item);
      if (values.values[i] && winat::RowValue(tarveld::FormIndex(p.item)) == p.value)
        values.values[i].reset();
    }
    const curvelog::State log = curvelog::Save();  // (a Draw cut short by F7 too)
    values.draw = log.complete || log.recording || !log.refusal.empty();
    config.language = static_cast<app::Language>((static_cast<std::size_t>(config.language) + 1) %
                                                 texts::Languages().size());
    config.exact = exact::Save().enabled;
    platform::ResetMachine(machine, &host);
    host.StartAgain(config.language, values);
    host.Show(machine);
  }
  // The figures asked for are the last Draw's, written as the run ends (in
  // the language F7 left).
  Options ended = options;
  ended.config = config;
  if (!WriteFigures(ended)) status = 1;
  // A print job written nowhere makes the run a failed one.
  return host.PrintJobLost() ? 1 : status;
}

}  // namespace frontend

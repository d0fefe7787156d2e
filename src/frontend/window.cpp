#include "frontend/window.h"

#include <SDL.h>
#include <fcntl.h>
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
#include <vector>

#include "frontend/headless_host.h"
#include "frontend/png_output.h"
#include "frontend/printer.h"
#include "frontend/run.h"
#include "platform/encoding.h"
#include "platform/machine.h"
#include "platform/raster.h"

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
// The audio device is closed again this long after the last tone, so that
// an idle program keeps no audio thread busy.
constexpr Clock::duration kAudioLinger = std::chrono::seconds(3);
// A print job of many bytes keeps the window answering the desktop.
constexpr std::size_t kPrinterPumpBytes = 4096;

const char kTitle[] = "tarvel";

int MsUntil(Clock::time_point when) {
  const auto left = when - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  // Rounded up, so that the wait never ends just before the moment.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// Standard error goes nowhere while one of these lives.
class QuietStdErr {
 public:
  QuietStdErr() : saved_(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStdErr() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStdErr(const QuietStdErr&) = delete;
  QuietStdErr& operator=(const QuietStdErr&) = delete;

 private:
  int saved_;
};

// ---- Keys ----

struct ExtendedKey {
  SDL_Keycode sym;
  std::uint8_t scan;
};

constexpr ExtendedKey kExtendedKeys[] = {
    {SDLK_UP, platform::scan::kUp},         {SDLK_DOWN, platform::scan::kDown},
    {SDLK_LEFT, platform::scan::kLeft},     {SDLK_RIGHT, platform::scan::kRight},
    {SDLK_HOME, platform::scan::kHome},     {SDLK_END, platform::scan::kEnd},
    {SDLK_PAGEUP, platform::scan::kPgUp},   {SDLK_PAGEDOWN, platform::scan::kPgDn},
    {SDLK_INSERT, platform::scan::kIns},    {SDLK_DELETE, platform::scan::kDel},
    {SDLK_F1, platform::scan::kF1},         {SDLK_F2, platform::scan::kF1 + 1},
    {SDLK_F3, platform::scan::kF1 + 2},     {SDLK_F4, platform::scan::kF1 + 3},
    {SDLK_F5, platform::scan::kF1 + 4},     {SDLK_F6, platform::scan::kF1 + 5},
    {SDLK_F7, platform::scan::kF1 + 6},     {SDLK_F8, platform::scan::kF1 + 7},
    {SDLK_F9, platform::scan::kF1 + 8},     {SDLK_F10, platform::scan::kF1 + 9},
};

// The keypad's second labels, which it has while Num Lock is off.
constexpr ExtendedKey kKeypadKeys[] = {
    {SDLK_KP_8, platform::scan::kUp},     {SDLK_KP_2, platform::scan::kDown},
    {SDLK_KP_4, platform::scan::kLeft},   {SDLK_KP_6, platform::scan::kRight},
    {SDLK_KP_7, platform::scan::kHome},   {SDLK_KP_1, platform::scan::kEnd},
    {SDLK_KP_9, platform::scan::kPgUp},   {SDLK_KP_3, platform::scan::kPgDn},
    {SDLK_KP_0, platform::scan::kIns},    {SDLK_KP_PERIOD, platform::scan::kDel},
};

// The DOS key of a key press, for the keys that give no text. Printable
// characters come as text input instead, so that no key arrives twice and
// keyboard layouts and input methods are honoured.
std::optional<platform::Key> KeyOfPress(const SDL_Keysym& k) {
  for (const ExtendedKey& e : kExtendedKeys) {
    if (k.sym == e.sym) return platform::Key{0, e.scan};
  }
  if (!(k.mod & KMOD_NUM)) {
    for (const ExtendedKey& e : kKeypadKeys) {
      if (k.sym == e.sym) return platform::Key{0, e.scan};
    }
  }
  switch (k.sym) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return platform::Key{0x0D, 0};
    case SDLK_ESCAPE:
      return platform::Key{0x1B, 0};
    case SDLK_BACKSPACE:
      return platform::Key{0x08, 0};
    case SDLK_TAB:
      return platform::Key{0x09, 0};
    default:
      break;
  }
  if ((k.mod & KMOD_CTRL) && !(k.mod & KMOD_ALT) && k.sym >= SDLK_a && k.sym <= SDLK_z) {
    return platform::Key{static_cast<std::uint8_t>(k.sym - SDLK_a + 1), 0};
  }
  return std::nullopt;
}

// Typed text (a key, or what an input method committed) as Shift-JIS key
// bytes. A character that Shift-JIS cannot hold is dropped alone.
void TypeText(platform::Machine& m, std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // A stray byte is skipped on its own.
    const std::size_t n = std::max<std::size_t>(platform::Utf8CharLength(utf8.substr(i)), 1);
    if (lead >= 0x20 && lead < 0x7F) {
      m.PushKey({lead, 0});
    } else if (lead >= 0x80) {
      if (const auto sjis = platform::Utf8ToSjis(utf8.substr(i, n))) {
        for (const char b : *sjis) m.PushKey({static_cast<std::uint8_t>(b), 0});
      }
    }
    i += n;
  }
}

// ---- The speaker ----

// A square wave through the default audio device, opened at the first tone.
// Without a usable device the tone is silent.
class Speaker {
 public:
  Speaker() = default;
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;
  ~Speaker() {
    Close();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Start(std::uint32_t hz) {
    if (!Open()) return;
    SDL_LockAudioDevice(device_);
    hz_ = hz;
    on_ = true;
    SDL_UnlockAudioDevice(device_);
  }

  void Stop() {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    on_ = false;
    SDL_UnlockAudioDevice(device_);
    stoppedAt_ = Clock::now();
  }

  // When the device is to be closed; nullopt while it is closed or sounding.
  std::optional<Clock::time_point> CloseDue() const {
    if (device_ == 0 || on_) return std::nullopt;
    return stoppedAt_ + kAudioLinger;
  }

  void CloseIfDue() {
    if (const auto due = CloseDue(); due && Clock::now() >= *due) Close();
  }

 private:
  bool Open() {
    if (device_ != 0) return true;
    if (unavailable_) return false;
    // Sound libraries report a missing device at length on standard error;
    // a machine without sound simply beeps silently.
    QuietStdErr quiet;
    if (!subsystem_) {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        unavailable_ = true;
        return false;
      }
      subsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &Speaker::Fill;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have_, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
      unavailable_ = true;
      return false;
    }
    phase_ = 0;
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    on_ = false;
  }

  static void Fill(void* self, Uint8* stream, int length) {
    auto& s = *static_cast<Speaker*>(self);
    auto* out = reinterpret_cast<Sint16*>(stream);
    const int count = length / static_cast<int>(sizeof(Sint16));
    const double step = s.on_ && s.have_.freq > 0 ? static_cast<double>(s.hz_) / s.have_.freq : 0;
    for (int i = 0; i < count; ++i) {
      if (!s.on_) {
        out[i] = 0;
        continue;
      }
      out[i] = s.phase_ < 0.5 ? kAmplitude : -kAmplitude;
      s.phase_ += step;
      if (s.phase_ >= 1.0) s.phase_ -= 1.0;
    }
  }

  static constexpr Sint16 kAmplitude = 6000;
  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec have_{};
  bool subsystem_ = false;
  bool unavailable_ = false;
  // Shared with the audio thread, under the device lock.
  bool on_ = false;
  std::uint32_t hz_ = 0;
  double phase_ = 0;
  Clock::time_point stoppedAt_{};
};

// ---- The window ----

using Frame = decltype(platform::Machine::frame);

class WindowHost : public platform::Host {
 public:
  WindowHost(SDL_Window* window, const Options& options, bool utf8Titles)
      : window_(window),
        clockStart_(options.clock),
        started_(Clock::now()),
        utf8Titles_(utf8Titles),
        printer_(options.printer, [this](const std::string& note) { Note(note, true); }) {}

  void Attach(platform::Machine* machine) { machine_ = machine; }

  void IdleCheck(platform::Machine& m) override {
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
      Redraw(m);
      speaker_.CloseIfDue();
      const int wait = NextDeadlineMs(m);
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

  bool PrintJobLost() const { return printer_.JobLost(); }

  // Draws the frame now, whatever was shown before.
  void Show(platform::Machine& m) {
    repaint_ = true;
    lastPresent_ = Clock::time_point{};
    Redraw(m);
  }

 private:
  void Handle(platform::Machine& m, const SDL_Event& e) {
    lastEvent_ = Clock::now();
    switch (e.type) {
      case SDL_QUIT:
        throw platform::ProgramStop{0};
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F12) {
          if (e.key.repeat == 0) SaveScreenshot(m);
        } else if (const auto key = KeyOfPress(e.key.keysym)) {
          m.PushKey(*key);
        }
        break;
      case SDL_TEXTINPUT:
        TypeText(m, e.text.text);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED) {
          repaint_ = true;
        }
        break;
      default:
        break;
    }
  }

  void Drain(platform::Machine& m) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(m, e);
  }

  bool FramePending(const platform::Machine& m) const {
    return repaint_ || m.frameVersion != shownVersion_;
  }

  // Milliseconds to the next thing to do while waiting (a frame to draw, the
  // speaker to close); -1 when there is none.
  int NextDeadlineMs(const platform::Machine& m) const {
    int ms = -1;
    if (FramePending(m)) ms = MsUntil(lastPresent_ + kFrameInterval);
    if (const auto due = speaker_.CloseDue()) {
      const int close = MsUntil(*due);
      ms = ms < 0 ? close : std::min(ms, close);
    }
    return ms;
  }

  // Presents the framebuffer if it changed and a frame is due.
  void Redraw(platform::Machine& m) {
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
    while (first < last && std::equal(m.frame.begin() + first * kRow,
                                      m.frame.begin() + (first + 1) * kRow,
                                      shown_.begin() + first * kRow)) {
      ++first;
    }
    while (last > first && std::equal(m.frame.begin() + (last - 1) * kRow,
                                      m.frame.begin() + last * kRow,
                                      shown_.begin() + (last - 1) * kRow)) {
      --last;
    }
    if (first == last) return;
    if (!Present(m.frame, first, last, false)) repaint_ = true;
    lastPresent_ = now;
  }

  // Draws framebuffer rows [first, last) into the window at the largest
  // whole scale that fits it, nearest-neighbour, and shows them; with whole
  // TRUE also the border around the picture. FALSE when the window had no
  // surface to draw on.
  bool Present(const Frame& frame, int first, int last, bool whole) {
    std::copy(frame.begin() + first * platform::kScreenWidth,
              frame.begin() + last * platform::kScreenWidth,
              shown_.begin() + first * platform::kScreenWidth);
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    Layout(surface->w, surface->h);
    // Other pixel formats get the picture in ARGB8888 first, then converted.
    const bool direct = surface->format->BytesPerPixel == 4;
    std::array<Uint32, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const Rgb& c = kVgaPalette[i];
      colours[i] = direct ? SDL_MapRGB(surface->format, c.r, c.g, c.b)
                          : 0xFF000000u | static_cast<Uint32>(c.r) << 16 |
                                static_cast<Uint32>(c.g) << 8 | c.b;
    }
    const int width = std::min(platform::kScreenWidth * scale_, surface->w - originX_);
    const int height = std::min(last * scale_, surface->h - originY_) - first * scale_;
    if (width <= 0 || height <= 0) return true;
    if (!direct) staging_.resize(static_cast<std::size_t>(width) * height);
    if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    for (int y = 0; y < height; ++y) {
      const int sy = first + y / scale_;
      Uint32* out = direct ? reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                                       (originY_ + first * scale_ + y) *
                                                           surface->pitch) +
                                 originX_
                           : staging_.data() + static_cast<std::size_t>(y) * width;
      if (y % scale_ != 0) {
        // A repeated row: the one above it again.
        std::memcpy(out, direct ? reinterpret_cast<Uint8*>(out) - surface->pitch
                                : reinterpret_cast<Uint8*>(out - width),
                    static_cast<std::size_t>(width) * 4);
        continue;
      }
      const std::uint8_t* src = frame.data() + sy * platform::kScreenWidth;
      for (int x = 0; x < width; ++x) out[x] = colours[src[x / scale_] & 15];
    }
    if (!direct) {
      SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, staging_.data(), width * 4,
                        surface->format->format,
                        static_cast<Uint8*>(surface->pixels) +
                            (originY_ + first * scale_) * surface->pitch +
                            originX_ * surface->format->BytesPerPixel,
                        surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    const SDL_Rect band{originX_, originY_ + first * scale_, width, height};
    if (whole) return SDL_UpdateWindowSurface(window_) == 0;
    return SDL_UpdateWindowSurfaceRects(window_, &band, 1) == 0;
  }

  // The picture's scale and place in a window of w x h pixels: the largest
  // whole scale that fits (at least 1), centred.
  void Layout(int w, int h) {
    scale_ = std::max(1, std::min(w / platform::kScreenWidth, h / platform::kScreenHeight));
    originX_ = std::max(0, (w - platform::kScreenWidth * scale_) / 2);
    originY_ = std::max(0, (h - platform::kScreenHeight * scale_) / 2);
  }

  // The input method shows what is being composed at the console cursor.
  void PlaceInputMethod(const platform::Machine& m) {
    const int column = m.console.column, row = m.console.row;
    if (column == imeColumn_ && row == imeRow_) return;
    imeColumn_ = column;
    imeRow_ = row;
    SDL_Rect cell{originX_ + column * platform::kCellWidth * scale_,
                  originY_ + row * platform::kCellHeight * scale_,
                  platform::kCellWidth * scale_, platform::kCellHeight * scale_};
    SDL_SetTextInputRect(&cell);
  }

  void SaveScreenshot(const platform::Machine& m) {
    const std::string path = FreshDatedName("tarvel", Now(), {".png"}) + ".png";
    std::string error;
    if (WriteScreenshot(path, m.frame, error)) {
      Note("screenshot saved as " + path, false);
    } else {
      Note("screenshot not saved: " + error, true);
    }
  }

  // Tells the user in the title bar, and on standard error when asked.
  void Note(const std::string& message, bool toStdErr) {
    if (toStdErr) ReportError(message);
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
  }

  SDL_Window* window_;
  platform::Machine* machine_ = nullptr;
  Frame shown_{};
  std::vector<Uint32> staging_;
  int scale_ = 1, originX_ = 0, originY_ = 0;
  std::uint64_t shownVersion_ = ~std::uint64_t{0};
  bool repaint_ = true;
  Clock::time_point lastPresent_{};
  Clock::time_point lastEvent_ = Clock::now();
  int imeColumn_ = -1, imeRow_ = -1;
  std::optional<platform::DateTime> clockStart_;
  Clock::time_point started_;
  bool utf8Titles_;
  Speaker speaker_;
  std::string job_;
  PrinterPort printer_;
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

int DefaultScale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  const int fits = std::min(usable.w / platform::kScreenWidth, usable.h / platform::kScreenHeight);
  return std::clamp(fits, 1, kMaxDefaultScale);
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
  bool started;
  {
    // Display libraries that find no display say so on standard error as
    // well; the one line below is enough.
    QuietStdErr quiet;
    started = SDL_Init(SDL_INIT_VIDEO) == 0;
  }
  if (!started) {
    ReportError(std::string("cannot open a window (") + SDL_GetError() +
          "); use --headless to run without one");
    SDL_Quit();
    return 1;
  }
  Sdl sdl;
  // Without a display SDL falls back to drivers that show nothing, unless
  // the user asked for one of them.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!std::getenv("SDL_VIDEODRIVER") && driver &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    ReportError("cannot open a window (no display found); use --headless to run without one");
    return 1;
  }
  const int scale = options.scale > 0 ? options.scale : DefaultScale();
  sdl.window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                platform::kScreenWidth * scale, platform::kScreenHeight * scale,
                                0);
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
  host.Show(machine);
  const int status = RunMainProgram(machine).status;
  // A print job written nowhere makes the run a failed one.
  return host.PrintJobLost() ? 1 : status;
}

}  // namespace frontend

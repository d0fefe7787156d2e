// The window's speaker: a square-wave tone on the SDL audio device.
#include "frontend/window_speaker.h"

#include "frontend/quiet_stderr.h"

namespace frontend {

namespace {

// The audio device is closed again this long after the last tone.
constexpr Speaker::Clock::duration kAudioLinger = std::chrono::seconds(3);
constexpr Sint16 kAmplitude = 6000;

}  // namespace

Speaker::~Speaker() {
  // The device goes first, because Fill reads this object for as long as the device is open. The
  // subsystem is given back only if Open took it.
  Close();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A call while a tone sounds only changes the pitch: phase_ carries over, so the wave goes on from
// where it was.
void Speaker::Start(std::uint32_t hz) {
  if (!Open()) return;
  SDL_LockAudioDevice(device_);
  hz_ = hz;
  on_ = true;
  SDL_UnlockAudioDevice(device_);
}

void Speaker::Stop() {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  on_ = false;
  SDL_UnlockAudioDevice(device_);
  // Fill does not read this field, so it is set outside the lock. A second Stop starts the linger
  // anew.
  stoppedAt_ = Clock::now();
}

std::optional<Speaker::Clock::time_point> Speaker::CloseDue() const {
  if (device_ == 0 || on_) return std::nullopt;
  return stoppedAt_ + kAudioLinger;
}

void Speaker::CloseIfDue() {
  if (const auto due = CloseDue(); due && Clock::now() >= *due) Close();
}

bool Speaker::Open() {
  if (device_ != 0) return true;
  // A failure is final: later tones return here without trying the device again.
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
  // SDL may settle on another rate and reports it in have_. Fill takes its step from that rate, so
  // the pitch stays the same.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have_, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    unavailable_ = true;
    return false;
  }
  phase_ = 0;
  // SDL opens a device paused; Fill is not called before this.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void Speaker::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  on_ = false;
}

void Speaker::Fill(void* self, Uint8* stream, int length) {
  auto& s = *static_cast<Speaker*>(self);
  auto* out = reinterpret_cast<Sint16*>(stream);
  const int count = length / static_cast<int>(sizeof(Sint16));
  // The share of a period that one sample covers: 1000 Hz at a rate of 48000 gives 1/48, so about
  // 24 samples high, then 24 low.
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

}  // namespace frontend

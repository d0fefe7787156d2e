// The window's speaker: the beep as a square wave through the default audio
// device, opened at the first tone and closed again a while after the last,
// so that an idle program keeps no audio thread busy. Without a usable
// device the tone is silent.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <optional>

namespace frontend {

class Speaker {
 public:
  using Clock = std::chrono::steady_clock;

  Speaker() = default;
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;
  ~Speaker();

  void Start(std::uint32_t hz);
  void Stop();

  // When the device is to be closed; nullopt while it is closed or sounding.
  std::optional<Clock::time_point> CloseDue() const;
  void CloseIfDue();

 private:
  bool Open();
  void Close();
  static void Fill(void* self, Uint8* stream, int length);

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

}  // namespace frontend

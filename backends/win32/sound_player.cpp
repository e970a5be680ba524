#include "backends/win32/sound_player.hpp"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/riff.hpp"
#include "run/backend_host.hpp"

namespace {
constexpr uint32_t header_bytes = 44;
constexpr uint64_t rate = 44100;
}  // namespace

bool SoundPlayer::open() {
  if (open_) return true;
  if (waveOutGetNumDevs() == 0) {
    std::fprintf(stderr, "zantrivo: warning: no sound device (no wave output device); the show runs silent\n");
    return false;
  }
  open_ = true;
  return true;
}

void SoundPlayer::loop(const int16_t* samples, int32_t count, int32_t first) {
  stop_pending_ = false;
  if (!open_ || !samples || count <= 0) return;
  hand_over();  // the old loop up to now
  std::vector<uint8_t>& image = images_[next_];
  next_ ^= 1;
  image.resize(header_bytes + 2 * size_t(count));
  wav_header(image.data(), uint32_t(2 * uint64_t(count)));
  if (first < 0 || first >= count) first = 0;
  uint8_t* data = image.data() + header_bytes;
  std::memcpy(data, samples + first, 2 * size_t(count - first));
  std::memcpy(data + 2 * size_t(count - first), samples, 2 * size_t(first));
  // A new sound replaces the one playing.
  if (!PlaySoundA(reinterpret_cast<LPCSTR>(image.data()), nullptr, SND_MEMORY | SND_ASYNC | SND_LOOP)) {
    std::fprintf(stderr, "zantrivo: warning: no sound (PlaySound failed); the show runs silent\n");
    open_ = false;
    playing_ = nullptr;
    return;
  }
  playing_ = reinterpret_cast<const int16_t*>(image.data() + header_bytes);
  count_ = count;
  start_ms_ = timeGetTime();
  handed_ = 0;
}

void SoundPlayer::stop() { stop_pending_ = open_ && playing_; }

void SoundPlayer::settle() {
  if (!stop_pending_) return;
  stop_pending_ = false;
  hand_over();
  PlaySoundA(nullptr, nullptr, 0);
  playing_ = nullptr;
}

void SoundPlayer::hand_over() {
  if (!playing_) return;
  const uint64_t due = uint64_t(uint32_t(timeGetTime() - start_ms_)) * rate / 1000;
  while (handed_ < due) {
    const uint64_t pos = handed_ % uint64_t(count_);
    const int32_t run = int32_t(std::min<uint64_t>(due - handed_, uint64_t(count_) - pos));
    sys_capture_audio(playing_ + pos, run);
    handed_ += uint64_t(run);
  }
}

void SoundPlayer::close() {
  if (!playing_) return;
  hand_over();
  PlaySoundA(nullptr, nullptr, 0);
  playing_ = nullptr;
  open_ = false;
}

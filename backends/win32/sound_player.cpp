/*
 * Plays a loop from a wave image built in memory and works out from the clock how many samples are
 * due to the captures. loop() and set_gain() call hand_over() before play(), because play() resets
 * the start time and count it reckons with. stop() just leaves a mark that settle() acts on, so a
 * loop() in between replaces the sound without a gap of silence.
 */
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
  // Has to precede assign(): playing_ points into shown_, whose samples are about to be
  // overwritten.
  hand_over();  // the old loop up to now
  shown_.assign(samples, samples + count);
  count_ = count;
  play(first < 0 || first >= count ? 0 : first);
}

bool SoundPlayer::play(int32_t offset) {
  std::vector<uint8_t>& image = images_[next_];
  next_ ^= 1;
  image.resize(header_bytes + 2 * size_t(count_));
  wav_header(image.data(), uint32_t(2 * uint64_t(count_)));
  auto* out = reinterpret_cast<int16_t*>(image.data() + header_bytes);
  for (int32_t i = 0; i < count_; ++i) {
    // Turned round: 4 samples from offset 3 are written as 3, 0, 1, 2.
    const int16_t s = shown_[size_t((offset + i) % count_)];
    out[i] = gain_ == 100 ? s : int16_t(s * gain_ / 100);
  }
  // A new sound replaces the one playing.
  if (!PlaySoundA(reinterpret_cast<LPCSTR>(image.data()), nullptr, SND_MEMORY | SND_ASYNC | SND_LOOP)) {
    std::fprintf(stderr, "zantrivo: warning: no sound (PlaySound failed); the show runs silent\n");
    open_ = false;
    playing_ = nullptr;
    return false;
  }
  playing_ = shown_.data();
  offset_ = offset;
  start_ms_ = timeGetTime();
  handed_ = 0;
  return true;
}

void SoundPlayer::set_gain(int percent) {
  gain_ = std::clamp(percent, 0, 100);
  if (!playing_ || stop_pending_) return;
  hand_over();
  // Offset 40000 with 10000 handed on, in a loop of 44100, restarts at 5900.
  play(int32_t((uint64_t(offset_) + handed_) % uint64_t(count_)));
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
  // The unsigned difference survives the clock's wrap to zero; 500 ms make 22050 samples due.
  const uint64_t due = uint64_t(uint32_t(timeGetTime() - start_ms_)) * rate / 1000;
  while (handed_ < due) {
    const uint64_t pos = (uint64_t(offset_) + handed_) % uint64_t(count_);
    // A run ends where the loop does: 300 due at position 44000 of 44100 go as 100, then 200 from
    // the start.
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

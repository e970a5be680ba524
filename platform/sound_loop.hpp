// The loop a backend plays (Backend::sound_loop_from): the samples, where
// playing stands, and the samples from there on, wrapping at the end. The
// headless backend, the SDL device's callback and seeking's stand-in keep
// it alike, so a seek hands over the very play position a whole run has.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

struct SoundLoop {
  const int16_t* samples = nullptr;  // the caller's; null when stopped
  int32_t count = 0;
  int32_t pos = 0;

  // From samples[first], or from the start when first is out of range.
  void start(const int16_t* s, int32_t n, int32_t first) {
    samples = s;
    count = n;
    pos = first >= 0 && first < n ? first : 0;
  }
  void stop() { samples = nullptr; }
  bool playing() const { return samples && count > 0; }

  // The next n samples into out, silence when stopped. Copied as bytes:
  // the caller's storage need not be an int16_t array.
  void read(void* out, int32_t n) {
    auto* to = static_cast<uint8_t*>(out);
    if (!playing()) {
      std::memset(to, 0, 2 * size_t(n));
      return;
    }
    const auto* from = reinterpret_cast<const uint8_t*>(samples);
    for (int32_t done = 0; done < n;) {
      const int32_t run = std::min(n - done, count - pos);
      std::memcpy(to + 2 * size_t(done), from + 2 * size_t(pos), 2 * size_t(run));
      done += run;
      pos += run;
      if (pos == count) pos = 0;
    }
  }
  // On by n samples, unread.
  void skip(int32_t n) {
    if (playing()) pos = int32_t((int64_t{pos} + n) % count);
  }
};

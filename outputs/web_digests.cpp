#include "outputs/web_digests.hpp"

#include <algorithm>
#include <cstdio>

#include "os/web/host.hpp"
#include "platform/backend.hpp"
#include "platform/riff.hpp"

void WebDigests::begin(int64_t presentations, const std::string& keys) {
  std::printf("# %lld presentations of a headless run with keys: %s\n", (long long)presentations,
              keys.empty() ? "none" : keys.c_str());
  // The run's sound is kept whole: room for it once (up to a few cycles'
  // worth) rather than copies as it grows.
  sound_.reserve(size_t(std::clamp<int64_t>(presentations, 0, 20000)) * size_t(headless_samples_per_presentation));
  start_ms_ = host_busy_ms();
}

void WebDigests::frame(const uint32_t* pixels, int32_t w, int32_t h) {
  const double t0 = host_now();
  const std::string hex = sha256_rgb_hex(pixels, size_t(w) * size_t(h));
  all_.add(hex.data(), hex.size());
  // Numbered by presentation: a run with --start begins past 1.
  ++count_;
  std::printf("%lld %s\n", (long long)(sys_presentations() + 1), hex.c_str());
  digest_ms_ += host_now() - t0;
  host_progress(int32_t(count_), pixels, w, h);
}

void WebDigests::audio(const int16_t* samples, int32_t count) {
  const double t0 = host_now();
  sound_.insert(sound_.end(), samples, samples + count);
  digest_ms_ += host_now() - t0;
}

bool WebDigests::finish(int) {
  const double t0 = host_now();
  uint8_t header[44];
  wav_header(header, uint32_t(sound_.size() * 2));
  Sha256 wav;
  wav.add(header, sizeof header);
  wav.add(sound_.data(), sound_.size() * 2);
  const std::string hex = wav.hex();
  all_.add(hex.data(), hex.size());
  std::printf("wav %s\nall %s\n", hex.c_str(), all_.hex().c_str());
  std::fflush(stdout);
  digest_ms_ += host_now() - t0;
  // Time spent in the module less the digests' work (hashing, keeping the
  // sound): the show and the virtual backend alone, as a native headless
  // run without captures measures it.
  const double show_ms = host_busy_ms() - start_ms_ - digest_ms_;
  char line[160];
  std::snprintf(line, sizeof line, "%lld presentations, %.3f ms a presentation (the digests %.3f ms more)",
                (long long)count_, count_ ? show_ms / double(count_) : 0.0,
                count_ ? digest_ms_ / double(count_) : 0.0);
  host_report(line);
  return true;
}

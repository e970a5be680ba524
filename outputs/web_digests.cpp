#include "outputs/web_digests.hpp"

#include <algorithm>
#include <cstdio>

#include "os/web/host.hpp"
#include "platform/backend.hpp"
#include "platform/riff.hpp"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace {
// The pixels as the RGB bytes the digests are of; `out` has room for four
// bytes more, which a last group of four pixels overwrites.
void to_rgb(const uint32_t* pixels, size_t count, uint8_t* out) {
  size_t i = 0;
#if defined(__wasm_simd128__)
  for (; i + 4 <= count; i += 4, out += 12) {
    const v128_t v = wasm_v128_load(pixels + i);
    wasm_v128_store(out, wasm_i8x16_shuffle(v, v, 2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, 3, 7, 11, 15));
  }
#endif
  for (; i < count; ++i, out += 3) {
    out[0] = uint8_t(pixels[i] >> 16);
    out[1] = uint8_t(pixels[i] >> 8);
    out[2] = uint8_t(pixels[i]);
  }
}
}  // namespace

void WebDigests::begin(int64_t presentations, const std::string& keys) {
  std::printf("# %lld presentations of a headless run with keys: %s\n", (long long)presentations,
              keys.empty() ? "none" : keys.c_str());
  // The page's lines come after the heading.
  page_hashes_ = host_hashes() != 0;
  if (page_hashes_) std::fflush(stdout);
  // The run's sound is kept whole: room for it once (up to a few cycles'
  // worth) rather than copies as it grows.
  sound_.reserve(size_t(std::clamp<int64_t>(presentations, 0, 20000)) * size_t(headless_samples_per_presentation));
  start_ms_ = host_busy_ms();
}

void WebDigests::frame(const uint32_t* pixels, int32_t w, int32_t h) {
  const double t0 = host_now();
  // Numbered by presentation: a run with --start begins past 1.
  const int64_t number = sys_presentations() + 1;
  ++count_;
  const size_t n = size_t(w) * size_t(h);
  if (page_hashes_) {
    rgb_.resize(3 * n + 4);
    to_rgb(pixels, n, rgb_.data());
    host_digest(rgb_.data(), int32_t(3 * n), int32_t(number));
  } else {
    const std::string hex = sha256_rgb_hex(pixels, n);
    all_.add(hex.data(), hex.size());
    std::printf("%lld %s\n", (long long)number, hex.c_str());
  }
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
  if (page_hashes_) {
    host_digests_end(hex.c_str());
  } else {
    all_.add(hex.data(), hex.size());
    std::printf("wav %s\nall %s\n", hex.c_str(), all_.hex().c_str());
    std::fflush(stdout);
  }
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

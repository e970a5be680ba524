// The page's deterministic mode (index.html?headless&frames=N&keys=...):
// the headless backend runs the show, and this sink writes on standard
// output, which the page shows, what the native golden digest files hold:
// a heading, "P <sha256>" for the RGB bytes of every presentation, then
// "wav <sha256>" of the whole WAV file the run's --wav would have written
// and "all <sha256>" of the list. It also reports the time the show itself
// took, without the digests' work, for comparing the wasm build with the native.
// Where the page has Web Crypto the frames' digests are its work, on
// another thread: hashing in the module slowed the show's own work by a
// tenth (its caches), and the digests came to thirteen times that work.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "outputs/sha256.hpp"
#include "run/system.hpp"

class WebDigests final : public CaptureSink {
 public:
  // Writes the heading; `keys` as given, empty for none.
  void begin(int64_t presentations, const std::string& keys);
  void frame(const uint32_t* pixels, int32_t w, int32_t h) override;
  void audio(const int16_t* samples, int32_t count) override;
  bool finish(int status) override;

 private:
  int64_t count_ = 0;
  double start_ms_ = 0, digest_ms_ = 0;
  std::vector<int16_t> sound_;
  std::vector<uint8_t> rgb_;
  bool page_hashes_ = false;
  Sha256 all_;
};

// Start-up audio over real headless runs: the 96 instrument pictures, the
// sound each presentation plays, and the first bars.
#include <gtest/gtest.h>

#include <vector>

#include "audio/winsnd.hpp"
#include "raster/numeric.hpp"
#include "show_harness.hpp"

namespace {
// Keeps the samples handed over at each presentation and a digest of
// chosen frames.
class AudioLog : public CaptureSink {
 public:
  std::vector<std::vector<int16_t>> chunks;  // one per presentation, from 1
  std::vector<uint64_t> digests;             // every presentation's pixels
  void audio(const int16_t* s, int32_t n) override { pending_.insert(pending_.end(), s, s + n); }
  void frame(const uint32_t* pixels, int32_t w, int32_t h) override {
    chunks.push_back(pending_);
    pending_.clear();
    uint64_t d = 0xCBF29CE484222325ull;
    for (int32_t i = 0; i < w * h; ++i) d = (d ^ pixels[i]) * 0x100000001B3ull;
    digests.push_back(d);
  }

 private:
  std::vector<int16_t> pending_;
};

std::vector<int16_t> start_up_noise() {
  rand15_seed(1);
  std::vector<int16_t> out;
  for (int i = 0; i < 44100; ++i) out.push_back(int16_t((random_int30() & 511) - 255));
  return out;
}
}  // namespace

TEST(ShowMusic, EachPresentationPlays882SamplesFromThePlayPosition) {
  const std::vector<int16_t> noise = start_up_noise();
  AudioLog log;
  ASSERT_EQ(run_show(headless_options(100), &log), 0);
  ASSERT_EQ(log.chunks.size(), 100u);
  for (const auto& c : log.chunks) ASSERT_EQ(c.size(), 882u);
  // The start-up frame and the 96 instrument frames hear the noise loop,
  // wrapping at 44 100.
  const size_t startup = size_t(show_startup_presentations);
  for (size_t p = 0; p < startup; ++p)
    for (size_t j = 0; j < 882; ++j)
      ASSERT_EQ(log.chunks[p][j], noise[(p * 882 + j) % 44100]) << "presentation " << p + 1 << " sample " << j;
  // The first bar is replaced before anything presents it; scene one's set-up
  // starts the second bar at its sample 0 for the first presentation after
  // the start-up.
  const int16_t* bar = winsnd_samples(g_show.sound_out.get());
  for (size_t p = startup; p < 100; ++p)
    for (size_t j = 0; j < 882; ++j)
      ASSERT_EQ(log.chunks[p][j], bar[(p - startup) * 882 + j]) << "presentation " << p + 1;
  EXPECT_NE(log.chunks[startup], log.chunks[startup - 1]);
  EXPECT_EQ(g_show.music->instruments->count, 96);
  EXPECT_EQ(g_show.music->counter, 1);  // the second bar's tick is the first counted
}

TEST(ShowMusic, InstrumentFramesAsCheckedIndependently) {
  // Digests of presentations that tools/check_startup.py matched pixel for
  // pixel against its own synthesis and drawing.
  AudioLog log;
  ASSERT_EQ(run_show(headless_options(show_startup_presentations), &log), 0);
  ASSERT_EQ(int64_t(log.digests.size()), show_startup_presentations);
  const std::pair<int, uint64_t> frames[] = {
      {2, 0x90979195d1b19f78ull},  {37, 0xf1244b9dda42ed4eull}, {50, 0x88e307970f8a0485ull},
      {77, 0x668cf5d56b8b1b1aull}, {97, 0xb4b3a1c2654bb40dull}};
  for (auto [p, d] : frames) EXPECT_EQ(log.digests[size_t(p) - 1], d) << "presentation " << p;
}

TEST(ShowMusic, MuteCapturesNothing) {
  AudioLog log;
  PlatformOptions o = headless_options(5);
  o.mute = true;
  ASSERT_EQ(run_show(o, &log), 0);
  for (const auto& c : log.chunks) EXPECT_TRUE(c.empty());
}

// A long headless run: 200 000 presentations (about an hour and six
// minutes of the show at 50 frames a second). Memory must stay flat once
// the show has started, nothing may be printed, and a second run must give
// the same pictures and sound. Too slow for the sanitizer build, which
// leaves it out.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "show_harness.hpp"

namespace {
constexpr int64_t soak_presentations = 200000;
constexpr int64_t settled = 10000;  // start-up and two cycles are behind

int64_t resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6));
  return -1;
}

// Every sample and every 50th frame, FNV-1a: enough to tell two runs apart.
class SoakSink : public CaptureSink {
 public:
  void frame(const uint32_t* pixels, int32_t w, int32_t h) override {
    if (++count_ % 50 == 0)
      for (int32_t i = 0; i < w * h; ++i) mix(pixels[i]);
    if (count_ == settled) rss_settled = resident_kib();
    if (count_ == soak_presentations) rss_end = resident_kib();
  }
  void audio(const int16_t* s, int32_t n) override {
    for (int32_t i = 0; i < n; ++i) mix(uint16_t(s[i]));
  }
  uint64_t digest = 0xCBF29CE484222325ull;
  int64_t rss_settled = -1, rss_end = -1;

 private:
  void mix(uint32_t v) { digest = (digest ^ v) * 0x100000001B3ull; }
  int64_t count_ = 0;
};
}  // namespace

TEST(Soak, TwoHundredThousandPresentationsFlatAndRepeatable) {
  SoakSink first, second;
  testing::internal::CaptureStdout();
  EXPECT_EQ(run_show(headless_options(soak_presentations), &first), 0);
  EXPECT_EQ(run_show(headless_options(soak_presentations), &second), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // no report, no diagnostic
  ASSERT_GT(first.rss_settled, 0);
  EXPECT_LT(first.rss_end - first.rss_settled, 1024) << first.rss_settled << " KiB, then " << first.rss_end;
  EXPECT_LT(second.rss_end - second.rss_settled, 1024);
  EXPECT_EQ(first.digest, second.digest);
  std::printf("soak: resident %lld KiB after %lld presentations, %lld KiB after %lld\n",
              (long long)first.rss_settled, (long long)settled, (long long)first.rss_end,
              (long long)soak_presentations);
}

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "audio/sound.hpp"
#include "audio/synth.hpp"
#include "rand_draws.hpp"
#include "raster/numeric.hpp"

namespace {
// Over the values as 32-bit numbers, as the bank was once kept.
uint64_t fnv(const Instrument* p, uint64_t h) {
  for (int32_t i = 0; i < p->count; ++i) h = (h ^ uint32_t(int32_t(p->values[size_t(i)]))) * 0x100000001B3ull;
  return h;
}
}  // namespace

// The bank as start-up builds it (each instrument faded once more after its
// recipe), from the seeded generator after the seven discarded draws.
TEST(Synth, BankOrderLengthsDrawsAndDigest) {
  rand15_seed(1158689141u);
  rand15();
  for (int i = 0; i < 3; ++i) random_int30();
  const uint32_t seeded = rand15_state();

  std::vector<int32_t> lengths;
  std::vector<uint32_t> state_after;
  std::vector<int32_t> peaks;
  uint64_t h = 0xCBF29CE484222325ull;
  int64_t total = 0;
  synth_build_bank([&](std::unique_ptr<Instrument> p) {
    peaks.push_back(p->peak);
    lengths.push_back(p->count);
    state_after.push_back(rand15_state());
    h = fnv(p.get(), h);
    total += p->count;
    // The markers: the first index of each extreme.
    const int16_t* v = p->values.get();
    const int16_t* hi = std::max_element(v, v + p->count);
    const int16_t* lo = std::min_element(v, v + p->count);
    EXPECT_EQ(p->max_index, hi - v) << "instrument " << lengths.size() - 1;
    EXPECT_EQ(p->min_index, lo - v) << "instrument " << lengths.size() - 1;
  });
  ASSERT_EQ(lengths.size(), 96u);
  EXPECT_EQ(total, 3307500);
  const std::pair<int, int32_t> groups[] = {{24, 22050}, {12, 22050}, {12, 22050}, {12, 11025},
                                            {12, 44100}, {12, 88200}, {12, 44100}};
  size_t at = 0;
  for (auto [n, length] : groups)
    for (int i = 0; i < n; ++i, ++at) EXPECT_EQ(lengths[at], length) << "instrument " << at;

  // Only the noise of groups 2, 3 and 4 draws.
  EXPECT_EQ(draws_between(seeded, state_after[23]), 0);
  EXPECT_EQ(draws_between(state_after[23], state_after[35]), 4396);
  EXPECT_EQ(draws_between(state_after[35], state_after[47]), 28087);
  EXPECT_EQ(draws_between(state_after[47], state_after[59]), 198468);
  EXPECT_EQ(state_after[95], state_after[59]);
  EXPECT_EQ(draws_between(1158689141u, state_after[95]), 230958);

  // Normalization peaks before the finishing fade: the positive extreme
  // may land one below the peak, a negative one on it.
  const std::pair<int, int32_t> peak_cases[] = {{0, 32000}, {23, 4400}, {24, 30000}, {35, 27800},
                                                {72, 22400}, {83, 18000}, {84, 5200}, {95, 1900}};
  for (auto [i, peak] : peak_cases) {
    EXPECT_LE(peaks[size_t(i)], peak) << i;
    EXPECT_GE(peaks[size_t(i)], peak - 1) << i;
  }

  // Every sample of the bank, as the independent computation in
  // tools/check_startup.py makes it: the digest of its values in 32 bits,
  // so each one fits in the 16 the bank keeps.
  EXPECT_EQ(h, 0xbf3acd713002a05bull);
}

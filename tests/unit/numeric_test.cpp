/*
 * Holds the integer sine table, the random generators and the packed RGB arithmetic to exact
 * values. The rand15 functions and random_int30 share one global state, so their tests seed it
 * first, while random_next works on a record passed to it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "raster/numeric.hpp"

TEST(SineTable, SampleEntriesAndSymmetry) {
  const std::pair<int, int> cases[] = {{0, 0},        {1, 201},      {2, 402},    {64, 12539},
                                       {128, 23170},  {129, 23312},  {183, 29535}, {255, 32766},
                                       {256, 32766},  {384, 23027},  {511, 0},    {512, 0},
                                       {513, -201},   {768, -32766}, {1023, 0}};
  for (auto [k, v] : cases) EXPECT_EQ(sine_table[k], v) << "entry " << k;
  // The mirror lies between entries 255 and 256, not on an entry, so both hold 32766 and entry 511
  // repeats entry 0. The sine formula is therefore checked for the first quarter only.
  for (int k = 0; k < 256; ++k) EXPECT_EQ(sine_table[256 + k], sine_table[255 - k]);
  for (int k = 0; k < 512; ++k) EXPECT_EQ(sine_table[512 + k], -sine_table[k]);
  for (int k = 0; k < 256; ++k) {
    // The explicit list above pins these two entries, to 23312 and 29535, in place of the formula.
    if (k == 129 || k == 183) continue;
    EXPECT_EQ(sine_table[k], std::lround(32767 * std::sin(2 * M_PI * k / 1024))) << k;
  }
  for (int16_t v : sine_table) EXPECT_LE(std::abs(v), 32766);
}

TEST(Rand15, KnownSequences) {
  rand15_seed(1);
  EXPECT_EQ(rand15(), 41);
  EXPECT_EQ(rand15(), 18467);
  EXPECT_EQ(rand15(), 6334);
  for (int round = 0; round < 2; ++round) {
    rand15_seed(1158689141u);
    EXPECT_EQ(rand15(), 4728);
    EXPECT_EQ(rand15(), 3068);
    EXPECT_EQ(rand15(), 32553);
  }
}

TEST(Rand15, FillGivesTheValuesAndTheStateOfSingleDraws) {
  for (int32_t n : {0, 1, 7, 15, 16, 17, 24, 1001}) {
    rand15_seed(987654321u);
    std::vector<int32_t> want;
    for (int32_t i = 0; i < n; ++i) want.push_back(rand15());
    const uint32_t state = rand15_state();
    rand15_seed(987654321u);
    // The extra last element holds -1, a value no draw returns, so a fill that writes past n shows
    // up.
    std::vector<int32_t> got(size_t(n) + 1, -1);
    rand15_fill(got.data(), n);
    EXPECT_EQ(got.back(), -1) << n;
    got.pop_back();
    EXPECT_EQ(got, want) << n;
    EXPECT_EQ(rand15_state(), state) << n;
  }
}

TEST(Rand15, Int30JoinsTwoDrawsHighFirst) {
  rand15_seed(1);
  // The first draw fills bits 15 to 29 and the second the low fifteen: 41 * 32768 + 18467 =
  // 1361955.
  EXPECT_EQ(random_int30(), (41 << 15) | 18467);
  rand15_seed(12345);
  for (int i = 0; i < 10000; ++i) {
    const int32_t v = random_int30();
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 1 << 30);
  }
}

TEST(Random, RecordSequences) {
  auto r = random_new();
  EXPECT_EQ(random_next(r.get()), 11719879u);
  EXPECT_EQ(random_next(r.get()), 14155679u);
  auto d = random_new();
  d->counter = 0x6789ABCD;
  EXPECT_EQ(random_next(d.get()), 524021u);
  EXPECT_EQ(random_next(d.get()), 8792518u);
  EXPECT_EQ(random_next(nullptr), 0u);
}

TEST(Rgb, ChannelArithmetic) {
  // Channels are clamped one by one with no carry between them: 0x80 + 0x80 stops at 0xFF.
  // Averages round down, so 0x01 with 0x00 gives 0. Only the low byte of a grey counts: 0x110 adds
  // 0x10.
  struct Case { uint32_t got, want; } cases[] = {
      {rgb_add(0x80FF10, 0x808080), 0xFFFF90},
      {rgb_sub(0x201040, 0x302000), 0x000040},
      {rgb_average(0xFF0001, 0x010000), 0x800000},
      {rgb_average(0xFFFFFF, 0xFFFFFF), 0xFFFFFF},  // unlike the compositing average
      {rgb_average(0x010101, 0x000000), 0},
      {rgb_add_grey(0x102030, 511), 0xFFFFFF},
      {rgb_add_grey(0x102030, 0x110), 0x203040},
      {rgb_add(0xFF000000, 0x01000000), 0},  // the top byte is ignored
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "effects/sine_terms.hpp"

namespace {
// The scheme as first written: one chain of phases stepped point by point.
std::vector<int32_t> chained(int32_t n, int32_t cx, int32_t cy, SinePair a1, SinePair a2, SinePair a3,
                             SinePair m1, SinePair m2, SinePair m3, SinePair s1, SinePair s2, SinePair s3) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < n; ++i) {
    out.push_back(sine_term_sum(cx, m1.x, a1.x, m2.x, a2.x, m3.x, a3.x));
    out.push_back(sine_term_sum(cy, m1.y, a1.y, m2.y, a2.y, m3.y, a3.y));
    sine_pair_step(a1, s1);
    sine_pair_step(a2, s2);
    sine_pair_step(a3, s3);
  }
  return out;
}
}  // namespace

// Every count around the eight-point blocks, with phases, steps, amplitudes
// and centres that wrap 32 bits: the same points as the chained steps.
TEST(SineTerms, PointsEqualTheChainedSteps) {
  uint32_t seed = 2024;
  auto next = [&] { return int32_t(seed = seed * 1103515245u + 12345u); };
  auto pair = [&] { return SinePair{next(), next()}; };
  for (int32_t n = 0; n <= 37; ++n)
    for (int round = 0; round < 3; ++round) {
      const SinePair a1{next() & 1023, next() & 1023}, a2 = pair(), a3{n, -n};
      const SinePair m1 = pair(), m2{128, 64}, m3 = pair(), s1 = pair(), s2{-3, 7}, s3 = pair();
      const int32_t cx = next(), cy = 128;
      std::vector<int32_t> got(size_t(2 * n) + 1, 77);
      sine_terms_points(got.data(), n, cx, cy, a1, a2, a3, m1, m2, m3, s1, s2, s3);
      EXPECT_EQ(got.back(), 77) << "wrote past point " << n;  // nothing past the last point
      got.pop_back();
      ASSERT_EQ(got, chained(n, cx, cy, a1, a2, a3, m1, m2, m3, s1, s2, s3)) << "n " << n;
    }
}

// Counts past the 256-point slices, and steps of every kind: odd, even
// with each power of two up to 1024 in common with the table (0 and 512
// among them), negative and far beyond the table.
TEST(SineTerms, LongRunsAndEveryKindOfStep) {
  const int32_t steps[] = {1, -1, 7, -20, 4, 12, 16, 32, 37, 48, 64, 96, 512, 0, 1024 * 5 + 24, -1024 * 7 - 8};
  uint32_t seed = 77;
  auto next = [&] { return int32_t(seed = seed * 1103515245u + 12345u); };
  for (int32_t n : {255, 256, 257, 600, 2048})
    for (size_t k = 0; k < std::size(steps); ++k) {
      const SinePair s1{steps[k], steps[(k + 3) % std::size(steps)]};
      const SinePair s2{steps[(k + 5) % std::size(steps)], steps[(k + 8) % std::size(steps)]};
      const SinePair s3{next(), steps[(k + 11) % std::size(steps)]};
      const SinePair a1{next(), next()}, a2{next() & 1023, next()}, a3{next(), next() & 1023};
      const SinePair m1{128, 32}, m2{next(), 64}, m3{16, next()};
      const int32_t cx = 128, cy = next();
      const std::vector<int32_t> want = chained(n, cx, cy, a1, a2, a3, m1, m2, m3, s1, s2, s3);
      std::vector<int32_t> got(size_t(2 * n) + 1, 77);
      sine_terms_points(got.data(), n, cx, cy, a1, a2, a3, m1, m2, m3, s1, s2, s3);
      EXPECT_EQ(got.back(), 77) << "wrote past point " << n;
      got.pop_back();
      ASSERT_EQ(got, want) << "n " << n << ", step " << steps[k];
      // The heights alone, every third word: the others stay as they were.
      std::vector<int32_t> heights(size_t(3 * n), 5);
      sine_terms_axis(heights.data() + 1, 3, n, cy, a1.y, a2.y, a3.y, m1.y, m2.y, m3.y, s1.y, s2.y, s3.y);
      for (int32_t i = 0; i < n; ++i) {
        ASSERT_EQ(heights[size_t(3 * i + 1)], want[size_t(2 * i + 1)]) << "n " << n << ", point " << i;
        ASSERT_EQ(heights[size_t(3 * i)], 5);
        ASSERT_EQ(heights[size_t(3 * i + 2)], 5);
      }
    }
}

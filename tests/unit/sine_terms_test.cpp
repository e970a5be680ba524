#include <gtest/gtest.h>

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

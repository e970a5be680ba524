/*
 * Checks the sample_* functions, which work on a buffer of 32-bit values with a count of used
 * slots and a capacity of allocated ones. Tables of cases build a buffer with make, apply an
 * operation and read the counted part back with values; where a spare slot past the count matters,
 * a test looks at elements directly. Ramps are checked twice, against listed results and against
 * literal_ramp, a plain 64-bit model of the stepping. Refused arguments must leave the buffer as
 * it was, and sums and products wrap in 32 bits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include "audio/instrument.hpp"
#include "audio/sample.hpp"

namespace {
// Writes elements directly, so setup does not depend on sample_set. A short list still leaves the
// 32 slots of a new buffer allocated, and later tests use the spare ones past the count.
std::unique_ptr<Sample> make(const std::vector<int32_t>& values) {
  auto s = sample_new();
  sample_set_count(s.get(), int32_t(values.size()));
  for (size_t i = 0; i < values.size(); ++i) s->elements[i] = values[i];
  return s;
}

// Stops at count, so a stray write into a spare slot does not show here.
std::vector<int32_t> values(const Sample* s) {
  return std::vector<int32_t>(s->elements.begin(), s->elements.begin() + s->count);
}

// The ramp exactly as its stepping rule reads, one step at a time.
std::vector<int32_t> literal_ramp(int32_t first, int32_t start, int32_t last, int32_t end) {
  // Only the indices are exchanged; start then belongs to the lower index, whichever way the
  // caller named them.
  if (first > last) std::swap(first, last);
  // 64 bits are needed: from INT32_MIN to INT32_MAX the difference is 4294967295.
  const int64_t n = int64_t{last} - first, diff = int64_t{end} - start;
  const int64_t d = diff < 0 ? -diff : diff, s = diff > 0 ? 1 : (diff < 0 ? -1 : 0);
  int64_t v = start;
  std::vector<int32_t> out;
  // Without this return, n = 0 with d of 2 or more would enter the steep branch, where taking n
  // from e never ends the while loop.
  if (n == 0) return {start};
  if (n > d) {
    // Shallow slope: the value moves by at most one per index. For 0 to 3 over n = 10, e runs 5,
    // 2, then -1, which becomes 9 and lifts the value to 1 at index 2.
    int64_t e = n >> 1;
    for (int64_t i = 0; i <= n; ++i) {
      out.push_back(int32_t(v));
      e -= d;
      if (e <= 0) {
        e += n;
        v += s;
      }
    }
  } else {
    // Steep slope: several unit steps per index. For 0 to 10 over n = 4, e starts at 5 and two
    // steps take it to -3, giving 2; adding d makes it 7 for the next index. Starting at half of d
    // makes the first rise a short one, so the ramp ends at 9 and not at 10.
    int64_t e = d >> 1;
    for (int64_t i = 0; i <= n; ++i) {
      out.push_back(int32_t(v));
      while (e > 0) {
        v += s;
        e -= n;
      }
      e += d;
    }
  }
  return out;
}
}  // namespace

TEST(Sample, NewBufferAndCapacityRules) {
  auto s = sample_new();
  EXPECT_EQ(s->count, 0);
  EXPECT_EQ(s->capacity, 32);
  EXPECT_EQ(s->elements.size(), 32u);
  EXPECT_EQ(sample_get(s.get(), 0), 0);  // allocated, but not counted

  // Growing by set_count is exact, never doubled, and zero-filled.
  sample_set_count(s.get(), 100);
  EXPECT_EQ(s->capacity, 100);
  EXPECT_EQ(values(s.get()), std::vector<int32_t>(100, 0));

  // Lowering the count clears nothing; raising it again brings values back.
  for (int32_t i = 0; i < 10; ++i) sample_set(s.get(), i, i + 1);
  sample_set_count(s.get(), 5);
  sample_set_count(s.get(), 10);
  EXPECT_EQ(values(s.get()), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  // Reallocation keeps only the counted values.
  sample_set_count(s.get(), 5);
  // 50 slots would hold all ten old values, so the zeros seen afterwards prove that what lay past
  // the count was dropped, not merely cut off by the new size.
  sample_set_capacity(s.get(), 50);
  sample_set_count(s.get(), 10);
  EXPECT_EQ(values(s.get()), (std::vector<int32_t>{1, 2, 3, 4, 5, 0, 0, 0, 0, 0}));
  // A capacity below the count pulls the count down with it, here from 10 to 3.
  sample_set_capacity(s.get(), 3);
  EXPECT_EQ(s->count, 3);
  sample_set_capacity(s.get(), 0);
  EXPECT_EQ(s->capacity, 0);
  EXPECT_EQ(s->count, 0);
  EXPECT_TRUE(s->elements.empty());
  sample_push(s.get(), 1);  // no elements: refused
  EXPECT_EQ(s->count, 0);

  // A refused count changes neither count nor capacity; both are still 0 from the step above.
  sample_set_count(s.get(), -1);
  EXPECT_EQ(s->count, 0);
  sample_set_count(s.get(), INT32_MAX);  // beyond what a buffer may hold
  EXPECT_EQ(s->count, 0);
  EXPECT_EQ(s->capacity, 0);
  // Takes the owning pointer itself and leaves it null, so the caller holds nothing stale.
  sample_free(s);
  EXPECT_EQ(s, nullptr);
}

TEST(Sample, PushDoublesWhenFull) {
  auto s = sample_new();
  for (int32_t i = 0; i < 32; ++i) sample_push(s.get(), i);
  EXPECT_EQ(s->capacity, 32);
  // The 33rd value finds all 32 slots used and doubles them, unlike sample_set_count, which grows
  // to the exact size. The loop below shows that the earlier values survive the move.
  sample_push(s.get(), 32);
  EXPECT_EQ(s->capacity, 64);
  EXPECT_EQ(s->count, 33);
  for (int32_t i = 0; i < 33; ++i) EXPECT_EQ(sample_get(s.get(), i), i);
}

TEST(Sample, IndexRangeAndMissingBuffers) {
  auto s = make({7, 8});
  // With a count of 2, the indices -1 and 2 are the nearest ones outside on either side; reading
  // them gives 0 and writing them leaves the counted values alone.
  EXPECT_EQ(sample_get(s.get(), -1), 0);
  EXPECT_EQ(sample_get(s.get(), 2), 0);
  sample_set(s.get(), 2, 5);
  sample_set(s.get(), -1, 5);
  EXPECT_EQ(values(s.get()), (std::vector<int32_t>{7, 8}));
  // Every operation survives a missing buffer.
  EXPECT_EQ(sample_get(nullptr, 0), 0);
  EXPECT_EQ(sample_min(nullptr), 0);
  EXPECT_EQ(sample_index_of_max(nullptr), 0);
  sample_set(nullptr, 0, 1);
  sample_push(nullptr, 1);
  sample_clear(nullptr);
  sample_add(nullptr, s.get());
  sample_add(s.get(), nullptr);
  sample_rotate(nullptr, 1);
  sample_normalize(nullptr, 1);
  sample_ramp(nullptr, 0, 0, 1, 1);
  sample_set_capacity(nullptr, 4);
  sample_set_count(nullptr, 4);
  std::unique_ptr<Sample> none;
  sample_free(none);
  EXPECT_EQ(values(s.get()), (std::vector<int32_t>{7, 8}));
}

TEST(Sample, ElementWiseArithmeticWraps) {
  auto a = make({1, 2, 3, 4});
  auto b = make({10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
  // The shorter buffer sets the length: the last six values of b play no part and a stays at four.
  sample_add(a.get(), b.get());
  EXPECT_EQ(values(a.get()), (std::vector<int32_t>{11, 22, 33, 44}));
  sample_add(b.get(), a.get());  // only the first four of ten change
  EXPECT_EQ(values(b.get()), (std::vector<int32_t>{21, 42, 63, 84, 50, 60, 70, 80, 90, 100}));
  sample_multiply(a.get(), b.get());
  EXPECT_EQ(values(a.get()), (std::vector<int32_t>{231, 924, 2079, 3696}));

  auto w = make({INT32_MAX, INT32_MIN, 65536, -7, 7});
  auto one = make({1, -1});
  // INT32_MAX + 1 and INT32_MIN - 1 wrap into each other; the last three values have no partner
  // and stay.
  sample_add(w.get(), one.get());
  EXPECT_EQ(values(w.get()), (std::vector<int32_t>{INT32_MIN, INT32_MAX, 65536, -7, 7}));
  // Multiplying by 2^16 keeps only the low 16 bits, moved up: INT32_MAX ends in 0xFFFF and becomes
  // 0xFFFF0000, which is -65536, while INT32_MIN and 65536 lose every set bit.
  sample_scale(w.get(), 65536);
  EXPECT_EQ(values(w.get()), (std::vector<int32_t>{0, -65536, 0, -458752, 458752}));

  struct Div { int32_t k; std::vector<int32_t> in, out; } divs[] = {
      {4, {7, -7, 8, -1}, {1, -1, 2, 0}},               // toward zero
      {-1, {INT32_MIN, 5, -5}, {INT32_MIN, -5, 5}},     // the one overflowing quotient wraps
      {0, {3, 4}, {3, 4}},                              // refused
  };
  // The divisor 4 tells division from shifting: -7 and -1 give -1 and 0, where a shift right by 2
  // would give -2 and -1.
  for (const auto& c : divs) {
    auto s = make(c.in);
    sample_divide(s.get(), c.k);
    EXPECT_EQ(values(s.get()), c.out) << "k " << c.k;
  }
}

TEST(Sample, AnInstrumentAddsAsItsValuesIn32BitsWould) {
  const std::vector<int16_t> v = {-32768, 32767, -1, 5, 0, -300};
  auto in = std::make_unique<Instrument>();
  in->count = int32_t(v.size());
  in->values = std::make_unique<int16_t[]>(v.size());
  std::copy(v.begin(), v.end(), in->values.get());
  // The same values widened with their sign, so sample_add serves as the reference for
  // sample_add_instrument.
  auto same = make(std::vector<int32_t>(v.begin(), v.end()));
  // The first start is shorter than the six instrument values and sits at the limits, so sums
  // wrap; the second is longer, and its 70000 does not fit in 16 bits, so narrowing the sum would
  // show.
  for (const std::vector<int32_t>& start :
       {std::vector<int32_t>{INT32_MIN, INT32_MAX, INT32_MIN, 7}, std::vector<int32_t>(9, 70000)}) {
    auto a = make(start), b = make(start);
    sample_add_instrument(a.get(), in.get());
    sample_add(b.get(), same.get());
    EXPECT_EQ(values(a.get()), values(b.get())) << start.size();
  }
  auto a = make({1, 2});
  sample_add_instrument(a.get(), nullptr);
  EXPECT_EQ(values(a.get()), (std::vector<int32_t>{1, 2}));
  sample_add_instrument(nullptr, in.get());
}

TEST(Sample, ShiftRight) {
  struct Case { int32_t n; std::vector<int32_t> in, out; } cases[] = {
      {15, {-1, 32767, 32768, -32769}, {-1, 0, 1, -2}},  // rounds toward minus infinity
      {0, {5, -5}, {5, -5}},
      {31, {INT32_MIN, INT32_MAX}, {-1, 0}},
      {32, {5, -5}, {5, -5}},   // exactly 32 leaves the values
      {33, {5, -5}, {5, -5}},   // refused
      {-1, {5, -5}, {5, -5}},   // refused
  };
  // In the first case -32769 / 32768 lies just below -1 and becomes -2, where division would give
  // -1. A shift by 31 leaves only the sign, -1 or 0.
  for (const auto& c : cases) {
    auto s = make(c.in);
    sample_shift_right(s.get(), c.n);
    EXPECT_EQ(values(s.get()), c.out) << "by " << c.n;
  }
}

TEST(Sample, ExtremesAndTheirFirstIndex) {
  struct Case { std::vector<int32_t> in; int32_t min, max, imin, imax; } cases[] = {
      {{5, 9, 9, 1}, 1, 9, 3, 1},
      {{2, 0, 7, 0}, 0, 7, 1, 2},
      {{-3}, -3, -3, 0, 0},
      {{INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX}, INT32_MIN, INT32_MAX, 0, 1},
  };
  for (const auto& c : cases) {
    auto s = make(c.in);
    EXPECT_EQ(sample_min(s.get()), c.min);
    EXPECT_EQ(sample_max(s.get()), c.max);
    EXPECT_EQ(sample_index_of_min(s.get()), c.imin);
    EXPECT_EQ(sample_index_of_max(s.get()), c.imax);
  }
  // A long buffer whose extremes repeat: the vector reductions must still
  // give the first index.
  auto s = sample_new();
  sample_set_count(s.get(), 10007);
  // 7919 shares no factor with 1000, so each run of 1000 indices takes every value from -500 to
  // 499 once, and both extremes come back every 1000 places. The largest product, 10006 * 7919,
  // still fits in 32 bits.
  for (int32_t i = 0; i < s->count; ++i) s->elements[size_t(i)] = (i * 7919) % 1000 - 500;
  EXPECT_EQ(sample_index_of_max(s.get()), 321);  // the first i with i * 7919 % 1000 == 999
  EXPECT_EQ(sample_index_of_min(s.get()), 0);
  auto empty = sample_new();
  // An empty buffer answers 0 for value and index alike, so a caller who must tell it from a real
  // 0 has to look at the count.
  EXPECT_EQ(sample_min(empty.get()), 0);
  EXPECT_EQ(sample_index_of_max(empty.get()), 0);
}

TEST(Sample, Normalize) {
  struct Case { std::vector<int32_t> in; int32_t peak; std::vector<int32_t> out; } cases[] = {
      {{3, -3, 1}, 10, {9, -10, 3}},
      {{-1000, 500, 1000, 0, 3}, 32000, {-32000, 16000, 32000, 0, 96}},
      {{0, 0, 0}, 100, {0, 0, 0}},                    // nothing to scale
      {{INT32_MIN, 1}, 32767, {-32767, 0}},           // 2^31 as the magnitude
      {{2, -2}, 0, {2, -2}},                          // refused
  };
  // The peak is the largest magnitude of either sign. In the first case 3 becomes 9 but -3 becomes
  // -10, as a factor just under 10/3 gives when products round toward minus infinity.
  for (const auto& c : cases) {
    auto s = make(c.in);
    sample_normalize(s.get(), c.peak);
    EXPECT_EQ(values(s.get()), c.out) << "peak " << c.peak;
  }
}

TEST(Sample, RotateAndClear) {
  struct Case { int32_t n; std::vector<int32_t> out; } cases[] = {
      {1, {4, 1, 2, 3}}, {6, {3, 4, 1, 2}}, {0, {1, 2, 3, 4}}, {8, {1, 2, 3, 4}}, {-1, {1, 2, 3, 4}},
  };
  // A positive distance moves values to higher indices and the last ones come round to the front.
  // It counts modulo the length, so 6 acts as 2 and 8 as nothing; a negative one is refused.
  for (const auto& c : cases) {
    auto s = make({1, 2, 3, 4});
    s->elements[4] = 99;  // beyond count: untouched
    sample_rotate(s.get(), c.n);
    EXPECT_EQ(values(s.get()), c.out) << "by " << c.n;
    EXPECT_EQ(s->elements[4], 99);
  }
  auto s = make({1, 2, 3});
  s->elements[3] = 7;
  // Zeroes the counted values and keeps the count at 3; the 7 in the spare slot stays.
  sample_clear(s.get());
  EXPECT_EQ(values(s.get()), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(s->elements[3], 7);
  auto empty = sample_new();
  sample_rotate(empty.get(), 3);
}

TEST(Sample, CopyRange) {
  struct Case {
    bool same;
    int32_t n, from, to;
    std::vector<int32_t> out;
  } cases[] = {
      {true, 3, 0, 1, {1, 1, 2, 3}},        // overlapping ahead: copied backwards
      {true, 3, 1, 0, {2, 3, 4, 4}},        // overlapping behind: forwards
      {true, 4, 0, 0, {1, 2, 3, 4}},
      {false, 2, 2, 0, {3, 4, 0, 0}},
      {false, 2, 3, 0, {0, 0, 0, 0}},       // source range too long: refused
      {false, 1, 0, 4, {0, 0, 0, 0}},       // destination range too long: refused
      {false, 1, -1, 0, {0, 0, 0, 0}},      // negative index: refused
      {false, 0, 4, 4, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    auto src = make({1, 2, 3, 4});
    auto dst = make({0, 0, 0, 0});
    // Sharing one buffer makes the ranges overlap. Copying index 0 to 1 upwards would read values
    // already overwritten and give 1, 1, 1, 1 instead of 1, 1, 2, 3.
    Sample* d = c.same ? src.get() : dst.get();
    sample_copy_range(src.get(), d, c.n, c.from, c.to);
    EXPECT_EQ(values(d), c.out) << c.n << " from " << c.from << " to " << c.to;
  }
  auto a = make({1, 2});
  // 1 + INT32_MAX wraps to a negative number, which a plain sum compared with the count would let
  // through.
  sample_copy_range(a.get(), a.get(), INT32_MAX, 1, 0);  // no overflow in the bounds test
  EXPECT_EQ(values(a.get()), (std::vector<int32_t>{1, 2}));
}

TEST(Sample, RampCases) {
  struct Case {
    int32_t count, first, start, last, end;
    std::vector<int32_t> out;
  } cases[] = {
      {5, 0, 0, 4, 10, {0, 2, 4, 7, 9}},
      {5, 0, 10, 4, 0, {10, 8, 6, 3, 1}},
      {11, 0, 0, 10, 3, {0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3}},
      {4, 0, 32767, 3, 0, {32767, 27306, 16383, 5461}},
      {5, 4, 0, 0, 10, {0, 2, 4, 7, 9}},            // indices exchanged, values not
      {3, 1, 5, 1, 9, {0, 5, 0}},                   // one index: the start value once
      {4, 0, 7, 3, 7, {7, 7, 7, 7}},
      {4, 0, INT32_MIN, 3, INT32_MAX, {INT32_MIN, -1431655765, 0, 1431655765}},  // no overflow
      {4, 0, 0, 4, 1, {0, 0, 0, 0}},                // past the end: refused
      {4, -1, 0, 2, 1, {0, 0, 0, 0}},               // before the start: refused
  };
  // Each buffer starts zeroed, so zeros in a refused case mean nothing was written: a ramp with
  // one index outside is dropped whole, not clipped.
  for (const auto& c : cases) {
    auto s = sample_new();
    sample_set_count(s.get(), c.count);
    sample_ramp(s.get(), c.first, c.start, c.last, c.end);
    EXPECT_EQ(values(s.get()), c.out) << c.first << ".." << c.last << " " << c.start << "->" << c.end;
  }
}

TEST(Sample, RampMatchesTheSteppingRule) {
  // Both branches, both directions, steep and shallow slopes.
  uint32_t seed = 12345;
  // A fixed seed and unsigned wrap-around give the same ramps on every run, so a failure can be
  // repeated.
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  std::vector<std::array<int32_t, 3>> params = {
      {22049, 32767, 0}, {44099, 32767, 0}, {88199, 32767, 0}, {1, 0, 5},
      {2, 0, 1}, {3, 1, 0}, {7, 0, 7}, {6, 0, 7}, {1000, -2000000, 3000000}};
  for (int i = 0; i < 300; ++i) {
    // n is the distance between the indices and may be 0. Up to 2999 against value differences up
    // to 19999, it reaches both the shallow and the steep branch.
    const int32_t n = int32_t(next() % 3000);
    const int32_t a = int32_t(next() % 20000) - 10000, b = int32_t(next() % 20000) - 10000;
    params.push_back({n, a, b});
  }
  for (const auto& [n, a, b] : params) {
    auto s = sample_new();
    // The ramp fills indices 1 to n + 1, that is n + 1 values, with one guard slot at each end
    // that must still be 0 afterwards.
    sample_set_count(s.get(), n + 3);
    sample_ramp(s.get(), 1, a, n + 1, b);
    std::vector<int32_t> got(s->elements.begin() + 1, s->elements.begin() + n + 2);
    ASSERT_EQ(got, literal_ramp(1, a, n + 1, b)) << n << " " << a << "->" << b;
    EXPECT_EQ(s->elements[0], 0);
    EXPECT_EQ(s->elements[size_t(n) + 2], 0);
  }
}

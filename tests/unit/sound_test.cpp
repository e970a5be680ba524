#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "audio/sound.hpp"
#include "raster/numeric.hpp"

namespace {
std::unique_ptr<Sample> filled(int32_t count, int32_t value) {
  auto s = sample_new();
  sample_set_count(s.get(), count);
  for (auto& v : s->elements) v = value;
  return s;
}

std::vector<int32_t> values(const Sample* s) {
  return std::vector<int32_t>(s->elements.begin(), s->elements.begin() + s->count);
}

std::vector<int32_t> repeat(std::initializer_list<std::pair<int32_t, int>> runs) {
  std::vector<int32_t> out;
  for (auto [v, n] : runs) out.insert(out.end(), size_t(n), v);
  return out;
}
}  // namespace

TEST(Sound, NoteTable) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 32}, {3, 39}, {45, 440}, {95, 7902},
                                               {96, 32}, {141, 440}, {-1, 7902}, {-51, 440}};
  for (auto [k, f] : cases) EXPECT_EQ(note(k), f) << "note " << k;
  for (int32_t k = 1; k < 96; ++k) EXPECT_GT(note_table[size_t(k)], note_table[size_t(k) - 1]);
}

TEST(Sound, PeriodTable) {
  const Sample* t = sound_period_table();
  ASSERT_EQ(t->count, 44100);
  const std::pair<int32_t, int32_t> cases[] = {{0, 0},          {1, 4},       {11025, 32766},
                                               {22050, 0},      {33075, -32766}, {44099, -4},
                                               {11024, 32766},  {22051, -4}};
  for (auto [i, v] : cases) EXPECT_EQ(t->elements[size_t(i)], v) << "entry " << i;
  for (int32_t i = 1; i < 22050; ++i) EXPECT_EQ(t->elements[size_t(44100 - i)], -t->elements[size_t(i)]);
}

TEST(Sound, Sine) {
  struct Case { int32_t count, f; std::vector<int32_t> head; } cases[] = {
      {8, 11025, {0, 32766, 0, -32766, 0, 32766, 0, -32766}},
      {5, 1, {0, 4, 9, 14, 18}},
      {4, 44100 + 11025, {0, 32766, 0, -32766}},  // only f mod 44100 matters
      {3, 0, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    auto s = filled(c.count, 9);
    sound_sine(s.get(), c.f);
    EXPECT_EQ(values(s.get()), c.head) << "f " << c.f;
  }
  // Long buffers: every element is period[(i * f) mod 44100], also past the
  // first second and for frequencies with and without common factors.
  const Sample* t = sound_period_table();
  for (int32_t f : {131, 440, 98, 7902, 44099}) {
    auto s = filled(88200 + 17, 9);
    sound_sine(s.get(), f);
    for (int64_t i = 0; i < s->count; ++i)
      ASSERT_EQ(s->elements[size_t(i)], t->elements[size_t((i * f) % 44100)]) << f << " at " << i;
  }
}

TEST(Sound, SquareWritesWholePeriodsOnly) {
  struct Case { int32_t count, f; std::vector<int32_t> out; } cases[] = {
      {25, 4410, repeat({{32767, 5}, {0, 1}, {-32768, 3}, {0, 1}, {32767, 5}, {0, 1}, {-32768, 3},
                         {0, 1}, {9, 5}})},
      {10, 11025, {32767, 32767, 0, 0, 32767, 32767, 0, 0, 9, 9}},
      {3, 44100, {0, 0, 0}},            // a one-sample period: the high half is empty
      {5, 8820, {32767, 32767, 0, -32768, 0}},
      {5, 10000, {32767, 32767, 0, 0, 9}},  // 4.4 samples: the fraction stays untouched
      {3, 1, {9, 9, 9}},                // not one whole period fits
  };
  for (const auto& c : cases) {
    auto s = filled(c.count, 9);
    const int32_t end = sound_square(s.get(), c.f);
    EXPECT_EQ(values(s.get()), c.out) << "f " << c.f;
    // The end of the last whole period: the first untouched element, or
    // the count.
    const auto untouched = std::find(c.out.begin(), c.out.end(), 9);
    EXPECT_EQ(end, untouched - c.out.begin()) << "f " << c.f;
  }
  auto s = filled(4, 9);
  EXPECT_EQ(sound_square(s.get(), 0), 0);  // refused
  EXPECT_EQ(values(s.get()), std::vector<int32_t>(4, 9));
}

TEST(Sound, SquareNeverWritesPastTheBuffer) {
  // A two-sample period puts its last zero one past the period; at the end
  // of the buffer that element belongs to nobody, even when it is
  // allocated (capacity 32 here).
  for (int32_t f : {22050, 20000, 17000, 15000}) {
    for (int32_t count = 1; count <= 12; ++count) {
      auto s = filled(count, 9);
      s->elements.assign(32, 9);
      sound_square(s.get(), f);
      for (size_t i = size_t(count); i < 32; ++i) ASSERT_EQ(s->elements[i], 9) << f << " count " << count;
    }
  }
  auto s = filled(4, 9);
  sound_square(s.get(), 22050);
  EXPECT_EQ(values(s.get()), (std::vector<int32_t>{32767, 0, 32767, 0}));
}

TEST(Sound, NoiseIsHeldAndFilledFromTheEnd) {
  auto reference = [](uint32_t seed, int32_t count, int32_t rate) {
    rand15_seed(seed);
    std::vector<int32_t> out(static_cast<size_t>(count));
    int32_t v = rand15() - 32768, q = 22050;
    for (int32_t i = count - 1; i >= 0; --i) {
      q -= rate;
      if (q < 0) {
        q += 44100;
        v = rand15() - 32768;
      }
      out[size_t(i)] = v;
    }
    return std::pair{out, rand15_state()};
  };
  struct Case { int32_t count, rate; } cases[] = {
      {1000, 44100}, {22050, 1},    {22050, 992}, {11025, 22050}, {7, 3},   {22050, 65}, {22050, 3952},
      {11025, 30000}, {100, 50000}, {9, 44099},   {50, 0},        {50, -7}, {0, 992},    {17, 2757}};
  for (const auto& c : cases) {
    auto [want, state] = reference(777, c.count, c.rate);
    rand15_seed(777);
    auto s = filled(c.count, 9);
    sound_noise(s.get(), c.rate);
    EXPECT_EQ(values(s.get()), want) << "rate " << c.rate;
    EXPECT_EQ(rand15_state(), state) << "rate " << c.rate;
    for (int32_t v : values(s.get())) {
      ASSERT_GE(v, -32768);
      ASSERT_LE(v, -1);
    }
  }
  // At the full rate every element gets its own value and the first drawn
  // is never stored; at rate 1 one value fills the buffer.
  rand15_seed(5);
  const int32_t discarded = rand15() - 32768;
  const int32_t last_element = rand15() - 32768;
  rand15_seed(5);
  auto s = filled(4, 9);
  sound_noise(s.get(), 44100);
  EXPECT_EQ(s->elements[3], last_element);
  EXPECT_NE(s->elements[3], discarded);
  rand15_seed(5);
  sound_noise(s.get(), 1);
  EXPECT_EQ(values(s.get()), std::vector<int32_t>(4, discarded));
}

TEST(Sound, FadeOut) {
  auto s = filled(4, 32767);
  sound_fade_out(s.get());
  EXPECT_EQ(values(s.get()), (std::vector<int32_t>{32766, 27305, 16382, 5460}));
  auto one = filled(1, -32768);
  sound_fade_out(one.get());
  EXPECT_EQ(values(one.get()), (std::vector<int32_t>{-32767}));
  // Products wrap in 32 bits before the shift.
  auto big = filled(2, 70000);
  sound_fade_out(big.get());
  EXPECT_EQ(big->elements[0], int32_t(uint32_t(70000) * 32767u) >> 15);

  // n fades in one pass equal n fades in a row, for each length in use.
  for (int32_t count : {11025, 22050, 44100, 88200, 3}) {
    auto a = filled(count, 0), b = filled(count, 0);
    for (int32_t i = 0; i < count; ++i) a->elements[size_t(i)] = b->elements[size_t(i)] = (i * 7) % 65536 - 32768;
    for (int n = 0; n < 24; ++n) sound_fade_out(a.get());
    sound_fade_out_times(b.get(), 24);
    EXPECT_EQ(values(a.get()), values(b.get())) << count;
  }
  sound_fade_out(nullptr);
  sound_sine(nullptr, 1);
  sound_square(nullptr, 1);
  sound_noise(nullptr, 1);
}

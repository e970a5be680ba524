// The sine dot field: its draws, exact phase steps however large, where
// the dots land, and the saturating add of repeated draws.
#include <gtest/gtest.h>

#include <algorithm>

#include "effects/sinedots.hpp"
#include "lit_pixels.hpp"
#include "rand_draws.hpp"
#include "raster/numeric.hpp"

TEST(SineDots, NewAndRandomizeDrawEighteenValuesInRange) {
  rand15_seed(99);
  const uint32_t before = rand15_state();
  auto f = sinedots_new();
  EXPECT_EQ(draws_between(before, rand15_state()), 18);
  EXPECT_EQ(f->dot_count, 16);
  EXPECT_EQ(f->colour, 0xFF0000u);
  for (int i = 0; i < 200; ++i) {
    sinedots_randomize(f.get());
    EXPECT_TRUE(f->speed1.x >= 3 && f->speed1.x <= 10 && f->speed2.y >= 2 && f->speed2.y <= 9);
    EXPECT_TRUE(f->speed3.x >= 1 && f->speed3.x <= 4 && f->step1.x >= 5 && f->step1.x <= 20);
    EXPECT_TRUE(f->step3.y >= 8 && f->step3.y <= 23 && f->phase2.x >= 0 && f->phase2.x <= 1023);
  }
}

TEST(SineDots, PhasesStepExactlyModulo1024) {
  auto f = sinedots_new();
  // A step multiplied by 11 ten times wraps 32 bits; the motion must not.
  int32_t grown = 5;
  // The product is kept in 64 bits beside the wrapped one: 5 * 11^10 is 129687123005, which wraps
  // to 838104125. Both leave 61 modulo 1024, because 1024 divides 2^32, so a phase of 700 must
  // become 761 either way.
  int64_t true_step = 5;
  for (int i = 0; i < 10; ++i) {
    grown = int32_t(uint32_t(grown) * 11u);
    true_step *= 11;
  }
  const struct {
    int32_t step;
    int64_t true_step;
  } cases[] = {{1024, 1024}, {-1, -1}, {1023, 1023}, {grown, true_step}, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}};
  for (auto c : cases) {
    f->phase1 = {700, 3};
    f->speed1 = {c.step, c.step};
    sinedots_advance(f.get());
    // In C++ % keeps the sign of the left side, so 1024 is added and the remainder taken again:
    // 700 + INT32_MIN leaves -324, which becomes 700. The sum is 64 bits wide because 700 +
    // INT32_MAX does not fit in 32.
    const int64_t want_x = ((700 + c.true_step) % 1024 + 1024) % 1024;
    const int64_t want_y = ((3 + c.true_step) % 1024 + 1024) % 1024;
    EXPECT_EQ(f->phase1.x, want_x) << c.step;
    EXPECT_EQ(f->phase1.y, want_y) << c.step;
  }
}

TEST(SineDots, EveryDotLandsInsideA256By128Image) {
  // Blue 1 per dot and never 255 hits on one pixel: the blue total counts
  // every dot that landed inside.
  auto im = blank_image(256, 128);
  auto f = sinedots_new();
  sinedots_set_count(f.get(), 2048);
  f->colour = 0x000001;
  rand15_seed(4242);
  for (int run = 0; run < 20; ++run) {
    img_fill(im.get(), 0);
    sinedots_randomize(f.get());
    sinedots_draw(f.get(), im.get());
    int64_t total = 0;
    uint32_t most = 0;
    for (uint32_t p : im->pixels) {
      total += p;
      most = std::max(most, p);
    }
    // A channel stops at 255, so a pixel that full could hide further hits and make the total come
    // out too low.
    ASSERT_LT(most, 255u);
    EXPECT_EQ(total, 2048) << "run " << run;
    EXPECT_EQ(f->amp1.x, 128);
    EXPECT_EQ(f->amp3.y, 16);
    EXPECT_EQ(f->size.height, 128);
  }
}

TEST(SineDots, RepeatedDrawsSaturateEachChannelOnItsOwn) {
  auto im = blank_image(256, 128);
  auto f = sinedots_new();
  sinedots_set_count(f.get(), 1);
  f->colour = 0x080204;
  // Drawing alone does not move the phases, so the single dot hits the same pixel 32 times. Red
  // would reach 32 * 8 = 256 and stops at 0xFF, green reaches 64 = 0x40 and blue 128 = 0x80.
  for (int i = 0; i < 32; ++i) sinedots_draw(f.get(), im.get());
  const PixelSet lit = lit_pixels(*im);
  ASSERT_EQ(lit.size(), 1u);
  const auto [x, y] = *lit.begin();
  EXPECT_EQ(img_get(im.get(), x, y), 0xFF4080u);
  sinedots_draw(f.get(), im.get());
  EXPECT_EQ(img_get(im.get(), x, y), 0xFF4284u);  // red stays capped
}

TEST(SineDots, CountOfZeroOrLessChangesNothing) {
  auto f = sinedots_new();
  sinedots_set_count(f.get(), 2048);
  for (int32_t bad : {0, -1}) {
    sinedots_set_count(f.get(), bad);
    EXPECT_EQ(f->dot_count, 2048);
    // A refused count must leave the storage alone too: four entries for each of the 2048 dots.
    EXPECT_EQ(f->storage.size(), 2048u * 4);
  }
}

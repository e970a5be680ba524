/*
 * Runs the frame timer on a fake clock, so that times are exact and no test really sleeps. The
 * fixture installs the fakes and zeroes their shared globals; frame then moves the clock by hand
 * through begin, end and wait, in that order. The fake sleep only records its argument and does
 * not advance the clock.
 */
#include <gtest/gtest.h>

#include "platform/frame_timer.hpp"

namespace {
uint32_t fake_now = 0;
uint32_t slept = 0;
int sleeps = 0;
uint32_t fake_ticks() { return fake_now; }
void fake_sleep(uint32_t ms) {
  slept = ms;
  ++sleeps;
}

class FrameTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fps_set_clock(fake_ticks, fake_sleep);
    fake_now = 0;
    slept = 0;
    sleeps = 0;
  }
  void TearDown() override { fps_set_clock(nullptr, nullptr); }

  // One frame that starts at `start` ms and ends `took` ms later.
  void frame(FrameTimer* t, uint32_t start, uint32_t took) {
    fake_now = start;
    fps_begin(t);
    fake_now = start + took;
    fps_end(t);
    fps_wait(t);
  }
};
}  // namespace

// At 50 frames a second the period is 20000 us. A frame of 1 us leaves 19999, which is cut to a 19
// ms sleep. The shown rate is the target unless the frame overran: 50000 us shows 20.
TEST_F(FrameTimerTest, PacingTable) {
  struct Case {
    int32_t target;
    uint32_t took_ms;
    double elapsed_us;
    int32_t measured, shown, remaining;
    int sleeps;
    uint32_t slept_ms;
  } cases[] = {
      {50, 0, 1, 1000000, 50, 19999, 1, 19},   // under a tick counts as 1 us
      {50, 20, 20000, 50, 50, 0, 0, 0},        // exactly the period: no sleep
      {50, 50, 50000, 20, 20, -30000, 0, 0},   // overran: the achieved rate
      {100, 3, 3000, 333, 100, 7000, 1, 7},
      {100, 10, 10000, 100, 100, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Rows share the counters; without this reset the 3 ms row would count the first row's sleep
    // too.
    SetUp();
    auto t = fps_new();
    t->target_rate = c.target;
    frame(t.get(), 5000, c.took_ms);
    EXPECT_EQ(t->elapsed_us, c.elapsed_us) << c.took_ms;
    EXPECT_EQ(t->measured_rate, c.measured) << c.took_ms;
    EXPECT_EQ(t->shown_rate, c.shown) << c.took_ms;
    EXPECT_EQ(t->remaining_us, c.remaining) << c.took_ms;
    EXPECT_EQ(sleeps, c.sleeps) << c.took_ms;
    EXPECT_EQ(slept, c.slept_ms) << c.took_ms;
    EXPECT_EQ(t->frame_count, 1);
  }
}

TEST_F(FrameTimerTest, SubMillisecondRemainderSleepsZero) {
  auto t = fps_new();
  t->target_rate = 50;
  // fps_wait works from the stored elapsed time, so no begin or end is needed here.
  t->elapsed_us = 19500;  // 500 us left
  fps_wait(t.get());
  EXPECT_EQ(sleeps, 1);
  EXPECT_EQ(slept, 0u);
  EXPECT_EQ(t->shown_rate, 50);
}

TEST_F(FrameTimerTest, TickWrapGivesOneMicrosecond) {
  auto t = fps_new();
  t->target_rate = 50;
  // The end reading is 0x10, below the start. Such a frame counts as 1 us, not as the 32 ms that
  // unsigned subtraction would give.
  frame(t.get(), 0xFFFFFFF0u, 0x20);  // the end reading wraps past zero
  EXPECT_EQ(t->elapsed_us, 1.0);
  EXPECT_EQ(t->measured_rate, 1000000);
}

TEST_F(FrameTimerTest, CountsEveryEndAndMissingRecordIsHarmless) {
  auto t = fps_new();
  t->target_rate = 50;
  for (int i = 0; i < 5; ++i) frame(t.get(), 100u * i, 1);
  EXPECT_EQ(t->frame_count, 5);
  fps_begin(nullptr);
  fps_end(nullptr);
  fps_wait(nullptr);
  t->target_rate = 0;  // never set by the show: no division, no sleep
  sleeps = 0;
  fps_wait(t.get());
  EXPECT_EQ(sleeps, 0);
}

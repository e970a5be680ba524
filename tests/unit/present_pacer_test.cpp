#include "run/present_pacer.hpp"

#include <gtest/gtest.h>

#include <vector>

// Presentations made at the given times (ms), each after waiting what
// pacer_wait asked for at that time.
TEST(PresentPacer, EachPresentationWaitsForItsSlot) {
  const struct {
    const char* what;
    int32_t rate;
    uint32_t start;
    std::vector<uint32_t> asked;  // ms after start
    std::vector<uint32_t> waits;
  } cases[] = {
      {"the first presentation does not wait", 50, 0, {0}, {0}},
      {"an unpaced scene at 50 (1 ms a frame)", 50, 0, {0, 1, 21, 41}, {0, 19, 19, 19}},
      {"at 100", 100, 0, {0, 1, 11}, {0, 9, 9}},
      {"a paced scene arriving on time", 50, 0, {0, 20, 40}, {0, 0, 0}},
      {"a little early: only the rest", 50, 0, {0, 19, 39}, {0, 1, 1}},
      {"a late one does not hurry the next", 50, 0, {0, 25, 26}, {0, 0, 14}},
      {"a long stop (a pause) starts afresh", 50, 0, {0, 500, 501}, {0, 0, 19}},
      {"across the clock's wrap", 50, 0xFFFFFFF0u, {0, 1, 21}, {0, 19, 19}},
  };
  for (const auto& c : cases) {
    PresentPacer p;
    for (size_t i = 0; i < c.asked.size(); ++i) {
      const uint32_t now = c.start + c.asked[i];
      const uint32_t wait = pacer_wait(p, now);
      EXPECT_EQ(wait, c.waits[i]) << c.what << ", #" << i;
      pacer_presented(p, now + wait, c.rate);
    }
  }
}

TEST(PresentPacer, EarlyPresentationsRunUpNoDebt) {
  // The show's own pacing presents a little early, frame after frame; the
  // next slot never lies more than a period ahead.
  PresentPacer p;
  uint32_t now = 1000;
  for (int i = 0; i < 100; ++i, now += 19) pacer_presented(p, now, 50);
  EXPECT_EQ(pacer_wait(p, now), 1u);
}

#include "platform/present_pacer.hpp"

#include <gtest/gtest.h>

#include <vector>

// Presentations asked for at the given times (ms after the first) wait
// until their slots.
TEST(PresentPacer, EachPresentationWaitsForItsSlot) {
  const struct {
    const char* what;
    int32_t rate;
    uint32_t start;
    std::vector<uint32_t> asked;
    std::vector<uint32_t> waits;
  } cases[] = {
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
    for (size_t i = 0; i < c.asked.size(); ++i)
      EXPECT_EQ(pacer_delay(p, c.start + c.asked[i], c.rate), c.waits[i]) << c.what << ", #" << i;
  }
}

TEST(PresentPacer, NoRateNoWait) {
  PresentPacer p;
  EXPECT_EQ(pacer_delay(p, 5, 0), 0u);
  EXPECT_EQ(pacer_delay(p, 5, 0), 0u);
}

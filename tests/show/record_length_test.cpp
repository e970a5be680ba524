// The length of a recording without --frames, against a real headless run:
// the start-up, then one cycle, ending on the last frame of scene five.
#include <gtest/gtest.h>

#include "show_harness.hpp"

TEST(ShowRecordLength, StartUpAndOneCycle) {
  FrameProbe probe;
  int64_t startup = 0;
  std::vector<int32_t> counts;  // the timer's frame counter at each presentation after start-up
  probe.on_frame = [&](int64_t, const uint32_t*) {
    if (!g_show.timer) ++startup;
    else counts.push_back(g_show.timer->frame_count);
  };
  ASSERT_EQ(run_show(headless_options(show_record_presentations() + 2), &probe), 0);
  EXPECT_EQ(startup, show_startup_presentations);
  ASSERT_EQ(int64_t(counts.size()), show_record_presentations() + 2 - startup);
  // The cycle's scene frames are counted from 0; the next cycle opens with
  // a grey fade, which repeats the count.
  const size_t last = size_t(show_record_presentations() - startup - 1);
  EXPECT_EQ(counts[last], cycle_scene_frames() - 1);
  EXPECT_EQ(counts[last + 1], cycle_scene_frames());
  EXPECT_EQ(counts[last + 2], cycle_scene_frames());
}

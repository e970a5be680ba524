// Scene two draws over its whole screen first, so the background made
// after each of its frames is skipped when another of them follows. What
// the keys that show the screen as it is (P, Escape, Space, the seeks) and
// the background mode keys lead to must stay as it was: digests of every
// presentation of runs with them in scene two, from the program before
// the background was ever skipped.
#include <gtest/gtest.h>

#include "show_harness.hpp"

TEST(Background, SceneTwoKeysShowWhatTheyShowed) {
  struct Case {
    const char* keys;
    int64_t frames, shown;
    uint64_t digest;
  } cases[] = {
      {"1200:w,1250:p,1251:p,1300:w,1400:space", 2200, 2200, 0x5b1df39077f40d9full},
      {"1300:p,1320:p,1500:esc", 2200, 1533, 0x69c2ade4136a3723ull},
      {"1700:p,1750:esc", 2600, 1733, 0xd681c3db9752f85dull},
      {"1400:left,1450:h", 2600, 2839, 0x4561b2f64bab5fd9ull},
      {"1300:right", 2600, 1989, 0x45e4fc2b61d4c486ull},
  };
  for (const Case& c : cases) {
    uint64_t d = 0xCBF29CE484222325ull;
    int64_t shown = 0;
    FrameProbe probe;
    probe.on_frame = [&](int64_t, const uint32_t* px) {
      ++shown;
      for (int32_t i = 0; i < screen_width * screen_height; ++i) d = (d ^ px[i]) * 0x100000001B3ull;
    };
    run_show(headless_options(c.frames, c.keys), &probe);
    EXPECT_EQ(shown, c.shown) << c.keys;
    EXPECT_EQ(d, c.digest) << c.keys;
  }
}

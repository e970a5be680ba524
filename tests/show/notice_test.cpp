// What the viewer is told over the picture: the run's notices, from the
// show's keys and from where a seek lands, as a window gets them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show_harness.hpp"

namespace {
std::vector<BackendNotice> told;
void keep(const BackendNotice& n) { told.push_back(n); }

std::string kind(BackendNotice::Kind k) {
  switch (k) {
    case BackendNotice::note: return "note";
    case BackendNotice::landed: return "landed";
    case BackendNotice::paused: return "paused";
    case BackendNotice::resumed: return "resumed";
  }
  return "?";
}

// "kind text @presentation" for each notice of a headless run.
std::vector<std::string> notices(PlatformOptions o) {
  told.clear();
  sys_set_notice_hook(keep);
  run_show(o);
  sys_set_notice_hook(nullptr);
  std::vector<std::string> out;
  for (const BackendNotice& n : told) out.push_back(kind(n.kind) + " " + n.text + " @" + std::to_string(n.presentation));
  return out;
}
}  // namespace

TEST(Notices, KeysAndSeeksTellWhatTheyDid) {
  const int64_t one = scene_first(0), two = scene_first(1), three = scene_first(2);
  const std::string at_two = std::to_string(two + 100);
  const struct {
    std::string keys;
    int64_t frames;
    std::vector<std::string> want;
  } cases[] = {
      {"", 400, {}},  // nothing asked, nothing told: not a scene's start
      // Each switch, one frame after its key.
      {"200:b,210:b,220:1,230:4,240:6,250:5,260:8,270:g,280:f,290:o,300:w", 400,
       {"note Blur on @201", "note Blur off @211", "note Scroll text off @221", "note Raster bars still @231",
        "note 100 fps @241", "note 50 fps @251", "note Frame rate and count on @261", "note Glare on @271",
        "note Fading trails on @281", "note Music held @291", "note Background kept @301"}},
      {"300:p,300:p", 400, {"paused Paused @301", "resumed Playing @301"}},
      // Space: the scene it leads to; a seek: where it lands, the scene
      // or the start.
      {"600:space", 700, {"note Scene 2 \u00b7 Lines @601"}},
      {at_two + ":right", three + 10, {"landed Scene 3 \u00b7 Balls @" + std::to_string(three)}},
      {at_two + ":left", two + 200, {"landed Scene 2 \u00b7 Lines @" + std::to_string(two)}},
      {at_two + ":home", two + 200, {"landed From the start @1"}},
      // The keys a seek's fast run plays again are not told twice.
      {"500:b," + at_two + ":left", two + 200,
       {"note Blur on @501", "landed Scene 2 \u00b7 Lines @" + std::to_string(two)}},
  };
  for (const auto& c : cases) EXPECT_EQ(notices(headless_options(c.frames, c.keys)), c.want) << c.keys;
  (void)one;
}

// A start late in the show lands there as a seek does.
TEST(Notices, ALateStartTellsWhereItIs) {
  PlatformOptions o = headless_options(scene_first(1) + 5);
  o.start = scene_first(1);
  EXPECT_EQ(notices(o), std::vector<std::string>{"landed Scene 2 \u00b7 Lines @" + std::to_string(scene_first(1))});
  o.start = 50;
  EXPECT_EQ(notices(o), std::vector<std::string>{"landed From the start @50"});
}

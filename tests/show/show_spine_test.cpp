// The frame template, the scene cycle and the keys, over real headless runs.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>

#include "show_harness.hpp"

namespace {
// The timer's frame counter as each presentation after start-up sees it,
// scene after scene of the table: fades repeat the count, frames count up,
// a skipped frame is not counted. `skip` is (scene run, frame number from
// 1) of a frame ended by Space.
std::vector<int32_t> model(size_t length, std::optional<std::pair<int, int>> skip = {}) {
  std::vector<int32_t> out;
  int32_t c = 0;
  for (int run = 0; out.size() < length; ++run) {
    const Scene& s = *show_scenes[size_t(run) % std::size(show_scenes)];
    if (s.grey_fade) out.insert(out.end(), size_t(show_fade_frames), c);
    for (int j = 1; j <= s.frames; ++j) {
      out.push_back(c);
      if (skip && skip->first == run && skip->second == j) break;
      ++c;
    }
  }
  out.resize(length);
  return out;
}

// Records the frame counter at every presentation once the timer exists,
// and counts the start-up presentations before it.
struct CounterLog {
  FrameProbe probe;
  int64_t startup = 0;
  std::vector<int32_t> counts;
  std::vector<uint8_t> rate_on;
  CounterLog() {
    probe.on_frame = [this](int64_t, const uint32_t*) {
      if (!g_show.timer) {
        ++startup;
        return;
      }
      counts.push_back(g_show.timer->frame_count);
      rate_on.push_back(g_show.rate_on);
    };
  }
};

int64_t startup_presentations() {
  CounterLog log;
  EXPECT_EQ(run_show(headless_options(400), &log.probe), 0);
  return log.startup;
}
}  // namespace

TEST(ShowSpine, CycleOfFiveScenesWithFadesAndCounts) {
  CounterLog log;
  const int64_t per_cycle = show_cycle_presentations();
  const int64_t startup = startup_presentations();
  ASSERT_GE(startup, 1);
  EXPECT_EQ(startup, show_startup_presentations);
  const int64_t total = startup + per_cycle + 40;
  EXPECT_EQ(run_show(headless_options(total), &log.probe), 0);
  EXPECT_EQ(log.startup, startup);
  EXPECT_EQ(log.counts, model(size_t(per_cycle + 40)));
  // The cycle ends on its last scene frame, and the counter runs on into
  // the next cycle's grey fade.
  EXPECT_EQ(log.counts[size_t(per_cycle) - 1], cycle_scene_frames() - 1);
  EXPECT_EQ(log.counts[size_t(per_cycle)], cycle_scene_frames());
}

TEST(ShowSpine, SpaceEndsTheSceneWithoutCountingThatFrame) {
  const int64_t s = startup_presentations();
  // Pressed after scene one's tenth frame: read and acted on in the eleventh.
  CounterLog log;
  const std::string keys = std::to_string(scene_first(0) + 9) + ":space";
  EXPECT_EQ(run_show(headless_options(s + 1200, keys), &log.probe), 0);
  EXPECT_EQ(log.counts, model(1200, std::pair{0, 11}));
  EXPECT_EQ(g_show.show_flags & show_skip, 0);

  // In the last frame of a scene: the scene ends one step early.
  CounterLog last;
  const std::string keys2 = std::to_string(scene_last(0) - 1) + ":space";
  EXPECT_EQ(run_show(headless_options(s + 1200, keys2), &last.probe), 0);
  EXPECT_EQ(last.counts, model(1200, std::pair{0, show_scenes[0]->frames}));
}

TEST(ShowSpine, KeysActOneFrameAfterTheirMessage) {
  const int64_t s = startup_presentations();
  const int64_t k = scene_first(0) + 9;
  CounterLog log;
  const std::string keys = std::to_string(k) + ":8," + std::to_string(k + 1) + ":8";
  EXPECT_EQ(run_show(headless_options(k + 10, keys), &log.probe), 0);
  auto rate_at = [&](int64_t presentation) { return log.rate_on[size_t(presentation - s - 1)]; };
  EXPECT_EQ(rate_at(k + 1), 0);
  EXPECT_EQ(rate_at(k + 2), 1);
  EXPECT_EQ(rate_at(k + 3), 0);  // a toggle, not a level
}

TEST(ShowSpine, PauseHoldsTheFrameAndKeysStillWork) {
  const int64_t s = startup_presentations();
  const int64_t k = scene_first(0) + 9;
  const std::string at = std::to_string(k) + ":";

  CounterLog log;  // pause, toggle the rate display inside it, resume
  EXPECT_EQ(run_show(headless_options(s + 1200, at + "p," + at + "8," + at + "p"), &log.probe), 0);
  EXPECT_EQ(log.counts, model(1200));
  EXPECT_EQ(log.rate_on[size_t(k + 1 - s)], 1);
  EXPECT_EQ(g_show.paused, 0);

  CounterLog skip;  // Space inside the pause ends the scene when the pause ends
  EXPECT_EQ(run_show(headless_options(s + 1200, at + "p," + at + "space," + at + "p"), &skip.probe), 0);
  EXPECT_EQ(skip.counts, model(1200, std::pair{0, 11}));

  CounterLog stuck;  // paused with no key left: the headless run ends
  EXPECT_EQ(run_show(headless_options(-1, at + "p"), &stuck.probe), 0);
  EXPECT_EQ(int64_t(stuck.counts.size()) + stuck.startup, k + 1);
  EXPECT_EQ(g_show.paused, 1);
}

TEST(ShowSpine, EscapeFadesThenExits) {
  const int64_t k = scene_first(0) + 99;
  int64_t presented = 0;
  FrameProbe probe;
  probe.on_frame = [&](int64_t n, const uint32_t*) { presented = n; };
  EXPECT_EQ(run_show(headless_options(-1, std::to_string(k) + ":esc"), &probe), 0);
  EXPECT_EQ(presented, k + 1 + show_fade_frames);
  EXPECT_EQ(g_show.show_flags & show_quit, show_quit);
  for (uint32_t p : g_show.screen->pixels) ASSERT_EQ(p, 0u);
}

TEST(ShowSpine, DispatcherCommands) {
  struct Case {
    uint8_t key;
    std::function<int()> read;
    int before, after;
  } cases[] = {
      {'1', [] { return int(g_show.scroll_on); }, 1, 0},
      {'4', [] { return int(g_show.rasters_on); }, 1, 0},
      {'8', [] { return int(g_show.rate_on); }, 0, 1},
      {'b', [] { return int(g_show.blur_on); }, 0, 1},
      {'f', [] { return int(g_show.fade_on); }, 1, 0},
      {'g', [] { return int(g_show.glare_on); }, 0, 1},
      {'o', [] { return int(g_show.music_hold); }, 0, 1},
      {'w', [] { return int(g_show.background_mode); }, 0, 1},
      {'6', [] { return g_show.timer->target_rate; }, 50, 100},
      {' ', [] { return int(g_show.show_flags); }, 0, show_skip},
  };
  sys_reset();
  for (const auto& c : cases) {
    show_reset();
    g_show.timer = fps_new();
    g_show.timer->target_rate = 50;
    Keyboard kb;
    EXPECT_EQ(c.read(), c.before) << c.key;
    kb.text[0] = c.key;
    show_dispatch_key(&kb);
    EXPECT_EQ(c.read(), c.after) << c.key;
    EXPECT_EQ(kb.text[0], 0);
  }
  show_reset();
  g_show.timer = fps_new();
  g_show.timer->target_rate = 100;
  Keyboard kb;
  kb.text[0] = '5';
  show_dispatch_key(&kb);
  EXPECT_EQ(g_show.timer->target_rate, 50);
  for (int i = 0; i < 4; ++i) {
    kb.text[0] = 'w';
    show_dispatch_key(&kb);
  }
  EXPECT_EQ(g_show.background_mode, 0);
  // Upper case and unknown codes do nothing.
  for (uint8_t key : {uint8_t('B'), uint8_t('P'), uint8_t(0), uint8_t('x'), uint8_t(200)}) {
    kb.text[0] = key;
    show_dispatch_key(&kb);
  }
  EXPECT_EQ(g_show.blur_on, 0);
  EXPECT_EQ(g_show.paused, 0);
  show_reset();
}

TEST(ShowSpine, FailedFrameDumpEndsTheRunWithAnError) {
  EXPECT_EQ(run_show(headless_options(5), nullptr, "/nonexistent-dir/for/dumps"), 1);
}

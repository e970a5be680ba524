// The scenes over real keyless headless runs: where the shared generator
// stands at the scene boundaries, the parameters each set-up draws, and
// the same frames on every run.
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "raster/numeric.hpp"
#include "show_harness.hpp"
#include "tests/unit/rand_draws.hpp"

namespace {
constexpr uint32_t seed = 1158689141u;

// Presentations of a keyless run, from the scene table: the start-up,
// then each scene's grey fade (where it has one) and its frames.
const int64_t startup = show_startup_presentations;
const int64_t scene_one_first = scene_first(0);
const int64_t scene_one_last = scene_last(0);
const int64_t scene_two_fade = scene_one_last + 1;
const int64_t scene_two_last = scene_last(1);
const int64_t scene_three_first = scene_first(2);
const int64_t scene_three_last = scene_last(2);
const int64_t scene_four_last = scene_last(3);
const int64_t scene_five_first = scene_first(4);
const int64_t cycle = show_cycle_presentations();

// Runs the show and keeps the generator state at chosen presentations,
// with whatever `look` wants to know of the show at that moment.
std::map<int64_t, uint32_t> states_at(const std::vector<int64_t>& at, int64_t frames,
                                      const std::function<void(int64_t)>& look = {}) {
  std::map<int64_t, uint32_t> out;
  FrameProbe probe;
  probe.on_frame = [&](int64_t p, const uint32_t*) {
    for (int64_t a : at)
      if (a == p) out[p] = rand15_state();
    if (look) look(p);
  };
  EXPECT_EQ(run_show(headless_options(frames), &probe), 0);
  return out;
}
}  // namespace

TEST(Scenes, SharedGeneratorAtTheSceneBoundaries) {
  // Scene one draws only in its set-up and scene two's frames draw
  // nothing, so the state at a scene's last presentation is where the next
  // set-up starts.
  // Scene three's frames draw 8 each; scene five's draw only from its own
  // generators.
  const std::vector<std::pair<int64_t, int64_t>> expected = {
      {startup, 230958},                    // the instrument bank
      {startup + 1, 232247},                // scene one's set-up and its bar, before the fade
      {scene_one_last, 232247},             // scene two's set-up starts here
      {scene_two_last, 232293},             // scene three's set-up starts here
      {scene_three_last, 238339},           // scene four's set-up starts here
      {scene_four_last, 614408},            // scene five's set-up starts here
      {scene_four_last + cycle, 995419},    // and in the second cycle
  };
  std::vector<int64_t> at;
  for (auto [p, n] : expected) at.push_back(p);
  const auto states = states_at(at, scene_four_last + cycle);
  for (auto [p, n] : expected) EXPECT_EQ(draws_between(seed, states.at(p)), n) << "presentation " << p;
}

struct RaysLook {
  int32_t count_a, count_b, speed_a, speed_b;
  uint32_t sky;
  int32_t fan_y;
};

// Scene one's fans and look, from the show as its first frame presents.
RaysLook rays_look() {
  const Show& s = g_show;
  return {s.rays_a->count, s.rays_b->count, s.rays_a->speed, s.rays_b->speed, s.backdrop_colour,
          s.rays_a->y};
}

// Scene two's fade colour, phases, frame steps, line steps and line count,
// as its set-up leaves them.
std::vector<int32_t> figure() {
  const Show& s = g_show;
  std::vector<int32_t> f = {int32_t(s.fade_colour)};
  for (int k = 0; k < 4; ++k) f.push_back(s.figure_phase[k]);
  for (int k = 0; k < 4; ++k) f.push_back(s.figure_speed[k]);
  for (int k = 0; k < 4; ++k) f.push_back(s.figure_step[k]);
  f.push_back(s.figure_lines);
  return f;
}

TEST(Scenes, SetUpParametersOfTheFirstCycle) {
  RaysLook rays{};
  std::vector<int32_t> fig;
  states_at({}, scene_two_fade, [&](int64_t p) {
    if (p == scene_one_first) rays = rays_look();
    if (p == scene_two_fade) fig = figure();
  });
  EXPECT_EQ(rays.count_a, 10);
  EXPECT_EQ(rays.count_b, 9);
  EXPECT_EQ(rays.speed_a, -728963);
  EXPECT_EQ(rays.speed_b, 355154);
  EXPECT_EQ(rays.sky, 0x000070u);  // the dark look
  EXPECT_EQ(rays.fan_y, 128);
  EXPECT_EQ(fig, (std::vector<int32_t>{0x3C3C3C, 266, 130, 534, 831, 7, 5, 2, 3, 10, 6, 9, 7, 153}));
}

TEST(Scenes, SetUpParametersOfTheSecondCycle) {
  const int64_t second = cycle;  // presentations of cycle two are those of cycle one + cycle
  RaysLook rays{};
  std::vector<int32_t> fig;
  int32_t light[3] = {};
  states_at({}, scene_three_first + second, [&](int64_t p) {
    if (p == scene_one_first + second) rays = rays_look();
    if (p == scene_two_fade + second) fig = figure();
    if (p == scene_three_first + second - 1) {
      // The light that the first run's last frame left for the next ball.
      light[0] = g_show.ball ? g_show.ball->light_x : -99;
      light[1] = g_show.ball ? g_show.ball->light_y : -99;
      light[2] = g_show.ball ? g_show.ball->light_z : -99;
    }
  });
  EXPECT_EQ(rays.count_a, 12);
  EXPECT_EQ(rays.count_b, 16);
  EXPECT_EQ(rays.sky, 0x00A0FFu);  // the light look
  EXPECT_EQ(rays.fan_y, 64);
  ASSERT_EQ(fig.size(), 14u);
  EXPECT_EQ(fig[0], 0x222222);
  EXPECT_EQ(fig[13], 71);
  EXPECT_EQ(light[0], 0);
  EXPECT_EQ(light[1], 0);
  EXPECT_EQ(light[2], 0);
}

TEST(Scenes, SceneFiveUndoesKeysEveryFrameAndDrawsItsLines) {
  // 'f' and 'w' pressed during scene five act on the switches, and the
  // next frame puts them back before it draws.
  const std::string keys =
      std::to_string(scene_five_first + 10) + ":f," + std::to_string(scene_five_first + 11) + ":w";
  std::vector<std::tuple<uint8_t, uint8_t, uint32_t>> seen;
  std::vector<uint32_t> first_frame;
  FrameProbe probe;
  probe.on_frame = [&](int64_t p, const uint32_t* px) {
    if (p == scene_five_first) first_frame.assign(px, px + 256 * 256);
    if (p >= scene_five_first + 10)
      seen.emplace_back(g_show.fade_on, g_show.background_mode, g_show.backdrop_colour);
  };
  EXPECT_EQ(run_show(headless_options(scene_five_first + 20, keys), &probe), 0);
  for (auto [fade, mode, backdrop] : seen) {
    EXPECT_EQ(fade, 0);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(backdrop, 0u);
  }
  // The first run's six white lines, from (x1, y1) to (x2, y2).
  const int lines[6][4] = {{115, 174, 59, 107}, {39, 164, 9, 92}, {69, 137, 84, 1},
                           {250, 204, 246, 39}, {246, 192, 16, 97}, {238, 222, 130, 132}};
  for (const auto& l : lines) {
    EXPECT_EQ(first_frame[size_t(l[0] + 256 * l[1])], 0xFFFFFFu) << l[0] << "," << l[1];
  }
}

TEST(Scenes, TwoRunsPresentTheSameFrames) {
  auto digests = [] {
    std::vector<uint64_t> out;
    FrameProbe probe;
    probe.on_frame = [&](int64_t, const uint32_t* px) {
      uint64_t d = 0xCBF29CE484222325ull;
      for (int i = 0; i < 256 * 256; ++i) d = (d ^ px[i]) * 0x100000001B3ull;
      out.push_back(d);
    };
    EXPECT_EQ(run_show(headless_options(scene_five_first), &probe), 0);
    return out;
  };
  const std::vector<uint64_t> first = digests();
  EXPECT_EQ(first, digests());
  // Every frame of scene one differs from the one before: nothing stands
  // still.
  for (int64_t p = scene_one_first + 1; p <= scene_one_last; ++p)
    ASSERT_NE(first[size_t(p - 1)], first[size_t(p - 2)]) << p;
}

TEST(Scenes, RaysLookThresholds) {
  const struct {
    int32_t h;
    bool light;
  } cases[] = {{0, false}, {6, false}, {7, true}, {12, true}, {17, true}, {18, false}, {23, false}};
  for (auto c : cases) EXPECT_EQ(show_rays_light(c.h), c.light) << c.h;
}

namespace {
struct Bubbles {
  std::unique_ptr<LIST> list = list_new();
  std::vector<std::unique_ptr<CIRCLE>> owned;
  CIRCLE* add(int32_t x, int32_t y, int32_t r, uint32_t colour = 0x808080) {
    owned.push_back(circle_new());
    CIRCLE* c = owned.back().get();
    c->centre->x = x;
    c->centre->y = y;
    c->radius = r;
    c->colour = colour;
    list_push(list.get(), c);
    return c;
  }
};
}  // namespace

TEST(Scenes, BubbleGrownPast16RespawnsBelowByItsOldRadius) {
  rand15_seed(12);
  Bubbles b;
  CIRCLE* big = b.add(100, 100, 17);
  show_bubbles_move(b.list.get());
  EXPECT_EQ(big->centre->y, 256 + 17);
  EXPECT_GE(big->radius, 2);
  EXPECT_LE(big->radius, 3);
  EXPECT_GE(big->centre->x, 0);
  EXPECT_LT(big->centre->x, 256);
}

TEST(Scenes, BubblesAtOneCentreMergeIntoTheOther) {
  rand15_seed(13);
  Bubbles b;
  CIRCLE* stays = b.add(100, 100, 5);
  CIRCLE* moves_first = b.add(100, 100, 6);  // the last index moves first
  show_bubbles_move(b.list.get());
  EXPECT_EQ(stays->radius, 5 + 6 / 2);
  EXPECT_EQ(moves_first->centre->y, 256 + 6);
  EXPECT_LE(stays->centre->y, 95);
  EXPECT_GE(stays->centre->y, 91);
}

TEST(Scenes, BubbleHighlightOfRadiusZeroAndTheColourCarry) {
  // Each channel is at least 0x80, so adding 0x808080 carries out of all
  // three: 0x808080 becomes 0x01010100.
  for (uint32_t backdrop : {0u, 0x00A0FFu}) {
    Bubbles b;
    b.add(50, 50, 2, 0x808080);
    auto scratch = circle_new();
    auto im = img_new();
    img_resize(im.get(), 256, 256);
    show_bubbles_draw(b.list.get(), scratch.get(), im.get(), backdrop);
    const uint32_t outline = backdrop ? 0x01010100u : 0x808080u;
    EXPECT_EQ(img_get(im.get(), 52, 50), outline) << backdrop;
    EXPECT_EQ(img_get(im.get(), 50, 48), outline) << backdrop;
    EXPECT_EQ(img_get(im.get(), 49, 49), 0x01010100u) << backdrop;  // the highlight, one pixel
    EXPECT_EQ(img_get(im.get(), 50, 50), 0u) << backdrop;
    EXPECT_EQ(img_get(im.get(), 49, 50), 0u) << backdrop;
  }
}

// Per-frame costs of the effects of scenes three and five over a 256 x 256
// screen, with the parameters those scenes draw.
#include <benchmark/benchmark.h>

#include <vector>

#include "assets/assets.hpp"
#include "effects/ball.hpp"
#include "effects/particles.hpp"
#include "raster/image.hpp"
#include "raster/numeric.hpp"
#include "raster/pnm.hpp"

namespace {
std::unique_ptr<Image> blank_screen() {
  auto im = img_new();
  img_resize(im.get(), 256, 256);
  return im;
}

// The balls of one run of scene three: colour, place, radius and light.
std::vector<Ball> scene_three_balls() {
  rand15_seed(1158689141u);
  std::vector<Ball> out;
  Ball b;
  b.light_x = b.light_y = b.light_z = 10;
  for (int32_t n = 750; n >= 1; --n) {
    b.color = random_int30() & 0x7F7F7F;
    b.x = random_int30() % 256;
    b.y = random_int30() % 256;
    b.radius = (random_int30() % 256) / 2;
    out.push_back(b);
    b.light_x = (sine_table[size_t((5 * n) & 1023)] * 10) >> 15;
    b.light_y = (sine_table[size_t((3 * n) & 1023)] * 10) >> 15;
    b.light_z = (sine_table[size_t((7 * n) & 1023)] * 10) >> 15;
  }
  return out;
}

// Scene five's field and the frame that advances it.
struct SceneFive {
  std::unique_ptr<Image> screen = blank_screen();
  std::unique_ptr<Particles> water = particles_new(), sparks = particles_new();
  Random drops;

  SceneFive() {
    drops.counter = 0x6789ABCD;
    rand15_seed(1158689141u);
    for (int i = 0; i < 6; ++i) {
      const int32_t y2 = random_int30() % 224, x2 = random_int30() % 256;
      const int32_t y1 = random_int30() % 224, x1 = random_int30() % 256;
      img_line(screen.get(), x1, y1, x2, y2, 0xFFFFFF);
    }
    const Asset a = asset_get("picture.ppm");
    auto picture = img_from_pnm(a.data, a.size);
    img_copy_keyed(picture.get(), screen.get(), 0, 0, (256 - picture->width) / 2, 128, picture->width,
                   picture->height);
    water->image = sparks->image = screen.get();
    water->color = 0x0000FF;
    sparks->color = 0xFF0000;
    sparks->step = particles_sparks;
  }

  void seed_drops() {
    for (int i = 0; i < 16; ++i) img_put(screen.get(), int32_t(random_next(&drops) % 256), 0, water->color);
  }
  void seed_sparks() {
    for (int i = 0; i < 45; ++i) img_put(screen.get(), int32_t(random_next(&drops) % 256), 255, sparks->color);
  }
  void frame() {
    seed_drops();
    water->step = particles_flow_right;
    water->step(water.get());
    water->step = particles_flow_left;
    water->step(water.get());
    seed_sparks();
    sparks->step(sparks.get());
  }
};
}  // namespace

// A whole first run of the scene, 750 balls, including the one-off work for
// every radius it meets; per frame. Only the first ball benchmark of a
// process sees that work, so this one is registered first.
static void BM_BallDrawSceneThreeFirstRun(benchmark::State& state) {
  auto screen = blank_screen();
  std::vector<Ball> balls = scene_three_balls();
  for (auto _ : state) {
    for (Ball& b : balls) {
      b.image = screen.get();
      ball_draw(&b);
    }
    benchmark::DoNotOptimize(screen->pixels.data());
  }
  state.counters["ns_per_frame"] =
      benchmark::Counter(double(balls.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_BallDrawSceneThreeFirstRun)->Iterations(1);

// One ball a frame, cycling through the 750 balls of a run of the scene.
static void BM_BallDrawSceneThree(benchmark::State& state) {
  auto screen = blank_screen();
  std::vector<Ball> balls = scene_three_balls();
  size_t n = 0;
  for (auto _ : state) {
    Ball& b = balls[n];
    b.image = screen.get();
    ball_draw(&b);
    benchmark::DoNotOptimize(screen->pixels.data());
    n = n + 1 == balls.size() ? 0 : n + 1;
  }
}
BENCHMARK(BM_BallDrawSceneThree);

// One frame of scene five's particle steps, averaged over the 1500 frames
// of a run of the scene: the field starts from the set-up's lines and
// picture and is put back, with both generators, after the last frame.
static void BM_ParticlesSceneFiveFrame(benchmark::State& state) {
  SceneFive scene;
  const std::vector<uint32_t> start = scene.screen->pixels;
  const Random drops = scene.drops, module = *particles_random();
  int frame = 0;
  for (auto _ : state) {
    scene.frame();
    benchmark::DoNotOptimize(scene.screen->pixels.data());
    if (++frame == 1500) {
      state.PauseTiming();
      scene.screen->pixels = start;
      scene.drops = drops;
      *particles_random() = module;
      frame = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ParticlesSceneFiveFrame);

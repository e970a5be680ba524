// One frame of each scene over its real frame sequence: the show is built
// headless as at start-up, the scenes before the measured one run in full
// (untimed) so the generator and every record stand where they would, and
// then the measured scene's frames run in order, set-up again after the
// last frame. "Draw" times the scene's own drawing; "Frame" adds the
// pointer, the overlays and the frame finishing with its presentation.
#include <benchmark/benchmark.h>

#include "bench/bench_show.hpp"
#include "platform/frame_timer.hpp"

namespace {
void rest_of_frame(const Scene& scene) {
  if (scene.pointer) show_draw_pointer();
  show_draw_rate();
  if (scene.logo) show_draw_logo();
  show_finish_frame();
}

void scene_bench(benchmark::State& state, int index, bool whole_frame) {
  bench_start_show();
  for (int i = 0; i < index; ++i) bench_play(*show_scenes[i]);
  const Scene& scene = *show_scenes[index];
  int32_t n = 0;
  for (auto _ : state) {
    if (n == 0) {
      state.PauseTiming();
      scene.setup();
      if (scene.grey_fade) show_fade_out();
      n = scene.frames;
      state.ResumeTiming();
    }
    fps_begin(g_show.timer.get());
    scene.draw(n);
    if (whole_frame) {
      rest_of_frame(scene);
    } else {
      state.PauseTiming();
      rest_of_frame(scene);
      state.ResumeTiming();
    }
    fps_end(g_show.timer.get());
    --n;
  }
  benchmark::DoNotOptimize(g_show.screen->pixels.data());
}
}  // namespace

// Three whole runs of each scene.
BENCHMARK_CAPTURE(scene_bench, OneDraw, 0, false)->Iterations(3 * show_scenes[0]->frames);
BENCHMARK_CAPTURE(scene_bench, OneFrame, 0, true)->Iterations(3 * show_scenes[0]->frames);
BENCHMARK_CAPTURE(scene_bench, TwoDraw, 1, false)->Iterations(3 * show_scenes[1]->frames);
BENCHMARK_CAPTURE(scene_bench, TwoFrame, 1, true)->Iterations(3 * show_scenes[1]->frames);
BENCHMARK_CAPTURE(scene_bench, ThreeDraw, 2, false)->Iterations(3 * show_scenes[2]->frames);
BENCHMARK_CAPTURE(scene_bench, ThreeFrame, 2, true)->Iterations(3 * show_scenes[2]->frames);
BENCHMARK_CAPTURE(scene_bench, FourDraw, 3, false)->Iterations(3 * show_scenes[3]->frames);
BENCHMARK_CAPTURE(scene_bench, FourFrame, 3, true)->Iterations(3 * show_scenes[3]->frames);
BENCHMARK_CAPTURE(scene_bench, FiveDraw, 4, false)->Iterations(3 * show_scenes[4]->frames);
BENCHMARK_CAPTURE(scene_bench, FiveFrame, 4, true)->Iterations(3 * show_scenes[4]->frames);

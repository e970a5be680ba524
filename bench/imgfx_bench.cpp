// The per-frame filters of the frame finishing and the averaging draw of
// the scenes, over a 256 x 256 screen.
#include <benchmark/benchmark.h>

#include "raster/image.hpp"
#include "raster/imgfx.hpp"

namespace {
std::unique_ptr<Image> frame(uint32_t seed) {
  auto im = img_new();
  img_resize(im.get(), 256, 256);
  uint32_t s = seed;
  for (uint32_t& p : im->pixels) {
    s = s * 1664525u + 1013904223u;
    p = (s >> 9) % 4 == 0 ? 0 : (s & 0xFFFFFF);  // a quarter keyed out
  }
  return im;
}
}  // namespace

static void BM_GlareH(benchmark::State& state) {
  auto src = frame(1), dst = frame(2);
  for (auto _ : state) {
    img_glare_h(src.get(), dst.get(), 3);
    benchmark::DoNotOptimize(dst->pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_GlareH);

static void BM_BlurH(benchmark::State& state) {
  auto src = frame(1), dst = frame(2);
  for (auto _ : state) {
    img_blur_h(src.get(), dst.get());
    benchmark::DoNotOptimize(dst->pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_BlurH);

static void BM_DrawAverage(benchmark::State& state) {
  auto src = frame(1), dst = frame(2);
  for (auto _ : state) {
    img_draw_average(src.get(), dst.get());
    benchmark::DoNotOptimize(dst->pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_DrawAverage);

// The pixel-by-pixel walk the filters take when source and destination are
// one image: the cost the fast paths save.
static void BM_GlareHInPlace(benchmark::State& state) {
  auto im = frame(1);
  for (auto _ : state) {
    img_glare_h(im.get(), im.get(), 3);
    benchmark::DoNotOptimize(im->pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_GlareHInPlace);

static void BM_BlurHInPlace(benchmark::State& state) {
  auto im = frame(1);
  for (auto _ : state) {
    img_blur_h(im.get(), im.get());
    benchmark::DoNotOptimize(im->pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_BlurHInPlace);

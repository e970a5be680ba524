// Whole-frame costs of the show's shared steps over a 256 x 256 screen.
#include <benchmark/benchmark.h>

#include "raster/image.hpp"

namespace {
std::unique_ptr<Image> screen_image() {
  auto im = img_new();
  img_resize(im.get(), 256, 256);
  for (size_t i = 0; i < im->pixels.size(); ++i) im->pixels[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
  return im;
}
}  // namespace

static void BM_SubColor(benchmark::State& state) {
  auto im = screen_image();
  for (auto _ : state) {
    img_sub_color(im.get(), 0x010101);
    benchmark::DoNotOptimize(im->pixels.data());
  }
}
BENCHMARK(BM_SubColor);

static void BM_CopyAll(benchmark::State& state) {
  auto a = screen_image(), b = screen_image();
  for (auto _ : state) {
    img_copy_all(a.get(), b.get());
    benchmark::DoNotOptimize(b->pixels.data());
  }
}
BENCHMARK(BM_CopyAll);

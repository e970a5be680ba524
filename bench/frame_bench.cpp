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

#include "assets/assets.hpp"
#include "raster/pnm.hpp"
#include "show/show.hpp"

// One frame of the scroll text over moving raster bars, as scenes one, two
// and four draw it.
static void BM_ScrollAndRasterStep(benchmark::State& state) {
  show_reset();
  Show& s = g_show;
  s.screen = screen_image();
  s.palette = show_make_palette();
  s.scroll_font = font_new();
  s.scroll_font->glyph_width = s.scroll_font->glyph_height = 32;
  const Asset a = asset_get("scrollfont.pbm");
  s.scroll_font->strip = img_from_pnm(a.data, a.size);
  show_scroll_setup();
  show_raster_setup_first();
  for (int i = 0; i < 300; ++i) show_scroll_step();  // into the text's lettering
  for (auto _ : state) {
    show_raster_step();
    show_scroll_step();
    benchmark::DoNotOptimize(s.screen->pixels.data());
  }
  show_reset();
}
BENCHMARK(BM_ScrollAndRasterStep);

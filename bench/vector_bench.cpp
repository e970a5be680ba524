// Costs of the vector graphics as the show uses them: reading the font
// text once at start-up, the per-frame rate overlay and logo letters, and
// the bubbles' outlines and highlights.
#include <benchmark/benchmark.h>

#include "assets/assets.hpp"
#include "raster/image.hpp"
#include "vector/circle.hpp"
#include "vector/lfont.hpp"
#include "vector/obj2d.hpp"

namespace {
Obj2dList font_glyphs() {
  const Asset a = asset_get("font16.txt");
  return obj2d_parse(reinterpret_cast<const char*>(a.data), a.size);
}

std::unique_ptr<Image> screen_image() {
  auto im = img_new();
  img_resize(im.get(), 256, 256);
  return im;
}
}  // namespace

static void BM_ParseFont16(benchmark::State& state) {
  for (auto _ : state) {
    Obj2dList glyphs = font_glyphs();
    benchmark::DoNotOptimize(glyphs.get());
  }
}
BENCHMARK(BM_ParseFont16);

// Ten hex digits and four logo letters, as one frame draws them.
static void BM_RateAndLogo(benchmark::State& state) {
  Obj2dList glyphs = font_glyphs();
  auto screen = screen_image();
  auto font = lfont_new();
  font->glyphs = glyphs.get();
  font->target = screen.get();
  uint32_t frame = 0;
  for (auto _ : state) {
    *font->position = {0, 0, 0};
    lfont_draw_hex8(font.get(), 50);
    *font->position = {0, 16, 0};
    lfont_draw_hex32(font.get(), frame++);
    font->position->x = 176;
    for (int32_t code : {'Z', 'E', 'R', 'V'}) {
      lfont_set_colour(font.get(), frame * 0x010203u & 0xFFFFFF);
      font->position->y = 240 - int32_t(frame % 31);
      font->code = code;
      lfont_draw_char(font.get());
    }
    benchmark::DoNotOptimize(screen->pixels.data());
  }
}
BENCHMARK(BM_RateAndLogo);

// 120 bubbles of radius 2 to 16: outline plus a small filled highlight.
static void BM_Bubbles(benchmark::State& state) {
  auto screen = screen_image();
  auto c = circle_new();
  for (auto _ : state) {
    for (int32_t i = 0; i < 120; ++i) {
      *c->centre = {(i * 37) % 256, (i * 91) % 256, 0};
      c->radius = 2 + i % 15;
      circle_draw(c.get(), screen.get());
      c->radius = c->radius / 4;
      circle_fill(c.get(), screen.get());
    }
    benchmark::DoNotOptimize(screen->pixels.data());
  }
}
BENCHMARK(BM_Bubbles);

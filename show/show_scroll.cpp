// The show's scroll text and the raster bars that colour it: made once by
// the first scene that shows them, then stepped once a frame.
#include "assets/assets.hpp"
#include "audio/sample.hpp"
#include "overlay/disty.hpp"
#include "overlay/raster.hpp"
#include "overlay/scroll.hpp"
#include "raster/image.hpp"
#include "raster/numeric.hpp"
#include "show/show.hpp"

namespace {
constexpr int32_t band_width = 288;  // nine letters and room for one entering
constexpr int32_t band_height = 32;

std::unique_ptr<Image> band() {
  auto im = img_new();
  img_resize(im.get(), band_width, band_height);
  return im;
}

// Dark edges, bright middle: the shading of every raster bar.
constexpr uint32_t bar_profile[32] = {
    0x404040, 0x606060, 0x707070, 0x808080, 0x909090, 0xA0A0A0, 0xA8A8A8, 0xC0C0C0,
    0xC8C8C8, 0xD0D0D0, 0xD8D8D8, 0xE0E0E0, 0xE8E8E8, 0xF0F0F0, 0xF8F8F8, 0xFFFFFF,
    0xFFFFFF, 0xF8F8F8, 0xF0F0F0, 0xE8E8E8, 0xE0E0E0, 0xD8D8D8, 0xD0D0D0, 0xC8C8C8,
    0xC0C0C0, 0xA8A8A8, 0xA0A0A0, 0x909090, 0x808080, 0x707070, 0x606060, 0x404040};
}  // namespace

void show_scroll_setup() {
  Show& s = g_show;
  if (s.scroller) return;
  s.scroll_image = band();
  s.raster_image = band();
  s.scroller = scroll_new();
  scroll_set(s.scroller.get(), reinterpret_cast<const char*>(asset_get("scrolltext.txt").data),
             s.scroll_font.get(), s.scroll_image.get());
  s.scroller->speed = 4;
  s.wobble = disty_new();
  s.wobble->source = s.scroll_image.get();
  s.wobble->amplitude = 64;
  s.wobble->y = 192;
  s.wobble->wave.offset_step = 3;
  s.wobble->wave.speed = 25;
}

void show_scroll_step() {
  Show& s = g_show;
  if (!s.scroller) return;
  img_fill(s.scroll_image.get(), 0);
  scroll_advance(s.scroller.get());
  scroll_draw(s.scroller.get());
  // Only the raster colours survive, where the letter cells are white.
  img_and_mask(s.raster_image.get(), s.scroll_image.get());
  disty_draw(s.wobble.get(), s.screen.get());
  disty_advance(s.wobble.get());
}

void show_raster_setup_first() {
  Show& s = g_show;
  if (!s.raster) {
    s.raster = raster_new();
    raster_set_count(s.raster.get(), 1536);
    for (int32_t i = 0; i < 1536; ++i) {
      const uint32_t hue = uint32_t(sample_get(s.palette.get(), i));
      s.raster->colours[size_t(i)] = rgb_average(bar_profile[i % 32], rgb_add_grey(hue, 64));
    }
  }
  s.raster->speed = -131072;
}

void show_raster_setup_again() {
  if (g_show.raster) g_show.raster->speed = -65536;
}

void show_raster_step() {
  Show& s = g_show;
  if (!s.raster) return;
  raster_advance(s.raster.get());
  raster_draw_columns(s.raster.get(), s.raster_image.get());
}

void show_scroller_frame() {
  if (g_show.rasters_on) show_raster_step();
  if (g_show.scroll_on) show_scroll_step();
}

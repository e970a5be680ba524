// Start-up: the platform records, the screen and the start-up frame, then
// the shared resources, every random draw in its place.
#include "assets/assets.hpp"
#include "audio/sample.hpp"
#include "platform/display.hpp"
#include "platform/frame_timer.hpp"
#include "platform/keyboard.hpp"
#include "platform/run.hpp"
#include "raster/image.hpp"
#include "raster/imgfx.hpp"
#include "raster/numeric.hpp"
#include "raster/pnm.hpp"
#include "show/show.hpp"

void show_draw_backdrop() {
  // 63 nested one-pixel frames; the colour is the plain product, so from
  // i = 32 on the blue part carries into green.
  // Each frame covers all but the ring of the one before, so only that
  // ring of each stays visible: drawn as four one-pixel strips, with the
  // innermost frame filled whole.
  Image* screen = g_show.screen.get();
  constexpr int32_t w = screen_width, h = screen_height;
  for (int32_t i = 0; i < 63; ++i) {
    const uint32_t c = uint32_t(i) * 0x010408u;
    img_fill_rect(screen, i, i, w - 2 * i, 1, c);
    img_fill_rect(screen, i, h - 1 - i, w - 2 * i, 1, c);
    img_fill_rect(screen, i, i + 1, 1, h - 2 * i - 2, c);
    img_fill_rect(screen, w - 1 - i, i + 1, 1, h - 2 * i - 2, c);
  }
  img_fill_rect(screen, 63, 63, w - 126, h - 126, 63u * 0x010408u);
}

namespace {
std::unique_ptr<Image> decode(const char* name) {
  const Asset a = asset_get(name);
  return img_from_pnm(a.data, a.size);
}
}  // namespace

std::unique_ptr<Sample> show_make_palette() {
  // Six ramps once around the hue wheel, one channel step per entry; each
  // ramp ends on the next one's first colour, and entry 1535 is entry 0.
  auto p = sample_new();
  sample_set_count(p.get(), 1536);
  for (int32_t k = 0; k < 256; ++k) {
    const int32_t v[6] = {0x00FF00 + k,         0x00FFFF - 256 * k, 0x0000FF + 65536 * k,
                          0xFF00FF - k,         0xFF0000 + 256 * k, 0xFFFF00 - 65536 * k};
    for (int32_t r = 0; r < 6; ++r) sample_set(p.get(), 256 * r + k, v[r]);
  }
  return p;
}

void show_init() {
  // Where a seek back to the beginning lands, before the first scene.
  sys_notice(ShowNotice::scene, "From the start");
  Show& s = g_show;
  s.display = windpy_new();
  s.keyboard = winkbd_new();
  s.sound_out = winsnd_new();
  s.pointer = winptr_new();
  s.screen = img_new();
  img_resize(s.screen.get(), s.display->width, s.display->height);
  show_draw_backdrop();
  {
    // The start-up picture: white lettering after the inversion, added
    // with saturation, so its black background leaves the backdrop alone.
    const Asset startup = asset_get("startup.pbm");
    std::unique_ptr<Image> picture = img_from_pnm(startup.data, startup.size);
    img_invert(picture.get());
    img_copy_add(picture.get(), s.screen.get(), 0, 0, (screen_width - 128) / 2,
                 (screen_height - 64) / 2, 128, 64);
  }
  windpy_show(s.display.get(), s.screen.get());
  s.work_a = img_new();
  img_resize(s.work_a.get(), screen_width, screen_height);
  s.work_b = img_new();
  img_resize(s.work_b.get(), screen_width, screen_height);
  rand15_seed(1158689141u);
  s.dot_mask = decode("dotmask.pbm");
  img_invert(s.dot_mask.get());
  // Discarded, after the dot mask: the draw keeps every later choice in step.
  rand15();
  s.scroll_font = font_new();
  s.scroll_font->glyph_width = 32;
  s.scroll_font->glyph_height = 32;
  s.scroll_font->strip = decode("scrollfont.pbm");  // the scenes invert it, run by run
  s.scroll_font->target = s.screen.get();
  const Asset font_text = asset_get("font16.txt");
  s.font16_glyphs = obj2d_parse(reinterpret_cast<const char*>(font_text.data), font_text.size);
  s.font16 = lfont_new();
  *s.font16->advance = VEC2D{16, 16, s.font16->advance->colour};
  s.font16->glyphs = s.font16_glyphs.get();
  s.font16->target = s.screen.get();
  s.palette = show_make_palette();
  s.picture = decode("picture.ppm");
  s.backdrop_colour = 0;
  // Three more discarded draws that the random sequence has always had here.
  for (int i = 0; i < 3; ++i) random_int30();
  s.mouse = mouse_new();
  s.pointer_picture = decode("pointer.ppm");
  if (s.mouse) {
    s.mouse->pointer = s.pointer;
    s.mouse->target = s.screen.get();
    s.mouse->picture = s.pointer_picture.get();
  }
  show_music_start();
  s.drop_random = random_new();
  s.drop_random->counter = 0x6789abcd;
  s.timer = fps_new();
  s.timer->target_rate = 50;
}

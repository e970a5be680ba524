// Start-up: the platform records, the screen and the start-up frame, then
// the shared resources, every random draw in its place.
#include "assets/assets.hpp"
#include "platform/display.hpp"
#include "platform/frame_timer.hpp"
#include "platform/keyboard.hpp"
#include "raster/image.hpp"
#include "raster/imgfx.hpp"
#include "raster/numeric.hpp"
#include "raster/pnm.hpp"
#include "show/show.hpp"

void show_draw_backdrop() {
  // 63 nested one-pixel frames; the colour is the plain product, so from
  // i = 32 on the blue part carries into green.
  for (int32_t i = 0; i < 64; ++i)
    img_fill_rect(g_show.screen.get(), i, i, screen_width - 2 * i, screen_height - 2 * i,
                  uint32_t(i) * 0x010408u);
}

void show_init() {
  Show& s = g_show;
  s.display = windpy_new();
  s.keyboard = winkbd_new();
  s.sound_out = winsnd_new();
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
  // Discarded, after the dot mask: the draw keeps every later choice in step.
  rand15();
  s.backdrop_colour = 0;
  // Three more discarded draws that the random sequence has always had here.
  for (int i = 0; i < 3; ++i) random_int30();
  show_music_start();
  s.drop_random = random_new();
  s.drop_random->counter = 0x6789abcd;
  s.timer = fps_new();
  s.timer->target_rate = 50;
}

// Frame finishing: the post-effects go into the two work images, the
// frame is presented, and the background mode prepares the next one.
#include "platform/display.hpp"
#include "raster/image.hpp"
#include "raster/imgfx.hpp"
#include "show/show.hpp"

void show_draw_pointer() {}

void show_draw_rate() {}

void show_draw_logo() {}

void show_finish_frame() {
  Show& s = g_show;
  // The effects work on copies: screen itself never receives them.
  if (s.glare_on)
    img_glare_h(s.screen.get(), s.work_a.get(), 3);
  else
    img_copy_all(s.screen.get(), s.work_a.get());
  if (s.blur_on)
    img_blur_h(s.work_a.get(), s.work_b.get());
  else
    img_copy_all(s.work_a.get(), s.work_b.get());
  windpy_show(s.display.get(), (s.blur_on || s.glare_on) ? s.work_b.get() : s.screen.get());
  switch (s.background_mode) {
    case 0: img_fill(s.screen.get(), 0x000000); break;
    case 1: img_fill(s.screen.get(), 0xFFFFFF); break;
    case 2: img_fill(s.screen.get(), s.backdrop_colour); break;
    default:
      if (s.fade_on) img_sub_color(s.screen.get(), s.fade_colour);
      break;
  }
}

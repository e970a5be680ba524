// Scene two: a figure of up to 320 lines whose ends ride on four sine
// waves, coloured from the hue wheel, under the swinging colour picture,
// the scroll text and the logo letters.
#include "audio/sample.hpp"
#include "raster/imgfx.hpp"
#include "show/show.hpp"

namespace {
void setup() {
  Show& s = g_show;
  s.fade_colour = uint32_t((rand15() & 0x1F) + 0x20) * 0x010101u;
  s.blur_on = s.glare_on = s.fade_on = 0;
  s.rasters_on = s.scroll_on = 1;
  for (int k = 0; k < 4; ++k) {
    s.figure_phase[k] = rand15() & 1023;
    s.figure_speed[k] = (rand15() & 7) + 1;
    s.figure_step[k] = (rand15() & 7) + 3;
  }
  s.figure_lines = (rand15() & 0xFF) + 64;
  rand15();
  rand15();
  show_scroll_setup();
  img_invert(s.scroll_font->strip.get());
  show_raster_setup_again();
  rand15();
  show_music_next_bar();
}

// A sine value shifted right by 8 lies in -128 .. 127: every end point is
// on the screen.
int32_t figure_coord(int32_t phase, int32_t centre) { return (sine_table[size_t(phase)] >> 8) + centre; }

void draw_figure(Show& s) {
  const int64_t f = s.timer->frame_count;
  const int64_t wheel = s.palette->count;
  int32_t a[4];
  for (int k = 0; k < 4; ++k) a[k] = s.figure_phase[k];
  for (int32_t i = s.figure_lines; i >= 0; --i) {
    const int32_t x1 = figure_coord(a[0], screen_width / 2), y1 = figure_coord(a[1], screen_height / 2);
    const int32_t x2 = figure_coord(a[2], screen_width / 2), y2 = figure_coord(a[3], screen_height / 2);
    // The two ends of a line are a third of the wheel apart.
    const int64_t c = f + 8 * int64_t{i};
    const uint32_t c1 = uint32_t(sample_get(s.palette.get(), int32_t(c % wheel)));
    const uint32_t c2 = uint32_t(sample_get(s.palette.get(), int32_t((c + 512) % wheel)));
    img_line_gradient(s.screen.get(), x1, y1, c1, x2, y2, c2);
    for (int k = 0; k < 4; ++k) a[k] = (a[k] + s.figure_step[k]) & 1023;
  }
  for (int k = 0; k < 4; ++k) s.figure_phase[k] = (s.figure_phase[k] + s.figure_speed[k]) & 1023;
}

void draw(int32_t n) {
  Show& s = g_show;
  img_fill(s.screen.get(), 0);
  draw_figure(s);
  show_scroller_frame();
  // The countdown, not the frame counter, swings the picture, so every run
  // starts it from the same place.
  Image* pic = s.picture.get();
  pic->x = (screen_width - pic->width) / 2 + ((sine_table[size_t((5 * n) & 1023)] * 320) >> 15);
  pic->y = (screen_height - pic->height) / 2 + ((sine_table[size_t((3 * n) & 1023)] * 128) >> 15);
  img_draw_average(pic, s.screen.get());
}
}  // namespace

constinit const Scene lines_scene{.name = "Lines", .frames = 750, .grey_fade = true, .waits = true, .pointer = true,
                                  .logo = true, .setup = setup, .draw = draw, .draws_over = true};

// The five scenes of the cycle with their frame counts and their looks.
// Each set-up sets the switches the scene was designed for.
#include "raster/imgfx.hpp"
#include "show/show.hpp"

namespace {
void setup_rays() {
  Show& s = g_show;
  s.fade_colour = 0x505050;
  s.blur_on = s.glare_on = s.fade_on = 0;
  s.rasters_on = s.scroll_on = 1;
  s.background_mode = 2;
  show_scroll_setup();
  // The strip flips between holes and letters from run to run.
  img_invert(s.scroll_font->strip.get());
  show_raster_setup_first();
  rand15();
  if (!s.rays_set_up) rand15();  // the very first run discards two draws
  s.rays_set_up = true;
  show_music_next_bar();
}

void setup_lines() {
  Show& s = g_show;
  s.blur_on = s.glare_on = s.fade_on = 0;
  s.rasters_on = s.scroll_on = 1;
  show_scroll_setup();
  img_invert(s.scroll_font->strip.get());
  show_raster_setup_again();
  rand15();
  show_music_next_bar();
}

void setup_ball() {
  Show& s = g_show;
  s.blur_on = s.glare_on = 0;
  s.fade_on = 1;
  s.background_mode = 3;
  show_music_next_bar();
}

void setup_bubbles() {
  Show& s = g_show;
  s.blur_on = s.glare_on = s.fade_on = 0;
  s.rasters_on = s.scroll_on = 1;
  s.background_mode = 0;
  show_scroll_setup();
  show_raster_setup_again();
  show_music_next_bar();
}

void setup_particles() {
  Show& s = g_show;
  img_fill(s.screen.get(), 0);
  s.blur_on = s.glare_on = s.fade_on = s.rasters_on = 0;
  s.background_mode = 3;
  s.backdrop_colour = 0;
  show_music_next_bar();
}

void draw_nothing(int32_t) {}

// The scroll text over the raster bars, as scenes one, two and four end
// their drawing.
void draw_scroller(int32_t) {
  if (g_show.rasters_on) show_raster_step();
  if (g_show.scroll_on) show_scroll_step();
}

void draw_particles(int32_t) {
  // Keys 'f' and 'w' are undone at the start of every frame.
  Show& s = g_show;
  s.fade_on = 0;
  s.background_mode = 3;
  s.backdrop_colour = 0;
}
}  // namespace

void scene_rays() { show_run_scene({1000, true, false, true, false, setup_rays, draw_scroller}); }
void scene_lines() { show_run_scene({750, true, true, true, true, setup_lines, draw_scroller}); }
void scene_ball() { show_run_scene({750, false, true, true, false, setup_ball, draw_nothing}); }
void scene_bubbles() { show_run_scene({750, true, true, true, true, setup_bubbles, draw_scroller}); }
void scene_particles() {
  show_run_scene({1500, false, true, false, false, setup_particles, draw_particles});
}

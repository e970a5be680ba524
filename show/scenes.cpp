// Scenes three and five, still without their effects: each set-up sets
// the switches the scene was designed for.
#include "raster/imgfx.hpp"
#include "show/show.hpp"

namespace {
void setup_ball() {
  Show& s = g_show;
  s.blur_on = s.glare_on = 0;
  s.fade_on = 1;
  s.background_mode = 3;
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

void draw_particles(int32_t) {
  // Keys 'f' and 'w' are undone at the start of every frame.
  Show& s = g_show;
  s.fade_on = 0;
  s.background_mode = 3;
  s.backdrop_colour = 0;
}
}  // namespace

constinit const Scene ball_scene{750, false, true, true, false, setup_ball, draw_nothing};
constinit const Scene particles_scene{1500, false, true, false, false, setup_particles, draw_particles};
void scene_ball() { show_run_scene(ball_scene); }
void scene_particles() { show_run_scene(particles_scene); }

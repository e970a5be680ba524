// Scene five: the screen is the particle field. Water seeded along the top
// row runs down and pools on six random white lines and on the picture;
// sparks seeded along the bottom row rise, fade and turn water to steam.
// The screen is never cleared while the scene runs.
#include "effects/particles.hpp"
#include "raster/imgfx.hpp"
#include "show/show.hpp"

namespace {
constexpr uint32_t water_colour = 0x0000FF;
constexpr uint32_t spark_colour = 0xFF0000;
constexpr int32_t line_count = 6;
constexpr int32_t drops_a_frame = 16;
constexpr int32_t sparks_a_frame = 45;

std::unique_ptr<Particles> population(uint32_t colour, const char* name, Image* screen) {
  auto p = particles_new();
  p->image = screen;
  p->color = colour;
  p->name = name;
  return p;
}

void setup() {
  Show& s = g_show;
  Image* screen = s.screen.get();
  img_fill(screen, 0);
  if (!s.water) {
    s.water = population(water_colour, "WATER", screen);
    s.sparks = population(spark_colour, "SPARKS", screen);
    s.sparks->step = particles_sparks;
  }
  // No line reaches the bottom 32 rows, where the sparks start. The four
  // values of a line are drawn end point first.
  for (int i = 0; i < line_count; ++i) {
    const int32_t y2 = random_int30() % (screen->height - 32);
    const int32_t x2 = random_int30() % screen->width;
    const int32_t y1 = random_int30() % (screen->height - 32);
    const int32_t x1 = random_int30() % screen->width;
    img_line(screen, x1, y1, x2, y2, 0xFFFFFF);
  }
  const Image* pic = s.picture.get();
  img_copy_keyed(pic, screen, 0, 0, (screen_width - pic->width) / 2, 128, pic->width, pic->height);
  s.fade_colour = uint32_t((rand15() & 0x3F) + 0x20) * 0x010101u;
  s.blur_on = s.glare_on = s.fade_on = s.rasters_on = 0;
  s.background_mode = 3;
  s.backdrop_colour = 0;
  // The picture may hold red-only pixels: every row is searched at first.
  s.spark_rows.assign(size_t(screen->height), 1);
  show_music_next_bar();
}

// Columns from the show's own generator, an unsigned remainder.
int32_t random_column(Show& s) {
  return int32_t(random_next(s.drop_random.get()) % uint32_t(s.screen->width));
}

void draw(int32_t) {
  Show& s = g_show;
  Image* screen = s.screen.get();
  // Keys 'f' and 'w' are undone at the start of every frame.
  s.fade_on = 0;
  s.background_mode = 3;
  s.backdrop_colour = 0;
  for (int i = 0; i < drops_a_frame; ++i) img_put(screen, random_column(s), 0, s.water->color);
  // Right, then left, so the water spreads evenly.
  s.water->step = particles_flow_right;
  s.water->step(s.water.get());
  s.water->step = particles_flow_left;
  s.water->step(s.water.get());
  for (int i = 0; i < sparks_a_frame; ++i)
    img_put(screen, random_column(s), screen->height - 1, s.sparks->color);
  // The rows that may hold sparks: where the last step left them, the row
  // just seeded, and all of them after an overlay was drawn. The water's
  // steps move only water into empty pixels and back.
  if (s.spark_rows.size() != size_t(screen->height) || s.overlay_drawn)
    s.spark_rows.assign(size_t(screen->height), 1);
  s.overlay_drawn = false;
  if (screen->height > 0) s.spark_rows.back() = 1;
  particles_sparks_in_rows(s.sparks.get(), s.spark_rows);
}
}  // namespace

constinit const Scene particles_scene{.name = "Water and sparks", .frames = 1500, .grey_fade = false, .waits = true, .pointer = false,
                                      .logo = false, .setup = setup, .draw = draw};

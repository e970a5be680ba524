// Scene four: a hundred and twenty bubbles rise from below the screen,
// wobbling sideways; a bubble that touches another feeds it half its
// radius and starts again below the screen. Under the still colour
// picture, the scroll text and the logo letters.
#include "raster/imgfx.hpp"
#include "show/show.hpp"

namespace {
constexpr int32_t bubble_count = 120;
constexpr int32_t largest_radius = 16;

CIRCLE* bubble(LIST* bubbles, int32_t i) { return list_get_as<CIRCLE>(bubbles, i); }

void respawn(CIRCLE* b) {
  b->centre->x = random_int30() % screen_width;
  // Below the bottom edge by the radius it had before.
  b->centre->y = screen_height + b->radius;
  b->radius = random_int30() % 2 + 2;
}

void setup() {
  Show& s = g_show;
  s.fade_colour = uint32_t((rand15() & 0x1F) + 0x20) * 0x010101u;
  s.blur_on = s.glare_on = s.fade_on = 0;
  s.background_mode = 0;
  s.rasters_on = s.scroll_on = 1;
  if (!s.bubbles) {
    s.bubbles = list_new();
    s.bubble_scratch = circle_new();
    for (int32_t i = 0; i < bubble_count; ++i) {
      auto b = circle_new();
      b->centre->x = random_int30() % screen_width;
      b->centre->y = random_int30() % screen_height;
      b->radius = random_int30() % 2 + 2;
      b->colour = (uint32_t(random_int30()) & 0x7F7F7F) + 0x808080;
      list_push(s.bubbles.get(), b.get());
      s.bubble_records.push_back(std::move(b));
    }
  }
  show_scroll_setup();
  show_raster_setup_again();
  show_music_next_bar();
}

}  // namespace

void show_bubbles_move(LIST* bubbles) {
  for (int32_t i = bubbles->count - 1; i >= 0; --i) {
    CIRCLE* b = bubble(bubbles, i);
    b->centre->x = int32_t(uint32_t(b->centre->x) + uint32_t(random_int30() % 3) - 1u);
    b->centre->y = int32_t(uint32_t(b->centre->y) - 5u - uint32_t(random_int30() % 5));
    if (int64_t{b->centre->y} < -int64_t{b->radius} || b->radius > largest_radius) respawn(b);
    // A bubble just respawned still takes part; a coinciding bubble merges
    // too, only the bubble itself is skipped.
    for (int32_t j = bubbles->count - 1; j >= 0; --j) {
      CIRCLE* o = bubble(bubbles, j);
      if (o == b || !circle_overlaps(b, o)) continue;
      o->radius = int32_t(uint32_t(o->radius) + uint32_t(b->radius / 2));
      respawn(b);
      break;
    }
  }
}

// The colours carry out of every channel when 0x808080 is added (each is
// at least 0x80); the carry into bit 24 never shows.
void show_bubbles_draw(LIST* bubbles, CIRCLE* scratch, Image* screen, uint32_t backdrop) {
  CIRCLE* c = scratch;
  for (int32_t i = bubbles->count - 1; i >= 0; --i) {
    circle_copy(bubble(bubbles, i), c);
    if (backdrop != 0) c->colour += 0x808080;
    circle_draw(c, screen);
    const int32_t h = c->radius >> 1;
    c->centre->x = int32_t(uint32_t(c->centre->x) - uint32_t(h));
    c->centre->y = int32_t(uint32_t(c->centre->y) - uint32_t(h));
    c->radius = h >> 1;
    if (backdrop == 0) c->colour += 0x808080;
    circle_fill(c, screen);
  }
}

namespace {

void draw(int32_t) {
  Show& s = g_show;
  if (s.rasters_on) show_raster_step();
  show_bubbles_move(s.bubbles.get());
  show_bubbles_draw(s.bubbles.get(), s.bubble_scratch.get(), s.screen.get(), s.backdrop_colour);
  if (s.scroll_on) show_scroll_step();
  Image* pic = s.picture.get();
  pic->x = (screen_width - pic->width) / 2;
  pic->y = 64;
  img_draw_average(pic, s.screen.get());
}
}  // namespace

constinit const Scene bubbles_scene{750, true, true, true, true, setup, draw};
void scene_bubbles() { show_run_scene(bubbles_scene); }

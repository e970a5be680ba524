// Scene four: a hundred and twenty bubbles rise from below the screen,
// wobbling sideways; a bubble that touches another feeds it half its
// radius and starts again below the screen. Under the still colour
// picture, the scroll text and the logo letters.
#include <algorithm>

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

namespace {
// Moves bubble i, then merges it into the first other bubble from the last
// one down that it touches. `moved(i)` hears of every change to bubble i's
// place or size before the test, `touches(i, j)` is the overlap test.
template <typename Moved, typename Touches>
void move_one(const std::vector<CIRCLE*>& b, int32_t i, Moved moved, Touches touches) {
  CIRCLE* c = b[size_t(i)];
  c->centre->x = int32_t(uint32_t(c->centre->x) + uint32_t(random_int30() % 3) - 1u);
  c->centre->y = int32_t(uint32_t(c->centre->y) - 5u - uint32_t(random_int30() % 5));
  if (int64_t{c->centre->y} < -int64_t{c->radius} || c->radius > largest_radius) respawn(c);
  moved(i);
  // A bubble just respawned still takes part; a coinciding bubble merges
  // too, only the bubble itself is skipped.
  for (int32_t j = int32_t(b.size()) - 1; j >= 0; --j) {
    CIRCLE* o = b[size_t(j)];
    if (o == c || !touches(i, j)) continue;
    o->radius = int32_t(uint32_t(o->radius) + uint32_t(c->radius / 2));
    respawn(c);
    moved(j);
    moved(i);
    return;
  }
}

// Bubbles with small coordinates and radii, each listed once: the overlap
// test then fits in 64 bits for the whole frame (a merge adds at most 8,
// a move at most 9 pixels), so it runs on plain arrays.
bool plain_bubbles(const std::vector<CIRCLE*>& b) {
  constexpr int64_t limit = int64_t{1} << 20;
  if (b.size() > 4096) return false;
  for (CIRCLE* c : b)
    if (!c || !c->centre || c->radius < 0 || c->radius > limit || c->centre->x > limit ||
        c->centre->x < -limit || c->centre->y > limit || c->centre->y < -limit)
      return false;
  std::vector<CIRCLE*> sorted(b);
  std::sort(sorted.begin(), sorted.end());
  return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}
}  // namespace

void show_bubbles_move(LIST* bubbles) {
  std::vector<CIRCLE*> b(size_t(bubbles->count));
  for (int32_t i = 0; i < bubbles->count; ++i) b[size_t(i)] = bubble(bubbles, i);
  if (!plain_bubbles(b)) {
    for (int32_t i = bubbles->count - 1; i >= 0; --i)
      move_one(b, i, [](int32_t) {},
               [&](int32_t p, int32_t q) { return circle_overlaps(b[size_t(p)], b[size_t(q)]); });
    return;
  }
  std::vector<int64_t> x(b.size()), y(b.size()), r(b.size());
  auto load = [&](int32_t k) {
    x[size_t(k)] = b[size_t(k)]->centre->x;
    y[size_t(k)] = b[size_t(k)]->centre->y;
    r[size_t(k)] = b[size_t(k)]->radius;
  };
  for (int32_t k = 0; k < bubbles->count; ++k) load(k);
  for (int32_t i = bubbles->count - 1; i >= 0; --i)
    move_one(b, i, load, [&](int32_t p, int32_t q) {
      const int64_t rs = r[size_t(p)] + r[size_t(q)], dx = x[size_t(p)] - x[size_t(q)];
      const int64_t dy = y[size_t(p)] - y[size_t(q)];
      return rs * rs >= dx * dx + dy * dy;
    });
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

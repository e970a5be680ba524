// Scene four: a hundred and twenty bubbles rise from below the screen,
// wobbling sideways; a bubble that touches another feeds it half its
// radius and starts again below the screen. Under the still colour
// picture, the scroll text and the logo letters.
#include <algorithm>

#include "raster/imgfx.hpp"
#include "raster/wide_loops.hpp"
#include "show/show.hpp"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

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
// place or size before the search; `touching(i)` is that bubble's index,
// or -1 for none.
template <typename Moved, typename Touching>
void move_one(const std::vector<CIRCLE*>& b, int32_t i, Moved moved, Touching touching) {
  CIRCLE* c = b[size_t(i)];
  c->centre->x = int32_t(uint32_t(c->centre->x) + uint32_t(random_int30() % 3) - 1u);
  c->centre->y = int32_t(uint32_t(c->centre->y) - 5u - uint32_t(random_int30() % 5));
  if (int64_t{c->centre->y} < -int64_t{c->radius} || c->radius > largest_radius) respawn(c);
  moved(i);
  const int32_t j = touching(i);
  if (j < 0) return;
  CIRCLE* o = b[size_t(j)];
  o->radius = int32_t(uint32_t(o->radius) + uint32_t(c->radius / 2));
  respawn(c);
  moved(j);
  moved(i);
}

// The highest index whose bubble touches bubble i, other than i itself, or
// -1. A pass over all of them without an early exit: the compiler turns it
// into vector code. In doubles every product and sum of the test is an
// integer below 2^53, so it is exact.
WIDE_FUNCTION(int32_t, last_touching, (const double* x, const double* y, const double* r, int32_t n, int32_t i), (x, y, r, n, i)) {
  const double xi = x[i], yi = y[i], ri = r[i];
  int32_t found = -1;
  int32_t j = 0;
#if defined(__wasm_simd128__)
  // clang leaves the choice of the last index scalar: the page tests two
  // bubbles a vector, the same products and sums, and chooses only where
  // one touches, which is seldom.
  const v128_t vx = wasm_f64x2_splat(xi), vy = wasm_f64x2_splat(yi), vr = wasm_f64x2_splat(ri);
  for (; j + 2 <= n; j += 2) {
    const v128_t rs = wasm_f64x2_add(vr, wasm_v128_load(r + j));
    const v128_t dx = wasm_f64x2_sub(vx, wasm_v128_load(x + j)), dy = wasm_f64x2_sub(vy, wasm_v128_load(y + j));
    const uint32_t m = wasm_i64x2_bitmask(wasm_f64x2_ge(
        wasm_f64x2_mul(rs, rs), wasm_f64x2_add(wasm_f64x2_mul(dx, dx), wasm_f64x2_mul(dy, dy))));
    if (!m) continue;
    if ((m & 2) && j + 1 != i)
      found = j + 1;
    else if ((m & 1) && j != i)
      found = j;
  }
#endif
  for (; j < n; ++j) {
    const double rs = ri + r[j], dx = xi - x[j], dy = yi - y[j];
    const bool touches = (j != i) & (rs * rs >= dx * dx + dy * dy);
    found = touches ? j : found;
  }
  return found;
}

// Bubbles with small coordinates and radii, each listed once: the overlap
// test then stays exact in doubles for the whole frame (a merge adds at
// most 8, a move at most 9 pixels), so it runs on plain arrays.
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
    // A coinciding bubble merges too; only the bubble itself is skipped.
    auto touching = [&](int32_t i) {
      for (int32_t j = int32_t(b.size()) - 1; j >= 0; --j)
        if (b[size_t(j)] != b[size_t(i)] && circle_overlaps(b[size_t(i)], b[size_t(j)])) return j;
      return -1;
    };
    for (int32_t i = bubbles->count - 1; i >= 0; --i) move_one(b, i, [](int32_t) {}, touching);
    return;
  }
  const int32_t n = bubbles->count;
  std::vector<double> x(b.size()), y(b.size()), r(b.size());
  auto load = [&](int32_t k) {
    x[size_t(k)] = b[size_t(k)]->centre->x;
    y[size_t(k)] = b[size_t(k)]->centre->y;
    r[size_t(k)] = b[size_t(k)]->radius;
  };
  for (int32_t k = 0; k < n; ++k) load(k);
  for (int32_t i = n - 1; i >= 0; --i)
    move_one(b, i, load, [&](int32_t k) { return last_touching(x.data(), y.data(), r.data(), n, k); });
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

constinit const Scene bubbles_scene{.name = "Bubbles", .frames = 750, .grey_fade = true, .waits = true, .pointer = true,
                                    .logo = true, .setup = setup, .draw = draw};

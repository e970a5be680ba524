// Scene one: sixteen rising waves over a sky colour, two turning fans of
// rays that dissolve into dots, and a dot field that slowly fills the
// lettering of the dot mask, under the scroll text. A random value picks
// a light or a dark look at every run. The only unpaced scene.
#include <algorithm>

#include "raster/imgfx.hpp"
#include "show/show.hpp"

namespace {
constexpr int32_t wave_count = 16;
constexpr int32_t wave_points = 256;

struct Look {
  uint32_t sky, dots, fan_a, fan_b, waves;
  int32_t fan_y;
};
constexpr Look light_look{0x00A0FF, 0x020408, 0xFFFF80, 0xFFFF00, 0x0000E0, 64};
constexpr Look dark_look{0x000070, 0x080204, 0xFFC000, 0xFFA000, 0x0040F0, 128};

std::unique_ptr<Image> scratch(int32_t w, int32_t h) {
  auto im = img_new();
  img_resize(im.get(), w, h);
  return im;
}

// +1 or -1, from bit 1 of a 30-bit draw.
int32_t random_sign() { return (random_int30() & 2) - 1; }

// Steps are only meaningful modulo 1024, and 2^32 is a multiple of 1024,
// so a product that wraps in 32 bits keeps the motion exact.
int32_t wrap_mul(int32_t v, int32_t k) { return int32_t(uint32_t(v) * uint32_t(k)); }

void scale_pair(SinePair& p, int32_t k) {
  p.x = wrap_mul(p.x, k);
  p.y = wrap_mul(p.y, k);
}

void setup_fans(Show& s) {
  if (!s.rays_image) {
    s.rays_image = scratch(screen_width, screen_height);
    s.rays_a = radial_new();
    s.rays_b = radial_new();
    s.rays_a->image = s.rays_image.get();
    s.rays_b->image = s.rays_image.get();
  }
  for (Radial* fan : {s.rays_a.get(), s.rays_b.get()}) {
    radial_set_count(fan, random_int30() % 10 + 8);
    fan->speed = (random_int30() & 0xFFFFF) + 0x10000;
    fan->speed *= random_sign();
  }
}

void setup_dots(Show& s) {
  if (!s.dot_field) {
    s.dot_field = sinedots_new();
    s.dots_image = scratch(screen_width, screen_height / 2);
    s.dot_field->target = s.dots_image.get();
  }
  SineDots& d = *s.dot_field;
  sinedots_set_count(&d, 2048);
  // Not reset first: the steps grow by these factors at every run.
  scale_pair(d.speed1, 11);
  scale_pair(d.speed2, 13);
  scale_pair(d.speed3, 17);
  img_fill(s.dots_image.get(), 0);
}

void setup_waves(Show& s, uint32_t colour) {
  if (!s.waves) {
    s.waves = list_new();
    for (int32_t i = 0; i < wave_count; ++i) {
      s.wave_records.push_back(sineline_new());
      sineline_set_count(s.wave_records.back().get(), wave_points);
      list_push(s.waves.get(), s.wave_records.back().get());
    }
  }
  for (int32_t i = s.waves->count - 1; i >= 0; --i) {
    SineLine* w = list_get_as<SineLine>(s.waves.get(), i);
    sineline_randomize(w);
    w->colour = colour;
    // Every band ends at the bottom edge; the back waves are the taller.
    w->size.height = 4 * i + 64;
    w->position.y = screen_height - (4 * i + 64);
    const int32_t sign = random_sign();
    for (SinePair* p : {&w->speed1, &w->speed2, &w->speed3}) scale_pair(*p, sign);
  }
}

void setup() {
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
  // The very first run, the one that makes the fans below, discards two.
  if (!s.rays_image) rand15();
  setup_fans(s);
  setup_dots(s);
  const int32_t h = random_int30() % 24;
  const Look& look = show_rays_light(h) ? light_look : dark_look;
  s.backdrop_colour = look.sky;
  s.dot_field->colour = look.dots;
  s.rays_a->color = look.fan_a;
  s.rays_b->color = look.fan_b;
  s.rays_a->y = s.rays_b->y = look.fan_y;
  setup_waves(s, look.waves);
  show_music_next_bar();
}

void draw_waves(Show& s) {
  std::vector<SineLine*> stack;
  stack.reserve(size_t(s.waves->count));
  for (int32_t i = s.waves->count - 1; i >= 0; --i) {
    stack.push_back(list_get_as<SineLine>(s.waves.get(), i));
    sineline_advance(stack.back());
  }
  // Advancing does not depend on drawing, so the stack is drawn in one go.
  sineline_draw_curtains(stack.data(), stack.size(), s.screen.get(), 1);
}

// The rays image is cleared and averaged only where rays may have been
// drawn since the last clearing; everywhere else it holds 0, which the
// average skips. A ray ends within its length of the centre.
void grow_box(int32_t* box, const Radial& fan, const Image& im) {
  const int64_t reach = fan.length < 0 ? -int64_t{fan.length} : fan.length;
  const int64_t x0 = std::max<int64_t>(fan.x - reach, 0), y0 = std::max<int64_t>(fan.y - reach, 0);
  const int64_t x1 = std::min<int64_t>(fan.x + reach, im.width - 1);
  const int64_t y1 = std::min<int64_t>(fan.y + reach, im.height - 1);
  if (x0 > x1 || y0 > y1) return;
  if (box[0] > box[2]) {
    box[0] = int32_t(x0), box[1] = int32_t(y0), box[2] = int32_t(x1), box[3] = int32_t(y1);
    return;
  }
  box[0] = std::min(box[0], int32_t(x0));
  box[1] = std::min(box[1], int32_t(y0));
  box[2] = std::max(box[2], int32_t(x1));
  box[3] = std::max(box[3], int32_t(y1));
}

void draw_fan(Show& s, Radial* fan) {
  radial_advance(fan);
  grow_box(s.rays_box, *fan, *s.rays_image);
  radial_draw(fan);
}

void draw(int32_t n) {
  Show& s = g_show;
  const uint32_t f = uint32_t(s.timer->frame_count);
  int32_t* box = s.rays_box;
  draw_waves(s);
  // Where n mod 256 is below 8 the rays image keeps its rays: trails.
  if (n & 0xF8) {
    if (box[0] <= box[2])
      img_fill_rect(s.rays_image.get(), box[0], box[1], box[2] - box[0] + 1, box[3] - box[1] + 1, 0);
    box[0] = 0, box[1] = 0, box[2] = -1, box[3] = -1;
  }
  // The lengths take effect in the next frame; the first half of the sine
  // table is never negative.
  draw_fan(s, s.rays_a.get());
  s.rays_a->length = 256 - (sine_table[(15 * f) & 511] >> 7);
  draw_fan(s, s.rays_b.get());
  s.rays_b->length = 128 - (sine_table[(21 * f) & 511] >> 8);
  if (box[0] <= box[2] && s.rays_image->x == 0 && s.rays_image->y == 0)
    img_copy_average_keyed(s.rays_image.get(), s.screen.get(), box[0], box[1], box[0], box[1],
                           box[2] - box[0] + 1, box[3] - box[1] + 1);
  else
    img_draw_average(s.rays_image.get(), s.screen.get());
  sinedots_advance(s.dot_field.get());
  sinedots_draw(s.dot_field.get(), s.dots_image.get());
  img_and_mask(s.dot_mask.get(), s.dots_image.get());
  img_draw_average(s.dots_image.get(), s.screen.get());
  show_scroller_frame();
}
}  // namespace

bool show_rays_light(int32_t h) { return h >= 7 && h <= 17; }

constinit const Scene rays_scene{.name = "Rays", .frames = 1000, .grey_fade = true, .waits = false, .pointer = true,
                                 .logo = false, .setup = setup, .draw = draw};

// Scene three: one shaded ball a frame at a random place, size and colour,
// lit from a slowly turning direction; the fading background makes the
// earlier balls sink into the dark under the still colour picture.
#include "effects/ball.hpp"
#include "raster/imgfx.hpp"
#include "show/show.hpp"

namespace {
void setup() {
  Show& s = g_show;
  img_fill(s.screen.get(), uint32_t(random_int30()) & 0x1F1F1F);
  s.fade_colour = uint32_t((rand15() & 0xF) + 8) * 0x010101u;
  s.blur_on = s.glare_on = 0;
  s.fade_on = 1;
  s.background_mode = 3;
  if (!s.ball) {
    s.ball = ball_new();
    s.ball->image = s.screen.get();
    s.ball->light_x = s.ball->light_y = s.ball->light_z = 10;
  }
  show_music_next_bar();
}

// The light of the next frame's ball, each component in -10 .. 9.
int32_t light(int32_t n, int32_t k) { return (sine_table[size_t((k * n) & 1023)] * 10) >> 15; }

void draw(int32_t n) {
  Show& s = g_show;
  Ball& b = *s.ball;
  b.color = random_int30() & 0x7F7F7F;
  b.x = random_int30() % screen_width;
  b.y = random_int30() % screen_height;
  b.radius = (random_int30() % screen_width) / 2;
  ball_draw(&b);
  b.light_x = light(n, 5);
  b.light_y = light(n, 3);
  b.light_z = light(n, 7);
  const Image* pic = s.picture.get();
  img_copy_keyed(pic, s.screen.get(), 0, 0, (screen_width - pic->width) / 2, 64, pic->width,
                 pic->height);
}
}  // namespace

constinit const Scene ball_scene{.name = "Balls", .frames = 750, .grey_fade = false, .waits = true, .pointer = true,
                                 .logo = false, .setup = setup, .draw = draw};

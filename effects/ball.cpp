#include "effects/ball.hpp"

#include <cinttypes>
#include <cstdio>
#include <new>

#include "raster/numeric.hpp"
#include "raster/report.hpp"

bool ball_report_on = false;

namespace {
void ball_error() { report(ball_report_on, "BALL3D error\n"); }

constexpr int32_t steps = sine_size / 2;

int32_t sin_at(int32_t k) { return sine_table[size_t(k & sine_mask)]; }
int32_t cos_at(int32_t k) { return sine_table[size_t((k + sine_size / 4) & sine_mask)]; }

// 64-bit product: the result fits 32 bits for every radius.
int32_t scale(int32_t sine, int32_t length) { return int32_t((int64_t{sine} * length) >> 15); }

// 128-bit sum: three products of 32-bit factors can pass 2^63.
int64_t shade(const Ball& b, int32_t px, int32_t h, int32_t pz) {
  using wide = __int128;
  return int64_t((wide{px} * b.light_x + wide{h} * b.light_y + wide{pz} * b.light_z) / 9);
}

// The grey of level v in a 32-bit word; above 255 it spills into the
// neighbouring channels and the channel operations take the bytes as found.
uint32_t grey(int64_t v) {
  const uint32_t w = uint32_t(v);
  return w << 16 | w << 8 | w;
}

uint32_t shaded(uint32_t base, int64_t d) {
  return d >= 0 ? rgb_add(base, grey(d)) : rgb_sub(base, grey(-d));
}

int32_t clamp32(int64_t v) { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int32_t(v); }

template <typename Point>
void walk(const Ball& b, Point point) {
  for (int32_t i = 0; i < steps; ++i) {
    const int32_t s = scale(sin_at(i), b.radius);
    const int32_t h = scale(cos_at(i), b.radius);
    for (int32_t j = 0; j < steps; ++j) point(scale(cos_at(j), s), h, scale(sin_at(j), s));
  }
}
}  // namespace

std::unique_ptr<Ball> ball_new() {
  std::unique_ptr<Ball> b(new (std::nothrow) Ball);
  if (!b) {
    ball_error();
    return nullptr;
  }
  b->x = random_int30() % 256;
  b->y = random_int30() % 256;
  b->z = random_int30() % 256;
  b->radius = random_int30() % 256;
  b->color = random_int30();
  b->reserved4 = random_int30();
  return b;
}

void ball_free(std::unique_ptr<Ball>& ball) { ball.reset(); }

void ball_draw(const Ball* ball) {
  if (!ball || !ball->image) {
    ball_error();
    return;
  }
  const Ball& b = *ball;
  int64_t lo = INT64_MAX, hi = INT64_MIN, last = 0;
  walk(b, [&](int32_t px, int32_t h, int32_t pz) {
    const int64_t d = shade(b, px, h, pz);
    lo = d < lo ? d : lo;
    hi = d > hi ? d : hi;
    last = d;
    img_put(b.image, clamp32(int64_t{b.x} + px), clamp32(int64_t{b.y} + h), shaded(uint32_t(b.color), d));
  });
  if (last > 255 || last < -255) std::printf("min=%" PRId64 " max=%" PRId64, lo, hi);
}

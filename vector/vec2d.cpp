/*
 * Does the integer arithmetic behind moving, scaling and turning points. Sums and products go
 * through the wrap helpers, which compute in uint32_t. Pointers are tested before any coordinate
 * is written, so a null argument leaves the other point as it was. Rotation alone also reads the
 * shared sine table.
 */
#include "vector/vec2d.hpp"

#include "raster/numeric.hpp"
#include "raster/report.hpp"

bool vec2d_report_on = false;

namespace {
void vec2d_error() { report(vec2d_report_on, "VEC2D error\n"); }

// 32-bit wrap-around, without the undefined behaviour of signed overflow.
int32_t wrap_add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t wrap_sub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
int32_t wrap_mul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
}  // namespace

std::unique_ptr<VEC2D> vec2d_new() { return std::make_unique<VEC2D>(); }

void vec2d_free(std::unique_ptr<VEC2D>& point) {
  if (!point) {
    vec2d_error();
    return;
  }
  point.reset();
}

void vec2d_copy(const VEC2D* src, VEC2D* dst) {
  if (!src || !dst) {
    vec2d_error();
    return;
  }
  *dst = *src;
}

void vec2d_add(const VEC2D* delta, VEC2D* point) {
  if (!delta || !point) {
    vec2d_error();
    return;
  }
  point->x = wrap_add(point->x, delta->x);
  point->y = wrap_add(point->y, delta->y);
}

void vec2d_sub(VEC2D* point, const VEC2D* other) {
  if (!point || !other) {
    vec2d_error();
    return;
  }
  point->x = wrap_sub(point->x, other->x);
  point->y = wrap_sub(point->y, other->y);
}

void vec2d_scale(VEC2D* point, int32_t k) {
  if (!point) {
    vec2d_error();
    return;
  }
  point->x = wrap_mul(point->x, k);
  point->y = wrap_mul(point->y, k);
}

void vec2d_mul(VEC2D* point, const VEC2D* factors) {
  if (!point || !factors) {
    vec2d_error();
    return;
  }
  point->x = wrap_mul(point->x, factors->x);
  point->y = wrap_mul(point->y, factors->y);
}

void vec2d_rotate(VEC2D* point, int32_t angle) {
  if (!point) {
    vec2d_error();
    return;
  }
  if (angle == 0) return;
  // The cosine is the sine a quarter turn further on, and the mask folds negative angles into the
  // table: with 1024 entries, -256 takes its sine at 768 and its cosine at 0.
  const int32_t sn = sine_table[size_t(angle & sine_mask)];
  const int32_t cs = sine_table[size_t((uint32_t(angle) + sine_size / 4) & sine_mask)];
  // Both old coordinates are kept because the y formula needs x from before the turn.
  const int32_t x = point->x, y = point->y;
  // Products and sums wrap in 32 bits; the shift is arithmetic (rounds down).
  point->x = wrap_sub(wrap_mul(cs, x), wrap_mul(sn, y)) >> 15;
  point->y = wrap_add(wrap_mul(sn, x), wrap_mul(cs, y)) >> 15;
}

int32_t vec2d_length2(const VEC2D* point) {
  if (!point) {
    vec2d_error();
    return -1;
  }
  // Overflow can make this negative, as (46341, 0) does, but never -1: a sum of two squares leaves
  // 0, 1 or 2 modulo 4, while -1 would leave 3.
  return wrap_add(wrap_mul(point->x, point->x), wrap_mul(point->y, point->y));
}

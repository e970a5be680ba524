// VEC2D: the integer point of the vector graphics, carrying a colour that
// only drawing reads. All arithmetic is 32-bit and wraps; rotation uses the
// Q15 sine table, so every turn but by 0 may pull a coordinate in by one.
// A missing point makes the "VEC2D error\n" report and changes nothing.
#pragma once
#include <cstdint>
#include <memory>

struct VEC2D {
  int32_t x = 0;
  int32_t y = 0;
  uint32_t colour = 0xFFFFFF;
};

extern bool vec2d_report_on;

std::unique_ptr<VEC2D> vec2d_new();
void vec2d_free(std::unique_ptr<VEC2D>& point);
void vec2d_copy(const VEC2D* src, VEC2D* dst);
// The second argument is the one that moves.
void vec2d_add(const VEC2D* delta, VEC2D* point);
void vec2d_sub(VEC2D* point, const VEC2D* other);
void vec2d_scale(VEC2D* point, int32_t k);
void vec2d_mul(VEC2D* point, const VEC2D* factors);
// Clockwise on the screen for a positive angle (1024 steps to the turn).
void vec2d_rotate(VEC2D* point, int32_t angle);
// x * x + y * y in wrapping 32-bit arithmetic; -1 without a point.
int32_t vec2d_length2(const VEC2D* point);

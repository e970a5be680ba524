// SEG2D: a straight segment that owns its two points, start first. A new
// segment runs from (0, 0) to (1, 1), both points white. It is drawn in its
// start point's colour. A missing segment (or point) makes the
// "SEG2D error\n" report and changes nothing.
#pragma once
#include <memory>

#include "raster/image.hpp"
#include "vector/vec2d.hpp"

struct SEG2D {
  std::unique_ptr<VEC2D> start = std::make_unique<VEC2D>();
  std::unique_ptr<VEC2D> end = std::make_unique<VEC2D>(VEC2D{1, 1, 0xFFFFFF});
};

extern bool seg2d_report_on;

std::unique_ptr<SEG2D> seg2d_new();
void seg2d_free(std::unique_ptr<SEG2D>& segment);
// Copies the points' values; the destination keeps its own point records.
void seg2d_copy(const SEG2D* src, SEG2D* dst);
void seg2d_mul(SEG2D* segment, const VEC2D* factors);
// About the origin, not about the segment's middle.
void seg2d_rotate(SEG2D* segment, int32_t angle);
void seg2d_translate(SEG2D* segment, const VEC2D* delta);
void seg2d_draw(const SEG2D* segment, Image* image);

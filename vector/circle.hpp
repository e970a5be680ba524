// CIRCLE: a centre, a radius and a colour, drawn as a one-pixel outline or
// a filled disc (both from the same eighth-circle walk, clipped pixel by
// pixel) and tested for overlap. Drawing uses |radius|, the overlap test
// the signed radius. A missing record, centre or image makes the
// "CIRCLE error\n" report and changes nothing.
#pragma once
#include <cstdint>
#include <memory>

#include "raster/image.hpp"
#include "vector/vec2d.hpp"

struct CIRCLE {
  std::unique_ptr<VEC2D> centre = std::make_unique<VEC2D>();  // its colour is not used
  int32_t radius = 1;
  uint32_t colour = 0xFFFFFF;
};

extern bool circle_report_on;

std::unique_ptr<CIRCLE> circle_new();
void circle_copy(const CIRCLE* src, CIRCLE* dst);
void circle_draw(const CIRCLE* circle, Image* image);
void circle_fill(const CIRCLE* circle, Image* image);
// (ra + rb)^2 >= squared distance of the centres, so touching circles
// overlap and a circle overlaps itself; false when anything is missing.
bool circle_overlaps(const CIRCLE* a, const CIRCLE* b);

/*
 * Carries each segment operation out on the two end points through the vec2d functions, once
 * complete() has found the segment and both points present.
 */
#include "vector/seg2d.hpp"

#include "raster/report.hpp"

bool seg2d_report_on = false;

namespace {
void seg2d_error() { report(seg2d_report_on, "SEG2D error\n"); }

bool complete(const SEG2D* segment) {
  if (!segment || !segment->start || !segment->end) {
    seg2d_error();
    return false;
  }
  return true;
}
}  // namespace

std::unique_ptr<SEG2D> seg2d_new() { return std::make_unique<SEG2D>(); }

void seg2d_free(std::unique_ptr<SEG2D>& segment) {
  if (!segment) {
    seg2d_error();
    return;
  }
  segment.reset();
}

void seg2d_copy(const SEG2D* src, SEG2D* dst) {
  // Source and destination are both checked before the first write, so a failed check never leaves
  // one point copied; the || stops at the first incomplete segment, so only one report is made.
  if (!complete(src) || !complete(dst)) return;
  vec2d_copy(src->start.get(), dst->start.get());
  vec2d_copy(src->end.get(), dst->end.get());
}

void seg2d_mul(SEG2D* segment, const VEC2D* factors) {
  if (!complete(segment)) return;
  // A null factors pointer passes complete() and is caught inside vec2d_mul, once for each point,
  // so it is reported there and neither point moves.
  vec2d_mul(segment->start.get(), factors);
  vec2d_mul(segment->end.get(), factors);
}

void seg2d_rotate(SEG2D* segment, int32_t angle) {
  if (!complete(segment)) return;
  vec2d_rotate(segment->start.get(), angle);
  vec2d_rotate(segment->end.get(), angle);
}

void seg2d_translate(SEG2D* segment, const VEC2D* delta) {
  if (!complete(segment)) return;
  vec2d_add(delta, segment->start.get());
  vec2d_add(delta, segment->end.get());
}

void seg2d_draw(const SEG2D* segment, Image* image) {
  if (!complete(segment)) return;
  if (!image) {
    seg2d_error();
    return;
  }
  const VEC2D& a = *segment->start;
  const VEC2D& b = *segment->end;
  img_line(image, a.x, a.y, b.x, b.y, a.colour);
}

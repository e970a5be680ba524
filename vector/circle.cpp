#include "vector/circle.hpp"

#include "raster/report.hpp"

bool circle_report_on = false;

namespace {
void circle_error() { report(circle_report_on, "CIRCLE error\n"); }

bool complete(const CIRCLE* circle) {
  if (!circle || !circle->centre) {
    circle_error();
    return false;
  }
  return true;
}

int64_t abs64(int64_t v) { return v < 0 ? -v : v; }

// Walks one eighth of the circle and hands each (i, j) with j >= i to
// `pair`; the error test works in 64 bits so no radius overflows it.
template <typename Pair>
void walk(const CIRCLE* circle, const Image* image, Pair pair) {
  const int64_t r = abs64(circle->radius);
  const int64_t cx = circle->centre->x, cy = circle->centre->y;
  if (cx + r < 0 || cy + r < 0 || cx - r >= image->width || cy - r >= image->height) return;
  const int64_t big_r = r * r;
  int64_t i = 0, j = r;
  int64_t jj = j * j, jj_down = (j - 1) * (j - 1);
  while (j >= i) {
    pair(cx, cy, i, j);
    ++i;
    const int64_t keep = abs64(i * i + jj - big_r);
    const int64_t down = abs64(i * i + jj_down - big_r);
    if (down < keep) {
      --j;
      jj = jj_down;
      jj_down = (j - 1) * (j - 1);
    }
  }
}

// Coordinates of a drawn pixel lie within 2^31 of a 32-bit centre, and
// those outside the 32-bit range are off every image.
bool in_range(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

void put(const ImgWriter& out, int64_t x, int64_t y, uint32_t colour) {
  if (in_range(x) && in_range(y)) out.put(int32_t(x), int32_t(y), colour);
}

void span(Image* image, int64_t y, int64_t x1, int64_t x2, uint32_t colour) {
  if (!in_range(y)) return;
  x1 = x1 < INT32_MIN ? INT32_MIN : x1;
  x2 = x2 > INT32_MAX ? INT32_MAX : x2;
  img_hline(image, int32_t(y), int32_t(x1), int32_t(x2), colour);
}
}  // namespace

std::unique_ptr<CIRCLE> circle_new() { return std::make_unique<CIRCLE>(); }

void circle_copy(const CIRCLE* src, CIRCLE* dst) {
  if (!complete(src) || !complete(dst)) return;
  vec2d_copy(src->centre.get(), dst->centre.get());
  dst->radius = src->radius;
  dst->colour = src->colour;
}

void circle_draw(const CIRCLE* circle, Image* image) {
  if (!complete(circle)) return;
  if (!image) {
    circle_error();
    return;
  }
  const uint32_t c = circle->colour;
  // Eight points a step: the image checked once, not at every point.
  const ImgWriter out(image);
  walk(circle, image, [&](int64_t cx, int64_t cy, int64_t i, int64_t j) {
    put(out, cx + i, cy + j, c);
    put(out, cx - i, cy + j, c);
    put(out, cx + i, cy - j, c);
    put(out, cx - i, cy - j, c);
    put(out, cx + j, cy + i, c);
    put(out, cx + j, cy - i, c);
    put(out, cx - j, cy + i, c);
    put(out, cx - j, cy - i, c);
  });
}

void circle_fill(const CIRCLE* circle, Image* image) {
  if (!complete(circle)) return;
  if (!image) {
    circle_error();
    return;
  }
  const uint32_t c = circle->colour;
  walk(circle, image, [&](int64_t cx, int64_t cy, int64_t i, int64_t j) {
    span(image, cy + j, cx - i, cx + i, c);
    span(image, cy - j, cx - i, cx + i, c);
    span(image, cy + i, cx - j, cx + j, c);
    span(image, cy - i, cx - j, cx + j, c);
  });
}

bool circle_overlaps(const CIRCLE* a, const CIRCLE* b) {
  if (!complete(a) || !complete(b)) return false;
  // 128-bit: a sum of radii squared, or of two squared distances, can
  // pass 2^63.
  using wide = __int128;
  const wide rs = wide(a->radius) + b->radius;
  const wide dx = wide(a->centre->x) - b->centre->x;
  const wide dy = wide(a->centre->y) - b->centre->y;
  return rs * rs >= dx * dx + dy * dy;
}

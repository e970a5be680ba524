#include "overlay/raster.hpp"

#include <algorithm>

#include "raster/numeric.hpp"
#include "raster/report.hpp"

bool raster_report_on = false;

namespace {
void raster_error() { report(raster_report_on, "RASTER error\n"); }
}  // namespace

std::unique_ptr<RASTER> raster_new() {
  auto r = std::make_unique<RASTER>();
  r->speed = 65536 + rand15() % 1048575;
  return r;
}

void raster_set_count(RASTER* raster, int32_t n) {
  if (!raster || n <= 0) {
    raster_error();
    return;
  }
  raster->colours.assign(size_t(n), 0);
  raster->count = n;
  raster->position = 0;
}

void raster_advance(RASTER* raster) {
  if (!raster || raster->count <= 0) {
    raster_error();
    return;
  }
  const int64_t limit = int64_t{raster->count} * 65536;
  int64_t p = int64_t{raster->position} + raster->speed;
  // A backward wrap that lands on a whole multiple gives exactly the limit.
  if (p >= limit) p %= limit;
  else if (p < 0) p = limit + p % limit;
  raster->position = int32_t(p);
}

void raster_draw_columns(RASTER* raster, Image* image) {
  if (!raster || !image || raster->count <= 0 || raster->colours.empty() || image->pixels.empty()) {
    raster_error();
    return;
  }
  const int64_t p = raster->position >> 16;
  // Every row is the same: the first is filled column by column, the rest
  // are copies of it.
  const size_t w = size_t(image->width);
  uint32_t* row0 = image->pixels.data();
  for (size_t i = 0; i < w; ++i) row0[i] = raster->colours[size_t((p + int64_t(i)) % raster->count)];
  for (int32_t y = 1; y < image->height; ++y) std::copy(row0, row0 + w, row0 + size_t(y) * w);
}

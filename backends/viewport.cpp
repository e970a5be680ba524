/*
 * Fits a picture into a window at a whole scale and maps window pixels back.
 */
#include "backends/viewport.hpp"

#include <algorithm>

namespace {
// Plain division truncates -1 / 2 to 0; this gives -1.
int32_t floor_div(int32_t a, int32_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

Viewport viewport_fit(int32_t out_w, int32_t out_h, int32_t pic_w, int32_t pic_h) {
  Viewport v;
  // A 256 x 256 picture in 1920 x 1080: min(7, 4) = 4, then x = 448, y = 28.
  if (pic_w > 0 && pic_h > 0) v.scale = std::max<int32_t>(1, std::min(out_w / pic_w, out_h / pic_h));
  v.x = floor_div(out_w - pic_w * v.scale, 2);
  v.y = floor_div(out_h - pic_h * v.scale, 2);
  return v;
}

void viewport_to_picture(const Viewport& v, int32_t wx, int32_t wy, int32_t& px, int32_t& py) {
  px = floor_div(wx - v.x, v.scale);
  py = floor_div(wy - v.y, v.scale);
}

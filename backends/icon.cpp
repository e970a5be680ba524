#include "backends/icon.hpp"

#include <algorithm>
#include <vector>

#include "assets/assets.hpp"
#include "raster/pnm.hpp"

namespace {
bool lit(uint32_t p) { return (p & 0xFFFFFF) > 0x202020 && ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) > 96; }

// The first letter: the leftmost run of columns with lit pixels in the
// lettering (the rows above the bar), and the rows it covers.
struct Box {
  int32_t x0, y0, x1, y1;  // inclusive
};

Box first_letter(const Image& logo) {
  const int32_t w = logo.width, h = logo.height;
  auto column_lit = [&](int32_t x) {
    for (int32_t y = 0; y < h * 3 / 4; ++y)
      if (lit(logo.pixels[size_t(y) * size_t(w) + size_t(x)])) return true;
    return false;
  };
  int32_t x0 = 0;
  while (x0 < w && !column_lit(x0)) ++x0;
  int32_t x1 = x0;
  while (x1 + 1 < w && column_lit(x1 + 1)) ++x1;
  int32_t y0 = h, y1 = -1;
  for (int32_t y = 0; y < h * 3 / 4; ++y)
    for (int32_t x = x0; x <= x1; ++x)
      if (lit(logo.pixels[size_t(y) * size_t(w) + size_t(x)])) {
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  return {x0, y0, x1, y1};
}

// The letter centred on a black square with a margin of an eighth.
Image square_letter() {
  Image out;
  const Asset a = asset_get("picture.ppm");
  const std::unique_ptr<Image> logo = img_from_pnm(a.data, a.size);
  if (!logo) return out;
  const Box b = first_letter(*logo);
  const int32_t w = b.x1 - b.x0 + 1, h = b.y1 - b.y0 + 1;
  const int32_t inner = std::max(w, h);
  const int32_t side = inner + 2 * std::max(1, inner / 8);
  out.width = out.height = side;
  out.pixels.assign(size_t(side) * size_t(side), 0);
  const int32_t ox = (side - w) / 2, oy = (side - h) / 2;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      out.pixels[size_t(oy + y) * size_t(side) + size_t(ox + x)] =
          logo->pixels[size_t(b.y0 + y) * size_t(logo->width) + size_t(b.x0 + x)] & 0xFFFFFF;
  return out;
}
}  // namespace

std::unique_ptr<Image> icon_picture(int32_t size) {
  if (size < 1 || size > 1024) return nullptr;
  const Image src = square_letter();
  if (src.pixels.empty()) return nullptr;
  auto out = std::make_unique<Image>();
  out->width = out->height = size;
  out->pixels.assign(size_t(size) * size_t(size), 0);
  const int64_t n = src.width;
  // Each output pixel averages the source area it covers, weighted by how
  // much of each source pixel falls inside; upwards that is the nearest one.
  for (int32_t oy = 0; oy < size; ++oy)
    for (int32_t ox = 0; ox < size; ++ox) {
      int64_t sum[3] = {0, 0, 0}, weight = 0;
      // Coordinates in units of 1 / size of a source pixel.
      const int64_t x0 = int64_t(ox) * n, x1 = x0 + n, y0 = int64_t(oy) * n, y1 = y0 + n;
      for (int64_t sy = y0 / size; sy * size < y1; ++sy)
        for (int64_t sx = x0 / size; sx * size < x1; ++sx) {
          const int64_t wx = std::min(x1, (sx + 1) * size) - std::max(x0, sx * size);
          const int64_t wy = std::min(y1, (sy + 1) * size) - std::max(y0, sy * size);
          const uint32_t p = src.pixels[size_t(sy * n + sx)];
          const int64_t k = wx * wy;
          sum[0] += k * (p >> 16 & 0xFF);
          sum[1] += k * (p >> 8 & 0xFF);
          sum[2] += k * (p & 0xFF);
          weight += k;
        }
      auto c = [&](int i) { return uint32_t((sum[i] + weight / 2) / weight); };
      out->pixels[size_t(oy) * size_t(size) + size_t(ox)] = c(0) << 16 | c(1) << 8 | c(2);
    }
  return out;
}

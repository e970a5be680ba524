// Small images for the raster tests.
#pragma once
#include <vector>

#include "raster/image.hpp"

// A w x h image filled with one colour.
inline std::unique_ptr<Image> make(int w, int h, uint32_t fill = 0) {
  auto im = img_new();
  img_resize(im.get(), w, h);
  img_fill(im.get(), fill);
  return im;
}

// One row of pixels, for compact comparisons.
inline std::vector<uint32_t> row(const Image& im, int y) {
  return {im.pixels.begin() + y * im.width, im.pixels.begin() + (y + 1) * im.width};
}

// Test helper: the set pixels of an image, for comparing drawn shapes.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "raster/image.hpp"

using PixelSet = std::set<std::pair<int32_t, int32_t>>;

inline PixelSet lit_pixels(const Image& im) {
  PixelSet out;
  for (int32_t y = 0; y < im.height; ++y)
    for (int32_t x = 0; x < im.width; ++x)
      if (im.pixels[size_t(x + y * im.width)]) out.insert({x, y});
  return out;
}

// Every distinct non-zero colour in the image.
inline std::set<uint32_t> lit_colours(const Image& im) {
  std::set<uint32_t> out;
  for (uint32_t p : im.pixels)
    if (p) out.insert(p);
  return out;
}

inline std::unique_ptr<Image> blank_image(int32_t w, int32_t h) {
  auto im = img_new();
  img_resize(im.get(), w, h);
  return im;
}

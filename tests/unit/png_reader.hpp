// Reads a PNG back through libpng's own reader, independently of our
// writer: the pixels as 0x00RRGGBB and the header's depth and colour type.
#pragma once
#include <png.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct PngRead {
  bool ok = false;
  int32_t w = 0, h = 0;
  int bit_depth = 0, colour_type = -1;  // straight from the IHDR chunk
  std::vector<uint32_t> pixels;
};

inline PngRead png_read_back(const std::string& path) {
  PngRead r;
  std::ifstream f(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  // Signature, then IHDR: length, type, width, height, depth, colour type.
  if (bytes.size() < 33 || bytes.compare(12, 4, "IHDR") != 0) return r;
  r.bit_depth = static_cast<unsigned char>(bytes[24]);
  r.colour_type = static_cast<unsigned char>(bytes[25]);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return r;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return r;
  r.w = int32_t(image.width);
  r.h = int32_t(image.height);
  r.pixels.resize(size_t(r.w) * size_t(r.h));
  for (size_t i = 0; i < r.pixels.size(); ++i)
    r.pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  r.ok = true;
  return r;
}

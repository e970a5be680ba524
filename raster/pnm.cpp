#include "raster/pnm.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "raster/report.hpp"

bool img_write_ppm(const Image* image, const char* filename) {
  if (!image || image->pixels.empty() || !filename || image->width == 0 || image->height == 0) {
    img_error();
    return false;
  }
  std::FILE* f = std::fopen(filename, "wb");
  if (!f) {
    img_error();
    return false;
  }
  const std::string header = "P6\n" + std::string(ppm_comment) + std::to_string(image->width) +
                             " " + std::to_string(image->height) + "\n255\n";
  std::vector<unsigned char> body(image->pixels.size() * 3);
  for (size_t i = 0; i < image->pixels.size(); ++i) {
    const uint32_t p = image->pixels[i];
    body[3 * i] = (p >> 16) & 0xFF;
    body[3 * i + 1] = (p >> 8) & 0xFF;
    body[3 * i + 2] = p & 0xFF;
  }
  // A short write or a failed close is a failure: a truncated dump must
  // never pass for a good one.
  bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size() &&
            std::fwrite(body.data(), 1, body.size(), f) == body.size();
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) img_error();
  return ok;
}

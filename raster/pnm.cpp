#include "raster/pnm.hpp"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "raster/report.hpp"

namespace {
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
// Tokens of the header are separated by anything outside 0x21 to 0x7E.
bool is_token(unsigned char c) { return c >= 0x21 && c <= 0x7E; }

std::unique_ptr<Image> none() {
  img_error();
  return nullptr;
}

// A bounded cursor over the input: every read checks the end first.
struct Input {
  const unsigned char* data;
  size_t size;
  size_t pos = 0;

  bool at_end() const { return pos >= size; }
  size_t left() const { return size - pos; }
  // Raster numbers: skip non-digits, then read the digits that follow.
  // Values wrap like the 32-bit words they end up in.
  bool number(uint32_t& out) {
    while (pos < size && !is_digit(data[pos])) ++pos;
    if (pos >= size) return false;
    uint32_t v = 0;
    while (pos < size && is_digit(data[pos])) v = v * 10u + uint32_t(data[pos++] - '0');
    out = v;
    return true;
  }
};
}  // namespace

std::unique_ptr<Image> img_from_pnm(const unsigned char* data, size_t size) {
  if (!data) return none();
  Input in{data, size};
  int magic = 0;
  bool seen[3] = {false, false, false};  // width, height, maximum
  int64_t value[3] = {0, 0, 0};
  while (!(magic && seen[0] && seen[1] && seen[2])) {
    while (!in.at_end() && !is_token(data[in.pos])) ++in.pos;
    if (in.at_end()) return none();
    const unsigned char c = data[in.pos];
    if (c == 'P' && !magic) {
      if (in.left() < 2 || data[in.pos + 1] < '1' || data[in.pos + 1] > '6') return none();
      magic = data[in.pos + 1] - '0';
      in.pos += 2;
      if (magic == 1 || magic == 4) seen[2] = true;  // bitmaps have no maximum
    } else if (c == '#') {
      while (!in.at_end() && data[in.pos] != '\n') ++in.pos;
      if (in.at_end()) return none();
      ++in.pos;
    } else {
      // No digits read as 0 and consume nothing, as a stray byte in place
      // of a number does; the size check below then refuses it.
      const size_t start = in.pos;
      int64_t v = 0;
      for (; !in.at_end() && is_digit(data[in.pos]); ++in.pos)
        if (v <= pnm_max_side) v = v * 10 + (data[in.pos] - '0');
      int slot = 0;
      while (slot < 3 && seen[slot]) ++slot;
      if (slot == 3) {
        // Numbers beyond the three are ignored; but with the magic still
        // missing, a byte that is none of the above would stop the scan
        // for ever.
        if (in.pos == start) return none();
        continue;
      }
      value[slot] = v;
      seen[slot] = true;
    }
  }
  if (in.at_end()) return none();
  ++in.pos;  // the one byte that ends the header

  // P4 rows are whole bytes. Rounded here, not as the width is read, so a
  // width that came before the magic is rounded too.
  const int64_t w = magic == 4 ? (value[0] + 7) / 8 * 8 : value[0], h = value[1];
  if (w <= 0 || h <= 0 || w > pnm_max_side || h > pnm_max_side) return none();
  // The raster must be there before anything is allocated; the text
  // formats need at least a digit per number and a byte between numbers.
  const int64_t n = w * h;
  const int64_t need[7] = {0, n, 2 * n - 1, 6 * n - 1, w / 8 * h, n, 3 * n};
  if (int64_t(in.left()) < need[magic]) return none();

  std::unique_ptr<Image> image = img_new();
  if (!image) return none();
  img_resize(image.get(), int32_t(w), int32_t(h));
  if (image->pixels.empty()) return nullptr;  // img_resize has reported
  uint32_t* px = image->pixels.data();
  const unsigned char* raw = data + in.pos;
  switch (magic) {
    case 1:
      for (int64_t i = 0; i < n; ++i) {
        while (!in.at_end() && !is_digit(data[in.pos])) ++in.pos;
        if (in.at_end()) return none();
        px[i] = data[in.pos++] == '0' ? 0u : 0xFFFFFFu;
      }
      break;
    case 2:
      for (int64_t i = 0; i < n; ++i) {
        uint32_t g;
        if (!in.number(g)) return none();
        px[i] = (g << 16) | (g << 8) | g;
      }
      break;
    case 3:
      for (int64_t i = 0; i < n; ++i) {
        uint32_t r, g, b;
        if (!in.number(r) || !in.number(g) || !in.number(b)) return none();
        px[i] = (r << 16) | (g << 8) | b;
      }
      break;
    case 4:
      for (int64_t i = 0; i < n; i += 8) {
        const unsigned char byte = raw[i / 8];
        for (int bit = 0; bit < 8; ++bit) px[i + bit] = (byte & (0x80 >> bit)) ? 0xFFFFFFu : 0u;
      }
      break;
    case 5:
      for (int64_t i = 0; i < n; ++i) px[i] = raw[i] * 0x010101u;
      break;
    case 6:
      for (int64_t i = 0; i < n; ++i)
        px[i] = uint32_t(raw[3 * i]) << 16 | uint32_t(raw[3 * i + 1]) << 8 | raw[3 * i + 2];
      break;
  }
  return image;
}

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

#include "raster/imgfx.hpp"

#include <algorithm>
#include <vector>

#include "raster/numeric.hpp"
#include "raster/report.hpp"
#include "raster/wide_loops.hpp"

bool imgfx_report_on = false;
void imgfx_error() { report(imgfx_report_on, "IMGFX error\n"); }

namespace {
// The low bit of both operands is dropped: 1 and 1 give 0, 0xFF and 0xFF give 0xFE.
inline uint32_t average(uint32_t s, uint32_t d) {
  return ((s >> 1) & 0x7F7F7Fu) + ((d >> 1) & 0x7F7F7Fu);
}

// The filters hold red and blue as two 16-bit lanes of one word and green
// alone in another, so a whole pixel is filtered in a few word operations
// with room for every carry; the results equal the per-channel formulas.
constexpr uint32_t red_blue = 0x00FF00FFu;
constexpr uint32_t green = 0x0000FF00u;

inline uint32_t blur_px(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) {
  const uint32_t rb = (a & red_blue) + (b & red_blue) + (d & red_blue) + (e & red_blue) +
                      ((c & red_blue) << 2);
  const uint32_t g = (a & green) + (b & green) + (d & green) + (e & green) + ((c & green) << 2);
  return ((rb >> 3) & red_blue) | ((g >> 3) & green);
}

// Shifts of 8 and more leave nothing of a neighbour's channel.
inline uint32_t glare_px(uint32_t left, uint32_t centre, uint32_t right, uint32_t shift) {
  if (shift >= 8) return centre & 0xFFFFFFu;
  uint32_t rb = (((left & red_blue) >> shift) & red_blue) +
                (((right & red_blue) >> shift) & red_blue) + (centre & red_blue);
  uint32_t g = (((left & green) >> shift) & green) + (((right & green) >> shift) & green) +
               (centre & green);
  // Each lane is at most 765: bits 8 and 9 tell an overflow, which caps at 255.
  const uint32_t over = ((rb >> 8) | (rb >> 9)) & 0x00010001u;
  rb = (rb | (over * 0xFFu)) & red_blue;
  if (g > green) g = green;
  return rb | g;
}

bool consistent(const Image* im) {
  return !im->pixels.empty() && im->width > 0 && im->height > 0 &&
         im->pixels.size() == size_t(im->width) * size_t(im->height);
}

// The filters' fast paths need two distinct, well-formed images; anything
// else takes the pixel-by-pixel walk, in its order from the bottom right.
bool fast_pair(const Image* src, const Image* dst) {
  return src != dst && consistent(src) && consistent(dst);
}

template <typename Op>
inline __attribute__((always_inline)) void copy_rect(const Image* src, Image* dst, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
               int32_t w, int32_t h, Op op) {
  if (!src || !dst || src->pixels.empty() || dst->pixels.empty()) {
    imgfx_error();
    return;
  }
  CopyRect r{sx, sy, dx, dy, w, h};
  if (!img_clip_copy(*src, *dst, r)) return;
  if (src != dst) {
    // Locals, not r's fields: r's address has escaped, so the compiler could
    // not count the iterations past the stores and would not vectorize.
    const size_t w_ = size_t(r.w), sw = size_t(src->width), dw = size_t(dst->width);
    const uint32_t* s = &src->pixels[size_t(r.sx) + size_t(r.sy) * sw];
    uint32_t* d = &dst->pixels[size_t(r.dx) + size_t(r.dy) * dw];
    for (int32_t row = 0; row < r.h; ++row, s += sw, d += dw)
      for (size_t col = 0; col < w_; ++col) d[col] = op(s[col], d[col]);
    return;
  }
  // Indexes, not row pointers: source and destination are one image.
  for (int32_t row = 0; row < r.h; ++row) {
    const size_t s = size_t(r.sx) + size_t(r.sy + row) * size_t(src->width);
    const size_t d = size_t(r.dx) + size_t(r.dy + row) * size_t(dst->width);
    for (int32_t col = 0; col < r.w; ++col)
      dst->pixels[d + col] = op(src->pixels[s + col], dst->pixels[d + col]);
  }
}
}  // namespace

WIDE_FUNCTION(void, img_draw_average, (const Image* src, Image* dst), (src, dst)) {
  if (!src || !dst) {
    imgfx_error();
    return;
  }
  int64_t x = src->x, y = src->y;
  if (x + src->width <= 0 || y + src->height <= 0 || x >= dst->width || y >= dst->height) return;
  int64_t ox = 0, oy = 0, w = src->width, h = src->height;
  if (x < 0) { ox = -x; w += x; x = 0; }
  if (y < 0) { oy = -y; h += y; y = 0; }
  if (x + w >= dst->width) w = dst->width - x;
  if (y + h >= dst->height) h = dst->height - y;
  if (w <= 0 || h <= 0 || !consistent(src) || !consistent(dst)) return;
  const size_t sw = size_t(src->width), dw = size_t(dst->width);
  if (src != dst) {
    for (int64_t r = 0; r < h; ++r) {
      const uint32_t* s = &src->pixels[size_t(ox) + size_t(oy + r) * sw];
      uint32_t* d = &dst->pixels[size_t(x) + size_t(y + r) * dw];
      for (int64_t i = 0; i < w; ++i) d[i] = s[i] ? average(s[i], d[i]) : d[i];
    }
    return;
  }
  // Drawn onto itself, later pixels read earlier results: keep the order.
  for (int64_t r = h - 1; r >= 0; --r)
    for (int64_t i = w - 1; i >= 0; --i) {
      const uint32_t s = src->pixels[size_t(ox + i) + size_t(oy + r) * sw];
      uint32_t& d = dst->pixels[size_t(x + i) + size_t(y + r) * dw];
      if (s) d = average(s, d);
    }
}

void img_copy_add(const Image* src, Image* dst, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                  int32_t w, int32_t h) {
  copy_rect(src, dst, sx, sy, dx, dy, w, h, [](uint32_t s, uint32_t d) { return rgb_add(s, d); });
}

WIDE_FUNCTION(void, img_copy_average_keyed, (const Image* src, Image* dst, int32_t sx, int32_t sy, int32_t dx,
                            int32_t dy, int32_t w, int32_t h), (src, dst, sx, sy, dx, dy, w, h)) {
  copy_rect(src, dst, sx, sy, dx, dy, w, h,
            [](uint32_t s, uint32_t d) { return s ? average(s, d) : d; });
}

void img_invert(Image* image) {
  if (!image || image->pixels.empty()) {
    imgfx_error();
    return;
  }
  for (uint32_t& p : image->pixels) p = ~p & 0xFFFFFFu;
}

namespace {
// The fast path of the horizontal filters over two distinct images: each
// destination pixel from the source pixels within `reach` of it in its
// row. Only the columns near the edges pay for the test that reads 0
// beyond them.
template <int32_t reach, typename Pixel>
void filter_rows(const Image* src, Image* dst, Pixel pixel) {
  const int32_t sw = src->width;
  const int32_t rows = std::min(src->height, dst->height);
  const int32_t cols = std::min(sw, dst->width);
  for (int32_t r = 0; r < rows; ++r) {
    const uint32_t* __restrict s = &src->pixels[size_t(r) * size_t(sw)];
    uint32_t* __restrict d = &dst->pixels[size_t(r) * size_t(dst->width)];
    auto edge = [s, sw](int32_t k) { return k >= 0 && k < sw ? s[k] : 0u; };
    auto inner = [s](int32_t k) { return s[k]; };
    const int32_t inner_end = std::min(sw - reach, cols);
    int32_t i = 0;
    for (; i < std::min(reach, cols); ++i) d[i] = pixel(edge, i);
    for (; i < inner_end; ++i) d[i] = pixel(inner, i);
    for (; i < cols; ++i) d[i] = pixel(edge, i);
  }
}
}  // namespace

void img_blur_h(const Image* src, Image* dst) {
  if (!src || !dst) {
    imgfx_error();
    return;
  }
  const int32_t sw = src->width;
  if (!fast_pair(src, dst)) {
    for (int32_t r = src->height - 1; r >= 0; --r)
      for (int32_t i = sw - 1; i >= 0; --i) {
        auto p = [&](int64_t k) { return k < 0 || k >= sw ? 0u : img_get(src, int32_t(k), r); };
        img_put(dst, i, r, blur_px(p(int64_t{i} - 2), p(int64_t{i} - 1), p(i), p(int64_t{i} + 1),
                                   p(int64_t{i} + 2)));
      }
    return;
  }
  filter_rows<2>(src, dst, [](auto get, int32_t i) {
    return blur_px(get(i - 2), get(i - 1), get(i), get(i + 1), get(i + 2));
  });
}

void img_glare_h(const Image* src, Image* dst, int32_t shift) {
  if (!src || !dst || shift < 0) {
    imgfx_error();
    return;
  }
  const uint32_t n = uint32_t(shift);
  const int32_t sw = src->width;
  if (!fast_pair(src, dst)) {
    for (int32_t r = src->height - 1; r >= 0; --r)
      for (int32_t i = sw - 1; i >= 0; --i) {
        const uint32_t left = i > 0 ? img_get(src, i - 1, r) : 0u;
        const uint32_t right = i + 1 < sw ? img_get(src, i + 1, r) : 0u;
        img_put(dst, i, r, glare_px(left, img_get(src, i, r), right, n));
      }
    return;
  }
  filter_rows<1>(src, dst, [n](auto get, int32_t i) {
    return glare_px(get(i - 1), get(i), get(i + 1), n);
  });
}

namespace {
// The walk of img_line with a per-pixel colour chooser, called at every
// point in order, clipped or not.
template <typename Colour>
void walk_line(Image* image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour) {
  const ImgWriter out(image);
  if (out.holds(x1, y1, x2, y2))
    out.line_inside(x1, y1, x2, y2, colour);
  else
    img_walk_line(x1, y1, x2, y2, [&](int32_t x, int32_t y) { out.put(x, y, colour()); });
}
}  // namespace

void img_line_two_color(Image* image, int32_t x1, int32_t y1, uint32_t colour1, int32_t x2,
                        int32_t y2, uint32_t colour2) {
  if (x1 == x2 && y1 == y2) {
    img_put(image, x1, y1, colour1);
    return;
  }
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const int64_t m = adx > ady ? adx : ady;
  int64_t run = m, k = 0;
  walk_line(image, x1, y1, x2, y2, [&] {
    run -= k;
    ++k;
    if (run > 0) return colour1;
    run += m;
    return colour2;
  });
}

namespace {
uint32_t gradient_colour(int32_t r, int32_t g, int32_t b) {
  return (uint32_t(r) & 0xFF0000u) | ((uint32_t(g) >> 8) & 0xFF00u) | (uint32_t(b) >> 16);
}

WIDE_FUNCTION(void, gradient_colours, (uint32_t* out, int64_t n, const int32_t* acc, const int32_t* inc), (out, n, acc, inc)) {
  const int32_t r = acc[0], g = acc[1], b = acc[2], dr = inc[0], dg = inc[1], db = inc[2];
  for (int32_t i = 0; i < int32_t(n); ++i) out[i] = gradient_colour(r + i * dr, g + i * dg, b + i * db);
}
}  // namespace

void img_line_gradient(Image* image, int32_t x1, int32_t y1, uint32_t colour1, int32_t x2,
                       int32_t y2, uint32_t colour2) {
  if (x1 == x2 && y1 == y2) {
    img_put(image, x1, y1, rgb_average(colour1, colour2));
    return;
  }
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const int64_t m = adx > ady ? adx : ady;
  // Each accumulator runs from one channel value towards the other and
  // never past it (the step truncates towards zero), so it stays within
  // 0 .. 0xFFFFFF and its channel is simply its bits 16 to 23.
  int32_t acc[3], inc[3];
  for (int c = 0; c < 3; ++c) {
    const int32_t from = int32_t((colour1 >> (16 - 8 * c)) & 0xFF) << 16;
    const int32_t to = int32_t((colour2 >> (16 - 8 * c)) & 0xFF) << 16;
    acc[c] = from;
    inc[c] = int32_t((int64_t{to} - from) / m);  // truncates towards zero, as the walk expects
  }
  const ImgWriter out(image);
  if (!out.holds(x1, y1, x2, y2)) {
    walk_line(image, x1, y1, x2, y2, [&] {
      const uint32_t colour = gradient_colour(acc[0], acc[1], acc[2]);
      for (int c = 0; c < 3; ++c) acc[c] += inc[c];
      return colour;
    });
    return;
  }
  // Inside the image the colours come from one vectorized pass first; point
  // i's accumulators are exactly the start plus i steps.
  // It only grows: every line writes its own points before it reads them,
  // so a shorter one never pays for clearing the rest.
  static thread_local std::vector<uint32_t> colours;
  if (colours.size() < size_t(m) + 1) colours.resize(size_t(m) + 1);
  gradient_colours(colours.data(), m + 1, acc, inc);
  const uint32_t* next = colours.data();
  out.line_inside(x1, y1, x2, y2, [&] { return *next++; });
}

void img_fill_rect(Image* image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
  if (!image || image->pixels.empty()) {
    imgfx_error();
    return;
  }
  int64_t px = x, py = y, pw = w, ph = h;
  if (px + pw <= 0 || py + ph <= 0 || px >= image->width || py >= image->height) return;
  if (px < 0) { pw += px; px = 0; }
  if (py < 0) { ph += py; py = 0; }
  if (px + pw > image->width) pw = image->width - px;
  if (py + ph > image->height) ph = image->height - py;
  for (int64_t row = py; row < py + ph; ++row) {
    uint32_t* d = &image->pixels[size_t(px) + size_t(row) * image->width];
    std::fill(d, d + pw, colour);
  }
}

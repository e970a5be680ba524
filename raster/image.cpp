/*
 * Works on images of 32-bit pixels: allocation, fills, single pixels, keyed copies, masks, colour
 * shifts and lines. A pixel sits at x + y * width in the buffer, so width, height and buffer size
 * must agree; img_resize sets them together. The checks made here send a null image to img_error
 * and return, while a single pixel outside the image is dropped without a report. Rectangle copies
 * are trimmed first by img_clip_copy, and grouped wrapped columns fall back on the single-column
 * copy.
 */
#include "raster/image.hpp"

#include <algorithm>
#include <cstring>

#include "raster/numeric.hpp"
#include "raster/report.hpp"
#include "raster/sse2.hpp"
#include "raster/wide_loops.hpp"

#if WIDE_AVX2_CODE
#include <immintrin.h>
#endif

bool img_report_on = false;
void img_error() { report(img_report_on, "IMG error\n"); }

namespace {
// Beyond this a resize is treated as a failed allocation.
constexpr int64_t max_pixels = int64_t{1} << 28;

bool has_pixels(const Image* image) {
  if (!image || image->pixels.empty()) {
    img_error();
    return false;
  }
  return true;
}
}  // namespace

std::unique_ptr<Image> img_new() { return std::make_unique<Image>(); }

void img_free(std::unique_ptr<Image>& image) {
  if (!image) {
    img_error();
    return;
  }
  image.reset();
}

void img_resize(Image* image, int32_t width, int32_t height) {
  if (!image) {
    img_error();
    return;
  }
  // The old buffer goes before the size check, so a refused size leaves an empty 0 by 0 image, not
  // the former picture. An accepted size starts all zero, even when it equals the old one.
  image->pixels.clear();
  image->pixels.shrink_to_fit();
  // The product is taken in 64 bits: 65536 by 65536 is 2^32, which does not fit an int32_t.
  if (width <= 0 || height <= 0 || int64_t{width} * height > max_pixels) {
    img_error();
    image->width = image->height = 0;
    return;
  }
  image->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  image->width = width;
  image->height = height;
}

WIDE_FUNCTION(void, img_fill, (Image* image, uint32_t colour), (image, colour)) {
  if (!has_pixels(image)) return;
#if defined(__wasm__)
  // A colour of four equal bytes (black, mostly) is the browser's memset,
  // wider than the page's 128-bit stores.
  if (colour == (colour & 0xFFu) * 0x01010101u) {
    std::memset(image->pixels.data(), int(colour & 0xFFu), image->pixels.size() * sizeof(uint32_t));
    return;
  }
#endif
  std::fill(image->pixels.begin(), image->pixels.end(), colour);
}

void img_copy_all(const Image* src, Image* dst) {
  if (!src || !dst || src->width != dst->width || src->height != dst->height ||
      src->pixels.size() != dst->pixels.size()) {
    img_error();
    return;
  }
  std::copy(src->pixels.begin(), src->pixels.end(), dst->pixels.begin());
}

void img_put(Image* image, int32_t x, int32_t y, uint32_t colour) {
  if (!has_pixels(image)) return;
  if (x < 0 || y < 0 || x >= image->width || y >= image->height) return;
  image->pixels[static_cast<size_t>(x) + static_cast<size_t>(y) * image->width] = colour;
}

uint32_t img_get(const Image* image, int32_t x, int32_t y) {
  if (!image) {
    img_error();
    return 0;
  }
  // Unlike in img_put, an empty image is not reported: it reads as 0, as a point outside does, so
  // 0 alone does not tell black from a miss.
  if (x < 0 || y < 0 || x >= image->width || y >= image->height || image->pixels.empty()) return 0;
  return image->pixels[static_cast<size_t>(x) + static_cast<size_t>(y) * image->width];
}

void img_put_add(Image* image, int32_t x, int32_t y, uint32_t colour) {
  if (!has_pixels(image)) return;
  if (x < 0 || y < 0 || x >= image->width || y >= image->height) return;
  uint32_t& p = image->pixels[static_cast<size_t>(x) + static_cast<size_t>(y) * image->width];
  p = rgb_add(p, colour);
}

bool img_clip_copy(const Image& src, const Image& dst, CopyRect& r) {
  // 64-bit throughout: corners and sizes come from callers unchecked.
  int64_t sx = r.sx, sy = r.sy, dx = r.dx, dy = r.dy, w = r.w, h = r.h;
  // Quick refusal of rectangles wholly outside. One that only touches an edge, or has a negative
  // size, can get past it and is caught by the last test of w and h.
  if (dx >= dst.width || dx + w < 0 || dy >= dst.height || dy + h < 0) return false;
  if (sx >= src.width || sx + w < 0 || sy >= src.height || sy + h < 0) return false;
  // Trimming one side moves the other by the same amount, so pixels keep their pairing: sx = -3,
  // dx = 5, w = 10 becomes sx = 0, dx = 8, w = 7.
  if (sx < 0) { w += sx; dx -= sx; sx = 0; }
  if (sy < 0) { h += sy; dy -= sy; sy = 0; }
  if (sx + w > src.width) w = src.width - sx;
  if (sy + h > src.height) h = src.height - sy;
  if (dx < 0) { w += dx; sx -= dx; dx = 0; }
  if (dy < 0) { h += dy; sy -= dy; dy = 0; }
  if (dx + w > dst.width) w = dst.width - dx;
  if (dy + h > dst.height) h = dst.height - dy;
  if (w <= 0 || h <= 0) return false;
  r = {int32_t(sx), int32_t(sy), int32_t(dx), int32_t(dy), int32_t(w), int32_t(h)};
  return true;
}

WIDE_FUNCTION(void, img_copy_keyed, (const Image* src, Image* dst, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                    int32_t w, int32_t h), (src, dst, sx, sy, dx, dy, w, h)) {
  if (!src || !dst || src->pixels.empty() || dst->pixels.empty()) {
    img_error();
    return;
  }
  CopyRect r{sx, sy, dx, dy, w, h};
  if (!img_clip_copy(*src, *dst, r)) return;
  for (int32_t row = 0; row < r.h; ++row) {
    const uint32_t* s = &src->pixels[size_t(r.sx) + size_t(r.sy + row) * src->width];
    uint32_t* d = &dst->pixels[size_t(r.dx) + size_t(r.dy + row) * dst->width];
    // Every pixel of the rectangle is written, black ones with their old
    // value: a blend, where a store of only some lanes is slow on some
    // processors. The old value is read for every pixel, or clang (the
    // page's) takes the read as conditional and keeps the loop scalar.
    for (int32_t col = 0; col < r.w; ++col) {
      const uint32_t old = d[col];
      // The key is the whole 32-bit word: 0x00000000 keeps the old pixel, while 0xFF000000 is
      // copied.
      d[col] = s[col] ? s[col] : old;
    }
  }
}

void img_copy_column_wrapped(const Image* src, Image* dst, int32_t src_col, int32_t dst_col,
                             int32_t start_row) {
  if (!src || !dst || src_col < 0 || src_col >= src->width || dst_col < 0 ||
      dst_col >= dst->width || src->pixels.empty() || dst->pixels.empty() || dst->height <= 0) {
    img_error();
    return;
  }
  // The remainder takes the sign of start_row: with a height of 200, -30 stays -30 and the next
  // line makes it 170.
  int32_t r = start_row % dst->height;
  if (r < 0) r += dst->height;
  const int32_t rows = std::min(src->height, dst->height);
  // The first m source rows fit above the bottom edge and the rest go on from row 0. With both
  // heights 200 and r = 170, rows 0 to 29 land on 170 to 199 and rows 30 to 199 on 0 to 169.
  const int32_t m = std::min(dst->height - r, src->height);
  // Plain pointers and local strides: a store through the pixels could
  // otherwise alias the widths and force them to be read again each row.
  const size_t sw = size_t(src->width), dw = size_t(dst->width);
  const uint32_t* from = src->pixels.data() + src_col;
  uint32_t* to = dst->pixels.data() + dst_col;
  auto run = [&](int32_t first, int32_t last, int32_t dst_row) {
    const uint32_t* sp = from + size_t(first) * sw;
    uint32_t* dp = to + size_t(dst_row) * dw;
    // Every pixel is written, black ones with their old value: the letters'
    // edges make a branch on the key miss often.
    for (int32_t i = first; i < last; ++i, sp += sw, dp += dw) {
      const uint32_t p = *sp, old = *dp;
      *dp = p ? p : old;
    }
  };
  run(0, m, r);
  run(m, rows, 0);
}

void img_copy_columns_wrapped(const Image* src, Image* dst, int32_t src_col, int32_t dst_col,
                              const int32_t* start_rows, int32_t count) {
  if (count <= 0) return;
  // Grouping changes the order in which pixels are read and written, so it needs two different
  // images; one image copied onto itself goes column by column.
  const bool whole = src && dst && src != dst && start_rows && !src->pixels.empty() && !dst->pixels.empty() &&
                     dst->height > 0;
  // The columns that lie in both images; any other is refused as one alone.
  const int64_t first = whole ? std::max<int64_t>({0, -int64_t{src_col}, -int64_t{dst_col}}) : count;
  const int64_t last = whole ? std::min<int64_t>({count, int64_t{src->width} - src_col, int64_t{dst->width} - dst_col})
                             : count;
  // A column outside either image, or one that wraps, goes alone.
  auto one_column = [&](int64_t i) {
    img_copy_column_wrapped(src, dst, int32_t(src_col + i), int32_t(dst_col + i), start_rows ? start_rows[i] : 0);
  };
  // Either no column lies in both images or whole is false. Leaving here matters: first can exceed
  // count, and the loops below would then read past start_rows or do columns twice.
  if (first >= last) {
    for (int64_t i = 0; i < count; ++i) one_column(i);
    return;
  }
  for (int64_t i = 0; i < first; ++i) one_column(i);
  for (int64_t i = last; i < count; ++i) one_column(i);
  const int32_t h = dst->height;
  const int32_t rows = std::min(src->height, h);
  const size_t sw = size_t(src->width), dw = size_t(dst->width);
  const uint32_t* from = src->pixels.data() + src_col;
  uint32_t* to = dst->pixels.data() + dst_col;
  auto top = [&](int64_t i) {
    const int32_t r = start_rows[i] % h;
    return r < 0 ? r + h : r;
  };
  // Eight columns side by side, a source row at a time, where none of them
  // wraps: a column alone walks down a pixel per cache line.
  constexpr int group = 8;
  int64_t i = first;
  for (; i + group <= last; i += group) {
    size_t at[group];
    int32_t lowest = 0;
    for (int k = 0; k < group; ++k) {
      const int32_t r = top(i + k);
      lowest = std::max(lowest, r);
      at[k] = size_t(i + k) + size_t(r) * dw;
    }
    // lowest is the start nearest the bottom. With h = 200 and rows = 64, a start of 136 still
    // fits but 137 wraps, and then the whole group goes column by column.
    if (lowest + rows > h) {
      for (int k = 0; k < group; ++k) one_column(i + k);
      continue;
    }
    const uint32_t* sp = from + i;
    for (int32_t j = 0; j < rows; ++j, sp += sw) {
      uint32_t* row = to + size_t(j) * dw;
      for (int k = 0; k < group; ++k) {
        const uint32_t p = sp[k], old = row[at[k]];
        row[at[k]] = p ? p : old;
      }
    }
  }
  for (; i < last; ++i) one_column(i);
}

WIDE_FUNCTION(void, img_and_mask, (const Image* mask, Image* target), (mask, target)) {
  if (!mask || !target) {
    img_error();
    return;
  }
  // Pixels pair by index, not by x and y, so images of different widths do not line up; the
  // smaller buffer sets the limit.
  const size_t n = std::min(mask->pixels.size(), target->pixels.size());
  for (size_t i = 0; i < n; ++i) target->pixels[i] &= mask->pixels[i];
}

void img_add_color(Image* image, uint32_t colour) {
  if (!image) {
    img_error();
    return;
  }
  for (uint32_t& p : image->pixels) p = rgb_add(p, colour);
}

namespace {
#if WIDE_AVX2_CODE
// Eight pixels at a time; returns how many were done.
WIDE_AVX2 size_t sub_color_avx2(uint32_t* p, size_t n, uint32_t colour) {
  const __m256i c = _mm256_set1_epi32(int32_t(colour & 0xFFFFFFu));
  const __m256i rgb = _mm256_set1_epi32(0xFFFFFF);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    auto* q = reinterpret_cast<__m256i*>(p + i);
    _mm256_storeu_si256(q, _mm256_and_si256(_mm256_subs_epu8(_mm256_loadu_si256(q), c), rgb));
  }
  return i;
}
#endif
}  // namespace

void img_sub_color(Image* image, uint32_t colour) {
  if (!image) {
    img_error();
    return;
  }
  uint32_t* p = image->pixels.data();
  const size_t n = image->pixels.size();
  size_t i = 0;
#if WIDE_AVX2_CODE
  // Each stage goes on from the i the one before reached, since a pixel done twice would be
  // darkened twice. Of 30 pixels, with both wide forms in use, 24 are done here, 4 by the SSE2
  // loop and 2 by rgb_sub.
  if (wide_avx2()) i = sub_color_avx2(p, n, colour);
#endif
#if SSE2_CODE
  // Each channel is a saturating byte subtraction, and the top byte ends 0.
  const __m128i c = _mm_set1_epi32(int32_t(colour & 0xFFFFFFu));
  const __m128i rgb = _mm_set1_epi32(0xFFFFFF);
  for (; i + 4 <= n; i += 4) {
    auto* q = reinterpret_cast<__m128i*>(p + i);
    _mm_storeu_si128(q, _mm_and_si128(_mm_subs_epu8(_mm_loadu_si128(q), c), rgb));
  }
#endif
  for (; i < n; ++i) p[i] = rgb_sub(p[i], colour);
}

void img_hline(Image* image, int32_t y, int32_t x1, int32_t x2, uint32_t colour) {
  if (!image) {
    img_error();
    return;
  }
  // Both ends are drawn and may come in either order: 3 and -5 give x from 0 to 3 on a wide enough
  // image. With no width, x2 becomes -1 and the loop does nothing.
  if (x1 > x2) std::swap(x1, x2);
  if (y < 0 || y >= image->height) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, image->width - 1);
  const ImgWriter out(image);
  for (int32_t x = x1; x <= x2; ++x) out.put(x, y, colour);
}

void img_vline(Image* image, int32_t x, int32_t y1, int32_t y2, uint32_t colour) {
  if (!image) {
    img_error();
    return;
  }
  if (y1 > y2) std::swap(y1, y2);
  if (x < 0 || x >= image->width) return;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, image->height - 1);
  const ImgWriter out(image);
  for (int32_t y = y1; y <= y2; ++y) out.put(x, y, colour);
}

void img_vline_blend(Image* image, int32_t x, int32_t y1, int32_t y2, uint32_t colour,
                     int32_t alpha) {
  if (!has_pixels(image)) return;
  if (y1 > y2) std::swap(y1, y2);
  if (x < 0 || x >= image->width) return;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, image->height - 1);
  // alpha counts in 256ths: 0 keeps the pixel's three colour bytes and 256 replaces them. A
  // channel of 200 under a colour of 100 at alpha 64 gives (200 * 192 + 100 * 64) >> 8 = 175. The
  // top byte is not mixed and ends 0.
  const int64_t keep = 256 - int64_t{alpha};
  auto mix = [&](uint32_t p, int shift) {
    int64_t a = (p >> shift) & 0xFF, c = (colour >> shift) & 0xFF;
    return uint32_t(((a * keep + c * alpha) >> 8) & 0xFF) << shift;
  };
  for (int32_t y = y1; y <= y2; ++y) {
    uint32_t& p = image->pixels[size_t(x) + size_t(y) * image->width];
    p = mix(p, 16) | mix(p, 8) | mix(p, 0);
  }
}

void img_line(Image* image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  const ImgWriter out(image);
  // Both ends decide the path: a straight line between two points inside the image cannot leave
  // it, while any other line is walked with each point handed to put.
  if (out.holds(x1, y1, x2, y2))
    out.line_inside(x1, y1, x2, y2, [colour] { return colour; });
  else
    img_walk_line(x1, y1, x2, y2, [&](int32_t x, int32_t y) { out.put(x, y, colour); });
}

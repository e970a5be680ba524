// Image: a rectangle of 0x00RRGGBB pixels, row-major from the top left, with
// a position used when it is drawn onto another image at its own place.
// Pixel value 0 is the transparent value of every keyed copy. Reads outside
// give 0, writes outside are skipped silently. A missing image (or pixel
// array, where noted) makes the "IMG error\n" report and changes nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

struct Image {
  int32_t x = 0;
  int32_t y = 0;
  int32_t reserved1 = 0;
  int32_t width = 16;
  int32_t height = 16;
  int32_t reserved2 = 0;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(256, 0);
};

extern bool img_report_on;
void img_error();

std::unique_ptr<Image> img_new();
void img_free(std::unique_ptr<Image>& image);
// Old content is lost: every pixel is 0 afterwards. A size that is not
// positive leaves the image without pixels (width and height stored as 0).
void img_resize(Image* image, int32_t width, int32_t height);
void img_fill(Image* image, uint32_t colour);
void img_copy_all(const Image* src, Image* dst);
void img_put(Image* image, int32_t x, int32_t y, uint32_t colour);
uint32_t img_get(const Image* image, int32_t x, int32_t y);
void img_put_add(Image* image, int32_t x, int32_t y, uint32_t colour);
void img_copy_keyed(const Image* src, Image* dst, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                    int32_t w, int32_t h);
void img_copy_column_wrapped(const Image* src, Image* dst, int32_t src_col, int32_t dst_col,
                             int32_t start_row);
// The same as img_copy_column_wrapped(src, dst, src_col + i, dst_col + i,
// start_rows[i]) for each i from 0 to count - 1.
void img_copy_columns_wrapped(const Image* src, Image* dst, int32_t src_col, int32_t dst_col,
                              const int32_t* start_rows, int32_t count);
// Both images must have the same size; a smaller target is ANDed only over
// the pixels the two share by index.
void img_and_mask(const Image* mask, Image* target);
void img_add_color(Image* image, uint32_t colour);
void img_sub_color(Image* image, uint32_t colour);
void img_hline(Image* image, int32_t y, int32_t x1, int32_t x2, uint32_t colour);
void img_vline(Image* image, int32_t x, int32_t y1, int32_t y2, uint32_t colour);
void img_vline_blend(Image* image, int32_t x, int32_t y1, int32_t y2, uint32_t colour, int32_t alpha);
void img_line(Image* image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);

// The Bresenham walk of img_line: plot(x, y) for every point from the first
// end to the second. The main axis is x only when dx > dy; every point
// lies between the end points, so it fits in 32 bits.
template <bool x_major, typename Plot>
void img_walk_line_on(int64_t x, int64_t y, int64_t sx, int64_t sy, int64_t m, int64_t n, Plot& plot) {
  int64_t err = m >> 1;
  for (int64_t i = 0; i <= m; ++i) {
    plot(int32_t(x), int32_t(y));
    if (x_major) x += sx; else y += sy;
    err -= n;
    if (err <= 0) {
      err += m;
      if (x_major) y += sy; else x += sx;
    }
  }
}

template <typename Plot>
void img_walk_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Plot plot) {
  int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  const int64_t sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
  dx = dx < 0 ? -dx : dx;
  dy = dy < 0 ? -dy : dy;
  if (dx > dy)
    img_walk_line_on<true>(x1, y1, sx, sy, dx, dy, plot);
  else
    img_walk_line_on<false>(x1, y1, sx, sy, dy, dx, plot);
}

// The same walk over points known to lie inside a width-wide image: one
// pixel index steps along the main axis and, when the error runs out,
// across it, and store(index) runs at every point. The index is unsigned
// and may wrap after the last point, which is never stored.
template <typename Store>
void img_walk_index_on(uint64_t at, uint64_t main, uint64_t side, int64_t m, int64_t n, Store& store) {
  int64_t err = m >> 1;
  for (int64_t i = 0; i <= m; ++i) {
    store(size_t(at));
    at += main;
    err -= n;
    if (err <= 0) {
      err += m;
      at += side;
    }
  }
}

template <typename Store>
void img_walk_line_inside(size_t width, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Store store) {
  int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  // A zero difference steps by nothing, as the walk's sign of 0 does.
  const uint64_t step_x = dx < 0 ? ~uint64_t{0} : dx > 0 ? 1 : 0;
  const uint64_t step_y = dy < 0 ? uint64_t{0} - width : dy > 0 ? width : 0;
  dx = dx < 0 ? -dx : dx;
  dy = dy < 0 ? -dy : dy;
  const uint64_t at = uint64_t(uint32_t(y1)) * width + uint32_t(x1);
  if (dx > dy)
    img_walk_index_on(at, step_x, step_y, dx, dy, store);
  else
    img_walk_index_on(at, step_y, step_x, dy, dx, store);
}

// img_put for many points of one image: the image is checked once, and a
// missing one reports at every point as img_put does.
class ImgWriter {
 public:
  explicit ImgWriter(Image* image)
      : image_(image),
        px_(image && !image->pixels.empty() && image->width > 0 && image->height > 0 &&
                    image->pixels.size() == size_t(image->width) * size_t(image->height)
                ? image->pixels.data()
                : nullptr),
        w_(px_ ? uint32_t(image->width) : 0),
        h_(px_ ? uint32_t(image->height) : 0) {}
  void put(int32_t x, int32_t y, uint32_t colour) const {
    if (!px_) {
      img_put(image_, x, y, colour);
      return;
    }
    if (uint32_t(x) < w_ && uint32_t(y) < h_) px_[size_t(uint32_t(y)) * w_ + uint32_t(x)] = colour;
  }
  // Both end points of a line on the image: so is every point between.
  bool holds(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    return px_ && uint32_t(x1) < w_ && uint32_t(x2) < w_ && uint32_t(y1) < h_ && uint32_t(y2) < h_;
  }
  // The line's points when holds() is true, each of colour().
  template <typename Colour>
  void line_inside(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour) const {
    uint32_t* px = px_;
    img_walk_line_inside(w_, x1, y1, x2, y2, [px, &colour](size_t at) { px[at] = colour(); });
  }

 private:
  Image* image_;
  uint32_t* px_;
  uint32_t w_, h_;
};

// The clipping shared by img_copy_keyed and the rectangle copies of the
// compositing module. Returns false when nothing is to be copied.
struct CopyRect {
  int32_t sx, sy, dx, dy, w, h;
};
bool img_clip_copy(const Image& src, const Image& dst, CopyRect& r);

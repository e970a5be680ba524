// Feeds arbitrary bytes to the anymap decoder, bounded by their length (no
// zero byte follows them), checks the shape of what it yields and puts the
// image through the compositing operations the show uses on its pictures.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "raster/image.hpp"
#include "raster/imgfx.hpp"
#include "raster/pnm.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<Image> im = img_from_pnm(data, size);
  if (!im) return 0;
  if (im->width <= 0 || im->height <= 0 || im->width > pnm_max_side || im->height > pnm_max_side ||
      im->pixels.size() != size_t(im->width) * size_t(im->height) || im->x != 0 || im->y != 0)
    std::abort();
  // The raster was there: a byte holds at most eight pixels.
  if (im->pixels.size() > 8 * size) std::abort();

  static auto target = [] {
    auto t = img_new();
    img_resize(t.get(), 64, 48);
    return t;
  }();
  const int32_t dx = size > 0 ? int32_t(data[0]) - 128 : 0;
  const int32_t dy = size > 1 ? int32_t(data[1]) - 128 : 0;
  img_invert(im.get());
  img_copy_add(im.get(), target.get(), 0, 0, dx, dy, im->width, im->height);
  img_copy_average_keyed(im.get(), target.get(), dy, dx, dx, dy, 40, 40);
  im->x = dx;
  im->y = dy;
  img_draw_average(im.get(), target.get());
  if (im->pixels.size() <= 1 << 16) {
    auto out = img_new();
    img_resize(out.get(), 64, 48);
    img_glare_h(im.get(), out.get(), 3);
    img_blur_h(im.get(), out.get());
  }
  return 0;
}

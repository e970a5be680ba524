// Feeds arbitrary bytes to the vector-object reader, bounded by their
// length (no zero byte follows them), checks the shape of what it yields
// and draws the small objects through a vector font.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "raster/image.hpp"
#include "vector/lfont.hpp"
#include "vector/obj2d.hpp"

namespace {
bool small(const OBJ2D* o) {
  for (int32_t k = 0; k < o->points->count; ++k) {
    const auto* p = list_get_as<VEC2D>(o->points.get(), k);
    if (p->x < -1000 || p->x > 1000 || p->y < -1000 || p->y > 1000) return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Obj2dList list = obj2d_parse(reinterpret_cast<const char*>(data), size);
  if (!list) std::abort();
  static auto image = [] {
    auto im = img_new();
    img_resize(im.get(), 64, 64);
    return im;
  }();
  auto font = lfont_new();
  font->glyphs = list.get();
  font->target = image.get();
  for (int32_t i = 0; i < list->count; ++i) {
    const auto* o = list_get_as<OBJ2D>(list.get(), i);
    if (!o) continue;
    // Every segment's two points, in order, and nothing else.
    if (o->points->count != 2 * o->segments->count) std::abort();
    for (int32_t k = 0; k < o->segments->count; ++k) {
      const auto* s = list_get_as<SEG2D>(o->segments.get(), k);
      if (list_get(o->points.get(), 2 * k) != s->start.get() ||
          list_get(o->points.get(), 2 * k + 1) != s->end.get())
        std::abort();
    }
    // Lines far off the image cost time, not coverage.
    if (!small(o)) continue;
    font->code = i;
    font->angle = i * 37;
    font->scale->x = 1 + i % 3;
    font->scale->y = 1 + i % 2;
    font->position->x = (i * 7) % 40 - 8;
    font->position->y = (i * 13) % 40 - 8;
    lfont_draw_char(font.get());
  }
  return 0;
}

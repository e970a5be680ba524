#include "effects/particles.hpp"

#include <new>

#include "raster/report.hpp"

bool particles_report_on = false;

namespace {
std::unique_ptr<Random> module_random;

void particles_error() { report(particles_report_on, "PARTIXEL error\n"); }

bool ready(const Particles* p) {
  if (!p || !p->image) {
    particles_error();
    return false;
  }
  return true;
}

bool is_spark(uint32_t p) { return (p & 0xFFFF) == 0 && (p & 0xFF0000) != 0; }
bool is_water(uint32_t p) { return (p & 0xFFFF00) == 0 && (p & 0xFF) != 0; }

template <int Dir>
void flow(Particles* p) {
  if (!ready(p)) return;
  Image* im = p->image;
  const uint32_t c = p->color;
  for (int32_t y = im->height - 1; y >= 0; --y) {
    for (int32_t k = 0; k < im->width; ++k) {
      const int32_t x = Dir > 0 ? k : im->width - 1 - k;
      if (img_get(im, x, y) != c) continue;
      int32_t tx = x, ty = y;
      if (img_get(im, x, y + 1) == 0) {
        ty = y + 1;
      } else if (img_get(im, x + Dir, y) == 0) {
        tx = x + Dir;
      } else if (img_get(im, x - Dir, y) == 0) {
        tx = x - Dir;
      } else {
        continue;
      }
      img_put(im, tx, ty, c);
      img_put(im, x, y, 0);
    }
  }
}
}  // namespace

std::unique_ptr<Particles> particles_new() {
  std::unique_ptr<Particles> p(new (std::nothrow) Particles);
  if (!p) {
    particles_error();
    return nullptr;
  }
  if (!module_random) module_random = random_new();
  return p;
}

void particles_free(std::unique_ptr<Particles>& p) { p.reset(); }

Random* particles_random() { return module_random.get(); }
void particles_reset_random() { module_random.reset(); }

void particles_flow_right(Particles* p) { flow<1>(p); }
void particles_flow_left(Particles* p) { flow<-1>(p); }

void particles_sparks(Particles* p) {
  if (!ready(p)) return;
  Image* im = p->image;
  Random* r = module_random.get();
  for (int32_t y = 0; y < im->height; ++y) {
    for (int32_t x = 0; x < im->width; ++x) {
      const uint32_t px = img_get(im, x, y);
      if (!is_spark(px)) continue;
      const int32_t up = int32_t(random_next(r) % 5);
      const int32_t side = int32_t(random_next(r) % 3) - 1;
      const int32_t tx = x + side, ty = y - up;
      const uint32_t q = img_get(im, tx, ty);
      if (q == 0) {
        img_put(im, tx, ty, rgb_sub(px, 0x070000));
        img_put(im, x, y, 0);
      } else if (is_spark(q)) {
        img_put_add(im, tx, ty, 0xF00000);
        img_put(im, x, y, 0);
      } else if (is_water(q)) {
        img_put(im, tx, ty, 0x808080);
      } else {
        img_put(im, x, y, 0);
      }
    }
  }
}

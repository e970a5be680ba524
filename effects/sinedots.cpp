/*
 * Places a chain of dots from three summed sines per axis and adds their colour to an image.
 * Allocating the storage comes first, since randomizing, advancing and drawing all refuse a field
 * without it. Advancing moves the phases; drawing reads them and refreshes size and amplitudes
 * from the image, so a field can follow an image of another size.
 */
#include "effects/sinedots.hpp"

#include <vector>

#include "raster/report.hpp"

bool sinedots_report_on = false;

namespace {
void sinedots_error() { report(sinedots_report_on, "SINEDOTS error\n"); }

bool usable(const SineDots* field) {
  if (field && !field->storage.empty()) return true;
  sinedots_error();
  return false;
}
}  // namespace

std::unique_ptr<SineDots> sinedots_new() {
  auto field = std::make_unique<SineDots>();
  sinedots_set_count(field.get(), 16);
  field->colour = 0xFF0000;
  sinedots_randomize(field.get());
  return field;
}

void sinedots_free(std::unique_ptr<SineDots>& field) { field.reset(); }

void sinedots_set_count(SineDots* field, int32_t count) {
  if (!field || count <= 0) {
    sinedots_error();
    return;
  }
  field->dot_count = count;
  // Nonempty storage is what marks the field as usable; phases, speeds and steps keep their
  // values.
  field->storage.assign(size_t(count) * 4, 0);
}

void sinedots_randomize(SineDots* field) {
  if (!usable(field)) return;
  SineDots& f = *field;
  // The draw replaces these amplitudes from the image before they are used.
  sine_term_randomize(f.phase1, f.speed1, f.step1, {8, 3, 3, 16, 5, 6, 1});
  f.amp1 = {128, 128};
  sine_term_randomize(f.phase2, f.speed2, f.step2, {8, 2, 2, 16, 6, 7, 1});
  f.amp2 = {64, 64};
  sine_term_randomize(f.phase3, f.speed3, f.step3, {4, 1, 1, 16, 7, 8, 1});
  f.amp3 = {32, 32};
}

void sinedots_advance(SineDots* field) {
  if (!usable(field)) return;
  sine_pair_step(field->phase1, field->speed1);
  sine_pair_step(field->phase2, field->speed2);
  sine_pair_step(field->phase3, field->speed3);
}

void sinedots_draw(SineDots* field, Image* image) {
  if (!usable(field)) return;
  if (!image) {
    sinedots_error();
    return;
  }
  SineDots& f = *field;
  const int32_t w = image->width, h = image->height;
  f.size.width = w;
  f.size.height = h;
  // The sum is shifted by 16 while the table peaks near 2^15, so the amplitudes count half: at
  // width 320, 160 + 80 + 40 reaches at most 139 right of centre 160.
  f.amp1 = {w >> 1, h >> 1};
  f.amp2 = {w >> 2, h >> 2};
  f.amp3 = {w >> 3, h >> 3};
  // The places first, all in one vectorized pass; then the dots, in order,
  // since two may add onto one pixel.
  const int32_t dots = f.dot_count;
  // A negative count would turn into a huge size in the resize below.
  if (dots <= 0) return;
  // Kept between calls to spare allocations; both halves, x then y, are overwritten before being
  // read.
  static thread_local std::vector<int32_t> places;
  places.resize(size_t(dots) * 2);
  int32_t* xs = places.data();
  int32_t* ys = xs + dots;
  sine_terms_axis(xs, 1, dots, w >> 1, f.phase1.x, f.phase2.x, f.phase3.x, f.amp1.x, f.amp2.x, f.amp3.x,
                  f.step1.x, f.step2.x, f.step3.x);
  sine_terms_axis(ys, 1, dots, h >> 1, f.phase1.y, f.phase2.y, f.phase3.y, f.amp1.y, f.amp2.y, f.amp3.y,
                  f.step1.y, f.step2.y, f.step3.y);
  const uint32_t colour = f.colour;
  // Direct indexing needs exactly one pixel per cell; otherwise each dot goes through img_put_add.
  const bool whole = !image->pixels.empty() && w > 0 && h > 0 &&
                     image->pixels.size() == size_t(w) * size_t(h);
  uint32_t* px = image->pixels.data();
  // The dots land all over the image, each an add onto what is there: the
  // pixel of a dot a few on is fetched ahead.
  constexpr int32_t ahead = 8;
  for (int32_t i = 0; i < dots; ++i) {
    const int32_t x = xs[i], y = ys[i];
    if (whole && i + ahead < dots) {
      const uint32_t ax = uint32_t(xs[i + ahead]), ay = uint32_t(ys[i + ahead]);
      if (ax < uint32_t(w) && ay < uint32_t(h)) __builtin_prefetch(px + size_t(ay) * size_t(w) + ax, 1);
    }
    if (!whole) {
      img_put_add(image, x, y, colour);
    } else if (uint32_t(x) < uint32_t(w) && uint32_t(y) < uint32_t(h)) {
      uint32_t& p = px[size_t(y) * size_t(w) + size_t(x)];
      p = rgb_add(p, colour);
    }
  }
}

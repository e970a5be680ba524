/*
 * Turns and draws a fan of rays using a sine-table index with 16 fraction bits. The ray count
 * fixes the spacing, advancing moves only the start angle, and drawing steps a copy of that angle
 * round the circle, so drawing never turns the fan.
 */
#include "effects/radial.hpp"

#include "raster/imgfx.hpp"
#include "raster/numeric.hpp"
#include "raster/report.hpp"

bool radial_report_on = false;

namespace {
void radial_error() { report(radial_report_on, "LRADIAL error\n"); }

constexpr uint32_t angle_mask = (uint32_t(sine_mask) << 16) + 0xFFFF;

// The table's peak is 32766, so a ray of length L reaches L - 1 pixels out.
int32_t reach(int32_t length, int32_t sine) { return int32_t((int64_t{length} * sine) >> 15); }
}  // namespace

std::unique_ptr<Radial> radial_new() {
  auto r = std::make_unique<Radial>();
  r->speed = (rand15() & 0x7FFFF) + 0x8000;
  // The default width of 256 applies here, as no image is set yet: lengths run from 32 to 159.
  r->length = rand15() % (r->width / 2) + 32;
  r->color = (uint32_t(rand15()) & 0x7F7F7F) + 0x808080;
  radial_set_count(r.get(), 16);
  return r;
}

void radial_free(std::unique_ptr<Radial>& radial) { radial.reset(); }

void radial_set_count(Radial* radial, int32_t count) {
  if (!radial || count <= 0) {
    radial_error();
    return;
  }
  radial->count = count;
  // Sixteen rays give 4194304, which is 64 table entries; a remainder is dropped, leaving the last
  // gap slightly wider.
  radial->spacing = int32_t((int64_t{sine_size} << 16) / count);
}

void radial_advance(Radial* radial) {
  if (!radial) {
    radial_error();
    return;
  }
  // Unsigned wrap and the mask let a negative speed turn backwards: angle 0 with speed -65536
  // becomes entry 1023.
  radial->angle = int32_t((uint32_t(radial->angle) + uint32_t(radial->speed)) & angle_mask);
}

void radial_draw(Radial* radial) {
  if (!radial || !radial->image) {
    radial_error();
    return;
  }
  radial->width = radial->image->width;
  radial->height = radial->image->height;
  uint32_t a = uint32_t(radial->angle);
  for (int32_t i = 0; i < radial->count; ++i) {
    const int32_t k = int32_t(a >> 16) & sine_mask;
    // Angle 0 points down the rows: x takes the sine, y the cosine.
    const int32_t ex = int32_t(int64_t{radial->x} + reach(radial->length, sine_table[size_t(k)]));
    const int32_t ey = int32_t(int64_t{radial->y} +
                               reach(radial->length, sine_table[size_t((k + sine_size / 4) & sine_mask)]));
    img_line_two_color(radial->image, radial->x, radial->y, radial->color, ex, ey, 0);
    a = (a + uint32_t(radial->spacing)) & angle_mask;
  }
}

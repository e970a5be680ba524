// Radial: a fan of equally spaced rays turning about one centre. Each ray
// starts in the fan's colour and breaks into dots towards its end (the
// two-colour line with 0 as its second colour). The fan uses its target
// image and owns nothing. A missing record or image makes the
// "LRADIAL error\n" report and changes nothing.
#pragma once
#include <cstdint>
#include <memory>

#include "raster/image.hpp"

struct Radial {
  int32_t x = 128;  // centre
  int32_t y = 128;
  int32_t reserved1 = 0;
  int32_t width = 256;  // of the target, refreshed by every draw
  int32_t height = 256;
  int32_t reserved2 = 0;
  uint32_t color = 0;
  int32_t count = 16;
  int32_t angle = 0;    // 16.16 sine-table index, kept in 0 .. 1024 * 65536 - 1
  int32_t speed = 0;    // 16.16, added by every advance; may be negative
  int32_t spacing = 0;  // 16.16 angle between neighbouring rays
  int32_t length = 0;   // pixels
  int32_t reserved3 = 0;
  Image* image = nullptr;
};

extern bool radial_report_on;

// Draws three rand15 values, in the order speed, length, colour.
std::unique_ptr<Radial> radial_new();
void radial_free(std::unique_ptr<Radial>& radial);
// A count of 0 or less is refused and changes nothing.
void radial_set_count(Radial* radial, int32_t count);
void radial_advance(Radial* radial);
void radial_draw(Radial* radial);

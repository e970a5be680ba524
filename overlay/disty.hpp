// DISTY: copies an image onto another column by column, each column
// shifted down by a sine wave, wrapping from the bottom edge to the top,
// with the source's black left out. A missing record or image makes the
// "DISTY error\n" report.
#pragma once
#include <cstdint>
#include <memory>

#include "overlay/cursorx.hpp"
#include "raster/image.hpp"

struct DISTY {
  int32_t x = 0;  // target column of the source's column 0
  int32_t y = 0;  // base target row of the source's top row
  CURSORX wave{1024, 0, 0, 1, 0, 16};
  int32_t amplitude = 16;  // a column moves by (sine * amplitude) >> 16
  Image* source = nullptr;  // not owned
};

extern bool disty_report_on;

std::unique_ptr<DISTY> disty_new();
void disty_draw(DISTY* wobble, Image* target);
void disty_advance(DISTY* wobble);

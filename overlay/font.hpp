// FONT: a bitmap font whose glyphs are equal cells laid out row by row in
// one strip image; cell n, the glyph of code n, starts at x = (n * w) mod W,
// y = ((n * w) div W) * h. Drawing copies the cell keyed (black is
// transparent) to the pen and moves the pen right by one cell width.
// A missing font or strip makes the "FONT Error.\n" report.
#pragma once
#include <cstdint>
#include <memory>

#include "raster/image.hpp"

struct FONT {
  int32_t x = 0;
  int32_t y = 0;
  int32_t glyph_width = 6;
  int32_t glyph_height = 6;
  int32_t code = 0;
  std::unique_ptr<Image> strip;  // owned once set
  Image* target = nullptr;
};

extern bool font_report_on;

std::unique_ptr<FONT> font_new();
// Without a strip (or with one of no width) nothing is drawn and the pen
// stays; without a target the copy reports and the pen still moves.
void font_draw_char(FONT* font);

#include "overlay/font.hpp"

#include "raster/report.hpp"

bool font_report_on = false;

namespace {
void font_error() { report(font_report_on, "FONT Error.\n"); }
}  // namespace

std::unique_ptr<FONT> font_new() { return std::make_unique<FONT>(); }

void font_draw_char(FONT* font) {
  // A strip of no width has no cells, and would divide by zero.
  if (!font || !font->strip || font->strip->width <= 0) {
    font_error();
    return;
  }
  const int32_t strip_width = font->strip->width;
  // The cell offset wraps at 32 bits; both divisions truncate towards zero.
  const int32_t a = int32_t(uint32_t(font->code) * uint32_t(font->glyph_width));
  const int32_t sx = a % strip_width;
  const int32_t sy = int32_t(uint32_t(a / strip_width) * uint32_t(font->glyph_height));
  img_copy_keyed(font->strip.get(), font->target, sx, sy, font->x, font->y, font->glyph_width,
                 font->glyph_height);
  font->x = int32_t(uint32_t(font->x) + uint32_t(font->glyph_width));
}

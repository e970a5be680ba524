// LFONT: text drawn with vector glyphs. The glyph of code n is entry n of a
// list of objects that belongs to whoever made it; glyphs are shared, so
// every draw overwrites their scale, position and angle. Each drawn
// character moves the pen right by advance.x * scale.x; the pen's y is the
// caller's. A missing record makes the "LFONT Error.\n" report.
#pragma once
#include <cstdint>
#include <memory>

#include "raster/image.hpp"
#include "vector/list.hpp"
#include "vector/vec2d.hpp"

struct LFONT {
  std::unique_ptr<VEC2D> position = std::make_unique<VEC2D>();
  std::unique_ptr<VEC2D> advance = std::make_unique<VEC2D>(VEC2D{16, 16, 0xFFFFFF});
  int32_t code = 0;
  std::unique_ptr<VEC2D> scale = std::make_unique<VEC2D>(VEC2D{1, 1, 0xFFFFFF});
  int32_t angle = 0;
  LIST* glyphs = nullptr;  // of OBJ2D, not owned
  Image* target = nullptr;
};

extern bool lfont_report_on;

std::unique_ptr<LFONT> lfont_new();
// A code outside the glyph list or a null glyph is reported and leaves the
// pen where it was; without a target the pen still moves.
void lfont_draw_char(LFONT* font);
// Upper-case hexadecimal, most significant digit first, leading zeros kept.
void lfont_draw_hex8(LFONT* font, uint32_t value);
void lfont_draw_hex16(LFONT* font, uint32_t value);
void lfont_draw_hex32(LFONT* font, uint32_t value);
// obj2d_set_colour on every glyph, last to first; null glyphs are skipped.
void lfont_set_colour(LFONT* font, uint32_t colour);

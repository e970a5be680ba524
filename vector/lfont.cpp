/*
 * Draws characters by lending the font's pen state to a shared glyph: scale, position and angle
 * are written into it, obj2d_draw renders it, and the pen then moves right. The hexadecimal
 * printers split a value in halves down to single digits, each drawn by lfont_draw_char, so the
 * pen ends up after the last digit.
 */
#include "vector/lfont.hpp"

#include "raster/report.hpp"
#include "vector/obj2d.hpp"

bool lfont_report_on = false;

namespace {
void lfont_error() { report(lfont_report_on, "LFONT Error.\n"); }

bool has_pen(const LFONT* font) {
  if (!font || !font->position || !font->advance || !font->scale) {
    lfont_error();
    return false;
  }
  return true;
}
}  // namespace

std::unique_ptr<LFONT> lfont_new() { return std::make_unique<LFONT>(); }

void lfont_draw_char(LFONT* font) {
  if (!has_pen(font)) return;
  if (!font->glyphs || font->code < 0 || font->code >= font->glyphs->count) {
    lfont_error();
    return;
  }
  auto* glyph = static_cast<OBJ2D*>(font->glyphs->items[size_t(font->code)]);
  if (!glyph) {
    lfont_error();
    return;
  }
  vec2d_copy(font->scale.get(), glyph->scale.get());
  vec2d_copy(font->position.get(), glyph->position.get());
  glyph->angle = font->angle;
  obj2d_draw(glyph, font->target);
  // Unsigned arithmetic lets the move wrap where signed overflow would be undefined. With advance
  // 16 and scale 2 the pen moves 32.
  const uint32_t step = uint32_t(font->advance->x) * uint32_t(font->scale->x);
  font->position->x = int32_t(uint32_t(font->position->x) + step);
}

void lfont_draw_hex8(LFONT* font, uint32_t value) {
  if (!font) {
    lfont_error();
    return;
  }
  // For 0x2F, shift 4 gives '2' and shift 0 gives 15, drawn as 'A' + 5 = 'F'. The mask drops
  // higher bits, so the wider printers pass values uncut.
  for (int shift = 4; shift >= 0; shift -= 4) {
    const int32_t digit = int32_t((value >> shift) & 0xF);
    font->code = digit < 10 ? '0' + digit : 'A' + digit - 10;
    lfont_draw_char(font);
  }
}

void lfont_draw_hex16(LFONT* font, uint32_t value) {
  lfont_draw_hex8(font, value >> 8);
  lfont_draw_hex8(font, value);
}

void lfont_draw_hex32(LFONT* font, uint32_t value) {
  lfont_draw_hex16(font, value >> 16);
  lfont_draw_hex16(font, value);
}

void lfont_set_colour(LFONT* font, uint32_t colour) {
  if (!font || !font->glyphs) {
    lfont_error();
    return;
  }
  for (int32_t i = font->glyphs->count - 1; i >= 0; --i)
    if (auto* glyph = static_cast<OBJ2D*>(font->glyphs->items[size_t(i)]))
      obj2d_set_colour(glyph, colour);
}

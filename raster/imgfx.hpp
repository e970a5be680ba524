// Compositing and filters over images: averaging and adding copies,
// inversion, the horizontal blur and glare of the frame finishing, and the
// two line styles. Averaging here is per channel floor(s/2) + floor(d/2)
// (not rgb_average); adding saturates each channel at 255. Value 0 is the
// transparent key of the averaging copies. A missing image (or pixel array,
// where noted) makes the "IMGFX error\n" report and changes nothing;
// clipping is silent.
#pragma once
#include <cstdint>

#include "raster/image.hpp"

extern bool imgfx_report_on;
void imgfx_error();

// A solid, clipped rectangle.
void img_fill_rect(Image* image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);

// Draws src at its own (x, y) onto dst, averaging every non-zero pixel.
void img_draw_average(const Image* src, Image* dst);
// Rectangle copies clipped like img_copy_keyed; both report a missing
// pixel array. copy_add has no key; copy_average_keyed skips zero source
// pixels and may copy within one image when the rectangles do not overlap.
void img_copy_add(const Image* src, Image* dst, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                  int32_t w, int32_t h);
void img_copy_average_keyed(const Image* src, Image* dst, int32_t sx, int32_t sy, int32_t dx,
                            int32_t dy, int32_t w, int32_t h);
// p becomes (NOT p) AND 0xFFFFFF; reports a missing pixel array.
void img_invert(Image* image);
// Horizontal 1-1-4-1-1 blur over 8; outside the source reads as black.
void img_blur_h(const Image* src, Image* dst);
// Each channel gains its two horizontal neighbours' channels >> shift,
// capped at 255. A negative shift is out of range: reported, no effect.
void img_glare_h(const Image* src, Image* dst, int32_t shift);
// Colour 2 turns up at ever shorter intervals towards the far end.
void img_line_two_color(Image* image, int32_t x1, int32_t y1, uint32_t colour1, int32_t x2,
                        int32_t y2, uint32_t colour2);
// Colour runs from colour 1 towards colour 2 in 16.16 steps per channel.
void img_line_gradient(Image* image, int32_t x1, int32_t y1, uint32_t colour1, int32_t x2,
                       int32_t y2, uint32_t colour2);

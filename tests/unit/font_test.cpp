/*
 * Draws single characters from a strip of glyph cells and checks which cell was copied, where it
 * landed and how far the pen moved. The coordinate strip gives each pixel a value made from its
 * position, and place computes the same value for the expected corner.
 */
#include "overlay/font.hpp"

#include <gtest/gtest.h>

#include "tests/unit/lit_pixels.hpp"

namespace {
// A strip whose every pixel names its own place, so a copied cell tells
// where it came from.
std::unique_ptr<Image> coordinate_strip(int32_t w, int32_t h) {
  // The top bit keeps pixel (0, 0) from being black, which would be skipped as transparent. With y
  // in the low ten bits, strips must stay under 1024 rows.
  auto strip = blank_image(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) img_put(strip.get(), x, y, 0x800000u | uint32_t(x << 10) | uint32_t(y));
  return strip;
}

uint32_t place(int32_t x, int32_t y) { return 0x800000u | uint32_t(x << 10) | uint32_t(y); }
}  // namespace

// Cells are counted along rows of strip_w / cell. Code 65 in a 512 wide strip of 32 pixel cells is
// column 1, row 4, so it starts at (32, 128). Codes without a cell draw nothing but still advance
// the pen.
TEST(Font, Cells) {
  struct Case {
    int32_t cell, strip_w, strip_h, code;
    bool draws;
    int32_t sx, sy;
  } cases[] = {
      {32, 512, 288, 0, true, 0, 0},
      {32, 512, 288, 15, true, 480, 0},
      {32, 512, 288, 16, true, 0, 32},
      {32, 512, 288, 65, true, 32, 128},
      {32, 512, 288, 143, true, 480, 256},
      {32, 512, 288, 144, false, 0, 0},  // below the strip
      {32, 512, 288, -1, false, 0, 0},   // left of it
      {16, 16, 400, 0, true, 0, 0},
      {16, 16, 400, 3, true, 0, 48},
      {16, 16, 400, 24, true, 0, 384},
  };
  for (const auto& c : cases) {
    auto f = font_new();
    EXPECT_EQ(f->glyph_width, 6);
    EXPECT_EQ(f->glyph_height, 6);
    f->glyph_width = f->glyph_height = c.cell;
    f->strip = coordinate_strip(c.strip_w, c.strip_h);
    auto target = blank_image(2 * c.cell, c.cell);
    f->target = target.get();
    f->x = 3;
    f->code = c.code;
    font_draw_char(f.get());
    EXPECT_EQ(f->x, 3 + c.cell) << c.code;
    EXPECT_EQ(f->y, 0);
    if (!c.draws) {
      EXPECT_TRUE(lit_pixels(*target).empty()) << c.code;
      continue;
    }
    EXPECT_EQ(img_get(target.get(), 3, 0), place(c.sx, c.sy)) << c.code;
    EXPECT_EQ(img_get(target.get(), 2 + c.cell, c.cell - 1), place(c.sx + c.cell - 1, c.sy + c.cell - 1))
        << c.code;
    // The two corners fix the position; the count shows that nothing outside the cell was touched.
    EXPECT_EQ(lit_pixels(*target).size(), size_t(c.cell * c.cell)) << c.code;
  }
}

TEST(Font, BlackIsTransparent) {
  auto f = font_new();
  f->strip = blank_image(12, 6);
  img_put(f->strip.get(), 6, 0, 0x00FF00);  // cell 1 holds one green pixel
  auto target = blank_image(8, 8);
  img_fill(target.get(), 0x404040);
  f->target = target.get();
  f->code = 1;
  f->y = 1;
  font_draw_char(f.get());
  EXPECT_EQ(img_get(target.get(), 0, 1), 0x00FF00u);
  EXPECT_EQ(lit_colours(*target), (std::set<uint32_t>{0x00FF00, 0x404040}));
  // All 64 pixels are still lit, so none of the cell's 35 black pixels reached the target.
  EXPECT_EQ(lit_pixels(*target).size(), 64u);
}

TEST(Font, MissingParts) {
  auto f = font_new();
  font_draw_char(f.get());  // no strip: nothing, the pen stays
  EXPECT_EQ(f->x, 0);
  f->strip = img_new();
  img_resize(f->strip.get(), 0, 0);  // a strip of no width has no cells
  font_draw_char(f.get());
  EXPECT_EQ(f->x, 0);
  f->strip = blank_image(12, 12);
  font_draw_char(f.get());  // no target: the pen still moves
  EXPECT_EQ(f->x, 6);
  font_draw_char(nullptr);
}
